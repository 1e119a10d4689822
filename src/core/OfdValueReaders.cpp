/*
 * Reads OFD attribute text into numbers, lists, rectangles, booleans and colours without using a
 * locale and without ever failing. Every fast number path runs through ParseNumberFastChars, which
 * collects up to 19 significant digits into a 64-bit mantissa, keeps a decimal scale, adds any
 * exponent and then scales once by a power of ten. ForEachToken splits a run of characters on a
 * separator test, either the blank alone or any white space. The list readers build on it and
 * append to the caller's container, and AppendRepeatList also expands "g count value" under a
 * budget for each call. The QDomElement and QXmlStreamReader wrappers fetch the attribute, mostly
 * treat an empty value as absent, and pass its characters to these parsers.
 */
#include "OfdValueReaders.h"

#include "CmykColorCache.h"
#include "OfdCommon.h"
#include "OfdPackageNames.h"
#include "OfdUnits.h"
#include "OfdXmlVocabulary.h"
#include "PageMouseDrag.h"

#include <QDomElement>
#include <QStringRef>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace {

// Finite millimetres held within MaxCoordinateMm; NaN and infinities pass as they are.
double BoundCoordinate(double value)
{
    // For example 2e7 becomes 1e7 and -3e9 becomes -1e7. NaN passes through unchanged and reaches
    // the rectangle as a float NaN.
    return std::isfinite(value) ? qBound(-MaxCoordinateMm, value, MaxCoordinateMm) : value;
}

// More decimal digits than a double can tell apart are dropped.
constexpr int MaxMantissaDigits = 19;
// Far beyond the range of a double; keeps the exponent from overflowing.
constexpr int MaxExponent = 100000;
// One list never grows by more than this through "g" repeats, so a tiny
// hostile attribute cannot ask for gigabytes.
constexpr int MaxRepeatedValues = 1 << 20;

bool IsDigit(QChar c)
{
    // Only ASCII digits count here; digits from other scripts end a number.
    return c.unicode() >= '0' && c.unicode() <= '9';
}

int DigitValue(QChar c)
{
    return c.unicode() - '0';
}

bool IsBlank(QChar c)
{
    // Only U+0020 counts, so in a blank-separated list "1\t2" is a single token, and it reads as 1
    // because the number stops at the tab.
    return c.unicode() == ' ';
}

bool IsWhiteSpace(QChar c)
{
    // This uses QChar::isSpace, so tabs, line breaks and other Unicode spaces all separate tokens.
    return c.isSpace();
}

double ScaleByPowerOfTen(double value, int exponent)
{
    // Powers of ten up to 1e22 are exact doubles, which keeps short numbers exact.
    static const double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Dividing by an exact power is exact where multiplying by its inverse is not: 125 with
    // exponent -2 becomes 125 / 100 = 1.25. A very large exponent makes pow return infinity, and
    // the result is then infinity.
    if (exponent >= 0)
        return exponent <= 22 ? value * exact[exponent] : value * std::pow(10.0, exponent);
    if (exponent >= -22)
        return value / exact[-exponent];
    if (exponent >= -308)
        return value / std::pow(10.0, -exponent);
    // Past -308, a single power of ten would overflow to infinity and the result would collapse to
    // 0, so the division is done in two steps; a mantissa of 5 with exponent -320 becomes 5 /
    // 1e308 / 1e12, a subnormal value.
    return value / 1e308 / std::pow(10.0, -exponent - 308);
}

// Reads "e", an optional sign and digits; leaves p alone when no digit follows.
int ReadExponent(const QChar *&p, const QChar *end)
{
    if (p == end || (p->unicode() != 'e' && p->unicode() != 'E'))
        return 0;
    const QChar *q = p + 1;
    bool negative = false;
    if (q < end && (q->unicode() == '-' || q->unicode() == '+')) {
        negative = q->unicode() == '-';
        ++q;
    }
    // "2e" and "2e+" end here with p still on the "e", so the number reads as 2.
    if (q == end || !IsDigit(*q))
        return 0;
    int exponent = 0;
    for (; q < end && IsDigit(*q); ++q) {
        // Once the cap is reached the remaining digits are still consumed but ignored. The last
        // multiplication can reach just under ten times the cap, which is far inside int.
        if (exponent < MaxExponent)
            exponent = exponent * 10 + DigitValue(*q);
    }
    p = q;
    return negative ? -exponent : exponent;
}

// Calls visit(start, length) for every token between separators; returns the token count.
template <typename Separator, typename Visit>
int ForEachToken(const QChar *chars, int count, Separator isSeparator, Visit visit)
{
    int tokens = 0;
    int i = 0;
    while (i < count) {
        // Runs of separators collapse, and leading or trailing separators produce no empty token,
        // so "  1   2 " gives two tokens.
        while (i < count && isSeparator(chars[i]))
            ++i;
        const int start = i;
        while (i < count && !isSeparator(chars[i]))
            ++i;
        if (i > start) {
            visit(chars + start, i - start);
            ++tokens;
        }
    }
    return tokens;
}

template <typename List>
int AppendNumberList(const QChar *chars, int count, List &list)
{
    using Value = typename List::value_type;
    return ForEachToken(chars, count, IsBlank, [&list](const QChar *token, int length) {
        // There is no repeat form here: a "g" has no digits and is appended as 0.
        list.append(Value(NarrowToFloat(ParseNumberFastChars(length, token))));
    });
}

int RepeatCount(double value, int budget)
{
    // The negated test also rejects NaN. For example 2.7 gives 2, and 5e6 with a full budget gives
    // 1048576.
    if (!(value > 0))
        return 0;
    return value >= budget ? budget : static_cast<int>(value);
}

// Blank-separated numbers where "g n v" stands for n copies of v.
template <typename List>
int AppendRepeatList(const QChar *chars, int count, List &list)
{
    using Value = typename List::value_type;
    // "1 g 3 4 5" appends 1, 4, 4, 4, 5 and returns 5 tokens, because "g" and its count are tokens
    // too. A trailing "g" or "g 3" with no value appends nothing.
    enum { Plain, Count, Repeated } expecting = Plain;
    int repeats = 0;
    int budget = MaxRepeatedValues;
    return ForEachToken(chars, count, IsBlank, [&](const QChar *token, int length) {
        const double value = ParseNumberFastChars(length, token);
        switch (expecting) {
        case Plain:
            if (length == 1 && token->unicode() == 'g')
                expecting = Count;
            else
                list.append(Value(value));
            break;
        case Count:
            repeats = RepeatCount(value, budget);
            expecting = Repeated;
            break;
        case Repeated:
            // repeats never exceeds budget, so the budget reaches 0 at the lowest and every later
            // repeat adds no copies.
            budget -= repeats;
            for (int i = 0; i < repeats; ++i)
                list.append(Value(value));
            expecting = Plain;
            break;
        }
    });
}

int HexDigitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Accumulated in double precision, so long runs of digits cannot overflow.
float ParseHexNumber(const QChar *chars, int count)
{
    double value = 0;
    // Reading stops at the first character that is not a hex digit: "FF" gives 255, "1G" gives 1,
    // and an empty run gives 0.
    for (int i = 0; i < count && HexDigitValue(chars[i]) >= 0; ++i)
        value = value * 16 + HexDigitValue(chars[i]);
    return NarrowToFloat(value);
}

int ParseFloatListChars(const QChar *chars, int count, QVector<float> &values)
{
    int whiteSpace = 0;
    for (int i = 0; i < count; ++i)
        whiteSpace += IsWhiteSpace(chars[i]) ? 1 : 0;
    // The number of white-space characters plus one is an upper bound on the token count, so
    // appending never reallocates.
    values.reserve(values.size() + whiteSpace + 1);
    return ForEachToken(chars, count, IsWhiteSpace, [&values](const QChar *token, int length) {
        // Only a leading "#" selects hexadecimal; the rest of that token is read as base 16.
        if (token->unicode() == '#')
            values.append(ParseHexNumber(token + 1, length - 1));
        else
            values.append(NarrowToFloat(ParseNumberFastChars(length, token)));
    });
}

// xs:boolean allows "1" besides "true".
bool IsTrueText(const QChar *chars, int count)
{
    const QStringView text(chars, count);
    // Any other non-empty text is false, including " true" and "yes"; the caller's default applies
    // only to empty text.
    return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QStringRef AttributeValue(const QXmlStreamReader &reader, const QString &name)
{
    return reader.attributes().value(name);
}

} // namespace

double ParseNumberFastChars(int count, const QChar *chars)
{
    // The null check guards only the pointer; a run of positive length is read up to count
    // characters.
    if (count <= 0 || !chars)
        return 0;
    const QChar *p = chars;
    const QChar *end = chars + count;
    bool negative = false;
    if (p->unicode() == '-' || p->unicode() == '+') {
        negative = p->unicode() == '-';
        ++p;
    }
    quint64 mantissa = 0;
    int digits = 0;
    int scale = 0;
    for (; p < end && IsDigit(*p); ++p) {
        // Leading zeros keep mantissa at 0 and are not counted. Nineteen significant digits reach
        // at most 9999999999999999999, which is below 2^64. After that, integer digits only raise
        // the scale and fraction digits are dropped.
        if (digits < MaxMantissaDigits) {
            mantissa = mantissa * 10 + DigitValue(*p);
            digits += mantissa != 0 ? 1 : 0;
        } else {
            ++scale;
        }
    }
    // The point is taken only when a character follows it, so "5." reads as 5 and ".5" reads as
    // 0.5.
    if (p < end && p->unicode() == '.' && p + 1 < end) {
        for (++p; p < end && IsDigit(*p); ++p) {
            if (digits < MaxMantissaDigits) {
                mantissa = mantissa * 10 + DigitValue(*p);
                digits += mantissa != 0 ? 1 : 0;
                --scale;
            }
        }
    }
    // Trace of "-0.0125e2": the mantissa ends at 125 with scale -4, the exponent adds 2 to give
    // -2, and the result is -(125 / 100) = -1.25.
    scale += ReadExponent(p, end);
    // A zero mantissa skips the scaling, so "0e999999" gives 0 instead of 0 times infinity.
    const double value = mantissa == 0 ? 0.0 : ScaleByPowerOfTen(double(mantissa), scale);
    return negative ? -value : value;
}

float NarrowToFloat(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (!std::isfinite(value))
        return float(value);
    return float(qBound(-largest, value, largest));
}

float ParseNumberFast(const QString &text)
{
    return NarrowToFloat(ParseNumberFastChars(text.size(), text.constData()));
}

int TextToInt(const QString &text)
{
    // Unlike the fast reader, QString::toInt fails on trailing text, so "12px" gives 0.
    return text.toInt();
}

bool ParseBoolText(const QString &text, bool defaultValue)
{
    return ParseBoolChars(text.size(), text.constData(), defaultValue);
}

bool ParseBoolChars(int count, const QChar *chars, bool defaultValue)
{
    if (count <= 0 || !chars)
        return defaultValue;
    return IsTrueText(chars, count);
}

QString DomElementText(const QDomElement &element)
{
    return element.text();
}

bool SameLocalName(const QString &qualifiedName, const QString &otherQualifiedName)
{
    // When there is no colon, indexOf returns -1 and the whole name is kept. For example
    // "ofd:Page" and "Page" match, and namespaces are never compared.
    const QStringRef local = qualifiedName.midRef(qualifiedName.indexOf(QLatin1Char(':')) + 1);
    const QStringRef otherLocal = otherQualifiedName.midRef(otherQualifiedName.indexOf(QLatin1Char(':')) + 1);
    return local == otherLocal;
}

int DomAttributeInt(const QDomElement &element, const QString &name, int defaultValue)
{
    const QString value = element.attribute(name);
    // Only an empty value takes the default; "abc" gives 0.
    return value.isEmpty() ? defaultValue : value.toInt();
}

bool DomAttributeBool(const QDomElement &element, const QString &name, bool defaultValue)
{
    return ParseBoolText(element.attribute(name), defaultValue);
}

float DomAttributeFloat(const QDomElement &element, const QString &name, float defaultValue)
{
    const QString value = element.attribute(name);
    return value.isEmpty() ? defaultValue : ParseNumberFast(value);
}

double DomAttributeDouble(const QDomElement &element, const QString &name, double defaultValue)
{
    const QString value = element.attribute(name);
    return value.isEmpty() ? defaultValue : ParseNumberFastChars(value.size(), value.constData());
}

QRectF DomAttributeRect(const QDomElement &element, const QString &name)
{
    // An absent attribute reaches ParseRect as empty text and gives the empty rectangle.
    return ParseRect(element.attribute(name));
}

int DomAttributeNumberList(const QDomElement &element, const QString &name, QList<float> &list)
{
    return ParseNumberList(element.attribute(name), list);
}

bool XmlReaderHasAttribute(const QXmlStreamReader &reader, const QString &name)
{
    // An attribute that is present but empty reads as absent.
    return !AttributeValue(reader, name).isEmpty();
}

QString XmlReaderAttribute(const QXmlStreamReader &reader, const QString &name, const QString &defaultText)
{
    const QStringRef value = AttributeValue(reader, name);
    return value.isEmpty() ? defaultText : value.toString();
}

int XmlReaderAttributeInt(const QXmlStreamReader &reader, const QString &name, int defaultValue)
{
    const QStringRef value = AttributeValue(reader, name);
    return value.isEmpty() ? defaultValue : value.toInt();
}

bool XmlReaderAttributeBool(const QXmlStreamReader &reader, const QString &name, bool defaultValue)
{
    const QStringRef value = AttributeValue(reader, name);
    return ParseBoolChars(value.size(), value.constData(), defaultValue);
}

float XmlReaderAttributeFloat(const QXmlStreamReader &reader, const QString &name, float defaultValue)
{
    const QStringRef value = AttributeValue(reader, name);
    return value.isEmpty() ? defaultValue : NarrowToFloat(ParseNumberFastChars(value.size(), value.constData()));
}

double XmlReaderAttributeDouble(const QXmlStreamReader &reader, const QString &name, double defaultValue)
{
    const QStringRef value = AttributeValue(reader, name);
    return value.isEmpty() ? defaultValue : ParseNumberFastChars(value.size(), value.constData());
}

QRectF XmlReaderAttributeRect(const QXmlStreamReader &reader, const QString &name)
{
    const QStringRef value = AttributeValue(reader, name);
    return ParseRectChars(value.size(), value.constData());
}

int XmlReaderAttributeNumberList(const QXmlStreamReader &reader, const QString &name, QList<float> &list)
{
    const QStringRef value = AttributeValue(reader, name);
    return AppendNumberList(value.constData(), value.size(), list);
}

int XmlReaderAttributeRepeatList(const QXmlStreamReader &reader, const QString &name, QList<float> &list)
{
    const QStringRef value = AttributeValue(reader, name);
    return AppendRepeatList(value.constData(), value.size(), list);
}

int XmlReaderAttributeDoubleList(const QXmlStreamReader &reader, const QString &name, QList<double> &list)
{
    const QStringRef value = AttributeValue(reader, name);
    return ForEachToken(value.constData(), value.size(), IsBlank, [&list](const QChar *token, int length) {
        list.append(QString::fromRawData(token, length).toDouble());
    });
}

int XmlReaderAttributeFloatList(const QXmlStreamReader &reader, const QString &name, QVector<float> &values)
{
    const QStringRef value = AttributeValue(reader, name);
    return ParseFloatListChars(value.constData(), value.size(), values);
}

int XmlReaderAttributeNumberListInto(const QXmlStreamReader &reader, const QString &name,
                                     QVector<double> &values)
{
    const QStringRef value = AttributeValue(reader, name);
    // An empty value returns before anything is reserved.
    return value.isEmpty() ? 0 : ParseNumberListChars(value.size(), value.constData(), values);
}

int XmlReaderAttributesToHash(const QXmlStreamReader &reader, QHash<QString, QString> &hash)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute &attribute : attributes)
        hash.insert(attribute.name().toString(), attribute.value().toString());
    // The caller's hash is not cleared, so the count includes keys it already held.
    return hash.size();
}

void AddOfdNamespaceDeclaration(QXmlStreamReader &reader)
{
    // The declaration covers the whole document only when it is added before any element is read;
    // added later, it covers only the children of the current element.
    reader.addExtraNamespaceDeclaration(
        QXmlStreamNamespaceDeclaration(OfdPackageNames::Prefix, OfdPackageNames::Namespace));
}

int ParseNumberList(const QString &text, QList<float> &list)
{
    return AppendNumberList(text.constData(), text.size(), list);
}

int ParseNumberListInto(const QString &text, QVector<double> &values)
{
    return ParseNumberListChars(text.size(), text.constData(), values);
}

int ParseNumberListRef(const QStringRef &text, QVector<double> &values)
{
    return ParseNumberListChars(text.size(), text.constData(), values);
}

int ParseNumberListChars(int count, const QChar *chars, QVector<double> &values)
{
    int blanks = 0;
    for (int i = 0; i < count; ++i)
        blanks += IsBlank(chars[i]) ? 1 : 0;
    // The number of blanks plus one bounds the plain tokens only; "g" repeats can add more, and
    // the vector then grows as needed. The return value is the token count, not the number of
    // values appended.
    values.reserve(values.size() + blanks + 1);
    return AppendRepeatList(chars, count, values);
}

int ParseFloatList(const QString &text, QVector<float> &values)
{
    return ParseFloatListChars(text.constData(), text.size(), values);
}

QRectF ParseRectChars(int count, const QChar *chars)
{
    float numbers[4] = {0, 0, 0, 0};
    int read = 0;
    ForEachToken(chars, count, IsWhiteSpace, [&](const QChar *token, int length) {
        // Numbers past the fourth are ignored; each is held within MaxCoordinateMm and then
        // narrowed to float, and a negative width or height is kept as read.
        if (read < 4)
            numbers[read++] = float(BoundCoordinate(ParseNumberFastChars(length, token)));
    });
    if (read < 4)
        return QRectF();
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QRectF ParseRect(const QString &text)
{
    return ParseRectChars(text.size(), text.constData());
}

QSharedPointer<QRectF> MakeSharedRect(const QString &text)
{
    return QSharedPointer<QRectF>::create(ParseRect(text));
}

QString RectTextF(const QRectF &rect)
{
    return RectText(rect);
}

QColor DefaultBlack()
{
    return QColor(Qt::black);
}

QSharedPointer<QBrush> MakeSharedBlackBrush()
{
    // The colour is black but the style is NoBrush, so filling with this brush paints nothing
    // until its style is changed.
    return QSharedPointer<QBrush>::create(Qt::black, Qt::NoBrush);
}

QColor ColorFromCmykOrGray(const QVector<float> &values, const QString &colorSpaceType, int alpha)
{
    struct Model
    {
        const QString &type;
        int components;
        int kind;
    };
    static const Model models[] = {{OfdXmlVocabulary::RGB, 3, 0}, {OfdXmlVocabulary::GRAY, 1, 1},
                                   {OfdXmlVocabulary::CMYK, 4, 2}};
    for (const Model &model : models) {
        // The type must match exactly, case included, and the count must fit the space: "CMYK"
        // with 3 values falls through to black.
        if (colorSpaceType == model.type && values.size() == model.components)
            return CmykColorCache::Instance().Lookup(model.kind, values, alpha);
    }
    // This fallback ignores alpha, so the black it returns is opaque.
    return DefaultBlack();
}

QString ColorToRgbText(const QColor &color)
{
    return ColorRgbText(color);
}

QString BoxTypeName(int boxType)
{
    static const QString names[] = {OfdXmlVocabulary::PhysicalBox, QStringLiteral("ApplicationBox"),
                                    QStringLiteral("ContentBox"), QStringLiteral("BleedBox")};
    // Indices 0 to 3 are mapped in this order; any other index gives an empty string.
    return boxType >= 0 && boxType < 4 ? names[boxType] : QString();
}

QRectF DragRectFromPoints(const PageMouseDrag &drag)
{
    return RectFromCorners(drag.pressX, drag.pressY, drag.currentX, drag.currentY);
}

QRectF DragRectFromSecondPoints(const PageMouseDrag &drag)
{
    return RectFromCorners(drag.x1, drag.y1, drag.x2, drag.y2);
}

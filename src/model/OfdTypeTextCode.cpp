/*
 * Reads a text code element: its start point, its text with line breaks removed, and its DeltaX
 * and DeltaY advances, where "g" repeats are limited by the number of characters. Character
 * positions are derived lazily. The first query splits the text into code points and sums the
 * advances into offsets. Later queries reuse them until InvalidateOffsets is called, which Parse
 * does. The check before computing uses a mutex, so several threads can query one object at once.
 */
#include "OfdTypeTextCode.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"

#include <algorithm>

namespace {

// Rewrites the list with every repeat bounded; plain numbers pass unchanged.
QString BoundRepeats(const QString &text, int maxCount)
{
    // The budget counts repeated advances only. Plain numbers never use it up.
    const QVector<QStringRef> tokens = text.splitRef(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList kept;
    int budget = maxCount;
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i) != QLatin1String("g")) {
            kept << tokens.at(i).toString();
            continue;
        }
        // A "g" without both a count and a value after it ends the list, and anything after it is
        // dropped.
        if (i + 2 >= tokens.size())
            break;
        const QStringRef &countToken = tokens.at(i + 1);
        const double count = ParseNumberFastChars(countToken.size(), countToken.constData());
        const QStringRef &value = tokens.at(i + 2);
        i += 2;
        // A count that is not a number, below 1 or above maxCount drops the whole repeat. With
        // maxCount 3, "g 5 2" vanishes.
        if (!(count >= 1) || count > maxCount)
            continue;
        // With maxCount 3, "g 2 1 g 2 1" becomes "g 2 1 g 1 1". A fractional count such as 2.5
        // repeats twice.
        const int repeats = qMin(static_cast<int>(count), budget);
        budget -= repeats;
        if (repeats > 0)
            kept << QStringLiteral("g") << QString::number(repeats) << value.toString();
    }
    return kept.join(QLatin1Char(' '));
}

QVector<uint> CodePointsOf(const QString &text)
{
    QVector<uint> points;
    points.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        // A surrogate without a partner is kept as its own code point.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(unit, text.at(i + 1)));
            ++i;
        } else {
            points.append(unit.unicode());
        }
    }
    return points;
}

// The advance before character i: the listed one, else the last one, else 0.
double AdvanceBefore(const QVector<double> &advances, int i)
{
    if (advances.isEmpty())
        return 0;
    // With advances {2, 3}, characters 1, 2 and 3 get 2, 3 and 3.
    return advances.size() >= i ? advances.at(i - 1) : advances.last();
}

double Sum(const QVector<double> &values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum;
}

} // namespace

void OfdTypeTextCode::Parse(const QSharedPointer<XmlNode> &element)
{
    if (!element)
        return;
    X = element->GetAttributeDouble(OfdXmlVocabulary::X, 0);
    Y = element->GetAttributeDouble(OfdXmlVocabulary::Y, 0);
    // The character count of the text as drawn, without breaks, is the limit for the repeats.
    Text = DrawnText(element->GetText());
    const int length = CountCodePoints(Text);
    const QString deltaX = element->GetAttribute(OfdXmlVocabulary::DeltaX);
    // Advances are appended, so DeltaX and DeltaY are expected to be empty before this.
    ParseAdvances(deltaX.size(), deltaX.constData(), length, DeltaX);
    const QString deltaY = element->GetAttribute(OfdXmlVocabulary::DeltaY);
    ParseAdvances(deltaY.size(), deltaY.constData(), length, DeltaY);
    InvalidateOffsets();
}

int OfdTypeTextCode::GetLength()
{
    ComputeOffsets();
    return codePoints.size();
}

uint OfdTypeTextCode::CharAt(int index)
{
    ComputeOffsets();
    return index >= 0 && index < codePoints.size() ? codePoints.at(index) : 0;
}

void OfdTypeTextCode::ComputeOffsets()
{
    // The acquire load on the fast path pairs with the release store in ComputeOffsetsLocked, so
    // codePoints and Offsets are fully visible once the flag is seen.
    if (OffsetsValid.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(offsetsMutex);
    // The check is repeated under the lock so that only the first of several waiting threads
    // computes.
    if (!OffsetsValid.load(std::memory_order_relaxed))
        ComputeOffsetsLocked();
}

void OfdTypeTextCode::ComputeOffsetsLocked()
{
    codePoints = CodePointsOf(Text);
    const int n = codePoints.size();
    // Offsets holds an x, y pair per character, relative to X and Y. The first character sits at
    // 0, 0, and each later one adds the advance before it. DeltaX {2, 3} over four characters
    // gives x offsets 0, 2, 5 and 8.
    Offsets.fill(0, 2 * n);
    for (int i = 1; i < n; ++i) {
        Offsets[2 * i] = Offsets[2 * i - 2] + AdvanceBefore(DeltaX, i);
        Offsets[2 * i + 1] = Offsets[2 * i - 1] + AdvanceBefore(DeltaY, i);
    }
    OffsetsValid.store(true, std::memory_order_release);
}

bool OfdTypeTextCode::GetCharInfo(int index, uint &code, double &x, double &y)
{
    ComputeOffsets();
    // Out of range, the outputs are left untouched.
    if (index < 0 || index >= codePoints.size())
        return false;
    code = codePoints.at(index);
    x = X + Offsets.at(2 * index);
    y = Y + Offsets.at(2 * index + 1);
    return true;
}

QPointF OfdTypeTextCode::GetCharPosition(int index)
{
    uint code = 0;
    // These defaults make an out-of-range index give the start point.
    double x = X;
    double y = Y;
    GetCharInfo(index, code, x, y);
    return QPointF(x, y);
}

QPointF OfdTypeTextCode::GetEndPosition() const
{
    // Sums every listed advance, not the count used for positions. It does not compute offsets,
    // which is why it can be const.
    return QPointF(X + Sum(DeltaX), Y + Sum(DeltaY));
}

void OfdTypeTextCode::SetPrevEnd(double x, double y)
{
    PrevEndX = x;
    PrevEndY = y;
}

int OfdTypeTextCode::ParseAdvances(int count, const QChar *chars, int maxCount, QVector<double> &values)
{
    const int before = values.size();
    // fromRawData does not copy, so the characters only need to live through this call. A negative
    // count reads as empty.
    const QString text = QString::fromRawData(chars, qMax(count, 0));
    // Only text containing "g" goes through BoundRepeats. Returns how many values were appended.
    if (text.contains(QLatin1Char('g')))
        ParseNumberListInto(BoundRepeats(text, maxCount), values);
    else
        ParseNumberListInto(text, values);
    return values.size() - before;
}

int OfdTypeTextCode::CountCodePoints(const QString &text)
{
    int count = text.size();
    // A surrogate pair counts once, the same pairing CodePointsOf uses.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            --count;
            ++i;
        }
    }
    return count;
}

QString OfdTypeTextCode::DrawnText(const QString &elementText)
{
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    // Text without a break is returned as is, leading blanks included.
    if (std::none_of(elementText.cbegin(), elementText.cend(), isBreak))
        return elementText;
    QString drawn;
    drawn.reserve(elementText.size());
    bool indenting = false;
    for (const QChar c : elementText) {
        if (isBreak(c)) {
            indenting = true;
            continue;
        }
        // Blanks and tabs right after a break are dropped as indentation: "ab\n  cd" becomes
        // "abcd".
        if (indenting && (c == QLatin1Char(' ') || c == QLatin1Char('\t')))
            continue;
        indenting = false;
        drawn.append(c);
    }
    return drawn;
}

QPointF TextCodePositionOfElement(int index, const QSharedPointer<XmlNode> &element)
{
    // Each call parses the element again into a temporary object.
    OfdTypeTextCode textCode;
    textCode.Parse(element);
    return textCode.GetCharPosition(index);
}

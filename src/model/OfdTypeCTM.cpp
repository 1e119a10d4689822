/*
 * Holds a page object's six-number matrix as read and turns it into Qt transforms and text on
 * demand, and parses it from a run of characters. Nothing is cached: each query reads the stored
 * numbers again. When no numbers were set, Matrix and MmMatrix give the identity and IsInvertible
 * is true, but IsIdentity is false. The parser fills a whole array before storing it, so a failed
 * parse leaves the matrix as it was.
 */
#include "OfdTypeCTM.h"

#include "core/OfdNumberText.h"
#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "model/ModelLog.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

void OfdTypeCTM::SetNumbers(double a, double b, double c, double d, double e, double f)
{
    Numbers = NumberArray{a, b, c, d, e, f};
}

void OfdTypeCTM::SetValue(const QList<double> &values)
{
    if (values.size() != 6) {
        qCDebug(lcModel) << "OfdTypeCTM::SetValue size not 6!";
        return;
    }
    SetNumbers(values.at(0), values.at(1), values.at(2), values.at(3), values.at(4), values.at(5));
}

// Needs an exact match with 1 0 0 1 0 0; a matrix that was never set is not counted as the
// identity.
bool OfdTypeCTM::IsIdentity() const
{
    return Numbers && *Numbers == NumberArray{1, 0, 0, 1, 0, 0};
}

bool OfdTypeCTM::IsInvertible() const
{
    if (!Numbers)
        return true;
    // NaN or infinity is rejected here before Qt computes the determinant from those numbers.
    const bool finite = std::all_of(Numbers->cbegin(), Numbers->cend(), [](double n) { return std::isfinite(n); });
    return finite && MmMatrix().isInvertible();
}

QTransform OfdTypeCTM::Matrix() const
{
    if (!Numbers)
        return QTransform();
    const NumberArray &n = *Numbers;
    QTransform matrix;
    // The pixel scaling of the translation is left to MakeCtmPixelTransform; a b c d e f are
    // passed in that order.
    MakeCtmPixelTransform(n[0], n[1], n[2], n[3], n[4], n[5], matrix);
    return matrix;
}

QTransform OfdTypeCTM::MmMatrix() const
{
    if (!Numbers)
        return QTransform();
    const NumberArray &n = *Numbers;
    // Qt's constructor order m11 m12 m21 m22 dx dy matches a b c d e f, so e and f stay in
    // millimetres.
    return QTransform(n[0], n[1], n[2], n[3], n[4], n[5]);
}

QString OfdTypeCTM::ToText() const
{
    if (!Numbers)
        return QString();
    QStringList parts;
    for (double number : *Numbers)
        parts.append(OfdNumberText::Format(number));
    return parts.join(QLatin1Char(' '));
}

QString OfdTypeCTM::ToDebugText() const
{
    return Numbers ? ToText() : QStringLiteral("empty");
}

namespace {

// True when the token opens with an optional sign, an optional ".", then a digit: "-.5" and "7x"
// pass, "+" and "e5" fail.
bool StartsLikeNumber(int count, const QChar *chars)
{
    int i = 0;
    if (i < count && (chars[i] == QLatin1Char('-') || chars[i] == QLatin1Char('+')))
        ++i;
    if (i < count && chars[i] == QLatin1Char('.'))
        ++i;
    return i < count && chars[i].isDigit();
}

} // namespace

bool ParseDoubleListChars(int count, const QChar *chars, OfdTypeCTM &ctm)
{
    OfdTypeCTM::NumberArray numbers{0, 0, 0, 0, 0, 0};
    int read = 0;
    bool anyNumber = false;
    int i = 0;
    // Tokens after the sixth are ignored. Every token takes a slot, even one that does not look
    // like a number.
    while (i < count && read < 6) {
        while (i < count && chars[i].isSpace())
            ++i;
        const int start = i;
        while (i < count && !chars[i].isSpace())
            ++i;
        if (i > start) {
            anyNumber = anyNumber || StartsLikeNumber(i - start, chars + start);
            numbers[read++] = ParseNumberFastChars(i - start, chars + start);
        }
    }
    // A text without a single number is garbage, not a request to collapse the object.
    if (!anyNumber)
        return false;
    // Slots never reached stay 0: "2 3" stores 2 3 0 0 0 0.
    ctm.SetNumbers(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
    return true;
}

bool ParseDoubleList(const QString &text, OfdTypeCTM &ctm)
{
    return ParseDoubleListChars(text.size(), text.constData(), ctm);
}

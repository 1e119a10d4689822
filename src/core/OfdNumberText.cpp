/*
 * Writes six significant digits by picking the decimal places from the value's power of ten.
 */
#include "OfdNumberText.h"

#include <cmath>

QString OfdNumberText::Format(double value)
{
    if (!std::isfinite(value) || std::fabs(value) < 1e-9)
        return QStringLiteral("0");
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // For 123.456789 the exponent is 2, so 3 decimals give "123.457"; for 1234567 it is 6, so it
    // rounds to tens, giving "1234570".
    int decimals = 5 - exponent;
    if (decimals < 0) {
        const double unit = std::pow(10.0, -decimals);
        value = std::round(value / unit) * unit;
        decimals = 0;
    }
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    return text;
}

#ifndef OFDNUMBERTEXT_H
#define OFDNUMBERTEXT_H

#include <QString>

// Numbers written into OFD texts: at most 6 significant digits, fixed notation
// (never an exponent, which the fast readers of other producers cannot read),
// trailing zeros trimmed, values closer to 0 than 1e-9 written as "0".
class OfdNumberText
{
public:
    static QString Format(double value);
};

#endif // OFDNUMBERTEXT_H

#ifndef OFDTYPECTM_H
#define OFDTYPECTM_H

#include <QList>
#include <QString>
#include <QTransform>

#include <array>
#include <optional>

class QChar;

// A page object's "CTM": a b c d e f, with the translation e f in millimetres.
// Only the millimetre numbers are kept; the pixel form is derived on each call at
// the DPI of the calling thread, so an object parsed under a print or export DPI
// still paints at the screen's scale (and the other way round).
class OfdTypeCTM
{
public:
    using NumberArray = std::array<double, 6>;

    void SetNumbers(double a, double b, double c, double d, double e, double f);
    // Exactly six values; any other count is ignored with a debug line.
    void SetValue(const QList<double> &values);
    bool IsSet() const { return Numbers.has_value(); }
    bool IsIdentity() const;
    // Finite numbers whose linear part keeps areas; true when not set (the identity).
    // A matrix that fails this collapses or loses whatever it places.
    bool IsInvertible() const;

    // In device pixels at the calling thread's DPI; the identity when not set.
    QTransform Matrix() const;
    // In millimetres (translation unscaled); the identity when not set.
    QTransform MmMatrix() const;

    // "a b c d e f", empty when not set.
    QString ToText() const;
    // ToText, or "empty" when not set.
    QString ToDebugText() const;

    // The numbers as read; none when the element had no CTM.
    std::optional<NumberArray> Numbers;
};

// Reads up to six white-space separated numbers into the matrix (missing ones are 0).
// False, and the matrix unchanged, when the run holds no number.
bool ParseDoubleListChars(int count, const QChar *chars, OfdTypeCTM &ctm);
bool ParseDoubleList(const QString &text, OfdTypeCTM &ctm);

#endif // OFDTYPECTM_H

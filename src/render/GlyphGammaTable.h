#ifndef GLYPHGAMMATABLE_H
#define GLYPHGAMMATABLE_H

#include <QColor>

// The gamma table that glyph colours pass through: one per process, made on first use
// with gamma 1.0 (the identity). Set only while the program loads; read from the GUI thread.
class GlyphGammaTable
{
public:
    static const int kEntryCount = 256;

    static GlyphGammaTable &Instance();

    double GetGamma() const { return gamma; }
    // Another gamma recomputes every entry; the same gamma changes nothing.
    void SetGamma(double value);
    // The entry of a channel value; values outside 0..255 are clamped first.
    int Entry(int channel) const;

private:
    GlyphGammaTable();

    double gamma = 1.0;
    int entries[kEntryCount];
};

// Red, green and blue through the table when its gamma is not 1.0; alpha is kept.
QColor MapColorThroughGamma(const GlyphGammaTable &table, const QColor &color);
// The same through the process-wide table.
QColor MapColorThroughGamma(const QColor &color);

#endif // GLYPHGAMMATABLE_H

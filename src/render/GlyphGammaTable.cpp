/*
 * Builds the process-wide gamma table and maps colours through it. The constructor fills the
 * identity, so Entry is right before any SetGamma.
 */
#include "render/GlyphGammaTable.h"

#include <cmath>

GlyphGammaTable &GlyphGammaTable::Instance()
{
    static GlyphGammaTable table;
    return table;
}

GlyphGammaTable::GlyphGammaTable()
{
    for (int i = 0; i < kEntryCount; ++i)
        entries[i] = i;
}

void GlyphGammaTable::SetGamma(double value)
{
    // NaN, zero and negative gammas are ignored, because !(value > 0) is true for each of them.
    if (value == gamma || !(value > 0))
        return;
    gamma = value;
    for (int i = 0; i < kEntryCount; ++i)
        entries[i] = int(255.0 * std::pow(i / 255.0, 1.0 / value) + 0.5);
}

int GlyphGammaTable::Entry(int channel) const
{
    return entries[qBound(0, channel, kEntryCount - 1)];
}

QColor MapColorThroughGamma(const GlyphGammaTable &table, const QColor &color)
{
    if (table.GetGamma() == 1.0)
        return color;
    const QColor rgb = color.toRgb();
    return QColor(table.Entry(rgb.red()), table.Entry(rgb.green()), table.Entry(rgb.blue()), rgb.alpha());
}

QColor MapColorThroughGamma(const QColor &color)
{
    return MapColorThroughGamma(GlyphGammaTable::Instance(), color);
}

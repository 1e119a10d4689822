#ifndef TEXTFONTRESOLUTION_H
#define TEXTFONTRESOLUTION_H

#include <QString>

class QFont;

// Family-name tests and font-size helpers shared by the text item's font making and
// its character drawing. Pure functions apart from Qt's font matching.

// The family Qt matched for the font, trimmed; the requested family when Qt names none.
QString ResolvedFontFamily(const QFont &font);
// 小标宋 families: their bold is the design itself, so no synthetic bold is applied.
bool IsXiaoBiaoSongFamily(const QString &name);
bool IsLatinMonospaceFamily(const QString &name);
bool IsLatinFamilyName(const QString &name);
// Latin text in a Latin family: drawn with Qt text and hinting rather than from outlines.
bool IsLatinRendering(const QString &nameA, const QString &nameB, const QString &text);
QFont MakeAntialiasedFont(const QFont &font);
// Point sizes turned into whole pixel sizes at the current DPI, when at least one pixel.
void UsePixelSize(QFont &font);
QFont PixelSizedFont(const QFont &font);
void SetFontPointSize(QFont &font, double points);
// The QFont weight for an OFD Weight: 400 and 301 to 499 keep the font's weight.
void ApplyOfdWeight(QFont &font, int weight);

#endif // TEXTFONTRESOLUTION_H

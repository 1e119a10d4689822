#ifndef TEXTFONTRESOLUTION_H
#define TEXTFONTRESOLUTION_H

#include "fonts/InstalledFaceWeight.h"

#include <QString>

class QFont;

// Family-name tests and font-size helpers shared by the text item's font making and
// its character drawing. Pure functions apart from Qt's font matching.

// The family Qt matched for the font, trimmed; the requested family when Qt names none.
QString ResolvedFontFamily(const QFont &font);
bool IsXiaoBiaoSongFamily(const QString &name);
// The QFont weight of 小标宋 text drawn in resolvedFamily: a 小标宋 face is heavy by design and
// is drawn as it is, a substitute in its bold face; a bold request makes either one step heavier.
int XiaoBiaoSongWeight(const QString &resolvedFamily, bool boldRequested);
// How heavy the installed face draws a font: DemiBold and heavier (OFD weights above 500)
// bold, Black (bold asked of 小标宋 drawn in a bold face) heavier still.
InstalledFaceWeight InstalledWeightOf(const QFont &font);
bool IsLatinMonospaceFamily(const QString &name);
bool IsLatinFamilyName(const QString &name);
// Latin text in a Latin family: drawn with Qt text and hinting rather than from outlines.
bool IsLatinRendering(const QString &nameA, const QString &nameB, const QString &text);
QFont MakeAntialiasedFont(const QFont &font);
// Point sizes turned into whole pixel sizes at the current DPI, when at least one pixel.
void UsePixelSize(QFont &font);
QFont PixelSizedFont(const QFont &font);
// Counts the changes of the font database (a document's fonts added or removed), which may
// change the face a family matches: caches of what Qt made for a font start again on a change.
int FontDatabaseGeneration();
void SetFontPointSize(QFont &font, double points);
// The QFont weight for an OFD Weight: 400 and 301 to 499 keep the font's weight.
void ApplyOfdWeight(QFont &font, int weight);

#endif // TEXTFONTRESOLUTION_H

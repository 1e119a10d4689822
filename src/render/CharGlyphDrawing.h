#ifndef CHARGLYPHDRAWING_H
#define CHARGLYPHDRAWING_H

#include "render/InstalledGlyphImages.h"
#include "render/TextCharPainting.h"

class AppFontEngine;

// tan 15 degrees: the slant of an edited character shown italic.
extern const double kItalicShear;

// The stages of drawing one character from its glyph: a glyph image for tiles, batch
// collection of embedded outlines, and the general path (outline of the embedded font,
// else Qt text or outlines of an installed font file). Each missing piece moves the
// character one stage down; nothing is reported. Characters of installed fonts take the
// installed face's glyph images the same way.

struct GlyphJob
{
    CharPaintState &state;
    QPainter *painter;
    int glyphCode;
    QRectF cell;
    int charIndex;
    QString text;
    QRectF *outBox;
    float ascent = 0;
    const OfdGraphicsText::GlyphEntry *entry = nullptr;

    double Baseline() const { return cell.y() + ascent; }
    // Size x pixels per millimetre, keeping the sign.
    double SignedPixelSize() const;
};

// The device scale at which glyph images of an em of emPixels (before the transform) are
// set unscaled: the transform's horizontal scale when it neither turns, shears nor mirrors
// and its two scales differ by a thousandth, or by at most a quarter pixel over the em (as
// under a page image whose sides were rounded up to whole pixels); 0 otherwise.
double EvenGlyphScale(const QTransform &world, double emPixels);
// Stage 1: a cached FreeType image at the tile recorder's device scale. False when the
// character has no usable glyph or image there.
bool DrawTileGlyphImage(GlyphJob &job, AppFontEngine *engine, QRgb color, double deviceScale);
// The embedded font's engine, fetched once and kept by the item.
void EnsureFontEngine(OfdGraphicsText &item, AppFontEngine *&engine);
// Stage 2: the glyph added to the batch path, or drawn as a hinted image under a pure
// uniform scale when hintedEngine is given. False when stage 3 must draw it.
bool CollectBatchGlyph(GlyphJob &job, AppFontEngine *hintedEngine);
// Stage 3.
void DrawGlyphGeneral(GlyphJob &job, const EditCharShowListPtr &edits);

// A character of an installed font from the installed face's cached, unhinted glyph image.
// False when the face has no glyph or no image for it: the outline path draws it then.
bool DrawInstalledGlyphImage(QPainter *painter, const InstalledGlyphImages &images, const TextCharCell &cell);

#endif // CHARGLYPHDRAWING_H

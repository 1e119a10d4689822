#ifndef TEXTCHARPAINTING_H
#define TEXTCHARPAINTING_H

#include "itemedit/EditCharShowList.h"
#include "render/OfdGraphicsText.h"

#include <QPainter>
#include <QString>

class OfdTypeColor;

// Steps of a text item's paint pass that draw and record one character. Characters are
// whole code points: a character outside the BMP is one surrogate pair everywhere here.

// Antialiasing, TextAntialiasing, SmoothPixmapTransform and the retired high-quality bit (8),
// which recorded tile commands still carry.
const QPainter::RenderHints kTextRenderHints(0x0F);

// One character laid out for drawing: x is the glyph origin, y the top of the line.
struct TextCharCell
{
    QRectF rect;
    QString text;
    float ascent = 0;
};

// The item state that drawing one character reads and, in batch mode, fills.
struct CharPaintState
{
    OfdGraphicsText &item;
    OfdPageItemText *text;
    const QSharedPointer<QFont> &qtFont;
    const QSharedPointer<QPen> &fillPen;
    const QSharedPointer<QPen> &strokePen;
    const QSharedPointer<QBrush> &fillBrush;
    bool measureOnly;
    bool batchActive;
    QPainterPath &batchPath;
    QBrush &batchBrush;
    bool &batchBrushSet;
};

// False when the text object has no character of that index.
bool LocateTextChar(OfdPageItemText *text, int index, float ascent, TextCharCell &cell);
uint FirstCodePoint(const QString &text);
// The object maps characters to glyphs of its embedded font: through its CGTransform, or
// through the glyph list the item computed. Never without embedded font bytes.
bool HasGlyphMapping(const OfdGraphicsText &item);
// The glyph of the embedded font the object gives the character; negative when none.
int MappedGlyphCode(const OfdGraphicsText &item, int index);
bool HasFontBytes(OfdPageItemText *text);
// The colour that carries the fill's shading; null when the fill has no shading.
const OfdTypeColor *FillShadingColor(OfdPageItemText *text);
QRectF BoundaryBoxPx(OfdPageItemText *text);
bool IsStrokeWanted(OfdPageItemText *text, const QPen *strokePen);
// FontName, else FamilyName; empty without a font.
QString FontResourceName(const QSharedPointer<OfdTypeFont> &font);
// The fill brush's colour (alpha below 10 counts as opaque), else the fill pen's, else
// black; through the glyph gamma table.
QColor FillColorRule(const QBrush *fillBrush, const QPen *fillPen);
// Solid batch brush of the fill colour, set once per batch.
void SetBatchBrush(CharPaintState &state);
// Rotation by degrees about the centre of the character's line box.
QTransform CharDirectionTransform(int degrees, const QFont &font, const TextCharCell &cell);
// A character of negative size: turned by 180 degrees about its baseline point, drawn with
// the fill pen (not at all without one), styled by its edit record when it has one.
void DrawFlippedChar(OfdGraphicsText &item, QPainter *painter, const QPen *fillPen, const TextCharCell &cell,
                     const EditCharShowListPtr &edits, int charIndex, QRectF *charRect);
// A character of a font that is not embedded. False when it went into the batch path
// (it then gets no record).
bool DrawInstalledFontChar(CharPaintState &state, QPainter *painter, const TextCharCell &cell, QRectF *charRect);
OfdGraphicsTextInfo MakeCharRecord(OfdGraphicsText &item, const QString &text, int charIndex, int glyphCode,
                                   const QRectF &charRect, const QTransform &toItem);

#endif // TEXTCHARPAINTING_H

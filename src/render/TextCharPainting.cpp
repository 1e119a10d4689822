/*
 * Provides the per-character steps of a text item's paint pass. They locate a character's cell
 * from the text codes, decide whether the embedded font maps it to a glyph, and draw characters of
 * fonts that are not embedded. Those characters either go into a shared batch path or are drawn
 * one by one. CharPaintState holds the item's pens, brush and batch buffers by reference, so
 * DrawInstalledFontChar and SetBatchBrush write into the caller's batch path and brush. Shaded
 * fills, rotated characters and unfilled text are drawn directly, and MakeCharRecord turns a drawn
 * character's rectangle into a scene-space record.
 */
#include "render/TextCharPainting.h"

#include "core/OfdUnits.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeCGTransform.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeTextCodeList.h"
#include "render/GlyphClusterLayout.h"
#include "render/GlyphGammaTable.h"
#include "render/GlyphPathOps.h"
#include "render/OfdGraphicsTextInfo.h"

#include <QFontMetricsF>

#include <memory>

namespace {

void StrokeQtText(CharPaintState &state, QPainter *painter, const TextCharCell &cell)
{
    // Measure passes stroke nothing. A pen of half a pixel or less strokes only when the object
    // asks for stroking explicitly.
    if (state.measureOnly || !IsStrokeWanted(state.text, state.strokePen.data()))
        return;
    QPainterPath outline;
    // The outline sits on a baseline at the origin, so it is moved to the glyph origin x and to
    // the baseline, which is the top of the line plus the ascent.
    AppendTranslatedPath(outline, *state.item.GetQtGlyphPath(cell.text), cell.rect.x(), cell.rect.y() + cell.ascent);
    painter->strokePath(outline, *state.strokePen);
}

// Qt text outlines filled with the shading laid over the text object's box.
void FillShadedChar(CharPaintState &state, QPainter *painter, const TextCharCell &cell, QRectF *charRect)
{
    const QPointF baselineOrigin(cell.rect.x(), cell.rect.y() + cell.ascent);
    if (state.measureOnly) {
        *charRect = QFontMetricsF(*state.qtFont).boundingRect(cell.text).translated(baselineOrigin);
        return;
    }
    QPainterPath outline;
    AppendTranslatedPath(outline, *state.item.GetQtGlyphPath(cell.text), baselineOrigin.x(), baselineOrigin.y());
    // The brush spans the whole object's box rather than the character, so the shading runs on
    // across characters. Without a brush, the fill pen's colour passes through the gamma table.
    const std::unique_ptr<QBrush> brush = FillShadingColor(state.text)->CreateShadingBrush(BoundaryBoxPx(state.text));
    if (brush)
        painter->fillPath(outline, *brush);
    else if (state.fillPen)
        painter->fillPath(outline, QBrush(MapColorThroughGamma(state.fillPen->color())));
    *charRect = outline.boundingRect();
}

void DrawUnbatchedChar(CharPaintState &state, QPainter *painter, const TextCharCell &cell, QRectF *charRect)
{
    if (FillShadingColor(state.text)) {
        FillShadedChar(state, painter, cell, charRect);
    } else if (state.text->Fill) {
        state.item.DrawTextString(painter, cell.rect, cell.text, charRect, cell.ascent);
    } else {
        // Unfilled text is laid out as drawn text would be, without ink.
        painter->save();
        painter->setOpacity(0);
        // DrawTextString still fills charRect, so unfilled characters keep bounds for their
        // records.
        state.item.DrawTextString(painter, cell.rect, cell.text, charRect, cell.ascent);
        painter->restore();
    }
    // Stroking after the fill puts the outline on top of it.
    StrokeQtText(state, painter, cell);
}

} // namespace

bool LocateTextChar(OfdPageItemText *text, int index, float ascent, TextCharCell &cell)
{
    uint code = 0;
    double x = 0;
    double y = 0;
    if (!text || !text->TextCodes || !text->TextCodes->GetCharInfo(index, code, x, y))
        return false;
    GlyphClusterPosition(*text, index, x, y);
    cell.text = QString::fromUcs4(&code, 1);
    cell.ascent = ascent;
    // x and y are millimetres turned into pixels, and the top is the baseline minus the ascent.
    // For example, y 20 mm at 4 px/mm with ascent 12 gives a top of 68.
    cell.rect = QRectF(x * PixelsPerMm(), y * PixelsPerMm() - ascent, 10000, 10000);
    return true;
}

uint FirstCodePoint(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // A surrogate pair gives one code point: U+D840 U+DC00 gives U+20000. A lone surrogate is
    // returned as its own unit.
    if (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(text.at(0), text.at(1));
    return text.at(0).unicode();
}

// Glyph numbers belong to the document's font: a substitute draws by its character map.
bool HasGlyphMapping(const OfdGraphicsText &item)
{
    OfdPageItemText *text = item.GetTextObject();
    if (!text || !HasFontBytes(text))
        return false;
    if (text->PeekCGTransform())
        return true;
    // GetFont is non-null here, since HasFontBytes checked it.
    return !text->GetFont()->FontFile.isEmpty() && !item.GetGlyphList().isEmpty();
}

int MappedGlyphCode(const OfdGraphicsText &item, int index)
{
    OfdPageItemText *text = item.GetTextObject();
    if (!text || !HasFontBytes(text))
        return -1;
    // The CGTransform is asked before HasGlyphMapping, so its answer holds even when the glyph
    // list is empty.
    if (const OfdTypeCGTransform *transform = text->PeekCGTransform())
        return transform->GetGlyphIndex(index);
    if (!HasGlyphMapping(item) || index < 0 || index >= item.GetGlyphList().size())
        return -1;
    const OfdGraphicsText::GlyphEntry &entry = item.GetGlyphList().at(index);
    // A glyph the list marks missing counts as none.
    return entry.missing ? -1 : entry.glyphIndex;
}

bool HasFontBytes(OfdPageItemText *text)
{
    if (!text)
        return false;
    const QSharedPointer<OfdTypeFont> &font = text->GetFont();
    return font && !font->FontBytes.isEmpty();
}

const OfdTypeColor *FillShadingColor(OfdPageItemText *text)
{
    if (!text || !text->Fill)
        return nullptr;
    if (text->FillColor)
        return text->FillColor->HasShading() ? text->FillColor.data() : nullptr;
    const OfdTypeColor *drawParamColor = text->GetCachedDrawParamColor(0);
    return drawParamColor && drawParamColor->HasShading() ? drawParamColor : nullptr;
}

QRectF BoundaryBoxPx(OfdPageItemText *text)
{
    // A negative extent spans the other way from the origin.
    const double pixelsPerMm = PixelsPerMm();
    // For example, a boundary of width -10 mm at 4 px/mm becomes a rectangle from x -40 to 0.
    return QRectF(0, 0, text->Boundary.width() * pixelsPerMm, text->Boundary.height() * pixelsPerMm).normalized();
}

bool IsStrokeWanted(OfdPageItemText *text, const QPen *strokePen)
{
    return strokePen && text && (text->StrokeExplicit || strokePen->widthF() > 0.5);
}

QString FontResourceName(const QSharedPointer<OfdTypeFont> &font)
{
    if (!font)
        return QString();
    return font->FontName.isEmpty() ? font->FamilyName : font->FontName;
}

QColor FillColorRule(const QBrush *fillBrush, const QPen *fillPen)
{
    QColor color(Qt::black);
    if (fillBrush) {
        color = fillBrush->color();
        // Producers write alphas below 10 for opaque text.
        if (color.alpha() < 10)
            color.setAlpha(255);
    } else if (fillPen) {
        color = fillPen->color();
    }
    return MapColorThroughGamma(color);
}

void SetBatchBrush(CharPaintState &state)
{
    // The flag lives in the caller's state and nothing here clears it, so the brush is built at
    // most once until the caller resets it.
    if (state.batchBrushSet)
        return;
    state.batchBrush = QBrush(FillColorRule(state.fillBrush.data(), state.fillPen.data()), Qt::SolidPattern);
    state.batchBrushSet = true;
}

QTransform CharDirectionTransform(int degrees, const QFont &font, const TextCharCell &cell)
{
    const QFontMetricsF metrics(font);
    // A character advancing 20 px, with line height 16, at cell x 100 and y 50 turns about (110,
    // 58).
    const QPointF center(cell.rect.x() + metrics.horizontalAdvance(cell.text) / 2,
                         cell.rect.y() + metrics.height() / 2);
    QTransform rotation;
    rotation.translate(center.x(), center.y());
    rotation.rotate(degrees);
    rotation.translate(-center.x(), -center.y());
    return rotation;
}

void DrawFlippedChar(OfdGraphicsText &item, QPainter *painter, const QPen *fillPen, const TextCharCell &cell,
                     const EditCharShowListPtr &edits, int charIndex, QRectF *charRect)
{
    if (!fillPen)
        return;
    painter->save();
    painter->setPen(*fillPen);
    // Turning about the baseline point keeps the flipped character on its own position. The
    // rectangle is then moved to start at that new origin.
    painter->translate(cell.rect.x(), cell.rect.y() + cell.ascent);
    painter->rotate(180);
    QRectF rect = cell.rect;
    rect.setTopLeft(QPointF(0, 0));
    if (edits)
        ApplyCharShowStyle(edits, painter, charIndex, false);
    item.DrawQtText(painter, rect, 0, cell.text, charRect);
    painter->restore();
}

bool DrawInstalledFontChar(CharPaintState &state, QPainter *painter, const TextCharCell &cell, QRectF *charRect)
{
    const int direction = state.text->CharDirection;
    if (direction != 0) {
        painter->save();
        const QTransform rotation = CharDirectionTransform(direction, *state.qtFont, cell);
        // Combining adds the rotation to the painter's current transform. charRect is then mapped
        // through the rotation, unless it is empty, so that it covers the turned character.
        painter->setTransform(rotation, true);
        DrawUnbatchedChar(state, painter, cell, charRect);
        painter->restore();
        if (charRect->width() > 0 && charRect->height() > 0)
            *charRect = rotation.mapRect(*charRect);
        return true;
    }
    // Only a drawing pass with an active batch and a fill without shading can join the batch.
    if (state.batchActive && !state.measureOnly && !FillShadingColor(state.text)) {
        const QPainterPath *outline = state.item.GetQtGlyphPath(cell.text);
        // An empty outline adds nothing to the batch, so that character is drawn on its own
        // instead.
        if (!outline->isEmpty()) {
            AppendTranslatedPath(state.batchPath, *outline, cell.rect.x(), cell.rect.y() + cell.ascent);
            SetBatchBrush(state);
            // charRect is left untouched for a batched character.
            return false;
        }
    }
    DrawUnbatchedChar(state, painter, cell, charRect);
    return true;
}

OfdGraphicsTextInfo MakeCharRecord(OfdGraphicsText &item, const QString &text, int charIndex, int glyphCode,
                                   const QRectF &charRect, const QTransform &toItem)
{
    OfdGraphicsTextInfo record;
    record.textItem = &item;
    record.text = text;
    record.charIndex = charIndex;
    // A glyph code of 0 or below counts as not embedded.
    record.embeddedGlyph = glyphCode > 0;
    record.glyphRect = charRect;
    // charRect goes through toItem into item coordinates first, and then into the scene.
    record.sceneRect = item.mapRectToScene(toItem.mapRect(charRect));
    return record;
}

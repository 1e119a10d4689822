#include "render/OfdGraphicsText.h"

#include "core/OfdUnits.h"
#include "core/PoolJobCancel.h"
#include "itemedit/EditHelpers.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeTextCodeList.h"
#include "render/CharGlyphDrawing.h"
#include "render/GlyphPathOps.h"
#include "render/OfdGraphicsTextInfo.h"
#include "render/OfdPageSceneContext.h"
#include "render/OfdPaintOptions.h"
#include "render/OfdSceneBrushes.h"
#include "render/PdfTextFonts.h"
#include "render/TextFontResolution.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

// Marks under the text; made once and shared by every text item.
const QBrush &SelectionBrush()
{
    static const QBrush *brush = NewSolidBrushBlue();
    return *brush;
}

const QBrush &HighlightBrush()
{
    static const QBrush *brush = NewSolidBrushPaleBlue();
    return *brush;
}

const QBrush &SearchHitBrush()
{
    static const QBrush *brush = NewSolidBrushPaleYellow();
    return *brush;
}

const QBrush &CurrentHitBrush()
{
    static const QBrush *brush = NewSolidBrushAmber();
    return *brush;
}

// Rectangles of one text line merged into a single mark.
struct MarkBand
{
    double centerY = 0;
    QRectF rect;
};

void AddToBands(QVector<MarkBand> &bands, const QRectF &rect)
{
    const double centerY = rect.y() + 0.5 * rect.height();
    for (MarkBand &band : bands) {
        if (qAbs(band.centerY - centerY) < 0.5 * rect.height()) {
            band.rect |= rect;
            return;
        }
    }
    bands.append({centerY, rect});
}

void FillBands(QPainter *painter, const QVector<MarkBand> &bands, const QBrush &brush)
{
    for (const MarkBand &band : bands)
        painter->fillRect(band.rect, brush);
}

int CharCount(OfdPageItemText *text)
{
    return text && text->TextCodes ? text->TextCodes->GetCharCount() : 0;
}

bool IsPrintLike(QPainter *painter)
{
    if (IsPrintRendering())
        return true;
    if (painter->device() && painter->device()->devType() == QInternal::Printer)
        return true;
    const QPaintEngine *engine = painter->paintEngine();
    if (!engine)
        return false;
    const QPaintEngine::Type type = engine->type();
    return type == QPaintEngine::MacPrinter || type == QPaintEngine::PostScript || type == QPaintEngine::Pdf;
}

bool IsTileRecording(QPainter *painter)
{
    return painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::User;
}

// Glyph images only where the page ends as pixels: an image, a window or a tile. A PDF, a
// printer or an SVG would keep each glyph as a picture in place of text or outlines.
bool PaintsPixels(QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    return engine && (engine->type() == QPaintEngine::Raster || engine->type() == QPaintEngine::User)
        && !IsPrintLike(painter);
}

// The device scale at which glyph images map one pixel to one device pixel; 0 when the
// painter's transform rotates, shears, mirrors or shrinks too far.
double GlyphImageScale(QPainter *painter)
{
    const QTransform w = painter->combinedTransform();
    if (qAbs(w.m12()) > 1e-12 || qAbs(w.m21()) > 1e-12 || w.m11() <= 0 || w.m22() <= 0)
        return 0;
    const double scale = qMax(w.m11(), w.m22());
    return scale > 0.5 ? scale : 0;
}

// The device scale for glyph images of an installed font, which are set on device pixels
// unscaled: that of a painter, tile recorder or not, without a view transform that scales
// (nearly) alike in both directions and does not turn; 0 otherwise (condensed text keeps
// outlines).
double InstalledImageScale(QPainter *painter, double emPixels)
{
    return painter->viewTransformEnabled() ? 0 : EvenGlyphScale(painter->worldTransform(), emPixels);
}

} // namespace

// ---- paint ----

void OfdGraphicsText::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // A cancelled off-screen picture is thrown away: its text need not be drawn.
    if (!IsPaintable() || PoolJobCancel::IsCancelled())
        return;
    EnsureMeasured();
    RestoreRenderCaches();
    PaintContext context;
    context.firstPaint = firstPaintPending;
    context.rebuild = firstPaintPending || layoutDirty;
    PaintPass(painter, context);
    layoutDirty = false;
    if (firstPaintPending) {
        firstPaintPending = false;
        emit signalFirstPaintOver(this);
    }
}

void OfdGraphicsText::DrawContent(QPainter *painter)
{
    paint(painter, nullptr, nullptr);
}

void OfdGraphicsText::PaintPass(QPainter *painter, const PaintContext &context)
{
    // The glyph list was made at set-up: painting never writes glyphs into the text object.
    if (context.rebuild)
        charList.Clear();
    painter->save();
    PaintText(painter, context);
    painter->restore();
}

void OfdGraphicsText::PaintText(QPainter *painter, const PaintContext &context)
{
    painter->setRenderHints(kTextRenderHints, true);
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter->setPen(basePen);
    if (!ApplyQtFont(painter))
        return;
    // A tile keeps the glyphs of every item and none of the selection and search marks:
    // the items kept above the tile draw those, and the marks change without a new tile.
    const bool recordingTile = IsTileRecording(painter);
    const OfdPageSceneContext *scene = GetSceneContext();
    const bool picture = scene && scene->IsMarksHidden();
    const bool marksShown = !recordingTile && !picture;
    if (!measureOnly) {
        if (hasSelection && marksShown && !(scene && scene->IsAnnotDrawView())) {
            painter->save();
            painter->setCompositionMode(QPainter::CompositionMode_Multiply);
            PaintSelection(painter);
            painter->restore();
        }
        if (IsHighlighted() && !picture)
            PaintHighlight(painter);
        if (marksShown)
            PaintSearchHits(painter);
    }
    // In tile mode the tile image shows the characters; the item adds its marks only.
    if ((tileSelected || tileSearchShown) && !recordingTile)
        return;
    // Text that is neither filled nor stroked (a searchable layer over a scan) leaves no
    // ink: it is laid out only when its records are rebuilt.
    const bool invisible = textObject && !textObject->Fill && !strokePen;
    if (invisible && !context.rebuild)
        return;
    if (invisible)
        painter->setOpacity(0);
    painter->setPen(paintPen);
    if (!editCharInfos || editCharInfos->isEmpty())
        PaintChars(painter, context);
    else
        PaintCharsWithEdits(painter, context);
    if (context.rebuild)
        UpdateCachedBounds();
}

void OfdGraphicsText::PaintChars(QPainter *painter, const PaintContext &context)
{
    QTransform t0;
    QTransform t1;
    const QTransform entry = painter->transform();
    if (context.rebuild)
        t0 = t1 = entry;
    PrepareParentPainters(painter);
    OfdPaintOptions options;
    options.clipToBoundary = false;
    ApplyPlacement(painter, &options);
    if (context.rebuild) {
        t0 = painter->transform() * t1.inverted();
        ctmScale = GetTransformScale(t0);
    }
    if (!textObject)
        return;
    const float hScale = textObject->HScale;
    // Batches and glyph images fill only: text that strokes, or does not fill, is drawn
    // character by character, as the rebuilding pass draws it.
    const bool plain = hScale == 1.0f && !context.rebuild && !editCharInfos && fontScale == 1.0
        && textObject->CharDirection == 0 && textObject->Size > 0 && textObject->Fill
        && !FillShadingColor(textObject);
    const bool fontBytes = HasFontBytes(textObject);
    const bool embedded = plain && fontBytes && !strokePen;
    const bool mapped = HasGlyphMapping(*this);
    const bool qtOutlineBatch = plain && !mapped && !fontBytes && !IsPrintLike(painter)
        && !IsStrokeWanted(textObject, strokePen.data())
        && !IsLatinRendering(FontResourceName(GetFontResource()), ResolvedFontFamily(*qtFont), QString());
    const double imageScale = embedded && fontEngine && IsTileRecording(painter) ? GlyphImageScale(painter) : 0;
    if (imageScale > 0) {
        glyphImageMode = true;
        deviceScale = imageScale;
        glyphColor = fillBrush || fillPen ? FillColorRule(fillBrush.data(), fillPen.data()).rgba() : 0xFF000000;
    }
    const bool pixels = PaintsPixels(painter);
    const double installedScale = qtOutlineBatch && !measureOnly && pixels
        ? InstalledImageScale(painter, textObject->Size * PixelsPerMm()) : 0;
    if (installedScale > 0)
        PrepareInstalledGlyphImages(installedScale);
    PrepareGlyphCull(painter, entry, context.rebuild);
    batchActive = (embedded && mapped) || qtOutlineBatch;
    hintedBatchImages = pixels && !glyphImageMode;
    if (embedded && mapped && !measureOnly && PdfTextFonts::IsPdfPainter(painter))
        pdfFont = PdfTextFonts::EmbeddedFont(GetFontResource()->FontBytes, textObject->Size * PixelsPerMm());
    if (batchActive) {
        batchBrushSet = false;
        batchPath = QPainterPath();
        batchPath.setFillRule(Qt::WindingFill);
    }
    const int count = CharCount(textObject);
    if (context.rebuild)
        charList.Reserve(count);
    for (int i = 0; i < count; ++i) {
        if (hScale != 1.0f)
            painter->save();
        DrawChar(painter, context, t0, i, t1);
        if (hScale != 1.0f)
            painter->restore();
    }
    if (batchActive) {
        batchActive = false;
        if (batchBrushSet && !batchPath.isEmpty()) {
            painter->setRenderHints(kTextRenderHints, true);
            painter->setPen(Qt::NoPen);
            painter->fillPath(batchPath, batchBrush);
        }
        DrawPdfGlyphRun(painter);
    }
    glyphImageMode = false;
    installedImages = InstalledGlyphImages();
    glyphCullActive = false;
}

void OfdGraphicsText::PrepareGlyphCull(QPainter *painter, const QTransform &entry, bool rebuild)
{
    glyphCullActive = false;
    bool invertible = false;
    const QTransform toText = painter->transform().inverted(&invertible);
    if (!textObject || !invertible)
        return;
    // A character's ink lies within two ems of its origin, whatever its shape or direction.
    const double em = std::fabs(double(textObject->Size)) * PixelsPerMm() * qMax(1.0, double(textObject->HScale));
    glyphCullReach = 4 * qMax(1.0, std::isfinite(em) ? em : 1.0);
    // The page, for an item placed on it: what lies off the page never shows, and it makes
    // no records either.
    const QSizeF page = GetPageSizePx();
    if (page.width() > 0 && page.height() > 0 && sceneTransform().isIdentity()) {
        glyphCullRect = (entry * toText).mapRect(QRectF(QPointF(0, 0), page));
        glyphCullActive = true;
    }
    // The device and the clip change from pass to pass: only passes that keep no records
    // leave out what falls outside them.
    const QTransform toDevice = painter->combinedTransform();
    const QTransform deviceToText = toDevice.inverted(&invertible);
    if (rebuild || measureOnly || !invertible)
        return;
    const QPaintDevice *target = painter->device();
    QRectF shown = target && target->width() > 0 && target->height() > 0
        ? QRectF(0, 0, target->width(), target->height())
        : QRectF();
    if (painter->hasClipping()) {
        const QRectF clip = toDevice.mapRect(painter->clipBoundingRect());
        shown = shown.isNull() ? clip : shown.intersected(clip);
    }
    if (shown.isNull())
        return;
    shown = deviceToText.mapRect(shown);
    // Apart, they leave an empty area, where nothing shows.
    glyphCullRect = glyphCullActive ? glyphCullRect.intersected(shown) : shown;
    glyphCullActive = true;
}

bool OfdGraphicsText::IsGlyphCulled(const QPointF &origin) const
{
    if (!glyphCullActive)
        return false;
    if (!glyphCullRect.isValid())
        return true;
    const double half = glyphCullReach / 2;
    return origin.x() + half < glyphCullRect.left() || origin.x() - half > glyphCullRect.right()
        || origin.y() + half < glyphCullRect.top() || origin.y() - half > glyphCullRect.bottom();
}

void OfdGraphicsText::PaintCharsWithEdits(QPainter *painter, const PaintContext &context)
{
    OfdPaintOptions options;
    options.clipToBoundary = false;
    const int count = CharCount(textObject);
    for (int i = 0; i < count; ++i) {
        if (!IsCharShown(editCharInfos, i))
            continue;
        painter->save();
        const QTransform before = painter->transform();
        ApplyCharShowOffset(editCharInfos, painter, i);
        PrepareParentPainters(painter);
        ApplyPlacement(painter, &options);
        const QTransform t0 = painter->transform() * before.inverted();
        if (HasCharShowInfo(editCharInfos, i)) {
            SetCharShowTransform(editCharInfos, i, t0);
            DrawEditedChar(painter, context, t0, i);
        } else {
            DrawChar(painter, context, t0, i, before);
        }
        painter->restore();
    }
}

void OfdGraphicsText::DrawChar(QPainter *painter, const PaintContext &context, const QTransform &t0, int charIndex,
                               const QTransform &t1)
{
    TextCharCell cell;
    if (!LocateTextChar(textObject, charIndex, GetAscent() * float(fontScale), cell))
        return;
    if (IsGlyphCulled(QPointF(cell.rect.x(), cell.rect.y() + cell.ascent)))
        return;
    const int glyphCode = MappedGlyphCode(*this, charIndex);
    const float hScale = textObject->HScale;
    if (hScale != 1.0f) {
        painter->translate(cell.rect.topLeft());
        painter->scale(hScale, 1.0);
        cell.rect = QRectF(0, 0, 10000, 10000);
    }
    QRectF charRect;
    if (textObject->Size < 0) {
        DrawFlippedChar(*this, painter, fillPen.data(), cell, nullptr, charIndex, &charRect);
    } else if (glyphCode >= 0 || HasFontBytes(textObject)) {
        DrawCharGlyph(painter, glyphCode, cell.rect, charIndex, cell.text, context.rebuild ? &charRect : nullptr);
    } else if (installedImages.IsActive() && DrawInstalledGlyphImage(painter, installedImages, cell)) {
        // Glyph images, like the batch path, are drawn by passes that never rebuild: no record.
        return;
    } else {
        CharPaintState state{*this,     textObject, qtFont,        fillPen,    strokePen,  fillBrush,
                             measureOnly, batchActive, batchPath,   batchBrush, batchBrushSet};
        // A character gathered into the batch path gets no record: batching never rebuilds.
        if (!DrawInstalledFontChar(state, painter, cell, &charRect))
            return;
    }
    if (!context.rebuild)
        return;
    const QTransform toItem = hScale != 1.0f ? painter->transform() * t1.inverted() : t0;
    charList.Append(MakeCharRecord(*this, cell.text, charIndex, glyphCode, charRect, toItem));
}

void OfdGraphicsText::DrawEditedChar(QPainter *painter, const PaintContext &context, const QTransform &t0,
                                     int charIndex)
{
    TextCharCell cell;
    if (!LocateTextChar(textObject, charIndex, GetAscent() * float(fontScale), cell))
        return;
    const int glyphCode = MappedGlyphCode(*this, charIndex);
    QRectF charRect;
    if (textObject->Size < 0) {
        DrawFlippedChar(*this, painter, fillPen.data(), cell, editCharInfos, charIndex, &charRect);
    } else if (glyphCode >= 0 || HasFontBytes(textObject)) {
        DrawCharGlyph(painter, glyphCode, cell.rect, charIndex, cell.text, context.rebuild ? &charRect : nullptr);
    } else {
        painter->save();
        const QTransform rotation = CharDirectionTransform(textObject->CharDirection, *qtFont, cell);
        painter->setTransform(rotation, true);
        ApplyCharShowStyle(editCharInfos, painter, charIndex, false);
        DrawEditedTextString(painter, cell.rect, cell.text, &charRect, cell.ascent, charIndex);
        if (strokePen && !measureOnly) {
            QPainterPath outline;
            outline.addText(cell.rect.x(), cell.rect.y() + cell.ascent, PixelSizedFont(*qtFont), cell.text);
            painter->strokePath(outline, *strokePen);
        }
        painter->restore();
        if (charRect.width() > 0 && charRect.height() > 0)
            charRect = rotation.mapRect(charRect);
    }
    if (context.rebuild)
        charList.Append(MakeCharRecord(*this, cell.text, charIndex, glyphCode, charRect, t0));
}

void OfdGraphicsText::DrawCharGlyph(QPainter *painter, int glyphCode, const QRectF &cell, int charIndex,
                                    const QString &text, QRectF *outBox)
{
    if (text == QLatin1String(" "))
        return;
    CharPaintState state{*this,     textObject, qtFont,        fillPen,    strokePen,  fillBrush,
                         measureOnly, batchActive, batchPath,   batchBrush, batchBrushSet};
    GlyphJob job{state, painter, glyphCode, cell, charIndex, text, outBox};
    job.ascent = GetAscent();
    job.entry = charIndex >= 0 && charIndex < glyphList.size() ? &glyphList[charIndex] : nullptr;
    if (glyphImageMode && DrawTileGlyphImage(job, fontEngine, glyphColor, deviceScale))
        return;
    if (batchActive && !measureOnly && job.entry) {
        if (CollectPdfGlyph(charIndex, QPointF(cell.x(), job.Baseline())))
            return;
        EnsureFontEngine(*this, fontEngine);
        if (CollectBatchGlyph(job, hintedBatchImages ? fontEngine : nullptr))
            return;
    }
    DrawGlyphGeneral(job, editCharInfos);
}

bool OfdGraphicsText::CollectPdfGlyph(int charIndex, const QPointF &origin)
{
    const GlyphEntry &entry = glyphList.at(charIndex);
    if (!pdfFont.isValid() || entry.missing || entry.glyphIndex < 0)
        return false;
    pdfGlyphs.append(quint32(entry.glyphIndex));
    pdfOrigins.append(origin);
    return true;
}

void OfdGraphicsText::DrawPdfGlyphRun(QPainter *painter)
{
    if (!pdfGlyphs.isEmpty())
        PdfTextFonts::DrawGlyphs(painter, pdfFont, pdfGlyphs, pdfOrigins,
                                 FillColorRule(fillBrush.data(), fillPen.data()));
    pdfFont = QRawFont();
    pdfGlyphs.clear();
    pdfOrigins.clear();
}

// ---- marks ----

void OfdGraphicsText::PaintSelection(QPainter *painter)
{
    QVector<QSharedPointer<OfdGraphicsTextInfo>> chars;
    CollectSelectedRecords(chars);
    QVector<MarkBand> bands;
    bands.reserve(4);
    for (const QSharedPointer<OfdGraphicsTextInfo> &record : qAsConst(chars))
        AddToBands(bands, record->sceneRect);
    FillBands(painter, bands, SelectionBrush());
}

void OfdGraphicsText::PaintHighlight(QPainter *painter)
{
    painter->fillRect(charList.GetUnionRect(true), HighlightBrush());
}

void OfdGraphicsText::PaintSearchHits(QPainter *painter)
{
    if (searchHits.isEmpty())
        return;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    // One band per hit and line: two hits of a line never merge over the text between them.
    for (const QVector<QSharedPointer<OfdGraphicsTextInfo>> &hit : qAsConst(searchHits)) {
        QVector<MarkBand> bands;
        bool current = false;
        for (const QSharedPointer<OfdGraphicsTextInfo> &record : hit) {
            const QRectF rect = mapFromScene(record->sceneRect).boundingRect();
            if (!(rect.width() > 0 && rect.height() > 0))
                continue;
            AddToBands(bands, rect);
            current = current || record->current;
        }
        FillBands(painter, bands, current ? CurrentHitBrush() : SearchHitBrush());
    }
    painter->restore();
}

void OfdGraphicsText::UpdateCachedBounds()
{
    QRectF bounds = charList.GetUnionRect(true);
    QRectF boundary;
    if (GetBoundary(boundary) && IsFiniteRect(boundary)) {
        const double strokeWidth = strokePen ? strokePen->widthF() : 0;
        const double margin = strokeWidth > 0 ? qMax(strokeWidth + 2, 2.0) : 2.0;
        boundary.adjust(-margin, -margin, margin, margin);
        const bool usable = bounds.width() > 0 && bounds.height() > 0 && IsFiniteRect(bounds);
        bounds = usable ? (bounds | boundary) : boundary;
    }
    cachedBounds = QSharedPointer<QRectF>::create(bounds.adjusted(-2, -2, 2, 2));
}

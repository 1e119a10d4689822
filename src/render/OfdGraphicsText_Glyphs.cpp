/*
 * Gives a text item its glyph data, caches glyph outlines and draws strings with installed font
 * files, falling back to Qt text. PrepareGlyphData takes a list the preloader made or calls
 * ComputeGlyphData; either way it sets glyphList, glyphPixelSize and fontEngine, which later glyph
 * lookups and metrics read. Outlines are cached per item in open-addressed tables: one keyed by
 * glyph index, one keyed by first code point, both using ProbeSlot and GrowForInsert.
 * DrawTextString and DrawEditedTextString call DrawTextWithFontFile and fall back to DrawQtText
 * when it returns false. When measureOnly is set, DrawTextWithFontFile reports a box and paints
 * nothing.
 */
#include "render/OfdGraphicsText.h"

#include "core/OfdUnits.h"
#include "itemedit/EditCharShowInfo.h"
#include "fonts/AppFontEngine.h"
#include "fonts/AppFontmanage.h"
#include "fonts/FontFamilyNames.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeFont.h"
#include "render/CharGlyphDrawing.h"
#include "render/GlyphGammaTable.h"
#include "render/GlyphPathOps.h"
#include "render/GlyphResolver.h"
#include "render/OfdPageSceneContext.h"
#include "render/PdfTextFonts.h"
#include "render/PreloadedGlyphTable.h"
#include "render/QtGlyphPathTable.h"
#include "render/QtTextLineCache.h"
#include "render/TextCharPainting.h"
#include "render/TextFontResolution.h"

#include <QPainter>

#include <cmath>

namespace {

// Must be a power of two: ProbeSlot masks with size minus one, and doubling keeps every later size
// a power of two.
const int kFirstTableCapacity = 64;
// Larger text is drawn from outlines: its glyph images would crowd the cache.
const float kMaxGlyphImagePixels = 512;

quint64 QtGlyphHash(qint32 codePoint)
{
    // The multiply spreads nearby code points before ProbeSlot keeps only the low bits. Because
    // the constant is odd, code points that differ only in their low bits still land in distinct
    // starting slots.
    return quint64(quint32(codePoint)) * 2654435761ULL;
}

// The slot holding key, or the empty slot where it would go. The tables are kept at most
// half full, so a walk always ends.
template <typename Slot, typename KeyOf>
int ProbeSlot(const QVector<Slot> &table, qint32 key, quint64 hash, KeyOf keyOf)
{
    // Only valid for a non-empty table whose size is a power of two; callers check isEmpty first.
    // A key of -1 marks an empty slot, so -1 can never be stored.
    const int mask = table.size() - 1;
    int i = int(hash & quint64(mask));
    // Linear probing. Freshly resized slots must read -1 as their key, or the walk never finds an
    // end.
    while (keyOf(table.at(i)) != key && keyOf(table.at(i)) != -1)
        i = (i + 1) & mask;
    return i;
}

// Makes room for one more entry: 64 slots first, doubled when half full.
template <typename Slot, typename KeyOf, typename Hash>
void GrowForInsert(QVector<Slot> &table, int count, KeyOf keyOf, Hash hash)
{
    // The count passed is the one before the insert. With 64 slots and 32 entries, 64 < 64 fails,
    // so the table grows to 128 and the 33rd entry goes into the larger table.
    if (!table.isEmpty() && 2 * count < table.size())
        return;
    QVector<Slot> old;
    // Swapping leaves table empty, so the resize below builds all-new default slots rather than
    // keeping old keys in their old positions.
    old.swap(table);
    table.resize(old.isEmpty() ? kFirstTableCapacity : 2 * old.size());
    for (Slot &slot : old) {
        const qint32 key = keyOf(slot);
        if (key != -1)
            table[ProbeSlot(table, key, hash(key), keyOf)] = std::move(slot);
    }
}

const auto GlyphKeyOf = [](const auto &slot) { return slot.glyph; };
// Glyph indices are small and dense, so their low bits serve as the hash unchanged.
const auto GlyphHashOf = [](qint32 glyph) { return quint64(quint32(glyph)); };
const auto CodePointKeyOf = [](const auto &slot) { return slot.codePoint; };

// Glyph outlines and boxes are asked at the em size of the text object in pixels.
float GlyphPixelSizeOf(const OfdPageItemText &object, double fontScale)
{
    // Size can be negative (flipped text), hence fabs. For example, 10 mm at 4 pixels per mm with
    // fontScale 2 gives 20 pixels.
    return float(std::fabs(object.Size) * PixelsPerMm() / fontScale);
}

// The outlines of text from an installed font file, each scaled back from the oversampled
// request and placed at its pen position; false as soon as one character has no glyph.
struct FontFileRun
{
    // Parallel vectors, one entry per character: each outline sits at its own origin, and pens
    // holds its x offset along the baseline.
    QVector<QPainterPath> paths;
    QVector<double> pens;
    QVector<quint32> glyphs;

    QRectF Bounds() const
    {
        QRectF bounds;
        for (int i = 0; i < paths.size(); ++i) {
            if (!paths.at(i).isEmpty())
                bounds |= paths.at(i).boundingRect().translated(pens.at(i), 0);
        }
        return bounds;
    }

    QPainterPath Joined() const
    {
        QPainterPath joined;
        // Winding fill keeps overlapping contours of neighbouring glyphs from cancelling into
        // holes, as they would under odd-even fill.
        joined.setFillRule(Qt::WindingFill);
        for (int i = 0; i < paths.size(); ++i)
            AppendTranslatedPath(joined, paths.at(i), pens.at(i), 0);
        return joined;
    }
};

// Calls visit(glyph, outline, pen, back) for each character's outline at the oversampled
// size; back scales it to the run's size. False when a character has no glyph or outline.
template <typename Visit>
bool WalkFontFileRun(AppFontEngine &engine, const QString &text, double size, Visit visit)
{
    // With factor 4 and size 12, outlines are requested at 48 pixels; an advance of 40 at that
    // size moves the pen by 10.
    const double factor = GlyphOversampleFactor(size);
    const float request = float(size * factor);
    double pen = 0;
    // toUcs4 turns a surrogate pair into one code point, so it gets one glyph.
    for (const uint code : text.toUcs4()) {
        const int glyph = engine.GetGlyphIndex(code);
        // Unmapped characters would draw the notdef box.
        if (glyph <= 0)
            return false;
        const GlyphOutline outline = engine.GetGlyphOutline(uint(glyph), request);
        if (!outline.valid)
            return false;
        // visit runs before the pen moves, so pen is the character's left origin.
        visit(glyph, outline, pen, 1.0 / factor);
        pen += outline.advance / factor;
    }
    return true;
}

// If it returns false, run holds only the characters before the failure; callers discard it.
bool BuildFontFileRun(AppFontEngine &engine, const QString &text, double size, FontFileRun &run)
{
    return WalkFontFileRun(engine, text, size,
                           [&run](int glyph, const GlyphOutline &outline, double pen, double back) {
                               QPainterPath path;
                               path.setFillRule(outline.path.fillRule());
                               AppendScaledPath(path, outline.path, back);
                               run.paths.append(path);
                               run.pens.append(pen);
                               run.glyphs.append(quint32(glyph));
                           });
}

// The box FontFileRun::Bounds gives, from the glyphs' boxes scaled back: a measure pass
// builds no path. False as for BuildFontFileRun.
bool MeasureFontFileRun(AppFontEngine &engine, const QString &text, double size, QRectF &bounds)
{
    // Uses the same pen arithmetic as WalkFontFileRun, so this box matches what
    // FontFileRun::Bounds would give for the built paths.
    const double factor = GlyphOversampleFactor(size);
    const float request = float(size * factor);
    const double back = 1.0 / factor;
    double pen = 0;
    for (const uint code : text.toUcs4()) {
        const int glyph = engine.GetGlyphIndex(code);
        if (glyph <= 0)
            return false;
        const GlyphInk ink = engine.GetGlyphInk(uint(glyph), request);
        if (!ink.valid)
            return false;
        // Blank glyphs such as spaces add no box but still advance the pen below.
        if (!ink.empty) {
            const QRectF &box = ink.box;
            bounds |= QRectF(QPointF(box.left() * back, box.top() * back),
                             QPointF(box.right() * back, box.bottom() * back))
                          .translated(pen, 0);
        }
        pen += ink.advance / factor;
    }
    return true;
}

} // namespace

// ---- glyph data ----

void OfdGraphicsText::ComputeGlyphData()
{
    // Everything is reset before the null check, so an item without a text object keeps no list or
    // pixel size from earlier text.
    glyphList.clear();
    glyphRunCache.clear();
    rawFont.reset();
    glyphPixelSize = 0;
    fontService.reset();
    if (!textObject)
        return;
    // Set before BuildGlyphList, which is handed this size.
    glyphPixelSize = GlyphPixelSizeOf(*textObject, fontScale);
    fontService = GetFontManage();
    const GlyphResolver resolver(*textObject, fontService);
    resolver.BuildGlyphList(glyphPixelSize, glyphList);
    fontEngine = resolver.GetEngine();
}

void OfdGraphicsText::PrepareGlyphData()
{
    // Pages rendered to images or off screen never take lists the preloader made for the view.
    const OfdPageSceneContext *context = GetSceneContext();
    const int usage = context ? context->GetPageUsage() : OfdPageSceneContext::UnsetUsage;
    const bool imageOrOffScreen
        = usage == OfdPageSceneContext::ImageRenderPage || usage == OfdPageSceneContext::OffScreenPage;
    PreloadedGlyphTable::Entry entry;
    // By short-circuit, Take is asked only after the usage and text object tests pass. A table
    // entry made at another dpi (beyond 0.01) is not used, and the list is computed again.
    if (imageOrOffScreen || !textObject || !PreloadedGlyphTable::Instance().Take(GetPageItem(), entry)
        || std::fabs(entry.dpi - GetDpi()) > 0.01) {
        ComputeGlyphData();
        return;
    }
    glyphList = std::move(entry.glyphs);
    glyphPixelSize = entry.pixelSize;
    // Caches built for an earlier list are dropped along with it.
    rawFont.reset();
    glyphRunCache.clear();
    fontService = GetFontManage();
    // The same engine a computed list leaves, so glyph boxes measure alike either way.
    fontEngine = GlyphResolver(*textObject, fontService).GetEngine();
}

// ---- outlines and glyph caches ----

QPainterPath OfdGraphicsText::GetGlyphPath(int glyph)
{
    const OfdTypeFont *font = PeekFontResource();
    AppFontmanage *fonts = font ? PeekFontManage() : nullptr;
    // Returns an empty path when there is no font resource, no font manager, or a negative glyph.
    if (!fonts || glyph < 0)
        return QPainterPath();
    AppFontEngine *engine = fonts->GetEngine(font->FontFile, font->FontBytes);
    return OversampledGlyphPath(*engine, glyph, GlyphPixelSizeOf(*textObject, fontScale));
}

const QPainterPath *OfdGraphicsText::FindCachedGlyphPath(int glyph) const
{
    // An empty table would give ProbeSlot a mask of -1.
    if (glyph < 0 || glyphPathSlots.isEmpty())
        return nullptr;
    const GlyphPathSlot &slot = glyphPathSlots.at(ProbeSlot(glyphPathSlots, glyph, GlyphHashOf(glyph), GlyphKeyOf));
    // For an absent glyph the probe ends on an empty slot, so the key must be compared.
    return slot.glyph == glyph ? &slot.path : nullptr;
}

const QPainterPath *OfdGraphicsText::GetCachedGlyphPath(int glyph)
{
    if (glyph < 0)
        return nullptr;
    // Lookup order: this item's table, then the manager's shared path for this file, bytes, glyph
    // and size, then a new outline that is registered as shared.
    if (const QPainterPath *cached = FindCachedGlyphPath(glyph))
        return cached;
    const OfdTypeFont *font = PeekFontResource();
    AppFontmanage *fonts = font ? PeekFontManage() : nullptr;
    QPainterPath path;
    if (fonts) {
        const float size = GlyphPixelSizeOf(*textObject, fontScale);
        const QPainterPath *shared = fonts->GetSharedGlyphPath(font->FontFile, font->FontBytes, uint(glyph), size);
        if (!shared) {
            const QPainterPath made = GetGlyphPath(glyph);
            if (!made.isEmpty())
                shared = fonts->GetCachedGlyphPath(font->FontFile, font->FontBytes, uint(glyph), made, size);
        }
        if (shared)
            path = *shared;
    }
    // A glyph without an outline is kept as an empty path and not asked for again.
    GrowForInsert(glyphPathSlots, glyphPathCount, GlyphKeyOf, GlyphHashOf);
    GlyphPathSlot &slot = glyphPathSlots[ProbeSlot(glyphPathSlots, glyph, GlyphHashOf(glyph), GlyphKeyOf)];
    slot.glyph = glyph;
    slot.path = path;
    // Reached only for a glyph FindCachedGlyphPath did not find, so each increment is a new key.
    ++glyphPathCount;
    return &slot.path;
}

const QPainterPath *OfdGraphicsText::GetQtGlyphPath(const QString &text)
{
    // Keyed by the text's first code point alone.
    const qint32 codePoint = qint32(FirstCodePoint(text));
    if (!qtGlyphSlots.isEmpty()) {
        const QtGlyphSlot &slot = qtGlyphSlots.at(ProbeSlot(qtGlyphSlots, codePoint, QtGlyphHash(codePoint), CodePointKeyOf));
        // A slot holding a null path is asked of QtGlyphPathTable again, not returned.
        if (slot.codePoint == codePoint && slot.path)
            return slot.path;
    }
    const QPainterPath *path = QtGlyphPathTable::GetPath(qtFont.data(), text);
    GrowForInsert(qtGlyphSlots, qtGlyphCount, CodePointKeyOf, QtGlyphHash);
    QtGlyphSlot &slot = qtGlyphSlots[ProbeSlot(qtGlyphSlots, codePoint, QtGlyphHash(codePoint), CodePointKeyOf)];
    // A retried key overwrites its own slot, so only a new key raises the count.
    if (slot.codePoint != codePoint)
        ++qtGlyphCount;
    slot.codePoint = codePoint;
    slot.path = path;
    return path;
}

QRectF OfdGraphicsText::GetGlyphMetrics(int glyph) const
{
    // Measured at the same pixel size the outlines use, so boxes and paths agree.
    if (glyph < 0 || !fontEngine || !textObject)
        return QRectF(0, 0, 0, 0);
    return fontEngine->GetGlyphMetrics(uint(glyph), GlyphPixelSizeOf(*textObject, fontScale));
}

QSizeF OfdGraphicsText::GetPageSizePx() const
{
    const OfdPageSceneContext *context = GetSceneContext();
    // A zero size tells callers no page is known.
    if (!context)
        return QSizeF(0, 0);
    return QSizeF(float(context->GetPageWidth()), float(context->GetPageHeight()));
}

// ---- drawing with installed font files and Qt text ----

bool OfdGraphicsText::DrawTextWithFontFile(QPainter *painter, const QString &family, const QString &text,
                                           const QColor &color, QRectF *outRect, double size,
                                           InstalledFaceWeight weight)
{
    // The negated test also rejects a NaN size. Symbol families return false, so callers draw them
    // as Qt text.
    if (text.isEmpty() || !(size > 0) || IsSymbolFontFamily(family))
        return false;
    // Collections hold one face per language: the face the family names is the one to open.
    const SystemFontLocation location = FindFontFace(family, weight);
    const QSharedPointer<AppFontmanage> fonts = location.IsEmpty() ? nullptr : GetFontManage();
    AppFontEngine *engine = fonts ? fonts->GetEngineByFace(location) : nullptr;
    if (!engine || !engine->HasFace())
        return false;
    // A measure pass fills outRect from glyph boxes and paints nothing.
    if (measureOnly) {
        QRectF bounds;
        if (!MeasureFontFileRun(*engine, text, size, bounds))
            return false;
        if (outRect)
            *outRect = bounds;
        return true;
    }
    FontFileRun run;
    // A missing glyph fails the whole run before anything is painted, so the caller draws the full
    // string as Qt text, never half of it.
    if (!BuildFontFileRun(*engine, text, size, run))
        return false;
    // A PDF keeps the text as text in the face it was drawn with, where Qt can embed it.
    const bool asPdfText = PdfTextFonts::IsPdfPainter(painter)
        && PdfTextFonts::DrawFileGlyphs(painter, location.filePath, location.faceIndex, size, text, run.glyphs,
                                        run.pens, MapColorThroughGamma(color));
    // Outlines are filled only when the painter is not a PDF painter or the PDF glyph call
    // returned false.
    if (!asPdfText) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        const QPainterPath joined = run.Joined();
        if (!joined.isEmpty())
            painter->fillPath(joined, QBrush(MapColorThroughGamma(color)));
    }
    if (outRect)
        *outRect = run.Bounds();
    return true;
}

QString OfdGraphicsText::InstalledFontFamily() const
{
    // Order: the family resolved from the Qt font, then the font resource's name, then a fixed
    // default family.
    QString family = qtFont ? ResolvedFontFamily(*qtFont) : QString();
    const OfdTypeFont *font = PeekFontResource();
    if (family.isEmpty() && font && !font->FontName.isEmpty())
        family = font->FontName;
    return family.isEmpty() ? QStringLiteral("SimSun") : family;
}

InstalledFaceWeight OfdGraphicsText::InstalledWeight() const
{
    return qtFont ? InstalledWeightOf(*qtFont) : InstalledFaceWeight::Regular;
}

void OfdGraphicsText::PrepareInstalledGlyphImages(double deviceScale)
{
    // Reset first, so every early return leaves no image state from an earlier pass.
    installedImages = InstalledGlyphImages();
    const float pixels = textObject ? float(std::fabs(textObject->Size) * PixelsPerMm() * deviceScale) : 0.0f;
    const QString family = InstalledFontFamily();
    // Text under one device pixel, or above kMaxGlyphImagePixels, is drawn from outlines.
    if (pixels < 1 || pixels > kMaxGlyphImagePixels || IsSymbolFontFamily(family))
        return;
    // The face the outline path opens, so both draw the same glyphs.
    const SystemFontLocation location = FindFontFace(family, InstalledWeight());
    const QSharedPointer<AppFontmanage> fonts = location.IsEmpty() ? nullptr : GetFontManage();
    AppFontEngine *engine = fonts ? fonts->GetEngineByFace(location) : nullptr;
    if (!engine || !engine->HasFace())
        return;
    // The fields are filled only once a face has opened.
    installedImages.engine = engine;
    installedImages.color = FillColorRule(fillBrush.data(), fillPen.data()).rgba();
    installedImages.devicePixels = pixels;
}

bool OfdGraphicsText::DrawTextString(QPainter *painter, const QRectF &rect, const QString &text, QRectF *outRect,
                                     double baseline)
{
    const OfdTypeFont *font = PeekFontResource();
    const QString family = InstalledFontFamily();
    // FontName is preferred over FamilyName when both are set.
    const QString name = !font ? QString() : !font->FontName.isEmpty() ? font->FontName : font->FamilyName;
    if (IsLatinRendering(name, family, text)) {
        // The painter's font is restored after the antialiased Qt draw, so later characters keep
        // the font ApplyQtFont set.
        const QFont remembered = painter->font();
        painter->setFont(MakeAntialiasedFont(remembered));
        DrawQtText(painter, rect, 0, text, outRect);
        painter->setFont(remembered);
        return true;
    }
    const QColor color = fillPen ? fillPen->color() : fillBrush ? fillBrush->color() : QColor(Qt::black);
    // Font-file runs are built with the pen at 0 on the baseline, so the painter is moved to the
    // baseline point of rect.
    const QPointF origin(rect.x(), rect.y() + baseline);
    QRectF box;
    painter->save();
    painter->translate(origin);
    const bool drawn = DrawTextWithFontFile(painter, family, text, color, &box,
                                            textObject ? std::fabs(textObject->Size) * PixelsPerMm() : 0,
                                            InstalledWeight());
    painter->restore();
    if (!drawn) {
        DrawQtText(painter, rect, 0, text, outRect);
        // The text is still drawn, but false tells the caller the font file was not used.
        return false;
    }
    if (outRect)
        *outRect = box.translated(origin);
    return true;
}

bool OfdGraphicsText::DrawEditedTextString(QPainter *painter, const QRectF &rect, const QString &text,
                                           QRectF *outRect, double baseline, int charIndex)
{
    const QSharedPointer<EditCharShowInfo> edit = FindCharShowInfo(editCharInfos, charIndex);
    const OfdTypeFont *font = PeekFontResource();
    const QString family = InstalledFontFamily();
    const QString name = !font ? QString() : !font->FontName.isEmpty() ? font->FontName : font->FamilyName;
    // Characters without edit info, or that render as Latin, take the unedited path.
    if (!edit || IsLatinRendering(name, family, text))
        return DrawTextString(painter, rect, text, outRect, baseline);
    if (edit->FamilyChanged()) {
        DrawQtText(painter, rect, 0, text, outRect);
        return true;
    }
    const double scale = edit->GetScale();
    const QColor color = fillPen ? fillPen->color() : fillBrush ? fillBrush->color() : QColor(Qt::black);
    // The baseline is scaled by the same factor as the size.
    const QPointF origin(rect.x(), rect.y() + baseline * scale);
    QRectF box;
    painter->save();
    painter->translate(origin);
    // Shear is added only when the page font is not already italic, so the slant is never applied
    // twice. It is composed after the translate, so it pivots on the baseline origin.
    if (edit->IsItalic() && !edit->GetPageFont().italic())
        painter->setTransform(QTransform(1, 0, kItalicShear, 1, 0, 0), true);
    const bool drawn = DrawTextWithFontFile(painter, family, text, color, &box,
                                            textObject ? std::fabs(textObject->Size) * PixelsPerMm() * scale : 0,
                                            InstalledWeightOf(edit->GetFont()));
    painter->restore();
    if (!drawn) {
        DrawQtText(painter, rect, 0, text, outRect);
        return false;
    }
    if (outRect)
        *outRect = box.translated(origin);
    return true;
}

void OfdGraphicsText::DrawQtText(QPainter *painter, const QRectF &rect, int flags, const QString &text,
                                 QRectF *outRect)
{
    painter->setFont(PixelSizedFont(painter->font()));
    // Both hints are saved here and restored after drawing, so later outline drawing keeps the
    // caller's antialiasing.
    const bool antialiasing = painter->testRenderHint(QPainter::Antialiasing);
    const bool textAntialiasing = painter->testRenderHint(QPainter::TextAntialiasing);
    // Qt text keeps its own hinted antialiasing; shape antialiasing would blur it.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Nonzero flags skip the line cache; when the cache declines, plain drawText draws the string.
    if (flags != 0 || !QtTextLineCache::Draw(painter, rect, text, outRect))
        painter->drawText(rect, flags, text, outRect);
    painter->setRenderHint(QPainter::Antialiasing, antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing, textAntialiasing);
}

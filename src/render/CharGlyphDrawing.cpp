/*
 * Draws or measures one character of an OFD text object, choosing a method per glyph. GlyphJob
 * carries the painter, the character's cell, its glyph code, an optional glyph list entry and a
 * shared CharPaintState. The general path places the glyph and looks for an outline in the
 * embedded font (glyph list, CID names, character map, glyph range). It fills or strokes that
 * outline or adds it to a batch path, and otherwise falls back to text in a matched system font.
 * The bitmap entry points draw cached engine images and return false so the caller can take
 * another path. In measure-only mode nothing is painted and outBox gets the glyph's box.
 */
#include "render/CharGlyphDrawing.h"

#include "core/OfdUnits.h"
#include "fonts/AppFontEngine.h"
#include "fonts/AppFontMatcher.h"
#include "fonts/AppFontmanage.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeFont.h"
#include "render/GlyphGammaTable.h"
#include "render/GlyphPathOps.h"
#include "render/TextFontResolution.h"

#include <QFontMetricsF>
#include <QtMath>

#include <memory>

// The negative tangent of 15 degrees, the horizontal shear used for an edited italic.
const double kItalicShear = -0.2679491924311227;

namespace {

// Pairs the text's font resource with its font manager; every lookup is keyed by the resource's
// FontFile and FontBytes.
struct EmbeddedFont
{
    const OfdTypeFont *font;
    AppFontmanage *fonts;

    // Both pointers must be set and the font bytes non-empty before any lookup is made.
    bool IsUsable() const { return font && !font->FontBytes.isEmpty() && fonts; }
    int GlyphOf(uint code) const { return fonts->GetGlyphIndex(font->FontFile, font->FontBytes, code); }
    int GlyphOfCid(int cid) const { return fonts->GetGlyphIndexByCid(font->FontFile, font->FontBytes, uint(cid)); }
};

EmbeddedFont EmbeddedFontOf(OfdGraphicsText &item)
{
    return {item.PeekFontResource(), item.PeekFontManage()};
}

// Glyph images are rendered opaque; the colour's alpha is applied as opacity.
void DrawGlyphBitmap(QPainter *painter, const GlyphBitmap &bitmap, double x, double baseline, double factor,
                     QRgb color)
{
    const qreal opacity = painter->opacity();
    painter->setOpacity(opacity * qAlpha(color) / 255.0);
    painter->drawImage(QRectF(x + bitmap.left * factor, baseline - bitmap.top * factor,
                              bitmap.image.width() * factor, bitmap.image.height() * factor),
                       bitmap.image);
    painter->setOpacity(opacity);
}

bool IsUsableBitmap(const QSharedPointer<const GlyphBitmap> &bitmap)
{
    return bitmap && bitmap->valid && !bitmap->image.isNull();
}

// Turns null and empty paths into null, so callers can move on to the next source with one test.
const QPainterPath *NonEmpty(const QPainterPath *path)
{
    return path && !path->isEmpty() ? path : nullptr;
}

// Step 2/3 of the general path: scale of an edited character, origin on the baseline and
// an edited italic slant. Returns the origin in the painter's frame before the move.
QPointF PlaceGlyph(GlyphJob &job, const EditCharShowListPtr &edits)
{
    // Under an edit scale s the cell position is divided by s, so the glyph still starts at the
    // cell; the ascent is not divided and so grows with s. With s = 2, cell (40,10) and ascent 12
    // give origin (20,17). The shear is applied after the move, so it pivots on the baseline
    // origin.
    const double scale = edits ? GetCharShowScale(edits, job.charIndex) : 1.0;
    QPointF origin(job.cell.x(), job.cell.y() + job.ascent);
    if (scale != 1.0) {
        job.painter->scale(scale, scale);
        origin = QPointF(job.cell.x() / scale, job.cell.y() / scale + job.ascent);
    }
    job.painter->translate(origin);
    if (edits) {
        const QSharedPointer<bool> italic = GetCharShowItalic(edits, job.charIndex);
        if (italic && *italic)
            job.painter->setTransform(QTransform(1, 0, kItalicShear, 1, 0, 0), true);
    }
    return origin;
}

void SetGlyphBrush(GlyphJob &job)
{
    // Outlines are filled without a pen. The fill brush keeps its style with its colour taken from
    // FillColorRule; without one, a solid brush takes the fill pen's colour.
    const CharPaintState &state = job.state;
    job.painter->setPen(Qt::NoPen);
    if (state.fillBrush) {
        QBrush brush = *state.fillBrush;
        brush.setColor(FillColorRule(state.fillBrush.data(), nullptr));
        job.painter->setBrush(brush);
    } else {
        job.painter->setBrush(QBrush(FillColorRule(nullptr, state.fillPen.data()), Qt::SolidPattern));
    }
}

// The embedded font cannot serve the character: it has no glyph mapping for it and no
// character map.
bool IsUnmappedChar(GlyphJob &job)
{
    const EmbeddedFont embedded = EmbeddedFontOf(job.state.item);
    // Nothing to decide without a text object or an embedded font. A glyph code with font bytes
    // and a glyph mapping counts as mapped; otherwise the answer is whether the font lacks
    // character maps, and it is always unmapped when there are no bytes.
    if (!job.state.text || !embedded.font)
        return false;
    const bool bytes = !embedded.font->FontBytes.isEmpty();
    if (job.glyphCode >= 0 && bytes && HasGlyphMapping(job.state.item))
        return false;
    if (bytes && embedded.fonts)
        return !embedded.fonts->HasCharmaps(embedded.font->FontFile, embedded.font->FontBytes);
    return true;
}

// The measure pass takes the glyph box from the engine's metrics when it has one.
bool MeasureGlyphBox(GlyphJob &job)
{
    const EmbeddedFont embedded = EmbeddedFontOf(job.state.item);
    // Without a glyph code, the first character's glyph from the embedded font is used. A box with
    // no area, as for a space, returns false so the caller measures through the full path. The box
    // is moved from glyph space to the cell and baseline, with single-precision coordinates.
    int glyph = job.glyphCode;
    if (glyph < 0 && embedded.fonts && embedded.font && !job.text.isEmpty())
        glyph = embedded.fonts->GetGlyphIndex(embedded.font->FontFile, embedded.font->FontBytes,
                                              FirstCodePoint(job.text));
    const QRectF box = job.state.item.GetGlyphMetrics(glyph);
    if (!(box.width() > 0 && box.height() > 0))
        return false;
    *job.outBox = QRectF(float(box.x() + job.cell.x()), float(box.y() + job.Baseline()), box.width(), box.height());
    return true;
}

bool IsBlankCode(uint code)
{
    // Blank means a control character or space below 33, 0x85, 0xA0, or any other Unicode space
    // character at 0x80 or above.
    return code < 33 || code == 0x85 || code == 0xA0 || (code >= 0x80 && QChar::isSpace(code));
}

const QPainterPath *OutlineByCharCode(GlyphJob &job)
{
    if (job.text.isEmpty() || IsBlankCode(FirstCodePoint(job.text)))
        return nullptr;
    const EmbeddedFont embedded = EmbeddedFontOf(job.state.item);
    if (!embedded.IsUsable())
        return nullptr;
    // Glyph 0 is the font's missing-glyph shape, so only indexes of 1 and above are looked up.
    const int glyph = embedded.GlyphOf(FirstCodePoint(job.text));
    return glyph >= 1 ? NonEmpty(job.state.item.GetCachedGlyphPath(glyph)) : nullptr;
}

// The character map's glyph, else the glyph code itself while it is in range.
const QPainterPath *CharCodeFallback(OfdGraphicsText &item, int glyphCode, int glyphCount, int byCode)
{
    // Called only with a positive glyph code, so the range test is the only bound needed; a count
    // of 0 rejects every code.
    if (byCode >= 1)
        return NonEmpty(item.GetCachedGlyphPath(byCode));
    if (glyphCode < glyphCount)
        return NonEmpty(item.GetCachedGlyphPath(glyphCode));
    return nullptr;
}

// A glyph code without a glyph list entry: CID names, the character map and the glyph
// range decide which glyph draws it.
const QPainterPath *OutlineByGlyphCode(GlyphJob &job)
{
    const EmbeddedFont embedded = EmbeddedFontOf(job.state.item);
    if (!embedded.IsUsable())
        return nullptr;
    const QString &key = embedded.font->FontFile;
    const QByteArray &bytes = embedded.font->FontBytes;
    const int code = job.glyphCode;
    const bool cid = embedded.fonts->HasCidGlyphNames(key, bytes);
    // A negative count from the manager is treated as 0, which turns off the range test in the
    // second branch.
    const int count = qMax(0, embedded.fonts->GetGlyphCount(key, bytes));
    const int byCode = job.text.isEmpty() ? 0 : embedded.GlyphOf(FirstCodePoint(job.text));
    int candidate = code;
    // A CID font with neither character maps nor an sfnt table reads the code as a CID; when the
    // CID gives no glyph and the code is past the glyph count, nothing is drawn from this font.
    if (cid && !embedded.fonts->HasCharmaps(key, bytes) && !embedded.fonts->IsSfntFont(key, bytes)) {
        const int byCid = embedded.GlyphOfCid(code);
        if (byCid < 1 && code >= count)
            return nullptr;
        candidate = byCid >= 1 ? byCid : code;
    } else {
        const int byCid = cid ? embedded.GlyphOfCid(code) : 0;
        candidate = byCid >= 1 ? byCid : code;
        // Example with count 100 and code 150: a character map glyph of 37 makes 37 the candidate,
        // while no map glyph sends the case to CharCodeFallback, which then returns null as 150 is
        // out of range.
        bool outOfRange = count > 0 && code >= count;
        // The character map wins whenever it gives a glyph.
        if (byCode > 0) {
            if (byCode != code)
                candidate = byCode;
            outOfRange = false;
        }
        if (outOfRange)
            return CharCodeFallback(job.state.item, code, count, byCode);
    }
    if (const QPainterPath *outline = NonEmpty(job.state.item.GetCachedGlyphPath(candidate)))
        return outline;
    // An empty candidate outline falls back only when there is text to map.
    return job.text.isEmpty() ? nullptr : CharCodeFallback(job.state.item, code, count, byCode);
}

const QPainterPath *FindGlyphOutline(GlyphJob &job)
{
    // A glyph list entry decides on its own: a missing glyph draws no outline, and an index uses
    // the entry's outline or the cached path. An entry without an index but with a glyph code also
    // gets none, so the fallback text draws it.
    if (const OfdGraphicsText::GlyphEntry *entry = job.entry) {
        if (entry->missing)
            return nullptr;
        if (entry->glyphIndex >= 0)
            return entry->outline && !entry->outline->isEmpty()
                ? entry->outline
                : NonEmpty(job.state.item.GetCachedGlyphPath(entry->glyphIndex));
        if (job.glyphCode >= 0)
            return nullptr;
    }
    if (job.glyphCode < 0)
        return OutlineByCharCode(job);
    // Code 0 is the missing-glyph shape and is never drawn as an outline.
    return job.glyphCode == 0 ? nullptr : OutlineByGlyphCode(job);
}

// The shading is laid out over the text object's box; moved so that each glyph shows the
// part of the gradient where it stands.
std::unique_ptr<QBrush> ShadingBrushAt(GlyphJob &job, const QPointF &origin)
{
    OfdPageItemText *text = job.state.text;
    if (!text || !text->Fill)
        return nullptr;
    // The object's own fill colour wins; the first cached draw parameter colour is used otherwise.
    const OfdTypeColor *color = text->FillColor ? text->FillColor.data() : text->GetCachedDrawParamColor(0);
    if (!color || !color->HasShading())
        return nullptr;
    std::unique_ptr<QBrush> brush = color->CreateShadingBrush(BoundaryBoxPx(text));
    const QGradient *gradient = brush ? brush->gradient() : nullptr;
    // Gradients other than linear and radial are returned unmoved.
    if (!gradient || (gradient->type() != QGradient::LinearGradient && gradient->type() != QGradient::RadialGradient))
        return brush;
    QGradient moved;
    if (gradient->type() == QGradient::LinearGradient) {
        const auto *linear = static_cast<const QLinearGradient *>(gradient);
        // The painter was moved to origin in PlaceGlyph, so the gradient's points are moved back
        // by it: a start of (0,0) with origin (30,5) becomes (−30,−5). Logical mode makes these
        // painter coordinates.
        moved = QLinearGradient(linear->start() - origin, linear->finalStop() - origin);
    } else {
        const auto *radial = static_cast<const QRadialGradient *>(gradient);
        moved = QRadialGradient(radial->center() - origin, radial->radius(), radial->focalPoint() - origin,
                                radial->focalRadius());
    }
    moved.setStops(gradient->stops());
    moved.setSpread(gradient->spread());
    moved.setCoordinateMode(QGradient::LogicalMode);
    return std::make_unique<QBrush>(moved);
}

void StrokeOutline(GlyphJob &job, const QPainterPath &outline)
{
    // Needs both a stroke pen and the text's Stroke flag.
    if (job.state.strokePen && job.state.text->Stroke)
        job.painter->strokePath(outline, *job.state.strokePen);
}

void DrawGlyphOutline(GlyphJob &job, const QPainterPath &outline, const QBrush *shading, const QPointF &origin)
{
    QPainter *painter = job.painter;
    // A shading brush fills and strokes at once. In batch mode the outline is added to the shared
    // batch path at origin and only the batch brush is set. Otherwise the outline is filled with
    // the current brush when Fill is set, then stroked.
    if (!job.state.measureOnly) {
        painter->setRenderHints(kTextRenderHints, true);
        if (shading) {
            painter->setBrush(*shading);
            painter->setPen(Qt::NoPen);
            painter->fillPath(outline, *shading);
            StrokeOutline(job, outline);
        } else if (job.state.batchActive) {
            AppendTranslatedPath(job.state.batchPath, outline, origin.x(), origin.y());
            SetBatchBrush(job.state);
        } else {
            if (job.state.text->Fill)
                painter->fillPath(outline, painter->brush());
            StrokeOutline(job, outline);
        }
    }
    // The box is filled in measure mode as well, from the outline's bounds moved to the cell and
    // baseline.
    if (job.outBox) {
        const QRectF box = outline.boundingRect();
        *job.outBox = QRectF(float(box.x() + job.cell.x()), float(box.y() + job.Baseline()), box.width(),
                             box.height());
    }
}

bool IsCjkCodePoint(uint code)
{
    // Covers the CJK unified ideographs with extensions A and B, plus CJK symbols and punctuation,
    // general punctuation, geometric and miscellaneous symbols, and halfwidth and fullwidth forms.
    const bool ideograph = (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0x3400 && code <= 0x4DBF)
        || (code >= 0x20000 && code <= 0x2A6DF);
    const bool symbol = (code >= 0x3000 && code <= 0x303F) || (code >= 0x2000 && code <= 0x206F)
        || (code >= 0x25A0 && code <= 0x26FF) || (code >= 0xFF00 && code <= 0xFFEF);
    return ideograph || symbol;
}

void ApplyFallbackStyle(const GlyphJob &job, QFont &font, const QString &fontName)
{
    const QSharedPointer<OfdTypeFont> resource = job.state.item.GetFontResource();
    const QString name = resource ? FontResourceName(resource) : fontName;
    const int weight = job.state.text->Weight;
    const bool bold = resource && resource->Bold;
    // The XiaoBiaoSong families get their own weight, bold when the resource is bold or the OFD
    // weight is above 599 (600 counts, 599 does not). Other fonts use Bold for a bold resource, or
    // else the mapped OFD weight.
    if (IsXiaoBiaoSongFamily(name) || IsXiaoBiaoSongFamily(font.family()))
        font.setWeight(XiaoBiaoSongWeight(font.family(), bold || weight > 599));
    else if (bold)
        font.setWeight(QFont::Bold);
    else
        ApplyOfdWeight(font, weight);
    if (job.state.text->Italic || (resource && resource->Italic))
        font.setItalic(true);
}

// The font of a character the embedded font cannot draw.
QFont MakeFallbackFont(const GlyphJob &job, const QString &fontName)
{
    AppFontMatcher *matcher = AppFontMatcher::Instance();
    // The text size in millimetres goes to pixels and then to points; a size of 0 leaves the
    // font's own size.
    const double points = qAbs(PxToPt(qAbs(job.state.text->Size) * PixelsPerMm()));
    const bool cjk = IsCjkCodePoint(FirstCodePoint(job.text));
    const auto sized = [points](QFont font) {
        if (points > 0)
            SetFontPointSize(font, points);
        return font;
    };
    // Returns the resolved family only when resolution changed the name; an empty result or the
    // same name yields fallback.
    const auto resolvedOr = [matcher](const QString &name, const QString &fallback) {
        const QString resolved = matcher->ResolveFamilyName(name);
        return !resolved.isEmpty() && resolved != name ? resolved : fallback;
    };
    QFont font;
    // In order: the text's Qt font is kept as is for a non-CJK character when its family is
    // installed; otherwise a resolved or default CJK family is used. An installed named font is
    // created directly, a CJK character gets a resolved or default family, another name is
    // resolved or kept, and no name gives a fixed family.
    if (job.state.qtFont) {
        const QString family = ResolvedFontFamily(*job.state.qtFont);
        if (!cjk && matcher->IsFamilyAvailable(family))
            return sized(*job.state.qtFont);
        font.setFamily(resolvedOr(family, matcher->ResolveFamilyName(QStringLiteral("宋体"))));
        font = sized(font);
    } else if (!fontName.isEmpty() && matcher->IsFamilyAvailable(fontName)) {
        font = PixelSizedFont(matcher->CreateFont(fontName, points));
    } else if (cjk) {
        font.setFamily(resolvedOr(fontName, matcher->ResolveFamilyName(QStringLiteral("宋体"))));
        font = sized(font);
    } else if (!fontName.isEmpty()) {
        const QString resolved = matcher->ResolveFamilyName(fontName);
        font.setFamily(resolved.isEmpty() ? fontName : resolved);
        font = sized(font);
    } else {
        font.setFamily(QStringLiteral("SimSun"));
        font = sized(font);
    }
    ApplyFallbackStyle(job, font, fontName);
    return font;
}

QPen HairlinePen(const QColor &color)
{
    QPen pen(MapColorThroughGamma(color));
    // Width 0 makes a cosmetic one-pixel pen, whatever the painter's scale; the colour passes
    // through the gamma table.
    pen.setWidth(0);
    return pen;
}

void DrawFallbackText(GlyphJob &job, const QFont &font, const QString &fontName)
{
    QPainter *painter = job.painter;
    const CharPaintState &state = job.state;
    // Colour comes from the fill pen, then the fill brush, then black.
    const QColor color = state.fillPen ? state.fillPen->color() : state.fillBrush ? state.fillBrush->color()
                                                                                 : QColor(Qt::black);
    QString family = ResolvedFontFamily(font);
    if (family.isEmpty())
        family = font.family();
    // Latin text is drawn with text antialiasing on and shape antialiasing off, and both hints and
    // the font are restored afterwards. Other text goes through the item's font-file drawing; when
    // that fails, plain drawText runs without antialiasing and leaves antialiasing switched on.
    if (IsLatinRendering(fontName, family, job.text)) {
        const QFont previous = painter->font();
        const bool antialiasing = painter->testRenderHint(QPainter::Antialiasing);
        const bool textAntialiasing = painter->testRenderHint(QPainter::TextAntialiasing);
        painter->setFont(MakeAntialiasedFont(font));
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setRenderHint(QPainter::TextAntialiasing, true);
        painter->setPen(HairlinePen(color));
        painter->drawText(QPointF(0, 0), job.text);
        painter->setRenderHint(QPainter::Antialiasing, antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing, textAntialiasing);
        painter->setFont(previous);
    } else if (!state.item.DrawTextWithFontFile(painter, family, job.text, color, nullptr, job.SignedPixelSize(),
                                                InstalledWeightOf(font))) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(HairlinePen(color));
        painter->drawText(QPointF(0, 0), job.text);
        painter->setRenderHint(QPainter::Antialiasing, true);
    }
}

// The text's outlines from an installed font file, character by character at the running
// advance. False when the file lacks a glyph for any character.
bool FontFileTextPath(AppFontEngine &engine, const QString &text, double size, QPainterPath &path)
{
    // Outlines are taken at size × factor and scaled back by 1/factor, and so is each advance. A
    // false result can leave earlier characters in path; FillShadedFallback resets it before its
    // own fallback.
    const double factor = GlyphOversampleFactor(size);
    double advance = 0;
    for (const uint code : text.toUcs4()) {
        const int glyph = engine.GetGlyphIndex(code);
        if (glyph <= 0)
            return false;
        const GlyphOutline outline = engine.GetGlyphOutline(uint(glyph), float(size * factor));
        if (!outline.valid)
            return false;
        QPainterPath scaled;
        AppendScaledPath(scaled, outline.path, 1.0 / factor);
        AppendTranslatedPath(path, scaled, advance, 0);
        advance += outline.advance / factor;
    }
    return true;
}

void FillShadedFallback(GlyphJob &job, const QFont &font, const QBrush &shading)
{
    OfdGraphicsText &item = job.state.item;
    const QString family = ResolvedFontFamily(font);
    // The installed face is looked up by family and weight; no family, face or manager means no
    // engine, and QPainterPath::addText is used.
    const SystemFontLocation location =
        family.isEmpty() ? SystemFontLocation() : item.FindFontFace(family, InstalledWeightOf(font));
    const QSharedPointer<AppFontmanage> fonts = item.GetFontManage();
    AppFontEngine *engine = location.IsEmpty() || !fonts ? nullptr : fonts->GetEngineByFace(location);
    QPainterPath path;
    // Winding fill keeps overlapping contours of one glyph filled.
    path.setFillRule(Qt::WindingFill);
    const double size = job.SignedPixelSize();
    if (engine && FontFileTextPath(*engine, job.text, size, path) && !path.isEmpty()) {
        job.painter->setRenderHint(QPainter::Antialiasing, true);
    } else {
        QFont sized = font;
        if (PxToPt(size) > 0)
            SetFontPointSize(sized, PxToPt(size));
        path = QPainterPath();
        path.addText(0, 0, sized, job.text);
    }
    job.painter->setPen(Qt::NoPen);
    job.painter->fillPath(path, shading);
}

void StrokeFallbackText(GlyphJob &job)
{
    const QPen *pen = job.state.strokePen.data();
    // Strokes when the Stroke flag is set, or when the pen is wider than 0.5 even without that
    // flag. It uses the painter's current font, which DrawGlyphFallback has set.
    if (!pen || job.text.isEmpty() || !(job.state.text->Stroke || pen->widthF() > 0.5))
        return;
    QFont font = job.painter->font();
    const double points = PxToPt(job.SignedPixelSize());
    if (points > 0)
        SetFontPointSize(font, points);
    QPainterPath outline;
    outline.addText(0, 0, font, job.text);
    job.painter->strokePath(outline, *pen);
}

void DrawGlyphFallback(GlyphJob &job, const QBrush *shading)
{
    // Empty text draws and measures nothing; the stroke step then also returns at once.
    if (!job.text.isEmpty()) {
        const QSharedPointer<OfdTypeFont> resource = job.state.item.GetFontResource();
        const QString fontName = resource ? resource->FontName : QString();
        QFont font = MakeFallbackFont(job, fontName);
        font.setStyleStrategy(QFont::PreferAntialias);
        font.setHintingPreference(QFont::PreferNoHinting);
        if (!job.state.measureOnly) {
            job.painter->setFont(font);
            if (shading)
                FillShadedFallback(job, font, *shading);
            else if (job.state.text->Fill)
                DrawFallbackText(job, font, fontName);
        } else if (job.outBox) {
            // The measure pass takes the box from the fallback font's metrics, moved to the cell
            // and baseline.
            const QRectF box = QFontMetricsF(font).boundingRect(job.text);
            *job.outBox = QRectF(float(box.x() + job.cell.x()), float(box.y() + job.Baseline()), box.width(),
                                 box.height());
        }
    }
    if (!job.state.measureOnly)
        StrokeFallbackText(job);
}

} // namespace

// Returns m11 only for a transform without shear or rotation and with both scales positive, when
// the two scales agree within 0.1 % or differ by at most a quarter pixel over the em; otherwise 0.
// With m11 2.0, m22 2.01 and an em of 20 pixels, the difference 0.01 exceeds 0.002, but 0.2 ≤
// 0.25, so 2.0 is returned.
double EvenGlyphScale(const QTransform &world, double emPixels)
{
    const double scale = world.m11();
    if (qAbs(world.m12()) > 1e-12 || qAbs(world.m21()) > 1e-12 || !(scale > 0) || !(world.m22() > 0))
        return 0;
    const double apart = qAbs(scale - world.m22());
    return apart <= 0.001 * scale || apart * qAbs(emPixels) <= 0.25 ? scale : 0;
}

double GlyphJob::SignedPixelSize() const
{
    // Millimetres times pixels per millimetre, keeping the sign; 0 without a text object.
    return state.text ? state.text->Size * PixelsPerMm() : 0;
}

bool DrawTileGlyphImage(GlyphJob &job, AppFontEngine *engine, QRgb color, double deviceScale)
{
    const OfdGraphicsText::GlyphEntry *entry = job.entry;
    if (job.state.measureOnly || !engine || !entry || entry->missing || entry->glyphIndex < 0 || !job.state.text)
        return false;
    // Glyph size in device pixels; below 1, which includes negative sizes, no image is drawn.
    const float pixels = float(job.SignedPixelSize()) * float(deviceScale);
    if (pixels < 1)
        return false;
    const QSharedPointer<const GlyphBitmap> bitmap =
        engine->GetGlyphImageCached(uint(entry->glyphIndex), color, false, pixels);
    if (!IsUsableBitmap(bitmap))
        return false;
    // Drawn at 1/deviceScale so the device-sized image maps back to painter units.
    DrawGlyphBitmap(job.painter, *bitmap, job.cell.x(), job.Baseline(), 1.0 / deviceScale, color);
    return true;
}

void EnsureFontEngine(OfdGraphicsText &item, AppFontEngine *&engine)
{
    // engine is filled only while null and only from an embedded font that IsUsable accepts; it
    // can stay null.
    if (engine || !item.GetTextObject())
        return;
    const EmbeddedFont embedded = EmbeddedFontOf(item);
    if (embedded.IsUsable())
        engine = embedded.fonts->GetEngine(embedded.font->FontFile, embedded.font->FontBytes);
}

bool CollectBatchGlyph(GlyphJob &job, AppFontEngine *hintedEngine)
{
    // job.entry must be set. A missing glyph takes Qt's glyph path for the text. An indexed glyph
    // under an evenly scaled transform, at 5 to 512 device pixels, is drawn at once as a hinted
    // bitmap, outside the batch. Otherwise the outline is added to the batch at the cell and
    // baseline.
    const OfdGraphicsText::GlyphEntry &entry = *job.entry;
    CharPaintState &state = job.state;
    const QPainterPath *outline = nullptr;
    if (entry.missing) {
        outline = NonEmpty(state.item.GetQtGlyphPath(job.text));
    } else if (entry.glyphIndex >= 0) {
        const double scale = hintedEngine ? EvenGlyphScale(job.painter->worldTransform(), job.SignedPixelSize()) : 0;
        if (scale > 0) {
            const float pixels = float(float(job.SignedPixelSize()) * scale);
            if (pixels >= 5 && pixels <= 512) {
                const QRgb color = FillColorRule(state.fillBrush.data(), state.fillPen.data()).rgba();
                const QSharedPointer<const GlyphBitmap> bitmap =
                    hintedEngine->GetGlyphImageCached(uint(entry.glyphIndex), color, true, pixels);
                if (IsUsableBitmap(bitmap)) {
                    DrawGlyphBitmap(job.painter, *bitmap, job.cell.x(), job.Baseline(), 1.0 / scale, color);
                    return true;
                }
            }
        }
        outline = entry.outline && !entry.outline->isEmpty() ? entry.outline
                                                              : NonEmpty(state.item.GetCachedGlyphPath(entry.glyphIndex));
    }
    if (!outline)
        return false;
    AppendTranslatedPath(state.batchPath, *outline, job.cell.x(), job.Baseline());
    SetBatchBrush(state);
    return true;
}

void DrawGlyphGeneral(GlyphJob &job, const EditCharShowListPtr &edits)
{
    const bool unmapped = IsUnmappedChar(job);
    // The engine's box does not depend on the painter: a measured glyph needs no state.
    if (job.state.measureOnly && job.outBox && !unmapped && MeasureGlyphBox(job))
        return;
    QPainter *painter = job.painter;
    // save and restore bracket the scale, move and shear from PlaceGlyph and any brush changes.
    painter->save();
    const QPointF origin = PlaceGlyph(job, edits);
    // An edited character style replaces the brush; batch mode keeps the batch brush.
    const bool styled = edits && ApplyCharShowStyle(edits, painter, job.charIndex, true);
    if (!styled && !job.state.batchActive)
        SetGlyphBrush(job);
    const QPainterPath *outline = unmapped ? nullptr : FindGlyphOutline(job);
    const std::unique_ptr<QBrush> shading = ShadingBrushAt(job, origin);
    if (outline)
        DrawGlyphOutline(job, *outline, shading.get(), origin);
    else
        DrawGlyphFallback(job, shading.get());
    painter->restore();
}

bool DrawInstalledGlyphImage(QPainter *painter, const InstalledGlyphImages &images, const TextCharCell &cell)
{
    // The character is looked up in the installed font engine of images.
    const int glyph = images.engine->GetGlyphIndex(FirstCodePoint(cell.text));
    // Unmapped characters would draw the notdef box.
    if (glyph <= 0)
        return false;
    const QTransform world = painter->worldTransform();
    // The baseline origin is snapped to quarter device pixels. Device x 10.37 gives floor(41.98) =
    // 41: phase 41 & 3 = 1 and pixel 41 >> 2 = 10. The bitmap is rendered at that phase and drawn
    // at the whole pixel with an identity transform, then the world transform is restored.
    const QPointF device = world.map(QPointF(cell.rect.x(), cell.rect.y() + cell.ascent));
    const int quarterX = qFloor(device.x() * 4 + 0.5);
    const int quarterY = qFloor(device.y() * 4 + 0.5);
    const QSharedPointer<const GlyphBitmap> bitmap = images.engine->GetGlyphImageCached(
        uint(glyph), images.color, false, images.devicePixels, QPoint(quarterX & 3, quarterY & 3));
    if (!IsUsableBitmap(bitmap))
        return false;
    painter->setWorldTransform(QTransform());
    DrawGlyphBitmap(painter, *bitmap, quarterX >> 2, quarterY >> 2, 1.0, images.color);
    painter->setWorldTransform(world);
    return true;
}

/*
 * Paints a watermark template over a page. Text and image items are laid out as one group,
 * optionally turned and aligned on the page, then drawn once or repeated in a grid of copies.
 * MeasureLayout measures the group three ways and fills the per-item records and the tile steps;
 * DrawAll draws from that layout. paint renders everything into a page-sized cached image, reused
 * until SetWatermarkTemplate or SetPageSize marks it dirty. The page size comes from an explicit
 * size first, then the page scene context, then the scene rect, and fonts are cached per text item
 * address.
 */
#include "OfdGraphicsWatermark.h"

#include "GlyphPathOps.h"
#include "OfdPageSceneContext.h"
#include "RenderLog.h"
#include "TextFontResolution.h"
#include "WatermarkImageRecord.h"
#include "WatermarkTextRecord.h"

#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "fonts/AppFontEngine.h"
#include "fonts/AppFontMatcher.h"
#include "fonts/AppFontmanage.h"
#include "fonts/SystemFontLCD.h"
#include "model/WartermarkImageInfo.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

// Characters of a text, a surrogate pair counting as one.
QStringList SplitCharacters(const QString &text)
{
    QStringList characters;
    for (int i = 0; i < text.size(); ++i) {
        // A high surrogate at the end, or one not followed by a low surrogate, is taken on its own
        // as a one-unit entry.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        characters.append(text.mid(i, pair ? 2 : 1));
        // Skips the low surrogate already taken with the pair.
        i += pair ? 1 : 0;
    }
    return characters;
}

// The installed face the reader draws the saved annotation's text with, synthetic bold
// included; null when there is none and Qt draws the text.
AppFontEngine *InstalledEngine(const QFont &font)
{
    const QString family = ResolvedFontFamily(font);
    const SystemFontLocation face = family.isEmpty()
        ? SystemFontLocation()
        : SystemFontLCD::Instance()->FindWeightedFace(family, InstalledWeightOf(font));
    AppFontEngine *engine = face.IsEmpty() ? nullptr : AppFontmanage().GetEngineByFace(face);
    // Null when the font resolves to no family, when no face of that family and weight is found,
    // or when the engine found has no face.
    return engine && engine->HasFace() ? engine : nullptr;
}

// The outline of one character in the face at the em size in pixels, its baseline at y 0.
// False when the face does not map the character.
bool CharacterPath(AppFontEngine &engine, const QString &character, double size, QPainterPath &path)
{
    // A surrogate pair gives one code point. Any code point without a glyph (index 0 or below)
    // makes the caller draw the whole character with Qt text.
    for (const uint code : character.toUcs4()) {
        const int glyph = engine.GetGlyphIndex(code);
        if (glyph <= 0)
            return false;
        path = OversampledGlyphPath(engine, glyph, size);
    }
    return true;
}

// Where a box of the size starts on the page.
double AlignedStart(WatermarkAlign alignment, double page, double size)
{
    // With page 600 and size 200, Center gives 200, End gives 400, and any other alignment gives
    // 0.
    if (alignment == WatermarkAlign_Center)
        return (page - size) * 0.5;
    return alignment == WatermarkAlign_End ? page - size : 0;
}

// The copies i whose span [start + i * step, end + i * step] meets [0, page].
QPair<int, int> CopyRange(double start, double end, double page, double step)
{
    // Example: start 50, end 150, page 600, step 100 gives first ceil(-1.5) = -1 (span [-50, 50])
    // and last floor(5.5) = 5 (span [550, 650]).
    const double first = std::ceil(-end / step);
    const double last = std::floor((page - start) / step);
    const double bound = OfdGraphicsWatermark::MaxTileCopies;
    // The last index may clamp one below the lower limit, so a range lying wholly below
    // -MaxTileCopies stays empty instead of becoming one copy.
    return {int(qBound(-bound, first, bound)), int(qBound(-bound - 1, last, bound))};
}

int CopyCount(const QPair<int, int> &range)
{
    // An empty range, where last is below first, counts 0 rather than a negative number.
    return qMax(0, range.second - range.first + 1);
}

void SetImageDpi(QImage &image)
{
    // Dots per metre follow the current pixels per millimetre, so fonts measured or drawn on the
    // image use the same DPI as page pixels.
    const int dotsPerMeter = qRound(PixelsPerMm() * 1000);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}

QImage NewTransparentImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A failed allocation is returned as a null image, and callers check for it.
    if (image.isNull())
        return image;
    SetImageDpi(image);
    // QImage contents start uninitialised, so the image is cleared to transparent before use.
    image.fill(Qt::transparent);
    return image;
}

void SetPaintHints(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// An item listed twice keeps the record of its last place.
template <typename Record, typename Item>
void RemoveRecordOf(QList<QSharedPointer<Record>> &records, const Item *item)
{
    for (int i = 0; i < records.size(); ++i) {
        // Matched by item pointer; only the first matching record is removed.
        if (records.at(i)->item.data() == item) {
            records.removeAt(i);
            return;
        }
    }
}

// Stamping a tile image at every copy stays within memory while the copy is no larger
// than this many times the page.
constexpr double MaxStampPageFactor = 3;

} // namespace

OfdGraphicsWatermark::OfdGraphicsWatermark(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
}

OfdGraphicsWatermark::~OfdGraphicsWatermark() = default;

void OfdGraphicsWatermark::SetWatermarkTemplate(const QSharedPointer<WatermarkTemplate> &watermark)
{
    // Called before the layout changes, since boundingRect depends on layoutRect.
    prepareGeometryChange();
    watermarkTemplate = watermark;
    ResetLayout();
    DropCache();
    // Fonts are keyed by item address, so entries left from the old template must not answer for
    // new items.
    fontCache.clear();
    const bool explicitSize = explicitPageWidth > 0 && explicitPageHeight > 0;
    // Without an explicit size the page size becomes -1, so PageSizePx resolves it again from the
    // scene.
    pageWidth = explicitSize ? explicitPageWidth : -1;
    pageHeight = explicitSize ? explicitPageHeight : -1;
}

void OfdGraphicsWatermark::SetPageSize(double width, double height)
{
    // Adding 1 lets qFuzzyCompare handle zero sizes, which it cannot compare directly. The layout
    // is reset only when the size or DPI changes; the cache is dropped either way.
    const bool unchanged = qFuzzyCompare(1 + width, 1 + explicitPageWidth)
                           && qFuzzyCompare(1 + height, 1 + explicitPageHeight) && GetDpi() == pageDpi;
    if (!unchanged)
        prepareGeometryChange();
    pageDpi = GetDpi();
    explicitPageWidth = pageWidth = width;
    explicitPageHeight = pageHeight = height;
    if (!unchanged)
        ResetLayout();
    DropCache();
    update();
}

QSizeF OfdGraphicsWatermark::PageSizePx() const
{
    // The first source with both sides positive wins and is remembered in the mutable page fields.
    // The context and scene sources also record the DPI they were measured at, which paint later
    // applies through DpiScope.
    if (pageWidth > 0 && pageHeight > 0)
        return QSizeF(pageWidth, pageHeight);
    if (explicitPageWidth > 0 && explicitPageHeight > 0) {
        pageWidth = explicitPageWidth;
        pageHeight = explicitPageHeight;
        return QSizeF(pageWidth, pageHeight);
    }
    if (const OfdPageSceneContext *context = OfdPageSceneContext::Of(this)) {
        const float width = float(context->GetPageWidth());
        const float height = float(context->GetPageHeight());
        if (width > 0 && height > 0) {
            pageDpi = GetDpi();
            pageWidth = width;
            pageHeight = height;
            return QSizeF(pageWidth, pageHeight);
        }
    }
    const QRectF sceneArea = scene() ? scene()->sceneRect() : QRectF();
    if (sceneArea.width() > 0 && sceneArea.height() > 0) {
        pageDpi = GetDpi();
        pageWidth = sceneArea.width();
        pageHeight = sceneArea.height();
        return QSizeF(pageWidth, pageHeight);
    }
    // (-1, -1) means no size is known yet; callers treat non-positive sides as nothing to draw.
    return QSizeF(-1, -1);
}

void OfdGraphicsWatermark::ResetLayout()
{
    textRecords.clear();
    imageRecords.clear();
    layoutRect = QRectF();
    groupRect = QRectF();
    turnedRect = QRectF();
    groupOrigin = QPointF();
    tileStepX = tileStepY = 0;
    // Forces the next MeasureLayout to rebuild everything.
    layoutDirty = true;
}

void OfdGraphicsWatermark::DropCache()
{
    cacheDirty = true;
    cacheImage = QImage();
}

bool OfdGraphicsWatermark::IsTiled() const
{
    // Tiled only when the template asks for it and the draw mode is not single copy.
    return watermarkTemplate && watermarkTemplate->IsTile && drawMode != DrawMode_SingleCopy;
}

QString OfdGraphicsWatermark::RemoveLineBreaks(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('\r'));
    result.remove(QLatin1Char('\n'));
    return result;
}

QImage &OfdGraphicsWatermark::MeasureImage()
{
    // A shared 1×1 image serves only as the device for font metrics. Its DPI is refreshed on every
    // call because GetDpi can differ between calls.
    static QImage image(1, 1, QImage::Format_ARGB32);
    SetImageDpi(image);
    return image;
}

QList<QPointF> OfdGraphicsWatermark::ComputeCharPositions(const QString &text, const QFont &font)
{
    QString lines = text;
    // \r\n, \r and \n all become one \r break, so "A\r\nB" gives positions (0, 0) and (0,
    // lineSpacing).
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    lines.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QFontMetricsF metrics(font, &MeasureImage());
    const float lineSpacing = float(metrics.lineSpacing());
    QList<QPointF> positions;
    float x = 0;
    float y = 0;
    for (const QString &character : SplitCharacters(lines)) {
        if (character == QLatin1String("\r")) {
            x = 0;
            y += lineSpacing;
            continue;
        }
        positions.append(QPointF(x, y));
        // x advances by each character's own width, matching drawing the characters one at a time.
        x += float(metrics.horizontalAdvance(character));
    }
    return positions;
}

QFont OfdGraphicsWatermark::FontForItem(const WartermarkTextInfo &item)
{
    const auto cached = fontCache.constFind(&item);
    if (cached != fontCache.constEnd())
        return cached.value();
    // The family the reader draws the saved annotation's text in, not Qt's own fallback, so the
    // text keeps its shape once saved.
    const QString family = AppFontMatcher::Instance()->ResolveFamilyName(item.FontName);
    QFont font(family);
    // Families matched by IsXiaoBiaoSongFamily get their weight from XiaoBiaoSongWeight rather
    // than a plain bold or normal choice.
    if (IsXiaoBiaoSongFamily(item.FontName) || IsXiaoBiaoSongFamily(family))
        font.setWeight(XiaoBiaoSongWeight(family, item.IsBold));
    else
        font.setWeight(item.IsBold ? QFont::Bold : QFont::Normal);
    font.setItalic(item.IsItalic);
    // 36 pt is used when the item has no size and no fitted size can be computed.
    double points = 36;
    if (item.FontSize > 0) {
        points = item.FontPointSize();
    } else {
        const QString text = RemoveLineBreaks(item.Text);
        const QSizeF page = PageSizePx();
        QFont probe = font;
        probe.setPointSizeF(12);
        const QFontMetricsF metrics(probe, &MeasureImage());
        const double advance = metrics.horizontalAdvance(text);
        const double height = metrics.ascent() + metrics.descent();
        if (!text.isEmpty() && page.width() > 0 && page.height() > 0 && advance > 0 && height > 0) {
            // The text measured at 12 pt is scaled so it spans at most 45% of the page width and
            // its height at most 8% of the shorter side. Page 800×1000, advance 200 and height 20
            // give min(1.8, 3.2) = 1.8, so 21.6 pt, raised to the 24 pt minimum.
            const double scale = qMin(0.45 * page.width() / advance,
                                      0.08 * qMin(page.width(), page.height()) / height);
            if (std::isfinite(scale) && scale > 0)
                points = qBound(24.0, 12 * scale, 72.0);
        }
    }
    font.setPointSizeF(points);
    // Keyed by the item's address, so the same item always gets the same font until the cache is
    // cleared.
    fontCache.insert(&item, font);
    return font;
}

QRectF OfdGraphicsWatermark::TextLocalRect(const WartermarkTextInfo &item)
{
    const QString text = RemoveLineBreaks(item.Text);
    if (text.isEmpty())
        return QRectF();
    const QFont font = FontForItem(item);
    const QFontMetricsF metrics(font, &MeasureImage());
    const QStringList characters = SplitCharacters(text);
    // Positions come from the text with its breaks, which produce no position, so they pair index
    // for index with the characters of the break-free text.
    const QList<QPointF> positions = ComputeCharPositions(item.Text, font);
    QList<QRectF> boxes;
    for (int i = 0; i < characters.size() && i < positions.size(); ++i)
        boxes.append(metrics.boundingRect(QRectF(positions.at(i), QSizeF(10000, 10000)), 0, characters.at(i)));
    return UniteRects(boxes);
}

QTransform OfdGraphicsWatermark::ItemTransform(const WartermarkItem &item, const QPointF &origin, bool turned,
                                               bool withOffsets) const
{
    // Moves to the group's centre at origin and optionally turns by the template rotation about
    // that centre. It then places the item at its PosX/PosY, converted from millimetres, relative
    // to the unturned group's corner, adds the alignment offsets, and turns by the item's own
    // rotation. Images are scaled so the one-millimetre square they are drawn into takes the
    // image's size in millimetres.
    const QPointF half(groupRect.width() / 2, groupRect.height() / 2);
    QTransform transform;
    transform.translate(origin.x() + half.x(), origin.y() + half.y());
    if (turned)
        transform.rotate(watermarkTemplate->RotationDegree);
    QPointF shift = MmToPx(QPointF(item.PosX, item.PosY)) - groupRect.topLeft() - half;
    if (withOffsets)
        shift += QPointF(watermarkTemplate->HorAlignOffset, watermarkTemplate->VertAlignOffset) * PixelsPerMm();
    transform.translate(shift.x(), shift.y());
    transform.rotate(item.RotationDegree);
    if (const auto *image = dynamic_cast<const WartermarkImageInfo *>(&item))
        transform.scale(image->WidthPixel * MmPerPixel(), image->HeightPixel * MmPerPixel());
    return transform;
}

// The page rectangle of every item; records of the first copy while the layout is
// measured with offsets.
QList<QRectF> OfdGraphicsWatermark::ItemRects(const QPointF &origin, bool turned, bool withOffsets)
{
    QList<QRectF> rects;
    for (const QSharedPointer<WartermarkItem> &item : qAsConst(watermarkTemplate->ListItem)) {
        const QTransform transform = ItemTransform(*item, origin, turned, withOffsets);
        if (const auto text = item.dynamicCast<WartermarkTextInfo>()) {
            const QRectF local = TextLocalRect(*text);
            rects.append(transform.mapRect(local));
            if (withOffsets) {
                // Records are filled only on the offsets pass, which is the layout actually drawn;
                // MeasureLayout's ResetLayout empties them beforehand.
                RemoveRecordOf(textRecords, text.data());
                textRecords.append(QSharedPointer<WatermarkTextRecord>::create(
                    WatermarkTextRecord{text, FontForItem(*text), transform, local}));
            }
        } else if (const auto image = item.dynamicCast<WartermarkImageInfo>()) {
            // Images occupy a one-millimetre square that their transform scales to size.
            const QRectF square(0, 0, PixelsPerMm(), PixelsPerMm());
            rects.append(transform.mapRect(square));
            if (withOffsets) {
                RemoveRecordOf(imageRecords, image.data());
                imageRecords.append(
                    QSharedPointer<WatermarkImageRecord>::create(WatermarkImageRecord{image, transform}));
            }
        }
    }
    return rects;
}

bool OfdGraphicsWatermark::ComputeTileLayout(const WatermarkTemplate &watermark, const QSizeF &page,
                                             const QSizeF &group, const QSizeF &turned, bool addOffsets,
                                             QPointF *origin, double *columnWidth, double *rowHeight)
{
    const WatermarkTileMode mode = watermark.EffectiveTileMode();
    // Only grid modes lay out here. The spaced mode and any non-positive size return false, and
    // ComputeTileSteps then uses spacing steps instead.
    if (mode == WatermarkTileMode_Spaced || page.width() <= 0 || page.height() <= 0 || group.width() <= 0
        || group.height() <= 0 || turned.width() <= 0 || turned.height() <= 0)
        return false;
    // A row is the page height divided by how many turned copies fit, capped at the mode's row
    // count (two, three, otherwise four). When one copy or none fits, a row is the whole page.
    const int maxRows = mode == WatermarkTileMode_TwoRows ? 2 : mode == WatermarkTileMode_ThreeRows ? 3 : 4;
    double row = page.height();
    const double fits = std::floor(page.height() / turned.height());
    if (fits > 1)
        row = page.height() / qMin(fits, double(maxRows));
    // Columns start at roughly square cells and drop while a column, plus half a pixel of
    // tolerance, is narrower than the turned copy. Page 600×800, turned 150×100 and ThreeRows give
    // fits 8, row 266.7, then 3 columns of 200.
    int columns = qMax(1, int(qMin(1e6, std::ceil(row < 1 ? page.width() : page.width() / row))));
    while (columns > 1 && page.width() / columns + 0.5 < turned.width())
        --columns;
    const double column = page.width() / columns;
    // Places the copy within its cell according to the alignment: none, half, or all of the spare
    // room.
    const auto spare = [](WatermarkAlign align, double room) {
        return align == WatermarkAlign_Center ? room * 0.5 : align == WatermarkAlign_End ? room : 0;
    };
    QPointF corner(spare(watermark.HorAlign(), qMax(column - turned.width(), 0.0)),
                   spare(watermark.VertAlign(), qMax(row - turned.height(), 0.0)));
    // Moves from the turned copy's corner to the unturned group's corner, which is what the origin
    // refers to, by half the size difference.
    corner -= QPointF(group.width() - turned.width(), group.height() - turned.height()) * 0.5;
    if (addOffsets)
        corner += QPointF(watermark.HorAlignOffset, watermark.VertAlignOffset) * PixelsPerMm();
    if (origin)
        *origin = corner;
    if (columnWidth)
        *columnWidth = column;
    if (rowHeight)
        *rowHeight = row;
    return true;
}

QPointF OfdGraphicsWatermark::GroupOrigin() const
{
    const QSizeF page = PageSizePx();
    QPointF target(AlignedStart(watermarkTemplate->HorAlign(), page.width(), turnedRect.width()),
                   AlignedStart(watermarkTemplate->VertAlign(), page.height(), turnedRect.height()));
    // The grid places the group's own corner; the turned copy's corner lies half the
    // difference of the two sizes further in.
    QPointF tileOrigin;
    if (IsTiled()
        && ComputeTileLayout(*watermarkTemplate, page, groupRect.size(), turnedRect.size(), false, &tileOrigin,
                             nullptr, nullptr)) {
        const QSizeF spare = groupRect.size() - turnedRect.size();
        target = tileOrigin + QPointF(spare.width(), spare.height()) * 0.5;
    }
    // Subtracting turnedRect's corner, measured at origin zero, turns the wanted corner into the
    // origin. Centre alignment on a 600-wide page with a turned width of 200 and left -20 gives x
    // 220.
    return target - turnedRect.topLeft();
}

// The group is measured three times: without its turn (its own bounds, about whose
// centre it turns), turned (the bounds that are aligned on the page and repeated), and
// in place with the offsets (the first copy, which the annotation writer records).
void OfdGraphicsWatermark::MeasureLayout()
{
    if (!layoutDirty)
        return;
    // boundingRect returns layoutRect when not tiled, so the scene is told before it changes.
    prepareGeometryChange();
    ResetLayout();
    // groupRect is still empty during this pass, so the items are placed from a zero centre and
    // corner.
    groupRect = UniteRects(ItemRects(QPointF(), false, false));
    // Needs groupRect from the line before, because ItemTransform turns about its centre and
    // places items against its corner.
    turnedRect = UniteRects(ItemRects(QPointF(), true, false));
    // Needs turnedRect, which is aligned on the page.
    groupOrigin = GroupOrigin();
    layoutRect = UniteRects(ItemRects(groupOrigin, true, true));
    layoutDirty = false;
    // A rotation or size that is not a number leaves nothing to draw.
    if (!std::isfinite(layoutRect.x() + layoutRect.y() + layoutRect.width() + layoutRect.height()))
        layoutRect = QRectF();
    if (IsTiled() && !layoutRect.isEmpty())
        ComputeTileSteps();
}

// Steps are never below 1 mm nor below the copy's size in the spacing mode, and are widened
// until the page holds at most MaxTileCopies copies.
void OfdGraphicsWatermark::ComputeTileSteps()
{
    const QSizeF page = PageSizePx();
    double stepX = 0;
    double stepY = 0;
    // In grid mode the steps are the cell width and height.
    if (!ComputeTileLayout(*watermarkTemplate, page, groupRect.size(), turnedRect.size(), false, nullptr, &stepX,
                           &stepY)) {
        const auto space = [](float millimetres) {
            return std::isfinite(millimetres) ? qMax(0.0, double(millimetres)) * PixelsPerMm() : 0.0;
        };
        // In spacing mode the steps are the gap in millimetres plus the turned copy's size; a
        // negative or non-finite gap counts as zero.
        stepX = space(watermarkTemplate->TileHorSpace) + qMax(0.0, turnedRect.width());
        stepY = space(watermarkTemplate->TileVertSpace) + qMax(0.0, turnedRect.height());
    }
    const double least = PixelsPerMm();
    // A non-finite step falls back to the page size, so there is one copy per page in that
    // direction.
    stepX = std::isfinite(stepX) ? qMax(stepX, least) : page.width();
    stepY = std::isfinite(stepY) ? qMax(stepY, least) : page.height();
    // At most eight widenings. Each one multiplies both steps by the square root of the excess
    // plus 1%, so four times the limit widens each step by 2.02 and roughly quarters the count.
    for (int widened = 0; widened < 8; ++widened) {
        const qint64 copies =
            qint64(CopyCount(CopyRange(layoutRect.left(), layoutRect.right(), page.width(), stepX)))
            * CopyCount(CopyRange(layoutRect.top(), layoutRect.bottom(), page.height(), stepY));
        if (copies <= MaxTileCopies)
            break;
        const double factor = std::sqrt(double(copies) / MaxTileCopies) * 1.01;
        stepX *= factor;
        stepY *= factor;
    }
    tileStepX = float(stepX);
    tileStepY = float(stepY);
}

void OfdGraphicsWatermark::DrawTextItem(QPainter &painter, const WartermarkTextInfo &item,
                                        const QTransform &transform)
{
    const QString text = RemoveLineBreaks(item.Text);
    if (text.isEmpty())
        return;
    const QFont font = FontForItem(item);
    painter.save();
    painter.setTransform(transform, true);
    painter.setFont(font);
    // The item's opacity is combined with the template's transparency.
    painter.setOpacity(item.CombinedOpacity(watermarkTemplate->Transparency));
    painter.setPen(item.Color);
    painter.setBrush(item.Color);
    const QStringList characters = SplitCharacters(text);
    const QList<QPointF> positions = ComputeCharPositions(item.Text, font);
    // As the reader draws the saved annotation: Latin text in a Latin family with Qt, other
    // text from the installed face's outlines, baselines one Qt ascent below the character
    // tops at the em size its TextObject is written with.
    const bool latin = IsLatinRendering(item.FontName, ResolvedFontFamily(font), text);
    // The engine is null for Latin text or when there is no installed face, and the Qt drawText
    // path below is used instead.
    AppFontEngine *engine = latin ? nullptr : InstalledEngine(font);
    const double ascent = QFontMetricsF(font, &MeasureImage()).ascent();
    // The em size is the point size converted to millimetres, then to pixels.
    const double size = PtToMm(font.pointSizeF()) * PixelsPerMm();
    for (int i = 0; i < characters.size() && i < positions.size(); ++i) {
        QPainterPath path;
        if (engine && CharacterPath(*engine, characters.at(i), size, path)) {
            // The outline's baseline sits at y 0, so it is moved down by the ascent to line up
            // with the top-aligned text that drawText produces.
            painter.fillPath(path.translated(positions.at(i) + QPointF(0, ascent)), item.Color);
            continue;
        }
        // Flag 0 aligns top-left; the large rectangle keeps the character from being clipped.
        painter.drawText(QRectF(positions.at(i), QSizeF(10000, 10000)), 0, characters.at(i));
    }
    painter.restore();
}

void OfdGraphicsWatermark::DrawImageItem(QPainter &painter, WartermarkImageInfo &item,
                                         const QTransform &transform) const
{
    const QImage image = item.GetImage();
    if (image.isNull())
        return;
    painter.save();
    painter.setTransform(transform, true);
    painter.setOpacity(item.CombinedOpacity(watermarkTemplate->Transparency));
    // Drawn into the one-millimetre square that the transform scales to the image's size.
    painter.drawImage(QRectF(0, 0, PixelsPerMm(), PixelsPerMm()), image);
    painter.restore();
}

// The first copy, items in list order so that later ones cover earlier ones.
void OfdGraphicsWatermark::DrawGroup(QPainter &painter)
{
    for (const QSharedPointer<WartermarkItem> &item : qAsConst(watermarkTemplate->ListItem)) {
        const QTransform transform = ItemTransform(*item, groupOrigin, true, true);
        if (const auto text = item.dynamicCast<WartermarkTextInfo>())
            DrawTextItem(painter, *text, transform);
        else if (const auto image = item.dynamicCast<WartermarkImageInfo>())
            DrawImageItem(painter, *image, transform);
    }
}

// The first copy is painted once into a stamp that is drawn at every copy's place, on
// whole pixels; a copy too large for a stamp is drawn item by item at each place.
void OfdGraphicsWatermark::DrawTiled(QPainter &painter)
{
    const QSizeF page = PageSizePx();
    const QPair<int, int> columns = CopyRange(layoutRect.left(), layoutRect.right(), page.width(), tileStepX);
    const QPair<int, int> rows = CopyRange(layoutRect.top(), layoutRect.bottom(), page.height(), tileStepY);
    // Aligned to whole pixels and padded one pixel on every side, so antialiased edges are not
    // cut.
    const QRect stampRect = layoutRect.toAlignedRect().adjusted(-1, -1, 1, 1);
    // A stamp is used only when it is at most MaxStampPageFactor times the page on each side.
    const bool stamped = stampRect.width() <= page.width() * MaxStampPageFactor
                         && stampRect.height() <= page.height() * MaxStampPageFactor;
    QImage stamp = stamped ? NewTransparentImage(stampRect.size()) : QImage();
    if (!stamp.isNull()) {
        QPainter stampPainter(&stamp);
        SetPaintHints(stampPainter);
        // Shifted so the first copy's layoutRect lands inside the stamp.
        stampPainter.translate(-stampRect.topLeft());
        DrawGroup(stampPainter);
    }
    for (int column = columns.first; column <= columns.second; ++column) {
        // paintedCopyCount caps the copies drawn at MaxTileCopies in total, across both loops.
        for (int row = rows.first; row <= rows.second && paintedCopyCount < MaxTileCopies; ++row) {
            const QPointF shift(column * double(tileStepX), row * double(tileStepY));
            ++paintedCopyCount;
            if (!stamp.isNull()) {
                // The shift is rounded, so a step of 250.4 places the stamp 250 pixels over.
                painter.drawImage(stampRect.topLeft() + QPoint(qRound(shift.x()), qRound(shift.y())), stamp);
                continue;
            }
            // Without a stamp each copy is drawn item by item at its exact fractional shift.
            painter.save();
            painter.translate(shift);
            DrawGroup(painter);
            painter.restore();
        }
    }
}

void OfdGraphicsWatermark::DrawAll(QPainter &painter)
{
    MeasureLayout();
    // Reset on every draw, so the count describes only the latest painting.
    paintedCopyCount = 0;
    if (layoutRect.isEmpty())
        return;
    if (IsTiled()) {
        DrawTiled(painter);
        return;
    }
    DrawGroup(painter);
    paintedCopyCount = 1;
}

QRectF OfdGraphicsWatermark::boundingRect() const
{
    // A non-tiled, measured layout reports the first copy's area. A tiled or unmeasured one
    // reports the whole page.
    if ((layoutRect.width() != 0 || layoutRect.height() != 0) && !IsTiled())
        return layoutRect;
    const QSizeF page = PageSizePx();
    // expandedTo turns the (-1, -1) unknown size into an empty rectangle.
    return QRectF(QPointF(0, 0), page.expandedTo(QSizeF(0, 0)));
}

void OfdGraphicsWatermark::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!watermarkTemplate || watermarkTemplate->ListItem.isEmpty()) {
        qCWarning(lcRender) << "[WM] paint skipped: watermark group is empty, item =" << this << "scene ="
                            << scene();
        return;
    }
    const QSizeF page = PageSizePx();
    if (page.width() <= 0 || page.height() <= 0) {
        qCWarning(lcRender) << "[WM] paint skipped: invalid page size, item =" << this << "scene =" << scene()
                            << "pageSize =" << page;
        return;
    }
    // Drawing runs at the DPI the page size was recorded at, for the duration of this scope.
    const DpiScope dpi(pageDpi);
    // Rounded up so the cache covers the whole page.
    const QSize pixels(CeilPixels(page.width()), CeilPixels(page.height()));
    if (pixels.width() < 1 || pixels.height() < 1) {
        qCWarning(lcRender) << "[WM] paint skipped: invalid pixmap size, item =" << this << "scene =" << scene()
                            << "pixmapSize =" << pixels;
        return;
    }
    // Redrawn when marked dirty, never drawn, or when the page's pixel size has changed.
    if (cacheDirty || cacheImage.isNull() || cacheImage.size() != pixels) {
        cacheImage = NewTransparentImage(pixels);
        QPainter cachePainter;
        // When the painter cannot start, cacheDirty stays true, so the next paint tries again.
        if (cacheImage.isNull() || !cachePainter.begin(&cacheImage)) {
            qCWarning(lcRender) << "[WM] cache painter inactive, item =" << this;
            return;
        }
        SetPaintHints(cachePainter);
        DrawAll(cachePainter);
        cacheDirty = false;
    }
    if (cacheImage.isNull()) {
        qCWarning(lcRender) << "[WM] paint skipped: cached pixmap is null, item =" << this;
        return;
    }
    painter->save();
    // The cached image covers the page from the item's origin.
    painter->drawImage(QPointF(0, 0), cacheImage);
    painter->restore();
}

/*
 * Paints one page tile from a tile image and a fallback page image stretched over the tile
 * rectangle; the fallback shows where the tile image is missing or falls short. PaintImages first
 * tries CopyImage, which copies pixels one to one through a reset transform when the painter's
 * transform lands the image on whole device pixels. Otherwise it draws the image scaled into the
 * clipped area. SetPlacedTileImage stores a scene-to-image transform for that test, and
 * SetTileImage clears it.
 */
#include "render/OfdPageTileItem.h"

#include <QPainter>
#include <QRegion>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

bool IsUsable(const QRectF &rect)
{
    // Zero or negative sizes count as empty, and a default QRectF is unusable.
    return rect.width() > 0 && rect.height() > 0;
}

bool SameRect(const QRectF &a, const QRectF &b)
{
    return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y()) && qFuzzyCompare(a.width(), b.width())
        && qFuzzyCompare(a.height(), b.height());
}

// Draws the part of the image that falls into the area, the image stretched over target.
bool DrawImageMapped(QPainter *painter, const QRectF &target, const QImage &image, const QRectF &area)
{
    // Scales the area's share of target into image pixels. For a 100x100 target at the origin, a
    // 200x200 image and an area at (50,50) sized 100x100, the clipped rectangle is (50,50,50,50),
    // sx is 2 and the source is (100,100,100,100).
    if (!painter || image.isNull() || image.width() <= 0 || image.height() <= 0 || !IsUsable(target))
        return false;
    const QRectF clipped = target.intersected(area);
    if (!IsUsable(clipped))
        return false;
    const double sx = image.width() / target.width();
    const double sy = image.height() / target.height();
    const QRectF source(sx * (clipped.x() - target.x()), sy * (clipped.y() - target.y()), clipped.width() * sx,
                        clipped.height() * sy);
    painter->drawImage(clipped, image, source, Qt::NoFormatConversion);
    return true;
}

} // namespace

OfdPageTileItem::OfdPageTileItem(const QRectF &tileRect, QGraphicsItem *parent)
    : QGraphicsItem(parent), tileRect(tileRect)
{
    // Sits below siblings at the default z of 0 and takes no hover or mouse input.
    setZValue(-1.0);
    setFlag(QGraphicsItem::ItemHasNoContents, false);
    setAcceptHoverEvents(false);
    setAcceptedMouseButtons(Qt::NoButton);
}

OfdPageTileItem::~OfdPageTileItem() = default;

QRectF OfdPageTileItem::boundingRect() const
{
    return tileRect;
}

void OfdPageTileItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (suppressed)
        return;
    const bool exposed = option && IsUsable(option->exposedRect);
    const QRectF area = exposed ? option->exposedRect.intersected(tileRect) : tileRect;
    if (IsUsable(area))
        PaintImages(painter, area);
}

void OfdPageTileItem::SetTileRect(const QRectF &rect)
{
    if (SameRect(rect, tileRect))
        return;
    // Qt needs this before boundingRect changes, or the scene's index keeps the old rectangle.
    prepareGeometryChange();
    tileRect = rect;
}

void OfdPageTileItem::SetTileImage(const QImage &image, const QRectF &rect)
{
    placed = false;
    tileImage = image;
    tileImageRect = IsUsable(rect) ? rect : tileRect;
    update();
}

void OfdPageTileItem::SetTileImageFull(const QImage &image)
{
    SetTileImage(image, tileRect);
}

void OfdPageTileItem::SetPlacedTileImage(const QImage &image, const QTransform &sceneToImage)
{
    SetTileImage(image, tileRect);
    placed = !image.isNull();
    placedSceneToImage = sceneToImage;
}

bool OfdPageTileItem::CopyPlacedImage(QPainter *painter, const QRectF &area) const
{
    return CopyImage(painter, area, placedSceneToImage);
}

bool OfdPageTileItem::CopyWholeImage(QPainter *painter, const QRectF &imageRect, const QRectF &area) const
{
    const QTransform world = painter->worldTransform();
    if (world.type() > QTransform::TxScale || !SameRect(imageRect, tileRect))
        return false;
    const QRectF device = world.mapRect(tileRect);
    if (qAbs(device.width() - tileImage.width()) > 1 || qAbs(device.height() - tileImage.height()) > 1)
        return false;
    // The image's top-left pixel lands on the rounded device top-left. With a scale of 2, a device
    // left of 10.4 and a 200-pixel image for a 100-unit tile, sceneToImage gets dx 0.4, and
    // CopyImage finds an offset of 10.
    return CopyImage(painter, area,
                     world * QTransform::fromTranslate(-std::round(device.left()), -std::round(device.top())));
}

bool OfdPageTileItem::CopyImage(QPainter *painter, const QRectF &area, const QTransform &sceneToImage) const
{
    const QTransform world = painter->worldTransform();
    const double dx = world.dx() - sceneToImage.dx();
    const double dy = world.dy() - sceneToImage.dy();
    const auto same = [](double a, double b) { return qAbs(a - b) < 1e-6; };
    // On a device of more pixels than its units, a copy would be scaled up.
    if (!painter->device() || painter->device()->devicePixelRatioF() != 1.0 || world.type() > QTransform::TxScale
        || !same(world.m11(), sceneToImage.m11())
        || !same(world.m22(), sceneToImage.m22()) || !same(dx, std::round(dx)) || !same(dy, std::round(dy)))
        return false;
    // Image pixels fall on device pixels only when the scales match and the translations differ by
    // whole pixels; that difference becomes this offset.
    const QPoint offset(int(std::round(dx)), int(std::round(dy)));
    // Only the pixels inside the tile rectangle and the area: at the partly covered edges the
    // paper is blended with what lies below, as it is under the items.
    const QRectF inner = sceneToImage.mapRect(tileRect.intersected(area));
    // Keeps the pixels lying wholly inside inner. For a left edge of 10.3 and a right edge of 50.0
    // the columns are 11 to 49. The 1e-6 keeps an exact edge such as 10.0 on its own pixel despite
    // rounding noise.
    const QRect whole(QPoint(int(std::ceil(inner.left() - 1e-6)), int(std::ceil(inner.top() - 1e-6))),
                      QPoint(int(std::floor(inner.right() + 1e-6)) - 1, int(std::floor(inner.bottom() + 1e-6)) - 1));
    const QRect source = whole & tileImage.rect();
    // The tile is of a page on white paper: the edges get their share of it.
    const QRect outer = inner.toAlignedRect();
    const QRegion edges = QRegion(outer.translated(offset)).subtracted(QRegion(source.translated(offset)));
    painter->save();
    // The copy and the edge region are both in device pixels, so the scene transform is dropped
    // until the edges are filled.
    painter->resetTransform();
    if (!source.isEmpty())
        painter->drawImage(source.topLeft() + offset, tileImage, source);
    if (!edges.isEmpty()) {
        painter->setClipRegion(edges, Qt::IntersectClip);
        painter->setWorldTransform(world);
        // Because it is clipped to the edge pixels, the white fill through the scene transform
        // leaves the copied pixels untouched.
        painter->fillRect(tileRect.intersected(area), Qt::white);
    }
    painter->restore();
    return true;
}

bool OfdPageTileItem::DrawPlacedImage(QPainter *painter, const QRectF &area) const
{
    const QRectF clipped = tileRect.intersected(area);
    if (!IsUsable(clipped))
        return false;
    painter->drawImage(clipped, tileImage, placedSceneToImage.mapRect(clipped), Qt::NoFormatConversion);
    return true;
}

void OfdPageTileItem::SetFallbackImage(const QImage &image)
{
    fallbackImage = image;
    update();
}

bool OfdPageTileItem::PaintImages(QPainter *painter, const QRectF &area) const
{
    if (!painter)
        return false;
    const QRectF imageRect = IsUsable(tileImageRect) ? tileImageRect : tileRect;
    // Allows one unit of slack around the image rectangle. An image rectangle of 99.5x100 at the
    // origin still counts as covering a 100x100 tile, so no fallback is painted under it.
    const bool needsFallback = tileImage.isNull() || !imageRect.adjusted(-1, -1, 1, 1).contains(tileRect);
    bool drawn = false;
    if (needsFallback && !fallbackImage.isNull()) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        drawn = DrawImageMapped(painter, tileRect, fallbackImage, area);
        painter->restore();
    }
    // A pixel copy is tried before scaled drawing; drawn stays true if only the fallback was
    // painted.
    if (placed)
        drawn = CopyPlacedImage(painter, area) || DrawPlacedImage(painter, area) || drawn;
    else if (!tileImage.isNull())
        drawn = CopyWholeImage(painter, imageRect, area) || DrawImageMapped(painter, imageRect, tileImage, area) || drawn;
    return drawn;
}

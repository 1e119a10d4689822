/*
 * Draws a video object as a placeholder instead of playing it: a grey box labelled with the media
 * format, a translucent circle with a play triangle, and a dashed blue frame while selected.
 * Geometry comes from the bound page item. boundingRect caches the Boundary widened by FrameMargin
 * on its first successful call, and the selection frame is drawn only once that cache exists.
 * paint places the painter through the parent chain and ApplyPlacement, then draws in object
 * pixels. Mouse presses are forwarded through SignalVideoClicked after the base handling.
 */
#include "render/OfdGraphicsVideo.h"

#include "core/OfdUnits.h"
#include "model/OfdPageItemVideo.h"
#include "model/OfdTypeMultiMedia.h"
#include "render/OfdPaintOptions.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace {

// The frame pen is 2 pixels wide, half of it outside the box.
constexpr double FrameMargin = 2;

} // namespace

OfdGraphicsVideo::OfdGraphicsVideo(QGraphicsItem *parent) : OfdGraphicsItem(parent)
{
    SetObjectType(OfdPageItem::TypeVideo);
}

OfdGraphicsVideo::~OfdGraphicsVideo() = default;

void OfdGraphicsVideo::Setup()
{
}

int OfdGraphicsVideo::GetVideoObjectId() const
{
    const auto video = GetPageItem().dynamicCast<OfdPageItemVideo>();
    // -1 when there is no page item or the page item is not a video item.
    return video ? video->ID : -1;
}

QSharedPointer<OfdTypeMultiMedia> OfdGraphicsVideo::GetMultiMedia() const
{
    const auto video = GetPageItem().dynamicCast<OfdPageItemVideo>();
    return video ? video->GetMultiMedia() : nullptr;
}

QString OfdGraphicsVideo::GetDescription() const
{
    const QSharedPointer<OfdTypeMultiMedia> media = GetMultiMedia();
    return media ? QStringLiteral("Video: %1 (%2)").arg(media->MediaFile, media->Format) : QString();
}

void OfdGraphicsVideo::SetSelected(bool on)
{
    selected = on;
    update();
}

void OfdGraphicsVideo::SetHidden(bool on)
{
    hidden = on;
    // Hidden both stops paint from drawing and hides the item in the scene.
    setVisible(!on);
}

QRectF OfdGraphicsVideo::boundingRect() const
{
    // Once cached, the bounds are never recomputed here. A failed GetBoundary returns an empty
    // rectangle without caching anything, so a later call tries again.
    if (bounds)
        return *bounds;
    QRectF boundary;
    if (!GetBoundary(boundary))
        return {};
    // Widened on every side; a Boundary of (10, 10, 100, 50) gives (8, 8, 104, 54).
    bounds = QSharedPointer<QRectF>::create(
        boundary.adjusted(-FrameMargin, -FrameMargin, FrameMargin, FrameMargin));
    return *bounds;
}

void OfdGraphicsVideo::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (hidden || !IsPaintable())
        return;
    painter->save();
    DrawVideo(painter);
    // Drawn after restore, so the frame is in the item's own coordinates and not under the
    // placement that DrawVideo applied.
    painter->restore();
    if (selected)
        DrawSelectionFrame(painter);
}

void OfdGraphicsVideo::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mousePressEvent(event);
    // The base handler runs before the signal is emitted.
    emit SignalVideoClicked(this, event);
}

void OfdGraphicsVideo::DrawVideo(QPainter *painter)
{
    QRectF box;
    // Nothing is drawn unless the page item is a video item and an object box is available.
    if (!GetPageItem().dynamicCast<OfdPageItemVideo>() || !GetObjectBox(box))
        return;
    PrepareParentPainters(painter);
    // Clipped to the Boundary, clips by their TransFlag.
    const OfdPaintOptions options;
    ApplyPlacement(painter, &options);
    // The placed painter is in object pixels with the origin at the Boundary's x and y.
    DrawPlaceholder(painter, box);
    DrawPlayIcon(painter, box);
}

void OfdGraphicsVideo::DrawPlaceholder(QPainter *painter, const QRectF &box) const
{
    painter->fillRect(box, QColor(80, 80, 80, 255));
    painter->setPen(QPen(QBrush(QColor(120, 120, 120, 255)), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(box);
    painter->save();
    painter->setPen(QColor(200, 200, 200));
    // The font is a tenth of the box height but at least 8: a 200-pixel box gives 20, a 50-pixel
    // box gives 8.
    painter->setFont(QFont(QStringLiteral("Arial"), std::max(8, int(0.1 * box.height()))));
    const QSharedPointer<OfdTypeMultiMedia> media = GetMultiMedia();
    const QString label = media ? QStringLiteral("VIDEO\n%1").arg(media->Format) : QStringLiteral("VIDEO");
    painter->drawText(box, Qt::AlignCenter, label);
    painter->restore();
}

void OfdGraphicsVideo::DrawPlayIcon(QPainter *painter, const QRectF &box)
{
    // The circle's diameter is a fifth of the shorter side. For a 300×200 box it is 40, so f is 14
    // and the triangle runs from 4.2 left of centre to 8.4 right, 7 above and below.
    const double size = 0.2 * std::min(box.width(), box.height());
    const QPointF centre = box.center();
    painter->save();
    painter->setBrush(QColor(255, 255, 255, 180));
    painter->setPen(Qt::NoPen);
    painter->drawEllipse(QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size));
    const double f = 0.35 * size;
    QPainterPath triangle;
    triangle.moveTo(centre.x() - 0.3 * f, centre.y() - 0.5 * f);
    triangle.lineTo(centre.x() - 0.3 * f, centre.y() + 0.5 * f);
    triangle.lineTo(centre.x() + 0.6 * f, centre.y());
    triangle.closeSubpath();
    painter->fillPath(triangle, QColor(60, 60, 60, 255));
    painter->restore();
}

void OfdGraphicsVideo::DrawSelectionFrame(QPainter *painter) const
{
    // Draws nothing until boundingRect has cached the bounds.
    if (!bounds)
        return;
    painter->save();
    painter->setPen(QPen(QBrush(QColor(0, 120, 215, 255)), 2.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    // Inset by half the margin so the outer edge of the 2-pixel pen lies on the cached bounds,
    // inside the area the item reports.
    painter->drawRect(bounds->adjusted(FrameMargin / 2, FrameMargin / 2, -FrameMargin / 2, -FrameMargin / 2));
    painter->restore();
}

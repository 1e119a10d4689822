/*
 * Draws an arrow as three segments that share the end point: the shaft and two barbs, recomputed
 * from the start and end while drawing and resizing. Hit testing, bounds, painting and the written
 * path all use these four points. So head1 and head2 must be refreshed whenever the start or end
 * point changes, or the barbs point the wrong way.
 */
#include "annot/OfdGraphicsAnnotArrow.h"

#include "annot/AnnotXmlWriter.h"
#include "core/OfdUnits.h"
#include "annot/AnnotGeometry.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

void OfdGraphicsAnnotArrow::BeginDraw(const QPointF &scenePos)
{
    OfdGraphicsAnnot::BeginDraw(scenePos);
    head1 = scenePos;
    head2 = scenePos;
}

void OfdGraphicsAnnotArrow::UpdateDraw(bool pressed, const QPointF &scenePos)
{
    OfdGraphicsAnnot::UpdateDraw(pressed, scenePos);
    RefreshHead();
}

void OfdGraphicsAnnotArrow::RefreshHead()
{
    // When start and end coincide the shaft has no direction, so both barbs collapse onto the
    // start point instead of being rotated.
    if (qFuzzyCompare(startPoint.x(), endPoint.x()) && qFuzzyCompare(startPoint.y(), endPoint.y())) {
        head1 = startPoint;
        head2 = startPoint;
        return;
    }
    UpdateHead();
}

void OfdGraphicsAnnotArrow::UpdateHead()
{
    // The barbs are placed in a frame rotated onto the shaft, 28 pixels back from the tip and 14
    // to each side; the shaft length is the tip's x in that frame. Example: start (0, 0), end
    // (100, 0) gives angle 0, length 100, barbs (72, -14) and (72, 14).
    const double angle = std::atan2(endPoint.y() - startPoint.y(), endPoint.x() - startPoint.x()) * 180.0 / M_PI;
    QTransform frame;
    frame.translate(startPoint.x(), startPoint.y());
    frame.rotate(angle);
    const double length = frame.inverted().map(endPoint).x();
    head1 = frame.map(QPointF(length - 28, -14));
    head2 = frame.map(QPointF(length - 28, 14));
}

// The tip stays where it was within the rectangle, so the arrow keeps its direction.
void OfdGraphicsAnnotArrow::SetGeometryFromRect(const QRectF &itemRect)
{
    const QRectF old = GetBoundaryRect();
    const QPointF start = MapPointBetweenRects(startPoint, old, itemRect);
    const QPointF end = MapPointBetweenRects(endPoint, old, itemRect);
    prepareGeometryChange();
    startPoint = start;
    endPoint = end;
    DropPen();
    RefreshHead();
    update();
}

double OfdGraphicsAnnotArrow::DistanceTo(const QPointF &scenePos) const
{
    // The points are in item coordinates, so the scene point is shifted by the item's position
    // first.
    const QPointF p = scenePos - pos();
    return std::min({DistanceToSegment(p, startPoint, endPoint), DistanceToSegment(p, head1, endPoint),
                     DistanceToSegment(p, head2, endPoint)});
}

QRectF OfdGraphicsAnnotArrow::boundingRect() const
{
    const QPolygonF points({startPoint, head1, endPoint, head2});
    // A fixed margin of 4 pixels on each side around the shaft and barbs.
    return points.boundingRect().adjusted(-4, -4, 4, 4);
}

void OfdGraphicsAnnotArrow::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!BeginStrokePaint(painter))
        return;
    painter->drawLine(startPoint, endPoint);
    painter->drawLine(endPoint, head1);
    painter->drawLine(endPoint, head2);
}

XmlNodePtr OfdGraphicsAnnotArrow::CreateAnnotNode() const
{
    AnnotXmlWriter writer(*this);
    const QPointF start = writer.AddItemPoint(startPoint);
    const QPointF end = writer.AddItemPoint(endPoint);
    const QPointF barb1 = writer.AddItemPoint(head1);
    const QPointF barb2 = writer.AddItemPoint(head2);
    writer.CloseBoundary(lineWidth * MmPerPixel(), true);
    const QString tip = AnnotXmlWriter::PointText(writer.Relative(end));
    // The shaft runs from start to tip, then a second subpath runs from one barb through the tip
    // to the other, all relative to the boundary.
    const QString path = QStringLiteral("M %1 L %2 M %3 L %4 L %5")
                             .arg(AnnotXmlWriter::PointText(writer.Relative(start)), tip,
                                  AnnotXmlWriter::PointText(writer.Relative(barb1)), tip,
                                  AnnotXmlWriter::PointText(writer.Relative(barb2)));
    return writer.BuildPathAnnot(path, true, false, color);
}

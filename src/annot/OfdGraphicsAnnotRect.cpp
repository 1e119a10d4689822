/*
 * Gives the rectangle kind its hit distance, bounds, painting and Annot element, each taken from
 * the boundary rectangle of its start and end points.
 */
#include "annot/OfdGraphicsAnnotRect.h"

#include "annot/AnnotXmlWriter.h"
#include "core/OfdUnits.h"
#include "annot/AnnotGeometry.h"

#include <QPainter>

#include <algorithm>

// Zero anywhere inside the rectangle, else the shortest distance to any of its four edges.
double OfdGraphicsAnnotRect::DistanceTo(const QPointF &scenePos) const
{
    const QPointF p = scenePos - pos();
    const QRectF r = GetBoundaryRect();
    if (r.contains(p))
        return 0;
    const QPointF topRight(r.x() + r.width(), r.y());
    const QPointF bottomRight(r.x() + r.width(), r.y() + r.height());
    const QPointF bottomLeft(r.x(), r.y() + r.height());
    return std::min({DistanceToSegment(p, r.topLeft(), topRight), DistanceToSegment(p, topRight, bottomRight),
                     DistanceToSegment(p, bottomRight, bottomLeft), DistanceToSegment(p, bottomLeft, r.topLeft())});
}

void OfdGraphicsAnnotRect::SetGeometryFromRect(const QRectF &itemRect)
{
    SetRectGeometry(itemRect);
}

QRectF OfdGraphicsAnnotRect::boundingRect() const
{
    // Adds 2 units on each side of the boundary, where the outline's pen also paints.
    return GetBoundaryRect().adjusted(-2, -2, 2, 2);
}

void OfdGraphicsAnnotRect::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!BeginStrokePaint(painter))
        return;
    painter->drawRect(GetBoundaryRect());
}

XmlNodePtr OfdGraphicsAnnotRect::CreateAnnotNode() const
{
    AnnotXmlWriter writer(*this);
    const QPointF start = writer.AddItemPoint(startPoint);
    const QPointF end = writer.AddItemPoint(endPoint);
    writer.CloseBoundary(lineWidth * MmPerPixel(), true);
    // Normalized so that a drag up and to the left still gives a positive size: corners (10,10)
    // and (4,6) give x 4, y 6, width 6, height 4.
    const QRectF r = QRectF(writer.Relative(start), writer.Relative(end)).normalized();
    return writer.BuildPathAnnot(AnnotXmlWriter::RectPathText(r), true, false, color);
}

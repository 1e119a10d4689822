/*
 * Hit-tests, resizes, paints and saves the straight line annotation. Its geometry is just the
 * start and end point, kept in item coordinates; resizing maps both through the old and new
 * rectangle. CreateAnnotNode writes them relative to the boundary as a move and a line.
 */
#include "annot/OfdGraphicsAnnotLine.h"

#include "annot/AnnotXmlWriter.h"
#include "core/OfdUnits.h"
#include "annot/AnnotGeometry.h"

#include <QPainter>

double OfdGraphicsAnnotLine::DistanceTo(const QPointF &scenePos) const
{
    // The scene point is moved into item coordinates before measuring to the segment.
    return DistanceToSegment(scenePos - pos(), startPoint, endPoint);
}

// The ends keep their places within the rectangle, so a rising line still rises.
void OfdGraphicsAnnotLine::SetGeometryFromRect(const QRectF &itemRect)
{
    const QRectF old = GetBoundaryRect();
    const QPointF start = MapPointBetweenRects(startPoint, old, itemRect);
    const QPointF end = MapPointBetweenRects(endPoint, old, itemRect);
    prepareGeometryChange();
    startPoint = start;
    endPoint = end;
    // The cached pen is dropped so that the next paint builds it anew.
    DropPen();
    update();
}

QRectF OfdGraphicsAnnotLine::boundingRect() const
{
    // Four pixels of slack on each side keep the stroke's width inside the repainted area.
    return GetBoundaryRect().adjusted(-4, -4, 4, 4);
}

void OfdGraphicsAnnotLine::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!BeginStrokePaint(painter))
        return;
    painter->drawLine(startPoint, endPoint);
}

XmlNodePtr OfdGraphicsAnnotLine::CreateAnnotNode() const
{
    AnnotXmlWriter writer(*this);
    const QPointF start = writer.AddItemPoint(startPoint);
    const QPointF end = writer.AddItemPoint(endPoint);
    writer.CloseBoundary(lineWidth * MmPerPixel(), true);
    // The path is written relative to the boundary: one move to the start, one line to the end.
    const QString path = QStringLiteral("M %1 L %2").arg(AnnotXmlWriter::PointText(writer.Relative(start)),
                                                         AnnotXmlWriter::PointText(writer.Relative(end)));
    return writer.BuildPathAnnot(path, true, false, color);
}

/*
 * Closes the point-list kind into a polygon. The drawn path returns to the first vertex, a point
 * inside the outline counts as distance 0, only strokes of three or more points are written, and
 * each written subpath ends with a close command.
 */
#include "annot/OfdGraphicsAnnotPolygon.h"

void OfdGraphicsAnnotPolygon::BuildPath(QPainterPath &target, const QList<QPointF> &points) const
{
    OfdGraphicsAnnotPointList::BuildPath(target, points);
    if (points.size() > 1)
        target.lineTo(points.constFirst());
}

double OfdGraphicsAnnotPolygon::DistanceTo(const QPointF &scenePos) const
{
    const QPointF p = scenePos - pos();
    if (path && path->contains(p))
        return 0;
    return DistanceToSegments(p, true);
}

XmlNodePtr OfdGraphicsAnnotPolygon::CreateAnnotNode() const
{
    return WriteStrokes(3, 0);
}

QString OfdGraphicsAnnotPolygon::StrokePathText(const QList<QPointF> &relative) const
{
    return OfdGraphicsAnnotPointList::StrokePathText(relative) + QStringLiteral(" C");
}

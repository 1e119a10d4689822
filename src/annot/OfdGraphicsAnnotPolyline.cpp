/*
 * Hit-tests against open segments and writes only strokes of two or more points.
 */
#include "annot/OfdGraphicsAnnotPolyline.h"

double OfdGraphicsAnnotPolyline::DistanceTo(const QPointF &scenePos) const
{
    return DistanceToSegments(scenePos - pos(), false);
}

XmlNodePtr OfdGraphicsAnnotPolyline::CreateAnnotNode() const
{
    return WriteStrokes(2, 0);
}

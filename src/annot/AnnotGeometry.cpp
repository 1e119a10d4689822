/*
 * Free geometry helpers for annotation shapes: a point-to-segment distance for hit testing, a
 * proportional map of a point from one rectangle into another, and the shift that brings a
 * rectangle back inside bounds.
 */
#include "annot/AnnotGeometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

double DistanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const double endDistance = std::min(QLineF(p, a).length(), QLineF(p, b).length());
    const double length = QLineF(a, b).length();
    // The negated test also catches NaN; a zero-length segment is measured as its end point.
    if (!(length > 0))
        return endDistance;
    const QPointF u = (b - a) / length;
    const double t = QPointF::dotProduct(u, p - a);
    const QPointF foot = a + t * u;
    // Inside means strictly between the ends on either axis. For a=(0,0), b=(10,0): p=(5,3) has
    // foot (5,0), inside, distance 3; p=(12,3) has foot (12,0), outside, so the distance to b,
    // about 3.61.
    const bool insideX = (a.x() < foot.x() && foot.x() < b.x()) || (a.x() > foot.x() && foot.x() > b.x());
    const bool insideY = (a.y() < foot.y() && foot.y() < b.y()) || (a.y() > foot.y() && foot.y() > b.y());
    if (insideX || insideY)
        return QLineF(p, foot).length();
    return endDistance;
}

QPointF MapPointBetweenRects(const QPointF &point, const QRectF &from, const QRectF &to)
{
    // Point (15,5) in from (10,0,10,10) is fraction (0.5,0.5) and maps into to (0,0,100,40) as
    // (50,20).
    const double fx = from.width() > 0 ? (point.x() - from.x()) / from.width() : 0;
    const double fy = from.height() > 0 ? (point.y() - from.y()) / from.height() : 0;
    return QPointF(to.x() + fx * to.width(), to.y() + fy * to.height());
}

namespace {
double ShiftIntoRange(double start, double end, double low, double high)
{
    // The high side is pulled back first; if the start then falls below low, the low side wins.
    // Range 90–110 in 0–100 shifts −10; range −5–20 shifts +5; range −10–120 also shifts +10.
    double shift = end > high ? high - end : 0;
    if (start + shift < low)
        shift = low - start;
    return shift;
}
} // namespace

QPointF ShiftIntoBounds(const QRectF &rect, const QRectF &bounds)
{
    const QRectF r = rect.normalized();
    return QPointF(ShiftIntoRange(r.left(), r.right(), bounds.left(), bounds.right()),
                   ShiftIntoRange(r.top(), r.bottom(), bounds.top(), bounds.bottom()));
}

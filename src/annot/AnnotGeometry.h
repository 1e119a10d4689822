#ifndef ANNOTGEOMETRY_H
#define ANNOTGEOMETRY_H

#include <QPointF>
#include <QRectF>

// Distance from p to the segment a-b: to the foot of the perpendicular when it falls
// strictly inside the segment, else to the nearer end.
double DistanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b);
// The point placed in the new rectangle where it stood in the old one; a side of the old
// rectangle without extent maps onto the new one's start.
QPointF MapPointBetweenRects(const QPointF &point, const QRectF &from, const QRectF &to);
// The shift that brings the rectangle inside the bounds; a rectangle larger than the bounds
// gets its top-left corner onto theirs.
QPointF ShiftIntoBounds(const QRectF &rect, const QRectF &bounds);

#endif // ANNOTGEOMETRY_H

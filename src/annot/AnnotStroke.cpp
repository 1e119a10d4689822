/*
 * Stores a stroke's placed points, skipping a point equal to the last one, and adds the pending
 * rubber-band point only to the copy handed out for drawing.
 */
#include "annot/AnnotStroke.h"

void AnnotStroke::AddPoint(const QPointF &p)
{
    if (!points.isEmpty() && points.constLast() == p)
        return;
    points.append(p);
}

QList<QPointF> AnnotStroke::GetDrawPoints() const
{
    QList<QPointF> drawn = points;
    if (hasPending)
        drawn.append(pendingPoint);
    return drawn;
}

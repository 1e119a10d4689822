/*
 * Draws the vertices of point-list shapes. While drawing, the pointer position is kept as a
 * pending point on the last stroke, so the outline follows the pointer before a click places it;
 * clicks add points, and ClearPendingPoint drops the pending point and rebuilds. RebuildPath
 * builds from the first stroke's draw points through the virtual BuildPath, which subclasses
 * override to shape the outline.
 */
#include "annot/OfdGraphicsAnnotPointList.h"

#include "annot/AnnotGeometry.h"

#include <algorithm>

void OfdGraphicsAnnotPointList::UpdateDraw(bool pressed, const QPointF &scenePos)
{
    Q_UNUSED(pressed)
    if (strokes.isEmpty())
        return;
    strokes.constLast()->pendingPoint = scenePos;
    strokes.constLast()->hasPending = true;
    prepareGeometryChange();
    RebuildPath();
    update();
}

void OfdGraphicsAnnotPointList::FinishDraw(const QPointF &scenePos)
{
    // finished is set before the point is added.
    finished = true;
    AddPoint(scenePos);
}

// The path is rebuilt at once, so that the finished outline, its bounds and what is
// written and hit-tested all come from the placed points alone.
void OfdGraphicsAnnotPointList::ClearPendingPoint()
{
    prepareGeometryChange();
    if (strokes.isEmpty())
        return;
    strokes.constLast()->hasPending = false;
    RebuildPath();
    update();
}

QRectF OfdGraphicsAnnotPointList::boundingRect() const
{
    return HasBounds() ? *bounds : QRectF();
}

void OfdGraphicsAnnotPointList::RebuildPath()
{
    QPainterPath &target = ResetPath();
    // With no stroke the path stays empty and no bounds are set.
    if (strokes.isEmpty())
        return;
    // Only the first stroke feeds the path; its draw points are used, which may take in the
    // pending point.
    BuildPath(target, strokes.constFirst()->GetDrawPoints());
    SetBounds(6);
}

void OfdGraphicsAnnotPointList::BuildPath(QPainterPath &target, const QList<QPointF> &points) const
{
    if (points.isEmpty())
        return;
    if (points.size() == 1) {
        // A lone vertex is shown as a small circle, since one point makes no line.
        AddVertexMark(target, points.constFirst());
        return;
    }
    target.moveTo(points.constFirst());
    for (int i = 1; i < points.size(); ++i)
        target.lineTo(points.at(i));
}

void OfdGraphicsAnnotPointList::AddVertexMark(QPainterPath &target, const QPointF &point)
{
    // The 5 by 5 circle has the point as its top-left corner, not its centre.
    target.addEllipse(QRectF(point, QSizeF(5, 5)));
}

double OfdGraphicsAnnotPointList::DistanceToSegments(const QPointF &itemPos, bool closing) const
{
    double best = 1e10;
    for (const AnnotStrokePtr &stroke : strokes) {
        const QList<QPointF> &points = stroke->points;
        // Strokes with fewer than two points have no segment and are skipped.
        if (points.size() < 2)
            continue;
        for (int j = 1; j < points.size(); ++j)
            best = std::min(best, DistanceToSegment(itemPos, points.at(j - 1), points.at(j)));
        // For closed shapes the segment from the last point back to the first is measured too.
        if (closing)
            best = std::min(best, DistanceToSegment(itemPos, points.constLast(), points.constFirst()));
    }
    return best;
}

#ifndef OFDGRAPHICSANNOTPOINTLIST_H
#define OFDGRAPHICSANNOTPOINTLIST_H

#include "annot/OfdGraphicsAnnotStrokes.h"

// The annotations drawn vertex by vertex (polyline, polygon, cloud): every click adds a
// vertex, a rubber-band point follows the pointer and a double-click ends the drawing.
// They hold at most one stroke.
class OfdGraphicsAnnotPointList : public OfdGraphicsAnnotStrokes
{
public:
    void ClearPendingPoint() override;
    void UpdateDraw(bool pressed, const QPointF &scenePos) override;
    void FinishDraw(const QPointF &scenePos) override;
    bool IsFinished() const override { return closed; }

    QRectF boundingRect() const override;

protected:
    void RebuildPath() override;
    // The kind's path through the points, the rubber-band point included.
    virtual void BuildPath(QPainterPath &target, const QList<QPointF> &points) const;
    // The small circle that stands for a single vertex.
    static void AddVertexMark(QPainterPath &target, const QPointF &point);
    // The distance to the segments between the placed points of strokes with two or more.
    double DistanceToSegments(const QPointF &itemPos, bool closing) const;
};

#endif // OFDGRAPHICSANNOTPOINTLIST_H

#ifndef OFDGRAPHICSANNOTCLOUD_H
#define OFDGRAPHICSANNOTCLOUD_H

#include "annot/OfdGraphicsAnnotPointList.h"

// The "Cloud" annotation: every edge of the closed outline through the vertices is a chain
// of scallops bulging away from the centre of the vertices.
class OfdGraphicsAnnotCloud : public OfdGraphicsAnnotPointList
{
public:
    // Length of a full scallop in scene pixels.
    static constexpr double ScallopStep = 30;

    int GetAnnotKind() const override { return AnnotKindCloud; }
    QString GetType() const override { return QStringLiteral("Path"); }
    QString GetSubtype() const override { return QStringLiteral("Cloud"); }
    XmlNodePtr CreateAnnotNode() const override;
    // A drag before any vertex is placed draws a closed cloud round the dragged rectangle;
    // clicks place vertices as for a polygon.
    void FinishDraw(const QPointF &scenePos) override;
    // 0 inside a scallop; else the distance to the nearest vertex, control point or scallop end.
    double DistanceTo(const QPointF &scenePos) const override;

    // The outline as a start point followed by one triple (control, control, end) per
    // scallop, from the first vertex round to it again; the step is a full scallop's length
    // in the unit of the points.
    static void BuildOutlinePoints(QList<QPointF> &out, const QList<QPointF> &points, double step);

protected:
    void BuildPath(QPainterPath &target, const QList<QPointF> &points) const override;
    QString StrokePathText(const QList<QPointF> &relative) const override;
};

#endif // OFDGRAPHICSANNOTCLOUD_H

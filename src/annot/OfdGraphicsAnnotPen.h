#ifndef OFDGRAPHICSANNOTPEN_H
#define OFDGRAPHICSANNOTPEN_H

#include "annot/OfdGraphicsAnnotStrokes.h"

// The free-hand "Tablet" annotation: one press-drag-release records one stroke, painted
// smoothed by reading the recorded points in threes as Bezier control points.
class OfdGraphicsAnnotPen : public OfdGraphicsAnnotStrokes
{
public:
    int GetAnnotKind() const override { return AnnotKindPen; }
    QString GetType() const override { return QStringLiteral("Stamp"); }
    QString GetSubtype() const override { return QStringLiteral("Tablet"); }
    XmlNodePtr CreateAnnotNode() const override;
    // Measured along the recorded points, not the smoothed curve.
    double DistanceTo(const QPointF &scenePos) const override;
    void UpdateDraw(bool pressed, const QPointF &scenePos) override;
    void FinishDraw(const QPointF &scenePos) override;

    QRectF boundingRect() const override;

protected:
    void RebuildPath() override;
    // The stroke as it is painted: its points in threes as cubic Bezier segments.
    QString StrokePathText(const QList<QPointF> &relative) const override;
};

#endif // OFDGRAPHICSANNOTPEN_H

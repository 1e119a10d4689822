#ifndef OFDGRAPHICSANNOTPOLYGON_H
#define OFDGRAPHICSANNOTPOLYGON_H

#include "annot/OfdGraphicsAnnotPointList.h"

// The "Polygon" annotation: the vertices joined and closed back to the first, outline only.
class OfdGraphicsAnnotPolygon : public OfdGraphicsAnnotPointList
{
public:
    int GetAnnotKind() const override { return AnnotKindPolygon; }
    QString GetType() const override { return QStringLiteral("Path"); }
    QString GetSubtype() const override { return QStringLiteral("Polygon"); }
    XmlNodePtr CreateAnnotNode() const override;
    // 0 inside the outline.
    double DistanceTo(const QPointF &scenePos) const override;

protected:
    void BuildPath(QPainterPath &target, const QList<QPointF> &points) const override;
    QString StrokePathText(const QList<QPointF> &relative) const override;
};

#endif // OFDGRAPHICSANNOTPOLYGON_H

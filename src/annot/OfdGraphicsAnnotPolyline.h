/*
 * Declares the open polyline kind, written as a "Path" of subtype "Polyline" and drawn with the
 * point list's path unchanged.
 */
#ifndef OFDGRAPHICSANNOTPOLYLINE_H
#define OFDGRAPHICSANNOTPOLYLINE_H

#include "annot/OfdGraphicsAnnotPointList.h"

// The "Polyline" annotation: open segments through the vertices.
class OfdGraphicsAnnotPolyline : public OfdGraphicsAnnotPointList
{
public:
    int GetAnnotKind() const override { return AnnotKindPolyline; }
    QString GetType() const override { return QStringLiteral("Path"); }
    QString GetSubtype() const override { return QStringLiteral("Polyline"); }
    XmlNodePtr CreateAnnotNode() const override;
    // There is no inside test; only the distance to the segments counts.
    double DistanceTo(const QPointF &scenePos) const override;
};

#endif // OFDGRAPHICSANNOTPOLYLINE_H

#ifndef OFDGRAPHICSANNOTLINE_H
#define OFDGRAPHICSANNOTLINE_H

#include "annot/OfdGraphicsAnnot.h"

// The "Line" annotation between its start and end point.
class OfdGraphicsAnnotLine : public OfdGraphicsAnnot
{
public:
    int GetAnnotKind() const override { return AnnotKindLine; }
    QString GetType() const override { return QStringLiteral("Path"); }
    QString GetSubtype() const override { return QStringLiteral("Line"); }
    XmlNodePtr CreateAnnotNode() const override;
    double DistanceTo(const QPointF &scenePos) const override;
    bool IsResizable() const override { return true; }
    // A click draws no shape: the item would be invisible yet saved.
    bool IsEmpty() const override { return IsClickOnly(); }
    void SetGeometryFromRect(const QRectF &itemRect) override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};

#endif // OFDGRAPHICSANNOTLINE_H

#ifndef OFDGRAPHICSANNOTRECT_H
#define OFDGRAPHICSANNOTRECT_H

#include "annot/OfdGraphicsAnnot.h"

// The "Rectangle" annotation between its start and end point.
class OfdGraphicsAnnotRect : public OfdGraphicsAnnot
{
public:
    int GetAnnotKind() const override { return AnnotKindRect; }
    QString GetType() const override { return QStringLiteral("Path"); }
    QString GetSubtype() const override { return QStringLiteral("Rectangle"); }
    XmlNodePtr CreateAnnotNode() const override;
    double DistanceTo(const QPointF &scenePos) const override;
    bool IsResizable() const override { return true; }
    // A click draws no shape: the item would be invisible yet saved.
    bool IsEmpty() const override { return IsClickOnly(); }
    void SetGeometryFromRect(const QRectF &itemRect) override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};

#endif // OFDGRAPHICSANNOTRECT_H

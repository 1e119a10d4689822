#ifndef OFDGRAPHICSANNOTARROW_H
#define OFDGRAPHICSANNOTARROW_H

#include "annot/OfdGraphicsAnnot.h"

// The "Arrow" annotation: a shaft from the start to the end point with two barbs at the end.
class OfdGraphicsAnnotArrow : public OfdGraphicsAnnot
{
public:
    int GetAnnotKind() const override { return AnnotKindArrow; }
    QString GetType() const override { return QStringLiteral("Path"); }
    QString GetSubtype() const override { return QStringLiteral("Arrow"); }
    XmlNodePtr CreateAnnotNode() const override;
    double DistanceTo(const QPointF &scenePos) const override;
    bool IsResizable() const override { return true; }
    // A click draws no shape: the item would be invisible yet saved.
    bool IsEmpty() const override { return IsClickOnly(); }
    void SetGeometryFromRect(const QRectF &itemRect) override;
    void BeginDraw(const QPointF &scenePos) override;
    void UpdateDraw(bool pressed, const QPointF &scenePos) override;

    // Recomputes both barbs from the start and end point.
    void UpdateHead();
    QPointF HeadPoint1() const { return head1; }
    QPointF HeadPoint2() const { return head2; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void RefreshHead();

    QPointF head1;
    QPointF head2;
};

#endif // OFDGRAPHICSANNOTARROW_H

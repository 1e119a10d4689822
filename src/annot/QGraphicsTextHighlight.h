/*
 * Declares the highlight markup item, whose kind is always AnnotKindHighlight. SetTextRect sets
 * rows, sourceRects and bounds together. markColor starts as opaque yellow and is used both for
 * painting and for the saved node.
 */
#ifndef QGRAPHICSTEXTHIGHLIGHT_H
#define QGRAPHICSTEXTHIGHLIGHT_H

#include "annot/OfdGraphicsAnnot.h"

// A translucent colour laid over runs of page text, one rectangle per text row.
class QGraphicsTextHighlight : public OfdGraphicsAnnot
{
public:
    int GetAnnotKind() const override { return AnnotKindHighlight; }
    QString GetType() const override;
    QString GetSubtype() const override;
    XmlNodePtr CreateAnnotNode() const override;
    double DistanceTo(const QPointF &scenePos) const override;
    void SetTextRect(const QList<QRectF> &rects) override;
    void SetColor(const QColor &c) override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    const QList<QRectF> &GetRows() const { return rows; }
    QColor GetMarkColor() const { return markColor; }

private:
    QColor markColor = QColor(255, 255, 0, 255);
    QList<QRectF> rows;
    // The accepted, normalised input rectangles as they were before merging into rows.
    QList<QRectF> sourceRects;
    QRectF bounds;
};

#endif // QGRAPHICSTEXTHIGHLIGHT_H

#ifndef QGRAPHICSANNOTTEXTLINE_H
#define QGRAPHICSANNOTTEXTLINE_H

#include "annot/OfdGraphicsAnnot.h"

// A line along runs of page text: squiggly (11), underline (12) or strike-out (13).
class QGraphicsAnnotTextLine : public OfdGraphicsAnnot
{
public:
    explicit QGraphicsAnnotTextLine(int kind);

    int GetAnnotKind() const override { return lineKind; }
    QString GetType() const override;
    QString GetSubtype() const override;
    XmlNodePtr CreateAnnotNode() const override;
    double DistanceTo(const QPointF &scenePos) const override;
    void SetTextRect(const QList<QRectF> &rects) override;
    void SetColor(const QColor &c) override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Two points per row: the start and end of its line.
    void BuildRowLines(QList<QPointF> &out) const;
    // The zigzag of amplitude 2 and period 10 along a to b.
    static QList<QPointF> BuildWavePoints(const QPointF &a, const QPointF &b);
    static void DrawWave(QPainter *painter, const QPointF &a, const QPointF &b);

    const QList<QRectF> &GetRows() const { return rows; }

private:
    int lineKind = 0;
    double underlineOffset = 2.0;
    double squiggleOffset = 3.5;
    QRectF bounds;
    QList<QRectF> rows;
    QList<QRectF> charRects;
};

#endif // QGRAPHICSANNOTTEXTLINE_H

#ifndef ANNOTCOLORSELECTOR_H
#define ANNOTCOLORSELECTOR_H

#include <QColor>
#include <QGraphicsObject>
#include <QPointF>
#include <QRectF>

// One colour swatch of a palette popup: the colour inside a light frame that darkens
// under the pointer; a press announces the swatch.
class AnnotColorSelector : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit AnnotColorSelector(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void SetOffset(double x, double y);
    void SetSize(double width, double height);
    void SetColor(const QColor &color) { _color = color; }
    QColor GetColor() const { return _color; }
    bool IsHovered() const { return _hovered; }

signals:
    void SignalMouseDown(AnnotColorSelector *sender);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QPointF _offset;
    QRectF _rect = QRectF(0, 0, 50, 50);
    bool _hovered = false;
    QColor _color;
};

#endif // ANNOTCOLORSELECTOR_H

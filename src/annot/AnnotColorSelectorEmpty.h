#ifndef ANNOTCOLORSELECTOREMPTY_H
#define ANNOTCOLORSELECTOREMPTY_H

#include <QGraphicsObject>

// An invisible anchor at the origin of a swatch scene, so that the margin before the first
// swatch stays inside the scene's area.
class AnnotColorSelectorEmpty : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit AnnotColorSelectorEmpty(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};

#endif // ANNOTCOLORSELECTOREMPTY_H

#ifndef EDITGRAPHICSNEWCHAR_H
#define EDITGRAPHICSNEWCHAR_H

#include <QGraphicsObject>

class EditNewCharLayer;

// Paints the new characters of an edit page that is not edited block by block; its bounds
// are their union, kept by its layer.
class EditGraphicsNewChar : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit EditGraphicsNewChar(QGraphicsItem *parent = nullptr);

    void SetLayer(EditNewCharLayer *layer);
    void PrepareGeometryChange();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    EditNewCharLayer *layer = nullptr;
};

#endif // EDITGRAPHICSNEWCHAR_H

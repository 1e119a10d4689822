#ifndef EDITGRAPHICSSELECTOR_H
#define EDITGRAPHICSSELECTOR_H

#include <QGraphicsObject>
#include <QRectF>

// The rubber band shown while the user drags out a selection area on an edited page.
class EditGraphicsSelector : public QGraphicsObject
{
    Q_OBJECT
public:
    EditGraphicsSelector();

    void SetRect(const QRectF &value);
    QRectF boundingRect() const override;
    // A dark red pen one scene unit wide: it grows with the zoom.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QRectF rect;
};

#endif // EDITGRAPHICSSELECTOR_H

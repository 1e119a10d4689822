#ifndef OFDGRAPHICSCOVER_H
#define OFDGRAPHICSCOVER_H

#include <QGraphicsObject>

// A plain opaque rectangle the size of a page, reaching 2 pixels beyond it on the right
// and at the bottom. The size is set before the item is shown: no geometry change is
// announced.
class OfdGraphicsCover : public QGraphicsObject
{
    Q_OBJECT

public:
    OfdGraphicsCover();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void SetWidth(double width) { _width = width; }
    void SetHeight(double height) { _height = height; }

private:
    double _width = 1000.0;
    double _height = 2000.0;
};

#endif // OFDGRAPHICSCOVER_H

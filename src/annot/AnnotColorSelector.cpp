/*
 * Draws one square swatch: the colour filled 2 units inside the edge and a 1-unit frame that turns
 * black while the pointer is over it. Its area is _rect (at the origin, 50×50 until SetSize)
 * shifted by _offset; both setters call prepareGeometryChange before boundingRect's result
 * changes. A press is reported through SignalMouseDown with the swatch itself, and the receiver
 * reads the colour through GetColor.
 */
#include "annot/AnnotColorSelector.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

AnnotColorSelector::AnnotColorSelector(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

QRectF AnnotColorSelector::boundingRect() const
{
    return QRectF(_offset.x(), _offset.y(), _rect.width(), _rect.height());
}

void AnnotColorSelector::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->translate(_offset);
    painter->fillRect(QRect(int(_rect.x() + 2), int(_rect.y() + 2), int(_rect.width() - 4), int(_rect.height() - 4)),
                      _color);
    QPen pen(_hovered ? QColor(Qt::black) : QColor(245, 245, 245));
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRect(int(_rect.x() + 1), int(_rect.y() + 1), int(_rect.width() - 2), int(_rect.height() - 2)));
    painter->restore();
}

void AnnotColorSelector::SetOffset(double x, double y)
{
    prepareGeometryChange();
    _offset = QPointF(x, y);
}

void AnnotColorSelector::SetSize(double width, double height)
{
    prepareGeometryChange();
    _rect = QRectF(0, 0, width, height);
}

void AnnotColorSelector::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    _hovered = true;
    update();
}

void AnnotColorSelector::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    _hovered = false;
    update();
}

void AnnotColorSelector::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Accepting the press keeps it from reaching items underneath.
    event->accept();
    emit SignalMouseDown(this);
}

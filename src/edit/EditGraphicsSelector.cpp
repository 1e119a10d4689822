/*
 * Draws the rubber band of a drag selection: SetRect stores the rectangle, and both the item's
 * bounds and the outline it paints are that rectangle.
 */
#include "edit/EditGraphicsSelector.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

EditGraphicsSelector::EditGraphicsSelector() : QGraphicsObject(nullptr), rect(0, 0, 0, 0)
{
}

void EditGraphicsSelector::SetRect(const QRectF &value)
{
    // The scene must learn of the old bounds before rect changes, because boundingRect returns
    // rect itself.
    prepareGeometryChange();
    rect = value;
}

QRectF EditGraphicsSelector::boundingRect() const
{
    return rect;
}

void EditGraphicsSelector::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(QPen(QBrush(Qt::darkRed, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(rect);
}

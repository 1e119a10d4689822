/*
 * A thin scene item whose bounds and drawing come entirely from its layer; without a layer it is
 * empty and draws nothing.
 */
#include "edit/EditGraphicsNewChar.h"

#include "edit/EditNewCharLayer.h"

EditGraphicsNewChar::EditGraphicsNewChar(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
}

void EditGraphicsNewChar::SetLayer(EditNewCharLayer *newLayer)
{
    layer = newLayer;
}

void EditGraphicsNewChar::PrepareGeometryChange()
{
    // Wraps the protected call for code outside the item.
    prepareGeometryChange();
}

QRectF EditGraphicsNewChar::boundingRect() const
{
    return layer ? layer->GetRect() : QRectF();
}

void EditGraphicsNewChar::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (layer)
        layer->DrawChars(painter);
}

/*
 * Draws nothing within a fixed 1×1 rectangle at the item's origin, which still counts toward scene
 * bounds.
 */
#include "annot/AnnotColorSelectorEmpty.h"

AnnotColorSelectorEmpty::AnnotColorSelectorEmpty(QGraphicsItem *parent) : QGraphicsObject(parent) {}

QRectF AnnotColorSelectorEmpty::boundingRect() const
{
    return QRectF(0, 0, 1, 1);
}

void AnnotColorSelectorEmpty::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) {}

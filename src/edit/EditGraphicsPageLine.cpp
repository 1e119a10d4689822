/*
 * An invisible item holding a shared line index; SetRect announces the change first so the scene's
 * record of its bounds stays correct.
 */
#include "edit/EditGraphicsPageLine.h"

#include "itemedit/EditPageLines.h"

EditGraphicsPageLine::EditGraphicsPageLine() : QGraphicsObject(nullptr), rect(0, 0, 0, 0)
{
}

void EditGraphicsPageLine::SetRect(const QRectF &value)
{
    prepareGeometryChange();
    rect = value;
}

QRectF EditGraphicsPageLine::boundingRect() const
{
    return rect;
}

void EditGraphicsPageLine::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
}

/*
 * Derives the drag's rectangle and the x of its upper and lower ends from the press and current
 * points.
 */
#include "edit/EditDragRange.h"

#include "core/OfdCommon.h"

QRectF EditDragRange::GetRect() const
{
    return RectFromCorners(start.x(), start.y(), end.x(), end.y());
}

double EditDragRange::GetTopX() const
{
    return start.y() < end.y() ? start.x() : end.x();
}

double EditDragRange::GetBottomX() const
{
    return start.y() >= end.y() ? start.x() : end.x();
}

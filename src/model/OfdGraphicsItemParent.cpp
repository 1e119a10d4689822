/*
 * Default frame answers: enclosed items are always paintable, and the frame is never an
 * annotation's appearance.
 */
#include "OfdGraphicsItemParent.h"

OfdGraphicsItemParent::OfdGraphicsItemParent() = default;

OfdGraphicsItemParent::~OfdGraphicsItemParent() = default;

bool OfdGraphicsItemParent::IsVisible() const
{
    return true;
}

bool OfdGraphicsItemParent::IsAnnotation() const
{
    return false;
}

/*
 * Paints a flat light-grey rectangle over the item's whole bounds, whatever part is exposed.
 */
#include "OfdGraphicsCover.h"

#include <QPainter>

namespace {
// The page area's background colour.
const QColor coverColor(243, 243, 243);
}

OfdGraphicsCover::OfdGraphicsCover() = default;

QRectF OfdGraphicsCover::boundingRect() const
{
    // For example, 1000 by 2000 gives 1002 by 2002.
    return QRectF(0, 0, _width + 2, _height + 2);
}

void OfdGraphicsCover::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->fillRect(boundingRect(), coverColor);
}

/*
 * Base special colour whose Parse reads nothing and whose Paint draws nothing; subclasses supply
 * both.
 */
#include "model/OfdSpecialColor.h"

#include "core/XmlNode.h"
#include "model/OfdFileManageBase.h"

OfdSpecialColor::OfdSpecialColor() = default;

OfdSpecialColor::~OfdSpecialColor() = default;

void OfdSpecialColor::Parse(const QSharedPointer<XmlNode> &)
{
}

void OfdSpecialColor::Paint(QPainter &, const QRectF &, const QRectF &)
{
}

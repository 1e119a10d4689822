/*
 * Holds the CompositeObject element and the CompositeGraphicUnit node it refers to, and hands them
 * back through the getters; construction and destruction do nothing beyond the defaults.
 */
#include "OfdGraphicsItemParentCompositeObject.h"

#include "core/XmlNode.h"

OfdGraphicsItemParentCompositeObject::OfdGraphicsItemParentCompositeObject() = default;

OfdGraphicsItemParentCompositeObject::~OfdGraphicsItemParentCompositeObject() = default;

void OfdGraphicsItemParentCompositeObject::SetCompositeObject(const QSharedPointer<XmlNode> &compositeNode,
                                                              const QSharedPointer<XmlNode> &unit)
{
    node = compositeNode;
    unitNode = unit;
}

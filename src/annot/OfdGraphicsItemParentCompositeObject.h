#ifndef OFDGRAPHICSITEMPARENTCOMPOSITEOBJECT_H
#define OFDGRAPHICSITEMPARENTCOMPOSITEOBJECT_H

#include "annot/OfdGraphicsItemParent.h"

class XmlNode;

// The frame of a composite object: the CompositeObject element places the content
// of the CompositeGraphicUnit resource it refers to.
class OfdGraphicsItemParentCompositeObject : public OfdGraphicsItemParent
{
public:
    OfdGraphicsItemParentCompositeObject();
    ~OfdGraphicsItemParentCompositeObject() override;

    void SetCompositeObject(const QSharedPointer<XmlNode> &compositeNode, const QSharedPointer<XmlNode> &unit);
    QSharedPointer<XmlNode> GetNode() const { return node; }
    QSharedPointer<XmlNode> GetUnitNode() const { return unitNode; }

private:
    QSharedPointer<XmlNode> node;
    QSharedPointer<XmlNode> unitNode;
};

#endif // OFDGRAPHICSITEMPARENTCOMPOSITEOBJECT_H

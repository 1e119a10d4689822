#ifndef OFDCUSTOMTAGNODE_H
#define OFDCUSTOMTAGNODE_H

#include "core/XmlNode.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QWeakPointer>

class OfdCustomTagObjectRef;

// One element of a custom-tag file. The custom-tag panel reads and edits the public
// fields directly, together with the element they came from.
class OfdCustomTagNode
{
public:
    using ObjectRefList = QVector<QSharedPointer<OfdCustomTagObjectRef>>;

    // Set by the creator from the owning shared pointer before ParseXml, so children can link back.
    void SetSelf(const QSharedPointer<OfdCustomTagNode> &tagNode) { self = tagNode; }
    void SetParent(const QWeakPointer<OfdCustomTagNode> &tagNode) { parent = tagNode; }
    // Empty for the root node.
    QSharedPointer<OfdCustomTagNode> GetParent() const { return parent.toStrongRef(); }

    // Returns the number of child nodes.
    int ParseXml(const XmlNodePtr &element);
    void AddObjectRef(const XmlNodePtr &element);
    void AddObjectData(const XmlNodePtr &element);
    // Renames the element as well, so that saving writes the new name.
    void Rename(const QString &newName);
    // Appends the references of this node, then of its descendants, in pre-order.
    void CollectObjectRefs(ObjectRefList &out) const;

    QString Name;
    XmlNodePtr Node;
    ObjectRefList ObjectRefs;
    QVector<QSharedPointer<QString>> ObjectData;
    QVector<QSharedPointer<OfdCustomTagNode>> Children;

private:
    QWeakPointer<OfdCustomTagNode> self;
    QWeakPointer<OfdCustomTagNode> parent;
};

#endif // OFDCUSTOMTAGNODE_H

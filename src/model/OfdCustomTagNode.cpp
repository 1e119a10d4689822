/*
 * Builds a tree of custom-tag nodes from a parsed element. Each ObjectRef child becomes a
 * page-object reference on the node, and each ObjectData child's text is kept as a string. Any
 * other child becomes a nested node, parsed recursively, with a weak link back to its parent.
 * Rename keeps the node and its source element in step, and CollectObjectRefs gathers the
 * references of the whole tree.
 */
#include "OfdCustomTagNode.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdCustomTagObjectRef.h"

namespace {
const QString ObjectRefName = QStringLiteral("ObjectRef");
const QString ObjectDataName = QStringLiteral("ObjectData");
} // namespace

int OfdCustomTagNode::ParseXml(const XmlNodePtr &element)
{
    // A null element leaves the node unchanged and reports the children it already has.
    if (!element)
        return Children.size();
    Name = element->GetName();
    Node = element;
    // The parser limits the nesting depth, so the recursion is bounded.
    for (const XmlNodePtr &child : element->GetChildren()) {
        if (child->GetName() == ObjectRefName) {
            AddObjectRef(child);
        } else if (child->GetName() == ObjectDataName) {
            AddObjectData(child);
        } else {
            const auto childNode = QSharedPointer<OfdCustomTagNode>::create();
            // The child's self link must be set before its ParseXml, because that call hands self
            // to each grandchild as its parent.
            childNode->SetSelf(childNode);
            childNode->SetParent(self);
            Children.append(childNode);
            childNode->ParseXml(child);
        }
    }
    return Children.size();
}

void OfdCustomTagNode::AddObjectRef(const XmlNodePtr &element)
{
    const auto reference = QSharedPointer<OfdCustomTagObjectRef>::create();
    reference->PageRef = element->GetAttribute(OfdXmlVocabulary::PageRef);
    reference->ObjectId = element->GetText();
    ObjectRefs.append(reference);
}

void OfdCustomTagNode::AddObjectData(const XmlNodePtr &element)
{
    ObjectData.append(QSharedPointer<QString>::create(element->GetText()));
}

void OfdCustomTagNode::Rename(const QString &newName)
{
    Name = newName;
    if (Node)
        Node->SetName(newName);
}

void OfdCustomTagNode::CollectObjectRefs(ObjectRefList &out) const
{
    out += ObjectRefs;
    for (const auto &child : Children)
        child->CollectObjectRefs(out);
}

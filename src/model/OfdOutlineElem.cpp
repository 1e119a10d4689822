/*
 * Parses one OutlineElem recursively: its title, Expanded (true unless written otherwise) and an
 * optional action list, then one child entry per nested OutlineElem, each given the document, its
 * own shared pointer and this entry as parent.
 */
#include "OfdOutlineElem.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdFileManageBase.h"

namespace {

const QString OutlineElemName = QStringLiteral("OutlineElem");

} // namespace

void OfdOutlineElem::ParseXml(const XmlNodePtr &node)
{
    if (!node)
        return;
    Title = node->GetAttribute(OfdXmlVocabulary::Title);
    Expanded = node->GetAttributeBool(QStringLiteral("Expanded"), true);
    if (const XmlNodePtr actionsNode = node->GetChild(OfdXmlVocabulary::Actions)) {
        actions = QSharedPointer<OfdOutlineActionList>::create();
        ParseOutlineActions(actions, actionsNode);
    }
    // The tree parser bounds the nesting depth, so this recursion is bounded too.
    for (const XmlNodePtr &childNode : node->GetChildrenByName(OutlineElemName)) {
        const auto child = QSharedPointer<OfdOutlineElem>::create();
        children.append(child);
        child->SetSelf(child);
        child->SetFileManage(fileManage);
        // self must already be set by whoever created this entry; otherwise toStrongRef yields
        // null and the children get no parent.
        child->SetParent(self.toStrongRef());
        child->ParseXml(childNode);
    }
}

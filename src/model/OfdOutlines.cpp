/*
 * Reads the top-level OutlineElem children of Outlines into entries, giving each the document and
 * its self pointer before parsing so its subtree can link back to it.
 */
#include "OfdOutlines.h"

#include "model/OfdFileManageBase.h"
#include "model/OfdOutlineElem.h"

void OfdOutlines::ParseXml(const XmlNodePtr &node)
{
    if (!node)
        return;
    for (const XmlNodePtr &childNode : node->GetChildrenByName(QStringLiteral("OutlineElem"))) {
        const auto elem = QSharedPointer<OfdOutlineElem>::create();
        elem->SetFileManage(fileManage);
        elem->SetSelf(elem);
        elem->ParseXml(childNode);
        elems.append(elem);
    }
}

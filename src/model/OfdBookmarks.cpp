/*
 * Builds one item per Bookmark child in document order, giving each item the document's file
 * manager before it parses. Parsing appends to any items already held.
 */
#include "OfdBookmarks.h"

#include "model/OfdBookmarkItem.h"
#include "model/OfdFileManageBase.h"

void OfdBookmarks::ParseXml(const XmlNodePtr &node)
{
    if (!node)
        return;
    for (const XmlNodePtr &child : node->GetChildrenByName(QStringLiteral("Bookmark"))) {
        const auto item = QSharedPointer<OfdBookmarkItem>::create();
        item->SetFileManage(fileManage);
        item->ParseXml(child);
        items.append(item);
    }
}

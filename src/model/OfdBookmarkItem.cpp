#include "OfdBookmarkItem.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdBookmarkDest.h"
#include "model/OfdFileManageBase.h"

OfdBookmarkItem::OfdBookmarkItem()
    : destination(QSharedPointer<OfdBookmarkDest>::create())
{
}

void OfdBookmarkItem::ParseXml(const XmlNodePtr &node)
{
    destination = QSharedPointer<OfdBookmarkDest>::create();
    if (!node)
        return;
    name = node->GetAttribute(OfdXmlVocabulary::Name);
    destination->ParseXml(node->GetChild(OfdXmlVocabulary::Dest));
}

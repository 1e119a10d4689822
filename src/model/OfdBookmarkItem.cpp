/*
 * Holds one Bookmark's name and destination and keeps its source element, so that a rename is also
 * written into that element.
 */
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
    // A fresh destination is made first, so reparsing with a null node or a Bookmark without Dest
    // resets the destination to defaults rather than keeping the old one.
    destination = QSharedPointer<OfdBookmarkDest>::create();
    this->node = node;
    if (!node)
        return;
    name = node->GetAttribute(OfdXmlVocabulary::Name);
    destination->ParseXml(node->GetChild(OfdXmlVocabulary::Dest));
}

void OfdBookmarkItem::SetName(const QString &value)
{
    name = value;
    if (node)
        node->SetAttribute(OfdXmlVocabulary::Name, value);
}

/*
 * Reads a VideoObject's ResourceID from its element and finds its multimedia resource through the
 * document that owns the item, passing the item's page id along.
 */
#include "OfdPageItemVideo.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdTypeMultiMedia.h"

OfdPageItemVideo::OfdPageItemVideo() = default;

OfdPageItemVideo::~OfdPageItemVideo() = default;

void OfdPageItemVideo::ParseXml(const XmlNodePtr &element)
{
    if (!element)
        return;
    OfdPageItem::ParseXml(element);
    ResourceID = element->GetAttributeInt(OfdXmlVocabulary::ResourceID, 0);
}

QSharedPointer<OfdTypeMultiMedia> OfdPageItemVideo::GetMultiMedia() const
{
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    // An empty pointer when the item can no longer reach a document.
    return document ? document->GetMultiMedia(ResourceID, GetOwnerPageId()) : QSharedPointer<OfdTypeMultiMedia>();
}

/*
 * Builds the attachment list from an attachments part. Each entry gets this part as its owner, so
 * its location resolves relative to this part's path.
 */
#include "OfdXmlAttachments.h"

#include "model/OfdXmlAttachment.h"

namespace {
const QString AttachmentName = QStringLiteral("Attachment");
} // namespace

OfdXmlAttachments::OfdXmlAttachments() : attachments(QSharedPointer<OfdAttachmentList>::create())
{
}

OfdXmlAttachments::~OfdXmlAttachments() = default;

bool OfdXmlAttachments::PasrseXml(const QByteArray &bytes)
{
    if (!OfdXml::PasrseXml(bytes))
        return false;
    // Cleared only after the base parse succeeds, so a failed parse keeps the previous list.
    attachments->clear();
    for (const XmlNodePtr &element : ParsedRoot()->GetChildrenByName(AttachmentName)) {
        const auto attachment = QSharedPointer<OfdXmlAttachment>::create();
        // Must come before ParseXml, which reads owner to resolve FileLoc.
        attachment->SetOwner(this);
        attachment->ParseXml(element);
        attachments->append(attachment);
    }
    return true;
}

QSharedPointer<OfdXmlAttachment> OfdXmlAttachments::FindAttachment(const QSharedPointer<OfdAttachmentList> &list,
                                                                   int id)
{
    if (!list)
        return {};
    for (const auto &attachment : *list) {
        // Linear scan. An id of 0 also matches entries whose ID is absent or not a number.
        if (attachment->GetID() == id)
            return attachment;
    }
    return {};
}

#ifndef OFDXMLATTACHMENTS_H
#define OFDXMLATTACHMENTS_H

#include "model/OfdFileManageBase.h"
#include "model/OfdXml.h"

#include <QSharedPointer>

// The attachments part: one entry per "Attachment" element, in document order.
class OfdXmlAttachments : public OfdXml
{
public:
    OfdXmlAttachments();
    ~OfdXmlAttachments() override;

    // On failure the list stays as it was.
    bool PasrseXml(const QByteArray &bytes) override;
    // Never null.
    QSharedPointer<OfdAttachmentList> GetAttachments() const { return attachments; }
    // The first attachment of the list with that ID; IDs need not be unique.
    static QSharedPointer<OfdXmlAttachment> FindAttachment(const QSharedPointer<OfdAttachmentList> &list, int id);

private:
    QSharedPointer<OfdAttachmentList> attachments;
};

#endif // OFDXMLATTACHMENTS_H

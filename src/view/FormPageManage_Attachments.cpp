/*
 * Opens a document attachment by its numeric id. It finds the attachment through the document's
 * file manager, reads the bytes at its stored location and hands them to AttachmentOpener. It logs
 * and returns if the attachment is missing, has no location or reads as empty.
 */
#include "view/FormPageManage.h"

#include "model/OfdFileManage.h"
#include "model/OfdXmlAttachment.h"
#include "view/AttachmentOpener.h"
#include "view/ViewLog.h"

#include <QDebug>

void FormPageManage::OpenAttachmentDest(int attachId, bool)
{
    // The id is looked up as its decimal text; with no file manager the lookup is skipped and
    // treated as a missing attachment.
    const QSharedPointer<OfdXmlAttachment> attachment =
        _ofdFileManage ? _ofdFileManage->GetAttachment(QString::number(attachId)) : nullptr;
    if (!attachment || attachment->GetFileLoc().isEmpty()) {
        qCWarning(lcView) << "[FormPageManage::OpenAttachmentDest] no attachment" << attachId;
        return;
    }
    const QByteArray bytes = _ofdFileManage->ReadFile(attachment->GetFileLoc());
    if (bytes.isEmpty()) {
        qCWarning(lcView) << "[FormPageManage::OpenAttachmentDest] cannot read" << attachment->GetFileLoc();
        return;
    }
    AttachmentOpener::Open(this, this, attachment->GetFileLoc(), bytes);
}

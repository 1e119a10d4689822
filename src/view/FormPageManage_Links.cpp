#include "view/FormPageManage.h"

#include "core/LinkUrlPolicy.h"
#include "core/OfdCommon.h"
#include "core/OfdNotifier.h"
#include "model/OfdActionReact_URI.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAttachment.h"
#include "view/AnnotLinkAsker.h"
#include "view/ViewLog.h"

#include <QDebug>

QSharedPointer<AnnotLinkParam> FormPageManage::AskAnnotLinkParam()
{
    AnnotLinkAsker::AttachmentList attachments;
    const QSharedPointer<OfdAttachmentList> list = _ofdFileManage ? _ofdFileManage->GetAttachments() : nullptr;
    for (const QSharedPointer<OfdXmlAttachment> &attachment : list ? *list : OfdAttachmentList()) {
        if (attachment)
            attachments.append({attachment->GetFileLoc(), attachment->GetID()});
    }
    return AnnotLinkAsker::Ask(window(), GetPageCount(), attachments);
}

// Pages and addresses ask here; an attachment asks in the attachment opener, as the
// attachment panel does.
void FormPageManage::FollowAnnotLink(const AnnotLinkParam &link)
{
    switch (link.type) {
    case AnnotLink_Page:
        if (link.pageIndex < 0 || link.pageIndex >= GetPageCount()) {
            qCWarning(lcView) << "[FormPageManage::FollowAnnotLink] page out of range:" << link.pageIndex;
            OfdNotifier::Instance()->Warning(window(), QStringLiteral("链接"), QStringLiteral("链接指向的页面不在本文档中。"));
            return;
        }
        if (OfdNotifier::Instance()->Question(window(), QStringLiteral("链接"),
                                              QStringLiteral("链接将跳转到第 %1 页，是否跳转？").arg(link.pageIndex + 1))
            == QMessageBox::Yes)
            ScrollToPage(link.pageIndex, 0, 0);
        return;
    case AnnotLink_Attachment:
        if (!_ofdFileManage || !_ofdFileManage->GetAttachment(QString::number(link.attachId))) {
            qCWarning(lcView) << "[FormPageManage::FollowAnnotLink] no attachment:" << link.attachId;
            OfdNotifier::Instance()->Warning(window(), QStringLiteral("链接"), QStringLiteral("链接指向的附件不在本文档中。"));
            return;
        }
        OpenAttachmentDest(link.attachId, true);
        return;
    case AnnotLink_Uri: {
        if (!LinkUrlPolicy::IsAllowed(link.text)) {
            qCWarning(lcView) << "[FormPageManage::FollowAnnotLink] address refused:" << UrlForLog(link.text);
            OfdNotifier::Instance()->Warning(window(), QStringLiteral("链接"),
                                             QStringLiteral("只能打开 http、https 和 mailto 链接。"));
            return;
        }
        OfdActionReact_URI uri;
        uri.URI = link.text;
        uri.Execute(nullptr, this);
        return;
    }
    }
}

/*
 * Builds the attachment choices for a link-editing dialog and follows a chosen annotation link.
 * FollowAnnotLink sends each link type to a helper that first checks the target: a page index
 * within the view, an attachment the document lists, or an address LinkUrlPolicy allows. A failed
 * check is logged and shown as a warning; only a passing one navigates or opens.
 */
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

namespace {

void Refuse(QWidget *parent, const QString &text)
{
    OfdNotifier::Instance()->Warning(parent, QStringLiteral("链接"), text);
}

void FollowPage(FormPageManage &view, int pageIndex)
{
    // pageIndex is zero-based; the question shows it one-based, and the view scrolls only on Yes.
    if (pageIndex < 0 || pageIndex >= view.GetPageCount()) {
        qCWarning(lcView) << "[FormPageManage::FollowAnnotLink] page out of range:" << pageIndex;
        Refuse(view.window(), QStringLiteral("链接指向的页面不在本文档中。"));
        return;
    }
    const QString question = QStringLiteral("链接将跳转到第 %1 页，是否跳转？").arg(pageIndex + 1);
    if (OfdNotifier::Instance()->Question(view.window(), QStringLiteral("链接"), question) == QMessageBox::Yes)
        view.ScrollToPage(pageIndex, 0, 0);
}

// The attachment opener asks, as the attachment panel does.
void FollowAttachment(FormPageManage &view, const QSharedPointer<OfdFileManage> &document, int attachId)
{
    // Attachments are looked up by the decimal string of the numeric id.
    if (!document || !document->GetAttachment(QString::number(attachId))) {
        qCWarning(lcView) << "[FormPageManage::FollowAnnotLink] no attachment:" << attachId;
        Refuse(view.window(), QStringLiteral("链接指向的附件不在本文档中。"));
        return;
    }
    view.OpenAttachmentDest(attachId, true);
}

// The URI action asks and opens.
void FollowAddress(FormPageManage &view, const QString &address)
{
    if (!LinkUrlPolicy::IsAllowed(address)) {
        qCWarning(lcView) << "[FormPageManage::FollowAnnotLink] address refused:" << UrlForLog(address);
        Refuse(view.window(), QStringLiteral("只能打开 http、https 和 mailto 链接。"));
        return;
    }
    OfdActionReact_URI uri;
    uri.URI = address;
    uri.Execute(nullptr, &view);
}

} // namespace

QSharedPointer<AnnotLinkParam> FormPageManage::AskAnnotLinkParam()
{
    AnnotLinkAsker::AttachmentList attachments;
    // A missing document or attachment list leaves the dialog with no attachments; null entries
    // are skipped.
    const QSharedPointer<OfdAttachmentList> list = _ofdFileManage ? _ofdFileManage->GetAttachments() : nullptr;
    for (const QSharedPointer<OfdXmlAttachment> &attachment : list ? *list : OfdAttachmentList()) {
        if (attachment)
            attachments.append({attachment->GetFileLoc(), attachment->GetID()});
    }
    return AnnotLinkAsker::Ask(window(), GetPageCount(), attachments);
}

void FormPageManage::FollowAnnotLink(const AnnotLinkParam &link)
{
    // A type without a case here does nothing.
    switch (link.type) {
    case AnnotLink_Page:
        FollowPage(*this, link.pageIndex);
        return;
    case AnnotLink_Attachment:
        FollowAttachment(*this, _ofdFileManage, link.attachId);
        return;
    case AnnotLink_Uri:
        FollowAddress(*this, link.text);
        return;
    }
}

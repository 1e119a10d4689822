/*
 * Keeps the URI text of a URI action and, when run, opens it only if LinkUrlPolicy allows the
 * parsed URL and the user answers Yes to a confirmation question.
 */
#include "OfdActionReact_URI.h"

#include "core/DesktopOpener.h"
#include "core/LinkUrlPolicy.h"
#include "core/OfdCommon.h"
#include "core/OfdNotifier.h"
#include "core/XmlNode.h"
#include "model/ModelLog.h"

#include <QDebug>
#include <QUrl>

void OfdActionReact_URI::ParseXml(const QSharedPointer<XmlNode> &node)
{
    if (node)
        URI = node->GetAttribute(QStringLiteral("URI"));
}

void OfdActionReact_URI::Execute(const QSharedPointer<OfdActionTrigger> &, OfdActionCallback *)
{
    // Tolerant parsing accepts loosely written links. A refused link is logged through UrlForLog
    // and nothing is shown to the user.
    const QUrl url(URI, QUrl::TolerantMode);
    if (!LinkUrlPolicy::IsAllowed(url)) {
        qCWarning(lcModel) << "[OfdActionReact_URI::Execute] link refused:" << UrlForLog(URI);
        return;
    }
    const QString question = QStringLiteral("文档中的链接将打开以下地址：\n%1\n是否打开？")
                                 .arg(url.toDisplayString());
    // Any answer other than Yes cancels the open.
    if (OfdNotifier::Instance()->Question(nullptr, QStringLiteral("打开链接"), question) != QMessageBox::Yes)
        return;
    DesktopOpener::Open(url);
}

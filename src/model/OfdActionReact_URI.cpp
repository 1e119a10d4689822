#include "OfdActionReact_URI.h"

#include "core/OfdCommon.h"
#include "core/OfdNotifier.h"
#include "core/XmlNode.h"
#include "model/ModelLog.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

namespace {

bool IsAllowedScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
           || scheme == QLatin1String("mailto");
}

} // namespace

void OfdActionReact_URI::ParseXml(const QSharedPointer<XmlNode> &node)
{
    if (node)
        URI = node->GetAttribute(QStringLiteral("URI"));
}

void OfdActionReact_URI::Execute(const QSharedPointer<OfdActionTrigger> &, OfdActionCallback *)
{
    const QUrl url(URI, QUrl::TolerantMode);
    if (!url.isValid() || !IsAllowedScheme(url.scheme().toLower())) {
        qCWarning(lcModel) << "[OfdActionReact_URI::Execute] link refused:" << UrlForLog(URI);
        return;
    }
    const QString question = QStringLiteral("文档中的链接将打开以下地址：\n%1\n是否打开？")
                                 .arg(url.toDisplayString());
    if (OfdNotifier::Instance()->Question(nullptr, QStringLiteral("打开链接"), question) != QMessageBox::Yes)
        return;
    QDesktopServices::openUrl(url);
}

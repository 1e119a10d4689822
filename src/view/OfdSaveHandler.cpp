/*
 * Holds the one installed document writer in a function-local static and forwards each Save to it,
 * failing with a message for the user while none is installed.
 */
#include "view/OfdSaveHandler.h"

#include "view/ViewLog.h"

#include <QDebug>

namespace {
OfdSaveHandler::Handler &Installed()
{
    static OfdSaveHandler::Handler handler;
    return handler;
}
} // namespace

void OfdSaveHandler::Install(const Handler &handler)
{
    Installed() = handler;
}

bool OfdSaveHandler::Save(FormPageManage &view, const QString &target, Report &report)
{
    if (!Installed()) {
        qCWarning(lcView) << "[OfdSaveHandler::Save] no document writer installed";
        report.error = QStringLiteral("程序未安装文档写入功能。");
        return false;
    }
    return Installed()(view, target, report);
}

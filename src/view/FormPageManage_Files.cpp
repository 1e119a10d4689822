#include "view/FormPageManage.h"

#include "core/OfdCommon.h"
#include "view/FormOfdPage.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QFile>
#include <QThread>

namespace {
const int RenameRetries = 8;

// Before retry n (1-based): 100 ms, then 50 ms more each time.
int RetryPauseMs(int retry)
{
    return 100 + 50 * (retry - 1);
}

QString PageSeparator(int pageNumber)
{
    return QStringLiteral("\r\n------------第 %1 页---------------\r\n").arg(pageNumber);
}
} // namespace

// Scenes built only to read their text go once it is read, as the view unloads pages.
void FormPageManage::ReleaseUnshownScenes()
{
    for (FormOfdPage *page : BuiltPages()) {
        if (page)
            page->ReleaseUnshownScene();
    }
}

int FormPageManage::WriteDocumentText(const QString &path)
{
    QString text;
    int pageNumber = 0;
    for (const PageSlot &slot : qAsConst(_pageSlots)) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        if (slot.page)
            text += slot.page->GetPageText();
        text += PageSeparator(++pageNumber);
    }
    // The caller learns only the page count; the log keeps the failure.
    if (!WriteFileText(path, text)) {
        qCWarning(lcView) << "[FormPageManage::WriteDocumentText] write FAILED:" << path;
        emit SignalExportWriteFailed(path);
    }
    return _pageSlots.size();
}

bool RenameWithRetry(QFile &file, const QString &newName, const std::function<void(int)> &pauseMs)
{
    if (file.rename(newName))
        return true;
    for (int retry = 1; retry <= RenameRetries; ++retry) {
        if (pauseMs)
            pauseMs(RetryPauseMs(retry));
        else
            QThread::msleep(RetryPauseMs(retry));
        if (file.rename(newName)) {
            qCWarning(lcView) << "[replaceFileFromTemp] rename succeeded after retry #" << retry << "; ->" << newName;
            return true;
        }
    }
    return false;
}

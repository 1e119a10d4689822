#include "view/FormPageManage.h"

#include "core/FileReplace.h"
#include "view/FormOfdPage.h"
#include "view/ViewLog.h"

#include <QDebug>

QString FormPageManage::PageSeparator(int pageNumber)
{
    return QStringLiteral("\r\n------------第 %1 页---------------\r\n").arg(pageNumber);
}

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
    QString error;
    if (!WriteFileThroughTemp(path, text.toUtf8(), &error, MissingFolder::Refuse)) {
        qCWarning(lcView) << "[FormPageManage::WriteDocumentText] write FAILED:" << path << error;
        emit SignalExportWriteFailed(path);
    }
    return _pageSlots.size();
}

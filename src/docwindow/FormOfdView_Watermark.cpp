// The window's watermark commands: the design dialog, clearing, and the host's add and remove.

#include "docwindow/FormOfdView.h"

#include "docwindow/DocwindowLog.h"
#include "view/FormPageManage.h"
#include "view/OfdViewStatus.h"

#include <QDebug>

bool FormOfdView::DealAddWatermark()
{
    // Later: the watermark design dialog FormWatermarkDesign.
    qCWarning(lcDocwindow) << "[FormOfdView::DealAddWatermark] not available yet";
    return false;
}

bool FormOfdView::DealClearWatermarks()
{
    if (!pageManage)
        return false;
    pageManage->ClearWatermarks();
    viewStatus->SetFileModified(true);
    pageManage->RepaintAllPages();
    return true;
}

void FormOfdView::SetWatermark(const QSharedPointer<WatermarkTemplate> &watermark)
{
    if (!watermark || !pageManage)
        return;
    pageManage->SetWatermarkOnPages(watermark);
    viewStatus->SetFileModified(true);
    pageManage->RepaintAllPages();
}

bool FormOfdView::RemoveWatermark(const QString &watermarkId)
{
    if (!pageManage || !pageManage->RemoveWatermarkFromPages(watermarkId))
        return false;
    viewStatus->SetFileModified(true);
    pageManage->RepaintAllPages();
    return true;
}

// The window's watermark commands: the design dialog, clearing, and the host's add and remove.

#include "docwindow/FormOfdView.h"

#include "docwindow/DocwindowLog.h"
#include "view/FormPageManage.h"
#include "view/OfdViewStatus.h"
#include "watermark/FormWatermarkDesign.h"

#include <QDebug>

// The dialog works on copies of the pages; only an accepted design reaches the document.
bool FormOfdView::DealAddWatermark()
{
    if (!pageManage)
        return false;
    FormWatermarkDesign dialog;
    dialog.SetPageInfo(pageManage->GetPageCount(), pageManage->GetCurrentPageFromScroll());
    dialog.SetPageScenes(pageManage->GetAllPageScenes());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QSharedPointer<WatermarkTemplate> watermark = dialog.GetWatermarkTemplate();
    if (!watermark)
        return false;
    SetWatermark(watermark);
    return true;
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

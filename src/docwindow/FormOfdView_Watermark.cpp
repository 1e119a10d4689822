// The window's watermark commands: the design dialog, clearing, and the host's add and remove.

#include "docwindow/FormOfdView.h"

#include "docwindow/DocwindowLog.h"
#include "view/FormPageManage.h"
#include "view/OfdCommandStack.h"
#include "view/OfdViewStatus.h"
#include "watermark/OfdWatermarkCmd.h"
#include "watermark/FormWatermarkDesign.h"

#include <QDebug>

// The dialog works on copies of the pages; only an accepted design reaches the document.
bool FormOfdView::DealAddWatermark()
{
    if (!pageManage)
        return false;
    FormWatermarkDesign dialog;
    dialog.SetPageInfo(pageManage->GetPageCount(), pageManage->GetCurrentPageFromScroll());
    FormPageManage *pages = pageManage;
    dialog.SetPageSource([pages](int index) { return pages->GetPageRef(index); }, pageManage->GetViewStatus());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QSharedPointer<WatermarkTemplate> watermark = dialog.GetWatermarkTemplate();
    if (!watermark)
        return false;
    SetWatermark(watermark);
    return true;
}

// Each is one undo step of the window.
bool FormOfdView::DealClearWatermarks()
{
    if (!pageManage)
        return false;
    if (std::unique_ptr<OfdWatermarkCmd> step = OfdWatermarkCmd::Take(pageManage, QString()))
        commandStack->Push(step.release());
    return true;
}

void FormOfdView::SetWatermark(const QSharedPointer<WatermarkTemplate> &watermark)
{
    if (std::unique_ptr<OfdWatermarkCmd> step = OfdWatermarkCmd::Apply(pageManage, watermark))
        commandStack->Push(step.release());
}

bool FormOfdView::RemoveWatermark(const QString &watermarkId)
{
    std::unique_ptr<OfdWatermarkCmd> step = OfdWatermarkCmd::Take(pageManage, watermarkId);
    if (!step)
        return false;
    commandStack->Push(step.release());
    return true;
}

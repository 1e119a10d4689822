#include "view/FormPageManage.h"

#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

void FormPageManage::DeleteAllReviewMarks()
{
    for (FormOfdPage *page : BuiltPages()) {
        if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene())
            scene->DeleteReviewMarks();
    }
}

void FormPageManage::ShowReviewMarks(int pageId, bool visible)
{
    if (pageId <= 0 && _ofdViewStatus)
        _ofdViewStatus->SetReviewMarksShown(visible);
    for (FormOfdPage *page : BuiltPages()) {
        const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
        if (scene && (pageId <= 0 || page->GetPageId() == pageId))
            scene->SetReviewMarksShown(visible);
    }
}

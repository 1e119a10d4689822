/*
 * Deletes review marks from every built page's scene as one undo step, and shows or hides them on
 * all pages or on a single page.
 */
#include "view/FormPageManage.h"

#include "view/FormOfdPage.h"
#include "view/OfdCommandStack.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

// One action, one undo step, however many pages had marks.
void FormPageManage::DeleteAllReviewMarks()
{
    OfdCommandStack *stack = GetCommandStack();
    // Without a command stack the deletions still run, just not grouped under a macro.
    if (stack)
        stack->BeginMacro(QStringLiteral("清除修订"));
    for (FormOfdPage *page : BuiltPages()) {
        if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene())
            scene->DeleteReviewMarks();
    }
    if (stack)
        stack->EndMacro();
}

void FormPageManage::ShowReviewMarks(int pageId, bool visible)
{
    // A pageId of zero or less means every page, and only then is the view-wide setting stored as
    // well.
    if (pageId <= 0 && _ofdViewStatus)
        _ofdViewStatus->SetReviewMarksShown(visible);
    for (FormOfdPage *page : BuiltPages()) {
        const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
        if (scene && (pageId <= 0 || page->GetPageId() == pageId))
            scene->SetReviewMarksShown(visible);
    }
}

/*
 * Shows the review tool panel and decides whether review marks stay visible. ShowReviewPanel
 * builds the panel once, registers it among the tool panels and turns the marks on.
 * LeaveReviewPanel turns them off again unless the panel's keep choice was set through
 * KeepReviewMarksShown. The two remove actions delete annotations and then refresh the action
 * states.
 */
#include "docwindow/FormOfdView.h"

#include "annot/AnnotPageTool.h"
#include "annot/OfdAnnotOpers.h"
#include "docwindow/FormViewReview.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QVBoxLayout>

void FormOfdView::ShowReviewPanel()
{
    if (!reviewPanel) {
        reviewPanel = new FormViewReview(ui->topToolWidget);
        reviewPanel->SetOfdView(this);
        reviewPanel->SetViewStatus(viewStatus);
        reviewPanel->InitView();
        toolPanels.append(reviewPanel);
        connect(reviewPanel, &OfdViewBase::signalAction, this, &FormOfdView::DealMainToolbarAction);
        connect(reviewPanel, &FormViewReview::signalRemove, this, &FormOfdView::RemoveSelectedAnnots);
        connect(reviewPanel, &FormViewReview::signalRemoveAll, this, &FormOfdView::RemoveAllReviewMarks);
        connect(reviewPanel, &FormViewReview::signalVisible, this,
                [this](FormViewReview *, bool keep) { KeepReviewMarksShown(keep); });
    }
    ShowToolPanel(reviewPanel);
    viewStatus->SetReviewMarksShown(true);
    // The status records that marks are shown even before any page view exists.
    if (pageManage)
        pageManage->ShowReviewMarks(0, true);
}

void FormOfdView::LeaveReviewPanel()
{
    // With keep set, the marks turned on by ShowReviewPanel stay on after the tab is left.
    if (keepReviewMarksShown)
        return;
    viewStatus->SetReviewMarksShown(false);
    if (pageManage)
        pageManage->ShowReviewMarks(0, false);
}

// On the review tab the marks are shown anyway; the choice counts when the tab is left.
void FormOfdView::KeepReviewMarksShown(bool keep)
{
    keepReviewMarksShown = keep;
}

void FormOfdView::RemoveSelectedAnnots()
{
    OfdAnnotOpers *opers = annotTool ? annotTool->GetAnnotOpers() : nullptr;
    // Only the scene that holds the current selection loses annotations. If the tool, its opers or
    // that scene is missing, nothing is deleted, but the action states are still refreshed.
    if (OfdPageScene *scene = opers ? opers->GetSelectionScene() : nullptr)
        scene->DeleteSelectedAnnots();
    UpdateActionStates();
}

void FormOfdView::RemoveAllReviewMarks()
{
    if (pageManage)
        pageManage->DeleteAllReviewMarks();
    UpdateActionStates();
}

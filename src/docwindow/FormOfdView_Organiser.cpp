/*
 * Puts the page organiser into the page stack and forwards organiser work to it. One organiser
 * exists at a time. ShowPagesMerge builds it the first time from the file path, the parsed
 * document and the page view's scenes, and shows it on every call. DropPagesMerge removes it. Save
 * requests go to the view's own save, and WritePagesMerge writes the organiser's result with the
 * current password digest.
 */
#include "docwindow/FormOfdView.h"

#include "docwindow/DocwindowLog.h"
#include "organise/DocSource.h"
#include "organise/FormPagesMerge.h"
#include "organise/PageMergeAction.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdCommandStack.h"
#include "view/OfdViewStatus.h"

#include <QPointer>
#include <QStackedWidget>
#include <QWidget>


void FormOfdView::ShowPagesMerge()
{
    ui->areaBottom_Left->hide();
    if (!pagesMerge) {
        // It has no parent here, but addWidget below reparents it into the page stack.
        // DropPagesMerge removes it from the stack and deletes it.
        pagesMerge = new FormPagesMerge(nullptr);
        pagesMerge->SetViewStatus(viewStatus);
        auto source = QSharedPointer<DocSource>::create();
        source->path = filePath;
        source->doc = document;
        if (pageManage) {
            // Scenes are made for the cards shown only: all of them at once froze the window
            // for seconds on long documents.
            source->pageCount = pageManage->GetPageCount();
            // The guard makes every index give an empty scene once the page view is gone. With
            // create set, the page's scene is built when missing. Without it, only a scene that
            // already exists is returned.
            source->sceneAt = [pages = QPointer<FormPageManage>(pageManage)](int index, bool create) {
                if (!pages)
                    return QSharedPointer<OfdPageScene>();
                if (create) {
                    FormOfdPage *page = pages->GetPageAt(index);
                    return page ? page->GetOrCreatePageScene() : QSharedPointer<OfdPageScene>();
                }
                FormOfdPage *page = pages->GetBuiltPageAt(index);
                return page ? page->GetPageScene() : QSharedPointer<OfdPageScene>();
            };
        }
        pagesMerge->SetFileManage(source);
        connect(pagesMerge->GetUndoStack(), &OfdCommandStack::SignalIndexChanged, this,
                &FormOfdView::UpdateUndoRedoButtons);
        ui->stackedWidgetPage->addWidget(pagesMerge);
    }
    ui->stackedWidgetPage->setCurrentWidget(pagesMerge);
}

void FormOfdView::OpenMergeFiles()
{
    // Merging needs the organiser tab. If the switch is refused or leaves no organiser, nothing is
    // merged.
    if (!SwitchMainTab(MainTab_OrganisePages) || !pagesMerge)
        return;
    pagesMerge->MergeFiles();
}

void FormOfdView::DealPageOrganiserAction(const QSharedPointer<PageMergeAction> &action)
{
    if (!action)
        return;
    // Saving belongs to the whole view. Every other action goes to the organiser and is dropped
    // when there is none.
    if (action->kind == PageMerge_SaveFile) {
        SaveFile(false);
        return;
    }
    if (pagesMerge)
        pagesMerge->DealPageMergeAction(action);
}

bool FormOfdView::IsPagesMergeShown() const
{
    return pagesMerge && ui->stackedWidgetPage->currentWidget() == pagesMerge;
}

bool FormOfdView::WritePagesMerge(const QString &target)
{
    // pagesMerge is used unchecked, so an organiser must exist. The digest is passed on each save
    // so the file gets the password as it stands now, after any change DealEncryptDocument made.
    pagesMerge->SetPasswordDigest(passwordDigest);
    if (pagesMerge->SaveFile(target))
        return true;
    qCWarning(lcDocwindow) << "[FormOfdView::WritePagesMerge]" << pagesMerge->GetSaveError();
    return false;
}

void FormOfdView::DropPagesMerge()
{
    if (!pagesMerge)
        return;
    ui->stackedWidgetPage->removeWidget(pagesMerge);
    pagesMerge->deleteLater();
    pagesMerge = nullptr;
    // The buttons followed the dropped organiser's undo stack, so they are refreshed to stop
    // showing its state.
    UpdateUndoRedoButtons();
}

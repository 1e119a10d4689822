/*
 * Forwards the page view's model events to an OfdEditPageManage that is made on demand. MakeEditor
 * creates it once, hands it the view status and relays its status signal. Lifecycle calls add,
 * release and remove edit pages, while pointer and key events reach the editor only once it
 * exists. pagesStale records that the visible pages must be offered again; the next ModelChanged
 * does this.
 */
#include "edit/EditPageTool.h"

#include "edit/EditViewStatus.h"
#include "edit/OfdEditPageManage.h"
#include "view/FormPageManage.h"
#include "view/SceneMosueEvent.h"

EditPageTool::EditPageTool(const QSharedPointer<OfdViewStatus> &status, QObject *parent)
    : OfdPageTool(parent), viewStatus(status)
{
}

EditPageTool::~EditPageTool() = default;

QSharedPointer<OfdEditPageManage> EditPageTool::EditorOf(const FormPageManage &view, bool make)
{
    // qobject_cast gives null when the view's model tool is another kind of tool.
    auto *tool = qobject_cast<EditPageTool *>(view.GetModelTool());
    if (!tool)
        return {};
    return make ? tool->MakeEditor() : tool->GetEditor();
}

QSharedPointer<OfdEditPageManage> EditPageTool::MakeEditor()
{
    if (editor)
        return editor;
    editor.reset(new OfdEditPageManage);
    editor->SetViewStatus(viewStatus);
    // A direct connection re-emits the status inside the editor's own emission.
    connect(editor.data(), &OfdEditPageManage::SignalEditViewStatus, this, &EditPageTool::SignalEditViewStatus,
            Qt::DirectConnection);
    return editor;
}

void EditPageTool::ModelChanged(FormPageManage *view, int modelType)
{
    // The editor is made here if needed and is told the model type before any stale pages are
    // offered.
    MakeEditor()->SetEditType(modelType);
    if (!pagesStale)
        return;
    pagesStale = false;
    PagesShown(view);
}

void EditPageTool::PagesShown(FormPageManage *view)
{
    if (!editor || !view)
        return;
    for (const FormPageManage::VisiblePageEntry &entry : view->GetVisiblePages())
        editor->AddEditPageIfReady(entry.page);
}

void EditPageTool::PagePainted(FormOfdPage *page)
{
    if (editor)
        editor->AddEditPage(page);
}

void EditPageTool::PageUnloaded(FormOfdPage *page)
{
    if (editor)
        editor->ReleasePageItems(page);
}

void EditPageTool::PagesDropped(const QList<FormOfdPage *> &pages)
{
    // The flag is set even without an editor, so the first ModelChanged offers the visible pages.
    pagesStale = true;
    if (!editor)
        return;
    for (FormOfdPage *page : pages)
        editor->RemoveEditPage(page);
}

void EditPageTool::ModelPointer(const QSharedPointer<SceneMosueEvent> &event)
{
    if (editor && event)
        editor->DealMouseEvent(event->scene, event);
}

void EditPageTool::ModelKey(OfdPageScene *scene, QKeyEvent *event, QPointF posOfScene)
{
    if (editor)
        editor->DealKeyPressEvent(scene, event, posOfScene);
}

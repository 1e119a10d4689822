#include "view/FormPageManage.h"

#include "view/FormOfdPage.h"
#include "view/OfdEditPageManageBase.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

void FormPageManage::SetEditMode(int editType, bool on)
{
    // A selection made in the other mode would be copied or marked up from stale text.
    ClearSelections();
    ClearAllSelectText();
    CreateEditPageManage();
    if (_editPageManage)
        _editPageManage->SetEditType(on ? editType : 0);
    // Editing paints pages directly, with or without an editor.
    if (on) {
        for (FormOfdPage *page : BuiltPages()) {
            if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene())
                scene->DeactivateTileMode();
        }
    }
    if (_editPageManage && _editPagesStale) {
        _editPagesStale = false;
        OfferVisiblePagesToEditor();
    }
}

void FormPageManage::SetEditPageManageFactory(const EditPageManageFactory &factory)
{
    _editPageManageFactory = factory;
}

void FormPageManage::CreateEditPageManage()
{
    if (_editPageManage || !_editPageManageFactory)
        return;
    _editPageManage = _editPageManageFactory();
    if (_editPageManage)
        _editPageManage->SetViewStatus(_ofdViewStatus);
}

void FormPageManage::DealEditAction(const QSharedPointer<EditActionEvent> &action)
{
    if (_editPageManage && action)
        _editPageManage->DealEditAction(action);
}

void FormPageManage::OfferVisiblePagesToEditor()
{
    if (!_editPageManage)
        return;
    for (const VisiblePageEntry &entry : GetVisiblePages())
        _editPageManage->AddEditPageIfReady(entry.page);
}

void FormPageManage::ConnectEditEvents(OfdPageCanvasItem *item)
{
    connect(
        item, &OfdPageCanvasItem::SignalSceneMouseEvent, this,
        [this](QSharedPointer<SceneMosueEvent> event) {
            if (_editPageManage && event)
                _editPageManage->DealMouseEvent(event->scene, event);
        },
        Qt::DirectConnection);
    connect(
        item, &OfdPageCanvasItem::SignalKeyPressEvent, this,
        [this](OfdPageScene *scene, QKeyEvent *event, QPointF pos) {
            if (_editPageManage)
                _editPageManage->DealKeyPressEvent(scene, event, pos);
        },
        Qt::DirectConnection);
}

// Before the page controllers go, their edit pages take their items out of the scenes.
void FormPageManage::RemoveEditPages()
{
    _editPagesStale = true;
    if (!_editPageManage)
        return;
    for (FormOfdPage *page : BuiltPages())
        _editPageManage->RemoveEditPage(page);
}

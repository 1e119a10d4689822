/*
 * Holds what the kind-specific managers share: selection, enabling, refresh, tool-bar routing, the
 * context menu and the deletion history. The selection is a raw EditObjectBase pointer paired with
 * a QPointer to the same object seen as a QObject. Every read goes through GetSelectedObject,
 * which notices destruction and forgets the selection. Deletion is soft: DeleteSelected hides the
 * item and pushes a record, and UndoDeletion pops the newest surviving record and shows the item
 * again. Subclasses supply copying, properties and status reporting.
 */
#include "edit/EditObjectManage.h"

#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditLog.h"
#include "edit/OfdEditPage.h"
#include "itemedit/EditObjectBase.h"
#include "view/OfdPageScene.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>

namespace {

const char *const MenuStyle = "QMenu::item:selected{background-color:rgb(248,248,248);} "
                              "QMenu::item{padding-left:15px;padding-right:15px;padding-top:5px;padding-bottom:5px;}";

} // namespace

EditObjectManage::~EditObjectManage() = default;

void EditObjectManage::SetEnabled(bool value)
{
    // Disabling unmarks the item before forgetting it; enabling changes nothing else.
    enabled = value;
    if (enabled)
        return;
    if (EditObjectBase *current = GetSelectedObject())
        current->SetSelected(false);
    ClearSelection();
}

void EditObjectManage::Select(EditObjectBase *object)
{
    // Choosing the current item again is a no-op, but null while something is selected still
    // deselects; while disabled, even null is ignored.
    if (!enabled || (object && object == GetSelectedObject()))
        return;
    if (EditObjectBase *current = GetSelectedObject())
        current->SetSelected(false);
    ClearSelection();
    if (!object)
        return;
    // The QObject side is needed for the guard; such an item stays unselected even though the
    // previous selection is already cleared.
    QObject *backing = dynamic_cast<QObject *>(object);
    if (!backing) {
        qCWarning(lcEdit) << "[EditObjectManage::Select] selected item is not QObject backed";
        return;
    }
    selected = object;
    selectedGuard = backing;
    object->SetSelected(true);
}

EditObjectBase *EditObjectManage::GetSelectedObject()
{
    // The guard turns null when the QObject is destroyed; the raw pointer must not be used after
    // that, so it is dropped here.
    if (selected && !selectedGuard)
        ClearSelection();
    return selected;
}

bool EditObjectManage::HasSelection()
{
    return GetSelectedObject() != nullptr;
}

void EditObjectManage::ClearSelection()
{
    selected = nullptr;
    selectedGuard.clear();
}

void EditObjectManage::Reset()
{
    ClearSelection();
    deletions.clear();
}

bool EditObjectManage::IsStillSelected(EditObjectBase *object, const QPointer<QObject> &guard)
{
    // A guard taken before a dialog shows both whether the object survived and whether it is still
    // the selection.
    return guard && GetSelectedObject() == object;
}

void EditObjectManage::Repaint() const
{
    if (!editPage)
        return;
    if (const QSharedPointer<OfdPageScene> scene = editPage->GetPageScene())
        scene->RequestRepaint();
}

void EditObjectManage::RefreshStatus(bool modified)
{
    if (!editPage)
        return;
    // Repainting, status reporting and then marking happen in this order each time.
    Repaint();
    SendStatus();
    if (modified)
        MarkFileModified();
}

void EditObjectManage::MarkFileModified()
{
    if (editPage)
        editPage->SetFileModified(true);
}

void EditObjectManage::DealToolbarAction(const QSharedPointer<EditActionEvent_Toolbar> &action)
{
    if (!action)
        return;
    // Commands not listed, such as redo, fall to default and do nothing.
    switch (action->command) {
    case EditActionEvent_Toolbar::Undo:
        UndoDeletion();
        break;
    case EditActionEvent_Toolbar::Copy:
        CopySelected();
        break;
    case EditActionEvent_Toolbar::Cut:
        CutSelected();
        break;
    case EditActionEvent_Toolbar::Paste:
        PasteAtMenu();
        break;
    case EditActionEvent_Toolbar::MoveLeft:
    case EditActionEvent_Toolbar::MoveRight:
    case EditActionEvent_Toolbar::MoveUp:
    case EditActionEvent_Toolbar::MoveDown:
        MoveByArrow(action);
        break;
    default:
        break;
    }
}

void EditObjectManage::MoveByArrow(const QSharedPointer<EditActionEvent_Toolbar> &action)
{
    EditObjectBase *object = GetSelectedObject();
    if (!action || !object)
        return;
    const QPointF step = action->ArrowStep();
    // A zero step moves nothing and triggers no refresh.
    if (step.isNull())
        return;
    object->MoveBy(step.x(), step.y());
    // This is virtual, so a kind can do less than the default full refresh.
    AfterArrowMove();
}

void EditObjectManage::AfterArrowMove()
{
    RefreshStatus(true);
}

void EditObjectManage::DealContextMenu(EditObjectBase *object, QGraphicsSceneMouseEvent *event)
{
    if (!enabled || !object)
        return;
    // Selecting first lets ShowContextMenu's check against the selection pass; if Select refuses
    // the item, no menu appears.
    Select(object);
    ShowContextMenu(object, event);
}

void EditObjectManage::ShowContextMenu(EditObjectBase *object, QGraphicsSceneMouseEvent *event)
{
    if (!event || !object || object != GetSelectedObject())
        return;
    // The scene point is kept for PasteAtMenu, so a paste lands where the menu opened.
    menuSceneX = event->scenePos().x();
    menuSceneY = event->scenePos().y();
    auto *menu = new QMenu;
    // The menu frees itself when it closes; nothing else holds it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QString::fromLatin1(MenuStyle));
    menu->addAction(QStringLiteral("复制    Ctrl + C"), this, &EditObjectManage::CopySelected);
    menu->addAction(QStringLiteral("剪切    Ctrl + X"), this, &EditObjectManage::CutSelected);
    menu->addAction(QStringLiteral("粘贴    Ctrl + V"), this, &EditObjectManage::PasteAtMenu);
    menu->addAction(QStringLiteral("删除    "), this, &EditObjectManage::DeleteSelected);
    menu->addSeparator();
    // Kind-specific entries go between the separator and the properties entry.
    AddMenuEntries(menu);
    menu->addAction(QStringLiteral("属性"), this, &EditObjectManage::ShowProperties);
    menu->popup(event->screenPos());
}

void EditObjectManage::AddMenuEntries(QMenu *)
{
}

QList<QGraphicsItem *> EditObjectManage::SceneItemsTopFirst() const
{
    const QSharedPointer<OfdPageScene> scene = editPage ? editPage->GetPageScene() : nullptr;
    // DescendingOrder lists the topmost items first; without a scene the list is empty.
    return scene ? scene->items(Qt::DescendingOrder) : QList<QGraphicsItem *>();
}

bool EditObjectManage::AddSceneItem(QGraphicsItem *item)
{
    const QSharedPointer<OfdPageScene> scene = editPage ? editPage->GetPageScene() : nullptr;
    if (!scene || !item)
        return false;
    item->setZValue(InsertedItemZ);
    // Adding to an indexed scene of a whole page is slow; the index comes back after.
    const QGraphicsScene::ItemIndexMethod method = scene->itemIndexMethod();
    scene->SetItemIndexed(false);
    scene->addItem(item);
    // Indexing is switched back on only if the scene used a BSP tree before.
    scene->SetItemIndexed(method == QGraphicsScene::BspTreeIndex);
    MarkFileModified();
    return true;
}

void EditObjectManage::RecordDeletion(EditObjectBase *object)
{
    // Only QObject-backed items can be guarded, so other items get no record and do not mark the
    // document.
    QObject *backing = dynamic_cast<QObject *>(object);
    if (!backing)
        return;
    auto deletion = QSharedPointer<Deletion>::create();
    deletion->object = object;
    deletion->guard = backing;
    deletion->time = QDateTime::currentDateTime();
    deletions.append(deletion);
    MarkFileModified();
}

void EditObjectManage::PurgeDeletions()
{
    // The loop walks backwards so that removals do not shift indices still to be visited.
    for (int i = deletions.size() - 1; i >= 0; --i) {
        if (!deletions.at(i)->guard)
            deletions.remove(i);
    }
}

int EditObjectManage::GetDeletionCount()
{
    PurgeDeletions();
    return deletions.size();
}

QDateTime EditObjectManage::GetLastDeletionTime()
{
    PurgeDeletions();
    return deletions.isEmpty() ? QDateTime() : deletions.last()->time;
}

void EditObjectManage::UndoDeletion()
{
    PurgeDeletions();
    if (deletions.isEmpty())
        return;
    // After the purge the newest record's guard is live, so its object pointer is usable.
    const QSharedPointer<Deletion> newest = deletions.takeLast();
    newest->object->SetDeleted(false);
    newest->object->SetSelected(false);
    // A restored item shows no frame, so it must not stay the selection either.
    if (GetSelectedObject() == newest->object)
        ClearSelection();
    MarkFileModified();
}

void EditObjectManage::CutSelected()
{
    if (!HasSelection())
        return;
    // Copying happens before deleting, while the item is still the selection.
    CopySelected();
    DeleteSelected();
}

void EditObjectManage::DeleteSelected()
{
    EditObjectBase *object = GetSelectedObject();
    if (!object)
        return;
    // The item is hidden rather than destroyed, so an undo can show it again.
    object->SetDeleted(true);
    RecordDeletion(object);
}

void EditObjectManage::PasteAtMenu()
{
    // This uses the point of the last opened menu, which is (0,0) before any menu was opened.
    if (editPage)
        editPage->PasteAt(menuSceneX, menuSceneY);
}

#ifndef EDITOBJECTMANAGE_H
#define EDITOBJECTMANAGE_H

#include <QDateTime>
#include <QGraphicsItem>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QVector>

class EditActionEvent_Toolbar;
class EditObjectBase;
class OfdEditPage;
class QGraphicsSceneMouseEvent;
class QMenu;

// What the page editor's picture and shape managers share on one edited page: the
// selection (guarded against its item going away), enabling, the refresh after a change,
// the tool-bar commands, the context menu's common entries, the items the editor adds to
// the scene, and the deletions Ctrl+Z undoes, newest first. GUI thread only.
class EditObjectManage : public QObject
{
    Q_OBJECT
public:
    // Stacking of the items the editor adds: above every page object.
    static constexpr double InsertedItemZ = 11000;

    ~EditObjectManage() override;

    void SetEditPage(OfdEditPage *page) { editPage = page; }
    OfdEditPage *GetEditPage() const { return editPage; }
    bool IsEnabled() const { return enabled; }
    // Disabling also drops the selection.
    void SetEnabled(bool value);
    bool HasSelection();
    virtual void ClearSelection();
    // Forgets the selection and every deletion.
    virtual void Reset();

    // Repaints the page, reports the status to the panels and, when asked, marks the
    // document modified; nothing without an edit page.
    void RefreshStatus(bool modified);
    void MarkFileModified();

    // Undo, copy, cut, paste and the four moves; redo does nothing here.
    void DealToolbarAction(const QSharedPointer<EditActionEvent_Toolbar> &action);
    void MoveByArrow(const QSharedPointer<EditActionEvent_Toolbar> &action);
    // A right-button release on an item: selects it, then shows its menu.
    void DealContextMenu(EditObjectBase *object, QGraphicsSceneMouseEvent *event);
    // Pops up the menu at the event, only for the selected item.
    void ShowContextMenu(EditObjectBase *object, QGraphicsSceneMouseEvent *event);

    void RecordDeletion(EditObjectBase *object);
    // Drops the records whose item is gone.
    void PurgeDeletions();
    int GetDeletionCount();
    // The newest deletion's time; null without one.
    QDateTime GetLastDeletionTime();
    // Shows the newest deleted item again, unselected.
    void UndoDeletion();

    // The context menu and tool-bar commands.
    virtual void CopySelected() = 0;
    void CutSelected();
    virtual void DeleteSelected();
    // Pastes at the point where the menu was last opened.
    void PasteAtMenu();
    virtual void ShowProperties() = 0;

protected:
    EditObjectManage() = default;

    // Null deselects; nothing while disabled or for the current selection, refused for an
    // item that is no QObject.
    void Select(EditObjectBase *object);
    // Null once the selected item was destroyed.
    EditObjectBase *GetSelectedObject();
    // The guard of the selected item, to tell after a dialog whether it still exists.
    QPointer<QObject> GetSelectedGuard() const { return selectedGuard; }
    // True when the item still exists and is still the selection.
    bool IsStillSelected(EditObjectBase *object, const QPointer<QObject> &guard);

    void Repaint() const;
    virtual void SendStatus() const = 0;
    // After an arrow key moved the selection: a full refresh unless a kind needs less.
    virtual void AfterArrowMove();
    // The entries a kind adds between the common ones and "属性".
    virtual void AddMenuEntries(QMenu *menu);
    // Puts an unselected item the editor made onto the page's scene above the page objects
    // and marks the document modified; false without a scene.
    bool AddSceneItem(QGraphicsItem *item);
    // The scene's items of one kind, topmost first.
    template<typename Item>
    QList<Item *> SceneItems() const
    {
        QList<Item *> found;
        for (QGraphicsItem *item : SceneItemsTopFirst()) {
            if (auto *typed = dynamic_cast<Item *>(item))
                found.append(typed);
        }
        return found;
    }

    OfdEditPage *editPage = nullptr;

private:
    struct Deletion
    {
        EditObjectBase *object = nullptr;
        QPointer<QObject> guard;
        QDateTime time;
    };

    QList<QGraphicsItem *> SceneItemsTopFirst() const;

    bool enabled = true;
    EditObjectBase *selected = nullptr;
    QPointer<QObject> selectedGuard;
    double menuSceneX = 0;
    double menuSceneY = 0;
    QVector<QSharedPointer<Deletion>> deletions;
};

#endif // EDITOBJECTMANAGE_H

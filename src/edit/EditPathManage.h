#ifndef EDITPATHMANAGE_H
#define EDITPATHMANAGE_H

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class EditActionEvent_Path;
class EditActionEvent_Toolbar;
class EditGraphicsPath;
class EditPathBase;
class EditPathInfo;
class OfdEditPage;
class QGraphicsSceneMouseEvent;
class QMimeData;

// One deleted path that Ctrl+Z can bring back.
struct EditPathDeletion
{
    EditPathBase *path = nullptr;
    QPointer<QObject> guard;
    QDateTime time;
};

// The paths of one edited page: the selected one (a viewer item or a pasted editor item)
// with its properties, the shape panel's and the path messages' changes, the context menu,
// copying through the clipboard in a private format, pasted path items, the deletions that
// Ctrl+Z undoes, and the records of pasted paths for saving. Owned by its edit page through
// a shared pointer. GUI thread only.
class EditPathManage : public QObject
{
public:
    EditPathManage();
    ~EditPathManage() override;

    // The clipboard format of a copied path: its data, pen and brush as a byte stream.
    static QString PathMimeType();
    // New mime data holding the record's style in the private format; null without a record.
    static QMimeData *CreatePathMimeData(const QSharedPointer<EditPathInfo> &pathInfo);
    // The bytes of a copied path, empty when the mime data holds none.
    static QByteArray ReadPathMimeData(const QMimeData *mimeData);

    void SetEditPage(OfdEditPage *page) { editPage = page; }
    OfdEditPage *GetEditPage() const { return editPage; }
    bool IsEnabled() const { return enabled; }
    // Disabling deselects.
    void SetEnabled(bool value);

    // Null deselects; nothing while disabled or for the current selection.
    void SelectPath(EditPathBase *path);
    // Null once the selected item is gone (the selection is then forgotten).
    EditPathBase *GetSelectedPath();
    bool HasSelection();
    void ClearSelection();
    // Forgets the selection and every deletion.
    void Reset();

    // Repaints the page, reports the path to the panels and, when asked, marks the
    // document modified; nothing without an edit page.
    void RefreshStatus(bool modified);
    void MarkFileModified();

    // Properties of the selected path; without one the setters do nothing and the getters
    // give opacity 1, rotation 0, no colour and zero line width, position and size.
    double GetAlpha();
    void SetAlpha(double alpha);
    double GetRotation();
    void SetRotation(double degrees);
    QSharedPointer<QColor> GetColor();
    void SetColor(const QColor &color);
    double GetLineWidth();
    void SetLineWidth(double width);
    double GetX();
    double GetY();
    double GetWidth();
    double GetHeight();
    void SetX(double x);
    void SetY(double y);
    void MoveBy(double dx, double dy);
    void SetWidth(double width, bool keepRatio);
    void SetHeight(double height, bool keepRatio);

    // The page editor's routing of messages.
    void DealPathAction(const QSharedPointer<EditActionEvent_Path> &action);
    void DealToolbarAction(const QSharedPointer<EditActionEvent_Toolbar> &action);
    void MoveByArrow(const QSharedPointer<EditActionEvent_Toolbar> &action);
    // A right-button release on a path: selects it, then shows its menu.
    void DealContextMenu(EditPathBase *path, QGraphicsSceneMouseEvent *event);
    // Pops up the path menu at the event, only for the selected path.
    void ShowContextMenu(EditPathBase *path, QGraphicsSceneMouseEvent *event);

    // Puts the path's data, pen and brush on the system clipboard.
    void CopyPath(EditPathBase *path);
    // A new unselected editor item from copied bytes, its own origin at the scene point;
    // null when the bytes do not read or the page has no scene.
    EditGraphicsPath *CreatePathItem(const QByteArray &data, double x, double y);
    // The records of every editor path item of the scene, top first, deleted ones included.
    QVector<QSharedPointer<EditPathInfo>> CollectPathInfos() const;

    void RecordDeletion(EditPathBase *path);
    // Drops the records whose items are gone.
    void PurgeDeletions();
    int GetDeletionCount();
    // The newest deletion's time; null without one.
    QDateTime GetLastDeletionTime();
    // Brings the newest deleted path back, unselected.
    void UndoDeletion();

    // Context menu and tool-bar commands.
    void CopySelected();
    void CutSelected();
    void DeleteSelected();
    // Pastes at the point where the menu was last opened.
    void PasteAtMenu();
    void ShowProperties();

private:
    OfdEditPage *editPage = nullptr;
    bool enabled = true;
    EditPathBase *selectedPath = nullptr;
    QPointer<QObject> selectedGuard;
    double menuSceneX = 0;
    double menuSceneY = 0;
    QVector<QSharedPointer<EditPathDeletion>> deletions;
};

#endif // EDITPATHMANAGE_H

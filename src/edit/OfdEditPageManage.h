#ifndef OFDEDITPAGEMANAGE_H
#define OFDEDITPAGEMANAGE_H


#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>

class EditActionEvent;
class EditActionEvent_Block;
class EditActionEvent_Font;
class EditActionEvent_Operation;
class EditViewStatus;
class FileSaveContextBase;
class FormOfdPage;
class OfdEditPage;
class OfdPageScene;
class OfdViewStatus;
class QKeyEvent;
struct SceneMosueEvent;
class TextBlockEditInfo;

// The page editor of one open document: one edit page per page widget, made when the page
// has painted its text, and the one entry through which actions, scene mouse and key events,
// the page lifecycle and the save reach them. Page-specific actions go to the current edit
// page (the one that last had a mouse or key event, or started block editing); each edit
// page's status is relayed to the document window. GUI thread only.
class OfdEditPageManage : public QObject
{
    Q_OBJECT

public:
    enum InsertState { InsertNone = 0, InsertText = 1, InsertImage = 2 };

    explicit OfdEditPageManage(QObject *parent = nullptr);
    ~OfdEditPageManage() override;

    // Edit pages made afterwards get this status; existing ones keep theirs.
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &status);
    QSharedPointer<OfdViewStatus> GetViewStatus() const { return viewStatus; }
    // What may be edited: 0 nothing, 1 everything, 2 text, 3 images, 4 paths.
    void SetEditType(int type);
    int GetEditType() const { return editType; }
    int GetEditMode() const { return editMode; }
    bool IsTextEditable() const;
    bool IsImageEditable() const;
    bool IsPathEditable() const;

    // Makes the page's edit page once its scene has painted all its text.
    void AddEditPageIfReady(FormOfdPage *page);
    // Makes the page's edit page, or puts an existing one back into the page's new scene.
    void AddEditPage(FormOfdPage *page);
    // The page's scene was unloaded: its edit page forgets the scene's items and stays.
    void ReleasePageItems(FormOfdPage *page);
    // The page is dropped: its edit page takes its items out and is forgotten.
    void RemoveEditPage(FormOfdPage *page);
    // Hands the page's edits to the save run (the page itself is written by the run); false
    // when the page cannot be saved, which ends the save.
    bool SavePage(const QSharedPointer<FileSaveContextBase> &context, FormOfdPage *page);

    // An action of a property panel or of the tool bar.
    void DealEditAction(QSharedPointer<EditActionEvent> action);
    // A mouse event of a page scene (the sender; the event's own scene when null).
    void DealMouseEvent(OfdPageScene *sender, QSharedPointer<SceneMosueEvent> event);
    // A key pressed on a page scene at a scene position.
    void DealKeyPressEvent(OfdPageScene *sender, QKeyEvent *event, QPointF posOfScene);

    // The pending insertion, taken by the edit page on its next mouse press.
    bool IsInsertTextPending() const { return insertState == InsertText; }
    void SetInsertTextPending(bool pending);
    bool IsInsertImagePending() const { return insertState == InsertImage; }
    // True arms the held image; false drops it.
    void ResetInsertImage(bool pending);
    QByteArray GetInsertImageData() const { return insertImageData; }

    QSharedPointer<OfdEditPage> FindEditPage(FormOfdPage *page) const;
    QSharedPointer<OfdEditPage> FindEditPageByScene(const OfdPageScene *scene) const;
    QSharedPointer<OfdEditPage> GetCurrentEditPage() const { return currentEditPage; }
    QList<QSharedPointer<OfdEditPage>> GetEditPages() const { return editPages; }

    // A key position outside the page's inner nine tenths (or negative) becomes 20.
    static QPointF ClampKeyPosition(QPointF pos, const QRectF &sceneRect);

signals:
    void SignalEditViewStatus(OfdEditPageManage *sender, QSharedPointer<EditViewStatus> viewStatus);

private:
    void DealOperation(const QSharedPointer<EditActionEvent_Operation> &action);
    void DealFont(const QSharedPointer<EditActionEvent_Font> &action);
    void DealBlock(const QSharedPointer<EditActionEvent_Block> &action);
    void OnEditChange(OfdEditPage *sender, const QSharedPointer<TextBlockEditInfo> &editInfo);
    void OnViewStatus(OfdEditPage *sender, const QSharedPointer<EditViewStatus> &status);

    QSharedPointer<OfdViewStatus> viewStatus;
    QSharedPointer<OfdEditPage> currentEditPage;
    QList<QSharedPointer<OfdEditPage>> editPages;
    InsertState insertState = InsertNone;
    int editMode = 0;
    int editType = 0;
    QByteArray insertImageData;
};

#endif // OFDEDITPAGEMANAGE_H

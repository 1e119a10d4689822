#ifndef OFDEDITPAGEMANAGEBASE_H
#define OFDEDITPAGEMANAGEBASE_H

#include <QObject>
#include <QPointF>
#include <QSharedPointer>

class EditActionEvent;
class FileSaveContextBase;
class FormOfdPage;
class OfdPageScene;
class OfdViewStatus;
class QKeyEvent;
struct SceneMosueEvent;

// The page editor of one document as the page view sees it: the view holds it through this
// base (the editor lives in a folder above the view) and hands it the page lifecycle, the
// scenes' mouse and key events, the panels' actions and the page-editor save. GUI thread only.
class OfdEditPageManageBase : public QObject
{
public:
    using QObject::QObject;
    ~OfdEditPageManageBase() override = default;

    // Edit pages made afterwards get this status; existing ones keep theirs.
    virtual void SetViewStatus(const QSharedPointer<OfdViewStatus> &status) = 0;
    virtual QSharedPointer<OfdViewStatus> GetViewStatus() const = 0;
    // What may be edited: 0 nothing, 1 everything, 2 text, 3 images, 4 paths.
    virtual void SetEditType(int type) = 0;
    // Makes the page's edit page once its scene has painted all its text.
    virtual void AddEditPageIfReady(FormOfdPage *page) = 0;
    // Makes the page's edit page, or puts an existing one back into the page's new scene.
    virtual void AddEditPage(FormOfdPage *page) = 0;
    // The page's scene was unloaded: its edit page forgets the scene's items and stays.
    virtual void ReleasePageItems(FormOfdPage *page) = 0;
    // The page is dropped: its edit page takes its items out and is forgotten.
    virtual void RemoveEditPage(FormOfdPage *page) = 0;
    // A mouse event of a page scene (the sender; the event's own scene when null).
    virtual void DealMouseEvent(OfdPageScene *sender, QSharedPointer<SceneMosueEvent> event) = 0;
    // A key pressed on a page scene at a scene position.
    virtual void DealKeyPressEvent(OfdPageScene *sender, QKeyEvent *event, QPointF posOfScene) = 0;
    // An action of a property panel or of the tool bar.
    virtual void DealEditAction(QSharedPointer<EditActionEvent> action) = 0;
    // Hands the page's edits to the save run (the page itself is written by the run); false
    // when the page cannot be saved, which ends the save.
    virtual bool SavePage(const QSharedPointer<FileSaveContextBase> &context, FormOfdPage *page) = 0;
};

#endif // OFDEDITPAGEMANAGEBASE_H

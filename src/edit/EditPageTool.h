#ifndef EDITPAGETOOL_H
#define EDITPAGETOOL_H

#include "view/OfdPageTool.h"

#include <QSharedPointer>

class EditViewStatus;
class FormPageManage;
class OfdEditPageManage;
class OfdViewStatus;

// The page editor as the window's tool of the edit models: the page view hands it the scenes'
// pointer events and keys while the window edits, and the pages' lifecycle always, so that the
// editor's per-page state (its edit pages) follows the pages. The editor is made on the first
// model change or save; until then the tool drops what it hears. GUI thread only.
class EditPageTool : public OfdPageTool
{
    Q_OBJECT

public:
    explicit EditPageTool(const QSharedPointer<OfdViewStatus> &status, QObject *parent = nullptr);
    ~EditPageTool() override;

    // The editor of the view's model tool; null when the view has no such tool, or (unless
    // make is true) before the editor was made.
    static QSharedPointer<OfdEditPageManage> EditorOf(const FormPageManage &view, bool make = false);
    // Null until made.
    QSharedPointer<OfdEditPageManage> GetEditor() const { return editor; }
    QSharedPointer<OfdEditPageManage> MakeEditor();

    void ModelChanged(FormPageManage *view, int modelType) override;
    void PagesShown(FormPageManage *view) override;
    void PagePainted(FormOfdPage *page) override;
    void PageUnloaded(FormOfdPage *page) override;
    void PagesDropped(const QList<FormOfdPage *> &pages) override;
    void ModelPointer(const QSharedPointer<SceneMosueEvent> &event) override;
    void ModelKey(OfdPageScene *scene, QKeyEvent *event, QPointF posOfScene) override;

    // The reading model's tool interface: the editor takes no part in it.
    void Attach(OfdPageScene *) override {}
    QGraphicsObject *GetControlItem(const OfdPageScene *) const override { return nullptr; }
    bool IsOnControl(const OfdPageScene *, const QPointF &) const override { return false; }
    bool MousePress(OfdPageScene *, QGraphicsSceneMouseEvent *) override { return false; }
    bool MouseMove(OfdPageScene *, QGraphicsSceneMouseEvent *) override { return false; }
    void MouseRelease(OfdPageScene *, QGraphicsSceneMouseEvent *) override {}
    void MouseDoubleClick(OfdPageScene *, QGraphicsSceneMouseEvent *) override {}
    void KeyPress(OfdPageScene *, QKeyEvent *) override {}
    bool InputMethod(OfdPageScene *, QInputMethodEvent *) override { return false; }
    void TextSelectionEnded(OfdPageScene *, int) override {}
    void DeleteSelection() override {}

signals:
    // An edit page's status, for the window's property panels.
    void SignalEditViewStatus(OfdEditPageManage *sender, QSharedPointer<EditViewStatus> viewStatus);

private:
    QSharedPointer<OfdViewStatus> viewStatus;
    QSharedPointer<OfdEditPageManage> editor;
    // The visible pages have not been offered to the editor since the page list was built.
    bool pagesStale = true;
};

#endif // EDITPAGETOOL_H

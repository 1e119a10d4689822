#ifndef OFDPAGETOOL_H
#define OFDPAGETOOL_H

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSharedPointer>

class FormOfdPage;
class FormPageManage;
class OfdPageScene;
class PageTextEditor;
class QGraphicsObject;
class QGraphicsSceneMouseEvent;
class QInputMethodEvent;
class QKeyEvent;
struct SceneMosueEvent;

// A tool of a document window on its pages. The page tool (the annotation tools: drawing,
// selecting, moving, resizing and deleting, erasing, text markup and picking annotations)
// serves the reading model: the window registers it with its page view, which hands it to
// its page scenes; a scene without one uses the process-wide fallback. The scene keeps the
// pointer bookkeeping, text selection and hand dragging; the tool gets the rest. The model
// tool (the page editor) serves the edit models: it takes every pointer event and key of the
// scenes while the window edits. Both hear the pages' lifecycle. GUI thread only.
class OfdPageTool : public QObject
{
public:
    explicit OfdPageTool(QObject *parent = nullptr);

    // The tool of scenes that no window gave one; null until the composition root sets it.
    static OfdPageTool *GetFallback();
    // Takes ownership; replaces the former fallback.
    static void SetFallback(OfdPageTool *tool);

    // The scene hands its events to the tool from now on.
    virtual void Attach(OfdPageScene *scene) = 0;
    // The item of the tool's own controls on the scene (a selection frame), or null.
    virtual QGraphicsObject *GetControlItem(const OfdPageScene *scene) const = 0;
    // A press at the point belongs to a control (a handle, a delete button), not to the tool.
    virtual bool IsOnControl(const OfdPageScene *scene, const QPointF &scenePos) const = 0;
    // A left-button press of a view type the tool serves; true when the tool took it.
    virtual bool MousePress(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) = 0;
    // True when the tool took the move: the scene does nothing more with it.
    virtual bool MouseMove(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) = 0;
    // A left-button release, after the scene closed its drag.
    virtual void MouseRelease(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) = 0;
    // A left-button double click.
    virtual void MouseDoubleClick(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) = 0;
    // A key the scene got; the scene decides afterwards whether it is accepted.
    virtual void KeyPress(OfdPageScene *scene, QKeyEvent *event) = 0;
    // True when the tool took the input.
    virtual bool InputMethod(OfdPageScene *scene, QInputMethodEvent *event) = 0;
    // A text selection dragged with a markup view type ended: the tool marks it up.
    virtual void TextSelectionEnded(OfdPageScene *scene, int viewType) = 0;
    // Deletes what the tool has selected on the window's pages; nothing without a selection.
    virtual void DeleteSelection() = 0;
    // The text item of the scene that the tool's selection is typing into; null for none.
    virtual PageTextEditor *ActiveTextEditor(const OfdPageScene *scene) const;
    // A right-button release on the page; true when the tool took it instead of the page menu.
    virtual bool ContextClick(OfdPageScene *scene, QGraphicsSceneMouseEvent *event);

    // What a tool keeping its own state per page hears; the defaults ignore it.
    // The window's model changed. The view is passed, not its visible pages: asking for those
    // builds their page controllers, which a tool that does not need them must not cause.
    virtual void ModelChanged(FormPageManage *view, int modelType);
    // Other pages may be shown now, after a turn or a scroll.
    virtual void PagesShown(FormPageManage *view);
    // The page's scene painted all its text.
    virtual void PagePainted(FormOfdPage *page);
    // The page's scene was unloaded; the page stays.
    virtual void PageUnloaded(FormOfdPage *page);
    // The page list is rebuilt: these pages go.
    virtual void PagesDropped(const QList<FormOfdPage *> &pages);
    // In the edit models: any button's press, move, release or double click on a scene.
    virtual void ModelPointer(const QSharedPointer<SceneMosueEvent> &event);
    // In the edit models: a key pressed on a scene at a scene position.
    virtual void ModelKey(OfdPageScene *scene, QKeyEvent *event, QPointF posOfScene);
};

#endif // OFDPAGETOOL_H

#ifndef ANNOTPAGETOOL_H
#define ANNOTPAGETOOL_H

#include "annot/FormAnnotTextEdit.h"
#include "view/OfdPageTool.h"

#include <QPointer>

class OfdAnnotOpers;
class OfdGraphicsAnnotText;

// Whose selection the annotations of a scene share.
enum AnnotSelectionScope {
    // Each scene keeps its own selection (print, image and off-screen pages, bare scenes).
    AnnotSelectionPerScene,
    // The scenes of one document window share the tool's selection manager.
    AnnotSelectionPerWindow
};

// The annotation tools on the pages: drawing with the drawing view types, selecting,
// moving, resizing and deleting with the selection frame, erasing, text markup and, in
// reading mode, picking annotations. It routes each event to the annotation layer of the
// scene, which holds what the page has of it; annotation commands go on the scene's undo
// stack. GUI thread only.
class AnnotPageTool : public OfdPageTool
{
public:
    explicit AnnotPageTool(AnnotSelectionScope scope, QObject *parent = nullptr);
    ~AnnotPageTool() override;

    // The window's selection manager; null for a tool whose scenes keep their own.
    OfdAnnotOpers *GetAnnotOpers() const { return _annotOpers; }

    void Attach(OfdPageScene *scene) override;
    QGraphicsObject *GetControlItem(const OfdPageScene *scene) const override;
    bool IsOnControl(const OfdPageScene *scene, const QPointF &scenePos) const override;
    bool MousePress(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) override;
    bool MouseMove(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) override;
    void MouseRelease(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) override;
    void MouseDoubleClick(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) override;
    // Delete removes the selected annotations.
    void KeyPress(OfdPageScene *scene, QKeyEvent *event) override;
    // Typed input reaches a text box through its editor, the page's active text editor.
    bool InputMethod(OfdPageScene *scene, QInputMethodEvent *event) override;
    void TextSelectionEnded(OfdPageScene *scene, int viewType) override;
    void DeleteSelection() override;
    // The editor of the first selected text box on the scene, outside the edit models.
    PageTextEditor *ActiveTextEditor(const OfdPageScene *scene) const override;
    // On a text box: its text-style popup instead of the page menu.
    bool ContextClick(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) override;
    // The popup of the last right-clicked text box; null until one was opened.
    FormAnnotTextEdit *GetTextStylePopup() const { return _textStyle; }

private:
    // The text box under the point, on its rectangle or its text.
    static OfdGraphicsAnnotText *TextBoxAt(const OfdPageScene *scene, const QPointF &scenePos);

    OfdAnnotOpers *_annotOpers = nullptr;
    QPointer<FormAnnotTextEdit> _textStyle;
};

#endif // ANNOTPAGETOOL_H

#ifndef ANNOTPAGETOOL_H
#define ANNOTPAGETOOL_H

#include "view/OfdPageTool.h"

class OfdAnnotOpers;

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
    // Annotations take no typed input yet.
    bool InputMethod(OfdPageScene *scene, QInputMethodEvent *event) override;
    void TextSelectionEnded(OfdPageScene *scene, int viewType) override;
    void DeleteSelection() override;

private:
    OfdAnnotOpers *_annotOpers = nullptr;
};

#endif // ANNOTPAGETOOL_H

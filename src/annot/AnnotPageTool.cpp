/*
 * Routes a page scene's input events to that scene's `AnnotPageLayer`, choosing by the view type
 * in `OfdViewStatus`. Drawing types go to the draw methods, selection types to press, drag and
 * move, text selection to annotation picking, the eraser to erase strokes, and the blank type to
 * placing a signature picture. Each handler looks the layer up per call and does nothing without a
 * layer or status. A `true` result tells the caller the event was consumed. A per-window tool owns
 * one `OfdAnnotOpers` and lends it to every attached layer, so one selection spans the window's
 * pages.
 */
#include "annot/AnnotPageTool.h"

#include "annot/AnnotPageLayer.h"
#include "annot/AnnotSelectItem.h"
#include "annot/FormAnnotTextEdit.h"
#include "annot/OfdGraphicsSignature.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsAnnotText.h"
#include "annot/OfdGraphicsTextEdit.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

// A per-window tool creates its manager with the tool as parent. A per-scene tool leaves the
// pointer null, so each layer creates its own manager.
AnnotPageTool::AnnotPageTool(AnnotSelectionScope scope, QObject *parent)
    : OfdPageTool(parent)
    , _annotOpers(scope == AnnotSelectionPerWindow ? new OfdAnnotOpers(this) : nullptr)
{
}

AnnotPageTool::~AnnotPageTool()
{
    // The popup is created in `ContextClick` without a parent argument and is deleted here.
    // Because it is held by `QPointer`, this is a no-op if the popup is already gone.
    delete _textStyle.data();
}

void AnnotPageTool::Attach(OfdPageScene *scene)
{
    AnnotPageLayer *layer = AnnotPageLayer::Of(scene);
    // Layers of a per-scene tool get nothing here and fall back to the manager they create
    // themselves.
    if (layer && _annotOpers)
        layer->SetAnnotOpers(_annotOpers);
}

// A placed picture being dragged holds the pointer as the frame's handles do; one just placed is a control too.
QGraphicsObject *AnnotPageTool::GetControlItem(const OfdPageScene *scene) const
{
    const AnnotPageLayer *layer = AnnotPageLayer::Of(scene);
    if (!layer)
        return nullptr;
    if (auto *picture = dynamic_cast<OfdGraphicsSignature *>(scene->mouseGrabberItem()))
        return picture;
    // Every press of the tool leaves the pictures inactive first, so an active one was placed by
    // this press: the press must not reach its delete button, which a small picture has under its centre.
    for (OfdGraphicsSignature *picture : layer->GetPendingSignatures()) {
        if (picture->IsActive())
            return picture;
    }
    // Otherwise the control is the selection frame, which may be null or hidden.
    return layer->GetAnnotSelectItem();
}

bool AnnotPageTool::IsOnControl(const OfdPageScene *scene, const QPointF &scenePos) const
{
    const AnnotPageLayer *layer = AnnotPageLayer::Of(scene);
    if (!layer)
        return false;
    const QSharedPointer<OfdViewStatus> status = scene->GetViewStatus();
    // While placing pictures, pending pictures do not count as controls, so a press over one still
    // places a new picture. The frame's handles and delete button always count.
    const bool placing = status && status->GetViewType() == OfdViewType_Blank;
    return layer->IsOnFrameControl(scenePos) || (!placing && layer->PendingSignatureAt(scenePos));
}

bool AnnotPageTool::MousePress(OfdPageScene *scene, QGraphicsSceneMouseEvent *event)
{
    AnnotPageLayer *layer = AnnotPageLayer::Of(scene);
    const QSharedPointer<OfdViewStatus> status = scene->GetViewStatus();
    if (!layer || !status)
        return false;
    // Deactivating first is what `GetControlItem` relies on to recognise a picture placed by this
    // very press.
    layer->DeactivateSignatures();
    // A press into a text box with the text-box tool types into it rather than starting a
    // new box: the box is selected and its editor takes the press.
    OfdGraphicsAnnotText *box = status->GetViewType() == OfdViewType_TextBox ? TextBoxAt(scene, event->scenePos()) : nullptr;
    if (box && box->GetEditor()) {
        layer->GetAnnotOpers()->select(box, false);
        scene->RefreshAnnotSelectItem();
        // Returning `false` leaves the event unconsumed so it reaches the box's editor.
        return false;
    }
    // The press is accepted and reported as consumed even when no picture could be loaded.
    if (status->GetViewType() == OfdViewType_Blank) {
        layer->PlaceSignaturePicture(event->scenePos());
        event->accept();
    } else if (status->IsAnnotDrawView()) {
        layer->BeginDrawAnnot(event);
    } else if (status->IsAnnotSelectView()) {
        layer->PressAnnotSelect(event);
    } else if (status->IsTextSelectView()) {
        layer->PressTextSelect(event);
    } else if (status->GetViewType() == OfdViewType_Eraser) {
        // A stroke is begun, then the annotations under the press point are erased. Moves with the
        // left button held continue the stroke.
        layer->BeginEraseStroke();
        layer->EraseAnnotsAt(event->scenePos());
    } else {
        return false;
    }
    return true;
}

bool AnnotPageTool::MouseMove(OfdPageScene *scene, QGraphicsSceneMouseEvent *event)
{
    AnnotPageLayer *layer = AnnotPageLayer::Of(scene);
    const QSharedPointer<OfdViewStatus> status = scene->GetViewStatus();
    if (!layer || !status)
        return false;
    if ((event->buttons() & Qt::LeftButton) && status->GetViewType() == OfdViewType_Eraser) {
        layer->EraseAnnotsAt(event->scenePos());
        return true;
    }
    // Drawing views receive every move, including moves with no button held. `UpdateDrawAnnot`
    // decides what to do with them.
    if (status->IsAnnotDrawView()) {
        layer->UpdateDrawAnnot(event);
        return true;
    }
    // In reading mode a press on an annotation drags it rather than selecting text.
    const bool readingDrag =
        scene->GetDragInfo()->pressed && status->IsTextSelectView() && layer->IsDraggingSelection();
    if (!status->IsAnnotSelectView() && !readingDrag)
        return false;
    layer->DragSelectedAnnots(event);
    return true;
}

void AnnotPageTool::MouseRelease(OfdPageScene *scene, QGraphicsSceneMouseEvent *event)
{
    AnnotPageLayer *layer = AnnotPageLayer::Of(scene);
    const QSharedPointer<OfdViewStatus> status = scene->GetViewStatus();
    if (!layer || !status)
        return;
    if (status->IsAnnotDrawView()) {
        layer->ReleaseDrawAnnot(event);
    } else if (status->IsAnnotSelectView()) {
        layer->MoveSelectedAnnots(event);
    } else if (status->IsTextSelectView() && layer->IsDraggingSelection()) {
        layer->MoveSelectedAnnots(event);
        scene->ClearSelectText();
    }
}

void AnnotPageTool::MouseDoubleClick(OfdPageScene *scene, QGraphicsSceneMouseEvent *event)
{
    AnnotPageLayer *layer = AnnotPageLayer::Of(scene);
    const QSharedPointer<OfdViewStatus> status = scene->GetViewStatus();
    if (!layer || !status)
        return;
    if (status->IsAnnotDrawView())
        layer->DoubleClickDrawAnnot(event);
    else if (status->IsAnnotSelectView())
        layer->PressAnnotSelect(event);
}

void AnnotPageTool::KeyPress(OfdPageScene *scene, QKeyEvent *event)
{
    AnnotPageLayer *layer = AnnotPageLayer::Of(scene);
    if (layer && event->key() == Qt::Key_Delete)
        scene->DeleteSelectedAnnots();
}

bool AnnotPageTool::InputMethod(OfdPageScene *, QInputMethodEvent *)
{
    return false;
}

void AnnotPageTool::TextSelectionEnded(OfdPageScene *scene, int viewType)
{
    if (AnnotPageLayer *layer = AnnotPageLayer::Of(scene))
        layer->CreateAnnotFromSelection(viewType);
}

// A per-scene tool has no manager of its own, so this does nothing for it.
void AnnotPageTool::DeleteSelection()
{
    if (_annotOpers)
        _annotOpers->RemoveSelectedAnnot();
}

PageTextEditor *AnnotPageTool::ActiveTextEditor(const OfdPageScene *scene) const
{
    // The hand drags the page, and its keys stay the page's even over a box selected before.
    const QSharedPointer<OfdViewStatus> status = scene->GetViewStatus();
    if (!status || status->IsHandView())
        return nullptr;
    AnnotPageLayer *layer = AnnotPageLayer::Of(scene);
    OfdAnnotOpers *opers = layer ? layer->GetAnnotOpers() : nullptr;
    if (!opers)
        return nullptr;
    // The selection may span the window's pages, so boxes on other scenes are skipped. The first
    // box on this scene with an editor wins.
    for (OfdGraphicsAnnot *annot : opers->GetSelectedAnnots()) {
        auto *box = dynamic_cast<OfdGraphicsAnnotText *>(annot);
        if (box && box->GetEditor() && box->scene() == scene)
            return box->GetEditor();
    }
    return nullptr;
}

bool AnnotPageTool::ContextClick(OfdPageScene *scene, QGraphicsSceneMouseEvent *event)
{
    // The right button ends the placing of a picture.
    const QSharedPointer<OfdViewStatus> status = scene->GetViewStatus();
    // Both picture-placing view types end on a right click by returning to text selection. The
    // click goes no further.
    if (status && (status->GetViewType() == OfdViewType_Picture || status->GetViewType() == OfdViewType_Blank)) {
        status->SetViewType(OfdViewType_TextSelect);
        event->accept();
        return true;
    }
    OfdGraphicsAnnotText *box = TextBoxAt(scene, event->scenePos());
    if (!box || !box->GetEditor())
        return false;
    // The popup is created once and reused. Each right click rebinds it to the clicked box's
    // editor and moves it to the click.
    if (!_textStyle)
        _textStyle = new FormAnnotTextEdit;
    _textStyle->SetTextEdit(box->GetEditor());
    _textStyle->move(event->screenPos());
    _textStyle->show();
    _textStyle->raise();
    event->accept();
    return true;
}

OfdGraphicsAnnotText *AnnotPageTool::TextBoxAt(const OfdPageScene *scene, const QPointF &scenePos)
{
    const AnnotPageLayer *layer = AnnotPageLayer::Of(scene);
    if (!layer)
        return nullptr;
    // A distance of 0 means the point is on the box. The first match in the layer's item order
    // wins, not the topmost by z value.
    for (OfdGraphicsAnnot *annot : layer->GetAnnotItems()) {
        auto *box = dynamic_cast<OfdGraphicsAnnotText *>(annot);
        if (box && box->scene() == scene && box->isVisible() && box->DistanceTo(scenePos) == 0)
            return box;
    }
    return nullptr;
}

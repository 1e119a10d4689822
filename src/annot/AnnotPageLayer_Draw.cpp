/*
 * Drives drawing annotations on a page with the mouse. A press starts or continues the item held
 * in _drawingAnnot, and each move reshapes it. A release, double-click or tool change ends it
 * through FinishDrawAnnot, which pushes an add command and selects the item. Text markup and
 * review kinds follow the characters under the drag rectangle rather than the raw pointer. The
 * eraser removes listed annotations under a point and passes the stroke counter set by
 * BeginEraseStroke to each delete command. A text selection can also become a markup item in one
 * step, with the same styling, add command and signals as a drawn one.
 */
#include "annot/AnnotPageLayer.h"

#include "annot/AnnotLog.h"
#include "annot/OfdAnnotAddCmd.h"
#include "annot/OfdAnnotDeleteCmd.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsAnnot.h"
#include "model/OfdFileManage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdCommandStack.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QTimer>

#include <algorithm>

namespace {

// A new item takes the tool's colour, width and text, and an object ID of the document.
void StyleNewAnnot(OfdGraphicsAnnot *annot, const OfdPageScene *scene)
{
    // Each setting is skipped when the scene has no view status, and the ID when it has no
    // document.
    if (const QSharedPointer<OfdViewStatus> status = scene->GetViewStatus()) {
        annot->SetColor(status->GetAnnotColor());
        annot->SetLineWidth(status->GetLineWidth());
        annot->SetAnnotText(status->GetAnnotText());
    }
    if (const QSharedPointer<OfdFileManage> document = scene->GetOfdFileManage())
        annot->SetAnnotId(document->NewObjectId());
}

bool IsTextMarkupKind(int kind)
{
    // Relies on the markup kinds being numbered one after another from highlight to strikeout.
    return kind >= AnnotKindHighlight && kind <= AnnotKindStrikeout;
}

} // namespace

OfdGraphicsAnnot *AnnotPageLayer::GetDrawingAnnot() const
{
    // Null between drawings, once FinishDrawAnnot or an empty release has cleared it.
    return _drawingAnnot.data();
}

void AnnotPageLayer::BeginDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    OfdPageScene *scene = Scene();
    const QSharedPointer<OfdViewStatus> status = scene->GetViewStatus();
    // With no view status the kind is AnnotKindNone.
    const int kind = status ? AnnotKindFromToolType(status->GetViewType()) : AnnotKindNone;
    // A press with the same tool while an item is still open continues that item instead of
    // starting another.
    if (_drawingAnnot && _drawingAnnot->GetAnnotKind() == kind) {
        _drawingAnnot->BeginDraw(event->scenePos());
        return;
    }
    // A point list left open when the tool changed ends as it stands; the press belongs
    // to the new tool.
    if (_drawingAnnot) {
        _drawingAnnot->CloseDraw(event->scenePos());
        FinishDrawAnnot();
    }
    OfdGraphicsAnnot *annot = CreateAnnotItem(kind);
    // A tool without an annotation kind draws nothing.
    if (!annot)
        return;
    // Annotation selection, text selection and the selection frame are all cleared before the new
    // item starts.
    GetAnnotOpers()->clearSelect();
    scene->ClearSelectText();
    HideAnnotSelectItem();
    StyleNewAnnot(annot, scene);
    annot->BeginDraw(event->scenePos());
    // Held in _drawingAnnot and then listed by AddNewAnnot, so the item is both the open drawing
    // and an annotation of the page.
    _drawingAnnot = annot;
    AddNewAnnot(annot);
    annot->SetPageScene(scene);
    // The document changes with the first stroke or when the drawing ends: a click that draws
    // nothing leaves it as it was.
    emit scene->SignalAnnotChanged(scene);
}

void AnnotPageLayer::UpdateDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    if (!_drawingAnnot)
        return;
    OfdPageScene *scene = Scene();
    const QSharedPointer<SceneDragInfo> drag = scene->GetDragInfo();
    const int kind = _drawingAnnot->GetAnnotKind();
    // Markup and review kinds take the character rectangles inside the normalized press-to-current
    // rectangle; e.g. a press at (100,50) moved to (40,20) searches (40,20) with size 60 x 30.
    if (IsTextMarkupKind(kind) || (kind >= AnnotKindReviewFirst && kind <= AnnotKindReviewLast)) {
        drag->scenePos = event->scenePos();
        QList<QRectF> rects;
        scene->CollectCharRectsInRect(QRectF(drag->pressScenePos, drag->scenePos).normalized(), rects);
        _drawingAnnot->SetTextRect(rects);
    }
    // Every move marks the file modified, even before the item is finished.
    _drawingAnnot->UpdateDraw(drag->pressed, event->scenePos());
    scene->SetFileModified();
    scene->update();
}

void AnnotPageLayer::ReleaseDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    if (!_drawingAnnot)
        return;
    // A release with nothing drawn removes the item from the layer list and the scene and deletes
    // it. _drawingAnnot is cleared first, so nothing later reaches the deleted item.
    if (_drawingAnnot->IsEmpty()) {
        OfdGraphicsAnnot *annot = _drawingAnnot.data();
        _drawingAnnot = nullptr;
        ForgetAnnotItem(annot);
        Scene()->RemoveItemIfOwned(annot);
        delete annot;
        return;
    }
    // An item still open after FinishDraw stays in _drawingAnnot and takes the next press.
    _drawingAnnot->FinishDraw(event->scenePos());
    // A link whose dialog was cancelled has removed itself.
    if (_drawingAnnot && _drawingAnnot->IsFinished()) {
        FinishDrawAnnot();
        Scene()->update();
    }
}

void AnnotPageLayer::DoubleClickDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    if (!_drawingAnnot)
        return;
    // A double-click closes a multi-point item at the click position.
    _drawingAnnot->CloseDraw(event->scenePos());
    if (_drawingAnnot->IsFinished()) {
        FinishDrawAnnot();
        Scene()->update();
    }
}

void AnnotPageLayer::FinishDrawAnnot()
{
    if (!_drawingAnnot)
        return;
    OfdPageScene *scene = Scene();
    OfdGraphicsAnnot *annot = _drawingAnnot.data();
    // A polygon or polyline left open when the tool changes ends as it stands.
    if (!annot->IsFinished())
        annot->CloseDraw(annot->pos());
    annot->ClearPendingPoint();
    // Cleared before the signal and the command push, so handlers that call back into this layer
    // see no drawing in progress.
    _drawingAnnot = nullptr;
    scene->SetFileModified();
    emit scene->SignalDrawAnnotEnd(scene, annot);
    // Without a command stack the item stays on the page but has no undo step.
    if (scene->GetCommandStack())
        scene->GetCommandStack()->Push(new OfdAnnotAddCmd(scene, annot));
    OfdAnnotOpers *opers = GetAnnotOpers();
    opers->clearSelect();
    // Text markups end unselected. Other kinds are selected, and their frame is drawn on the next
    // event-loop turn.
    if (!IsTextMarkupKind(annot->GetAnnotKind())) {
        opers->select(annot, false);
        // Through the scene: the layer may be gone by then.
        QTimer::singleShot(0, scene, [scene] {
            if (AnnotPageLayer *layer = Of(scene))
                layer->UpdateAnnotSelectFrame();
        });
    }
    scene->RequestRepaint();
}

void AnnotPageLayer::BeginEraseStroke()
{
    // Each stroke gets a new number, which every delete command pushed by EraseAnnotsAt carries.
    ++_eraseStroke;
}

// What one stroke of the eraser takes away is one undo step.
void AnnotPageLayer::EraseAnnotsAt(const QPointF &scenePos)
{
    OfdPageScene *scene = Scene();
    QList<OfdGraphicsAnnot *> erased;
    // Items are tested against their shape, topmost first.
    for (QGraphicsItem *item : scene->items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform())) {
        // Only the page's listed annotations: parts of them (memo boxes) are not erased alone.
        auto *annot = dynamic_cast<OfdGraphicsAnnot *>(item);
        if (annot && _annotItems.contains(annot)) {
            annot->SetPageScene(scene);
            erased.append(annot);
        }
    }
    if (erased.isEmpty())
        return;
    if (OfdCommandStack *stack = scene->GetCommandStack()) {
        // A counter still at zero, before any stroke began, is passed as 1.
        stack->Push(new OfdAnnotDeleteCmd(scene, erased, std::max(_eraseStroke, 1)));
        return;
    }
    // Without a command stack the annotations are removed directly and cannot be restored.
    for (OfdGraphicsAnnot *annot : qAsConst(erased))
        annot->DeleteFromScene();
    scene->SetFileModified();
    scene->update();
}

void AnnotPageLayer::CreateAnnotFromSelection(int viewType)
{
    OfdPageScene *scene = Scene();
    if (!scene->HasSelectedText())
        return;
    const QRectF selection = scene->GetSelectionRect();
    // The markup covers the characters selected in reading order; the rectangle is the fallback.
    QList<QRectF> rects;
    scene->CollectSelectedCharRects(rects);
    // The fallback needs a selection of positive size; e.g. a 0 x 12 selection with no selected
    // characters is logged and dropped.
    if (rects.isEmpty() && selection.width() > 0 && selection.height() > 0)
        scene->CollectCharRectsInRect(selection, rects);
    if (rects.isEmpty()) {
        qCWarning(lcAnnot) << "[AnnotPageLayer::CreateAnnotFromSelection] skipped: empty text rect"
                           << "page:" << scene->GetPageIndex() << "type:" << viewType << "selectRect:" << selection;
        scene->ClearSelectText();
        return;
    }
    OfdGraphicsAnnot *annot = CreateAnnotItem(AnnotKindFromToolType(viewType));
    if (!annot) {
        qCWarning(lcAnnot) << "[AnnotPageLayer::CreateAnnotFromSelection] skipped: annot create failed"
                           << "page:" << scene->GetPageIndex() << "type:" << viewType;
        scene->ClearSelectText();
        return;
    }
    StyleNewAnnot(annot, scene);
    annot->SetTextRect(rects);
    // The item spans from the first rectangle's top-left to the last one's bottom-right, and is
    // begun and finished at once with no mouse.
    annot->BeginDraw(rects.constFirst().topLeft());
    annot->FinishDraw(rects.constLast().bottomRight());
    AddNewAnnot(annot);
    annot->SetPageScene(scene);
    scene->SetFileModified();
    emit scene->SignalDrawAnnotEnd(scene, annot);
    // Unlike a drawn item, it is not selected afterwards.
    if (scene->GetCommandStack())
        scene->GetCommandStack()->Push(new OfdAnnotAddCmd(scene, annot));
    emit scene->SignalAnnotChanged(scene);
    scene->RequestRepaint();
    qCInfo(lcAnnot) << "[AnnotPageLayer::CreateAnnotFromSelection] created"
                    << "page:" << scene->GetPageIndex() << "type:" << annot->GetAnnotKind()
                    << "annotId:" << annot->GetAnnotId() << "rectCount:" << rects.size() << "selectRect:" << selection;
    scene->ClearSelectText();
    scene->update();
}

void AnnotPageLayer::ToolChanged(int oldType, int newType)
{
    // Any tool change, even to the same type, ends an open drawing.
    Q_UNUSED(oldType)
    Q_UNUSED(newType)
    FinishDrawAnnot();
}

/*
 * Handles selecting, dragging and deleting annotations on one page scene. A press picks the
 * nearest annotation, updates the selection manager and starts a move. Each drag event moves the
 * selection by the offset from the press point. The release records the annotations that moved as
 * one undo command and asks for the edit menu. `_annotDragActive` links these three steps: only a
 * press without Ctrl sets it, and every release clears it. The selection frame is created on first
 * need, added to the scene, and its delete button is wired to `DeleteSelectedAnnots`.
 */
#include "annot/AnnotPageLayer.h"

#include "annot/AnnotSelectItem.h"
#include "annot/OfdAnnotDeleteCmd.h"
#include "annot/OfdAnnotMoveCmd.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsAnnot.h"
#include "view/OfdCommandStack.h"
#include "view/OfdPageScene.h"

#include <QGraphicsSceneMouseEvent>

void AnnotPageLayer::SetAnnotOpers(OfdAnnotOpers *annotOpers)
{
    _annotOpers = annotOpers;
}

// A scene without the window's manager (print and image pages, tests) keeps one of its own.
OfdAnnotOpers *AnnotPageLayer::GetAnnotOpers()
{
    // A manager set through `SetAnnotOpers` takes precedence. Otherwise a private manager is
    // created on the first call and kept by the layer from then on.
    if (_annotOpers)
        return _annotOpers.data();
    if (!_ownAnnotOpers)
        _ownAnnotOpers = std::make_unique<OfdAnnotOpers>();
    return _ownAnnotOpers.get();
}

// Unlike `GetAnnotOpers`, this never creates a manager, so it can be called from const code. It
// returns null when neither manager exists.
OfdAnnotOpers *AnnotPageLayer::CurrentOpers() const
{
    return _annotOpers ? _annotOpers.data() : _ownAnnotOpers.get();
}

AnnotSelectItem *AnnotPageLayer::GetAnnotSelectItem() const
{
    return _annotSelectItem.data();
}

// Returns the same object as `GetAnnotSelectItem`, typed as a plain graphics item for callers that
// only place or test it.
QGraphicsItem *AnnotPageLayer::GetSelectionFrame() const
{
    return _annotSelectItem.data();
}

// Picks in two stages. First, the annotation with the smallest `DistanceTo` wins if it is within 8
// scene units. Otherwise the topmost scene item at the point decides. For example, distances 3 and
// 12 pick the first annotation, while distances 9 and 12 fall through to `itemAt`. Because the
// comparison is strict, a tie keeps the earlier entry in `_annotItems`.
OfdGraphicsAnnot *AnnotPageLayer::PickAnnotAt(const QPointF &scenePos) const
{
    const double pickDistance = 8.0;
    OfdGraphicsAnnot *nearest = nullptr;
    double best = 1e10;
    for (OfdGraphicsAnnot *annot : _annotItems) {
        const double distance = annot->DistanceTo(scenePos);
        if (distance < best) {
            best = distance;
            nearest = annot;
        }
    }
    if (nearest && best <= pickDistance)
        return nearest;
    // If the item under the point is not an `OfdGraphicsAnnot`, the cast gives null, so nothing is
    // picked.
    return dynamic_cast<OfdGraphicsAnnot *>(Scene()->itemAt(scenePos, QTransform()));
}

// Returns true when the visible frame's delete button contains the point. It also returns true
// when a resize handle contains it, but only if the framed annotation is resizable.
bool AnnotPageLayer::IsOnFrameControl(const QPointF &scenePos) const
{
    if (!_annotSelectItem || !_annotSelectItem->isVisible())
        return false;
    const OfdGraphicsAnnot *target = _annotSelectItem->GetAnnot();
    const bool onHandle = target && target->IsResizable() && _annotSelectItem->HandleAt(scenePos) >= 0;
    return onHandle || _annotSelectItem->DeleteButtonRect().contains(scenePos);
}

void AnnotPageLayer::PressAnnotSelect(QGraphicsSceneMouseEvent *event)
{
    OfdPageScene *scene = Scene();
    OfdAnnotOpers *opers = GetAnnotOpers();
    const QPointF point = event->scenePos();
    OfdGraphicsAnnot *candidate = PickAnnotAt(point);
    // Ctrl+press toggles the candidate in the selection and never starts a drag.
    if (event->modifiers() & Qt::ControlModifier) {
        _annotDragActive = false;
        if (opers->select(candidate, true))
            scene->update();
        UpdateAnnotSelectFrame();
        return;
    }
    // Pressing an annotation that is already selected keeps the whole selection, so several
    // annotations can be dragged together. Otherwise the candidate is selected in non-toggling
    // mode.
    if (!opers->IsSelected(candidate) && opers->select(candidate, false))
        scene->update();
    _annotDragActive = true;
    _annotDragOrigin = point;
    // `StartMove` must run before the `Move` calls made during the drag. The press point is stored
    // as the origin for their offsets.
    opers->StartMove(scene, scene->sceneRect());
    UpdateAnnotSelectFrame();
}

void AnnotPageLayer::PressTextSelect(QGraphicsSceneMouseEvent *event)
{
    // In text-selection mode, a press on an annotation behaves like an annotation press, so the
    // annotation can be dragged. A press elsewhere drops the annotation selection and hides the
    // frame.
    if (PickAnnotAt(event->scenePos())) {
        PressAnnotSelect(event);
        return;
    }
    _annotDragActive = false;
    GetAnnotOpers()->clearSelect();
    HideAnnotSelectItem();
}

// Only the first selected annotation is framed. `SetAnnot` shows the frame for any non-null
// target, and the branch below may hide it again. When shown, the frame's z value is set just
// above the target's.
void AnnotPageLayer::UpdateAnnotSelectFrame()
{
    OfdAnnotOpers *opers = GetAnnotOpers();
    if (!opers->HasSelection()) {
        HideAnnotSelectItem();
        return;
    }
    const QList<OfdGraphicsAnnot *> selected = opers->GetSelectedAnnots();
    OfdGraphicsAnnot *first = selected.isEmpty() ? nullptr : selected.first();
    if (!_annotSelectItem) {
        _annotSelectItem = new AnnotSelectItem;
        Scene()->addItem(_annotSelectItem);
        // The direct connection runs the deletion synchronously inside the frame's release
        // handler. Using the scene as context ends the connection when the scene is destroyed.
        QObject::connect(_annotSelectItem.data(), &AnnotSelectItem::sigDeleteClicked, Scene(),
                         [this](OfdGraphicsAnnot *) { DeleteSelectedAnnots(); }, Qt::DirectConnection);
    }
    _annotSelectItem->SetAnnot(first);
    const int kind = first ? first->GetAnnotKind() : AnnotKindNone;
    // Text markups are never framed.
    if (first && (kind < AnnotKindHighlight || kind > AnnotKindStrikeout)) {
        _annotSelectItem->setZValue(first->zValue() + 1);
        _annotSelectItem->show();
    } else {
        _annotSelectItem->hide();
    }
}

void AnnotPageLayer::HideAnnotSelectItem()
{
    if (_annotSelectItem)
        _annotSelectItem->hide();
}

// Re-chooses the framed annotation, then resyncs the frame rectangle with the annotation's current
// position.
void AnnotPageLayer::RefreshSelectionFrame()
{
    UpdateAnnotSelectFrame();
    if (_annotSelectItem && _annotSelectItem->isVisible())
        _annotSelectItem->UpdateGeometry();
}

// Passing null to `SetAnnot` also hides the frame. No scene update is requested here.
void AnnotPageLayer::ClearAnnotSelection()
{
    GetAnnotOpers()->clearSelect();
    if (_annotSelectItem)
        _annotSelectItem->SetAnnot(nullptr);
}

// Drops annotations that report this page as theirs but are no longer items of its scene, toggling
// each one off. The frame is rebuilt when any was dropped, or when the frame's target has become
// null.
void AnnotPageLayer::DropRemovedFromSelection()
{
    OfdPageScene *scene = Scene();
    OfdAnnotOpers *opers = GetAnnotOpers();
    bool dropped = false;
    for (OfdGraphicsAnnot *annot : opers->GetSelectedAnnots()) {
        if (annot->scene() != scene && annot->GetPageScene() == scene)
            dropped = opers->select(annot, true) || dropped;
    }
    if (dropped || (_annotSelectItem && !_annotSelectItem->GetAnnot()))
        UpdateAnnotSelectFrame();
}

// The offset is always measured from the press point, so `Move` gets the total displacement. For
// example, a press at (100,50) and a move to (130,45) give `Move(scene, 30, -5)`.
void AnnotPageLayer::DragSelectedAnnots(QGraphicsSceneMouseEvent *event)
{
    if (!_annotDragActive)
        return;
    const QPointF offset = event->scenePos() - _annotDragOrigin;
    GetAnnotOpers()->Move(Scene(), offset.x(), offset.y());
    if (_annotSelectItem && _annotSelectItem->isVisible())
        _annotSelectItem->UpdateGeometry();
}

void AnnotPageLayer::MoveSelectedAnnots(QGraphicsSceneMouseEvent *event)
{
    OfdPageScene *scene = Scene();
    OfdAnnotOpers *opers = GetAnnotOpers();
    if (_annotDragActive && opers->HasSelection()) {
        QList<OfdAnnotMoveEntry> moved;
        for (OfdGraphicsAnnot *annot : opers->GetSelectedAnnots()) {
            // A review mark moves only its memo box, which is placed anew on every load.
            const int kind = annot->GetAnnotKind();
            if (kind >= AnnotKindReviewFirst && kind <= AnnotKindReviewLast)
                continue;
            const QPointF origin = annot->DragOrigin();
            // Adding 1 before `qFuzzyCompare` avoids its failure near zero. For example, an origin
            // x of 0 and a position x of 1e-9 compare equal as 1 and 1.000000001, whereas the raw
            // values would count as a move.
            if (!qFuzzyCompare(origin.x() + 1, annot->pos().x() + 1)
                || !qFuzzyCompare(origin.y() + 1, annot->pos().y() + 1))
                moved.append({annot, origin, annot->pos()});
        }
        // Without a command stack, the new positions stay but no undo step is recorded.
        if (!moved.isEmpty() && scene->GetCommandStack())
            scene->GetCommandStack()->Push(new OfdAnnotMoveCmd(scene, moved));
    }
    // This is cleared on every release, even when no drag ran, so a later move can never continue
    // a finished drag.
    _annotDragActive = false;
    if (_annotSelectItem && _annotSelectItem->isVisible())
        _annotSelectItem->UpdateGeometry();
    const QList<OfdGraphicsAnnot *> selected = opers->GetSelectedAnnots();
    // Every kind can be recoloured and deleted from the bar, so one selected annotation asks for it.
    if (selected.size() == 1)
        emit scene->SignalShowAnnotEditMenu(selected.first(), event->screenPos());
}

// The selection is cleared before the annotations are removed, so the manager never holds removed
// items. With a stack, the removal is an undoable command. Without one, each annotation goes to
// `ForgetAnnot` and the file is marked modified, with no undo step.
void AnnotPageLayer::DeleteSelectedAnnots()
{
    OfdPageScene *scene = Scene();
    OfdAnnotOpers *opers = GetAnnotOpers();
    const QList<OfdGraphicsAnnot *> selected = opers->GetSelectedAnnots();
    if (selected.isEmpty())
        return;
    opers->clearSelect();
    if (scene->GetCommandStack()) {
        scene->GetCommandStack()->Push(new OfdAnnotDeleteCmd(scene, selected));
    } else {
        for (OfdGraphicsAnnot *annot : selected)
            ForgetAnnot(annot);
        scene->SetFileModified();
    }
    HideAnnotSelectItem();
    scene->update();
}

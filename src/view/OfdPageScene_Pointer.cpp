/*
 * Routes the scene's mouse and input-method events. Each mouse handler tries, in its own order,
 * the page editor in the edit models, the layers' own items, a tool control that holds the mouse
 * grab, the page tool, and then the view modes: text markup drag, text selection drag and hand
 * panning. A left press not taken earlier records the drag start in _dragInfo, and a markup press
 * also arms _textDragActive. Move and release read both, so a release with no matching press never
 * makes a markup. ToolChanged and ResetTextDragState clear this state so a gesture cannot span a
 * tool switch.
 */
#include "view/OfdPageScene.h"

#include "view/OfdPageTool.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdViewStatus.h"
#include "view/SceneTextInputTarget.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QGraphicsObject>
#include <QGraphicsSceneMouseEvent>
#include <QInputMethodEvent>

namespace {

// These numbers are carried in the record's eventType to the page editor. EmitEditMouseEvent also
// uses them to decide when to leave tile mode and when to collect items.
enum SceneMouseEventType { ScenePress = 0, SceneRelease = 1, SceneMove = 2, SceneDoubleClick = 3 };

} // namespace

// In the edit models the page editor takes the events.
bool OfdPageScene::EmitEditMouseEvent(QGraphicsSceneMouseEvent *event, int eventType)
{
    if (!_viewStatus || !_viewStatus->IsEditModel())
        return false;
    // A press or double click in the edit models leaves tile mode before the editor sees the
    // event.
    if ((eventType == ScenePress || eventType == SceneDoubleClick) && IsTileModeActive())
        DeactivateTileMode();
    auto record = QSharedPointer<SceneMosueEvent>::create();
    record->eventType = eventType;
    record->scene = this;
    // Moves carry no item list, which saves a hit test on every pointer move.
    if (eventType != SceneMove)
        record->itemsAtPos = items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
    record->mouseEvent = event;
    // The record points at the event itself, which lives only while this handler runs, so
    // receivers must use it during the emit.
    emit SignalSceneMouseEvent(record);
    return true;
}

bool OfdPageScene::RouteToLayers(QGraphicsSceneMouseEvent *event, int phase)
{
    // The int phase is one of the OfdPageLayerProvider::PointerPhase values that the handlers pass
    // in.
    const auto pointerPhase = static_cast<OfdPageLayerProvider::PointerPhase>(phase);
    // This returns true when the layers took the event or sent it to the scene's items. Only
    // PointerRouteNone lets the caller go on.
    switch (_layerManage->RoutePointer(event, pointerPhase)) {
    case OfdPageLayerProvider::PointerRouteTaken:
        return true;
    case OfdPageLayerProvider::PointerRouteItems:
        // Any phase other than press or move is passed to the base release handler.
        if (pointerPhase == OfdPageLayerProvider::PointerPress)
            QGraphicsScene::mousePressEvent(event);
        else if (pointerPhase == OfdPageLayerProvider::PointerMove)
            QGraphicsScene::mouseMoveEvent(event);
        else
            QGraphicsScene::mouseReleaseEvent(event);
        return true;
    case OfdPageLayerProvider::PointerRouteNone:
        break;
    }
    return false;
}

void OfdPageScene::ToolChanged(int oldType, int newType)
{
    // Every drag position is cleared before the layer manager hears of the switch, so a press made
    // with the old tool cannot feed a move or release under the new one.
    _dragInfo->pressed = false;
    _dragInfo->pressScenePos = QPointF();
    _dragInfo->scenePos = QPointF();
    _dragInfo->lastScenePos = QPointF();
    _dragInfo->pressScreenPos = QPointF();
    _dragInfo->lastScreenPos = QPointF();
    ResetTextDragState();
    _layerManage->ToolChanged(oldType, newType);
}

void OfdPageScene::ResetTextDragState()
{
    _textDragActive = false;
    _textDragHasSelection = false;
    _textDragItemCount = -1;
}

bool OfdPageScene::IsToolControlGrabbing() const
{
    const OfdPageTool *tool = GetPageTool();
    const QGraphicsObject *control = tool ? tool->GetControlItem(this) : nullptr;
    // True only while the tool's control for this scene is the mouse grabber, that is, while a
    // handle drag that began on it is under way.
    return control && mouseGrabberItem() == control;
}

void OfdPageScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The page editor takes every button (its context menu opens on the right one).
    if (!_viewStatus || EmitEditMouseEvent(event, ScenePress) || event->button() != Qt::LeftButton) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    // The layers' own items (seals being placed) come before the tool.
    if (RouteToLayers(event, OfdPageLayerProvider::PointerPress))
        return;
    // Only left presses not taken above start a drag; move, release and the hand pan all read
    // these fields.
    _dragInfo->pressed = true;
    _dragInfo->pressScenePos = event->scenePos();
    _dragInfo->scenePos = event->scenePos();
    _dragInfo->lastScenePos = event->scenePos();
    _dragInfo->pressScreenPos = event->screenPos();
    _dragInfo->lastScreenPos = event->screenPos();
    // The tool's controls take presses on them; a press elsewhere in a selection frame
    // reaches the tool, so that the framed annotation can be dragged.
    OfdPageTool *tool = GetPageTool();
    if (tool && tool->IsOnControl(this, event->scenePos())) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    // A markup press drops any old selection and arms _textDragActive. Release makes a markup only
    // when this flag is set.
    if (_viewStatus->IsTextMarkupView()) {
        ClearSelectText();
        ResetTextDragState();
        _textDragActive = true;
        qCInfo(lcView) << "[OfdPageScene] text markup press accepted"
                       << "page:" << GetPageIndex() << "type:" << _viewStatus->GetViewType()
                       << "scenePos:" << event->scenePos();
    } else if (_viewStatus->IsHandView()) {
        // In the hand view the press is accepted and goes to no items.
        ResetTextDragState();
        event->accept();
        return;
    } else if (tool && tool->MousePress(this, event)) {
        // When the tool takes the press, the text drag state is reset; the items still get the
        // press below.
        ResetTextDragState();
    }
    PressItems(event);
}

// A control that this press has just put on the page (a frame around an annotation) must
// not take the press as a handle drag: controls take only the presses routed to them above.
void OfdPageScene::PressItems(QGraphicsSceneMouseEvent *event)
{
    const OfdPageTool *tool = GetPageTool();
    const QPointer<QGraphicsObject> control = tool ? tool->GetControlItem(this) : nullptr;
    // QPointer guards against the control being deleted by the press; its buttons are set back
    // only if it still exists.
    if (control)
        control->setAcceptedMouseButtons(Qt::NoButton);
    QGraphicsScene::mousePressEvent(event);
    if (control)
        control->setAcceptedMouseButtons(Qt::LeftButton);
}

void OfdPageScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!_viewStatus)
        return;
    // Unlike press and release, moves reach the layers before the page editor.
    if (RouteToLayers(event, OfdPageLayerProvider::PointerMove))
        return;
    if (EmitEditMouseEvent(event, SceneMove)) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    // A handle drag of a control belongs to the control.
    if (IsToolControlGrabbing()) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    OfdPageTool *tool = GetPageTool();
    // A tool that handles the move ends it here.
    if (tool && tool->MouseMove(this, event))
        return;
    if (_viewStatus->IsTextMarkupView()) {
        // Dragged selection follows only a press that armed it. Each move selects again and
        // announces the page.
        if (_dragInfo->pressed && _textDragActive) {
            SelectTextByDrag(event);
            emit SignalSelectPageText(this);
        }
        return;
    }
    if (_dragInfo->pressed && _viewStatus->IsTextSelectView()) {
        SelectTextByDrag(event);
        emit SignalSelectPageText(this);
    } else if (_viewStatus->IsHandView()) {
        // Panning runs only while the left press is held. An accepted move with no press does
        // nothing.
        if (_dragInfo->pressed)
            EmitHandDragMove(event);
        event->accept();
        return;
    }
    QGraphicsScene::mouseMoveEvent(event);
}

// Emits the step since the last move and then stores the current point as the next start. For
// example, from (200,300) to (210,295) the receiver gets both points, a step of (10,-5).
void OfdPageScene::EmitHandDragMove(QGraphicsSceneMouseEvent *event)
{
    emit SignalMouseDragMove(_dragInfo->lastScreenPos, event->screenPos());
    _dragInfo->lastScreenPos = event->screenPos();
}

void OfdPageScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!_viewStatus)
        return;
    if (EmitEditMouseEvent(event, SceneRelease)) {
        QGraphicsScene::mouseReleaseEvent(event);
        return;
    }
    if (RouteToLayers(event, OfdPageLayerProvider::PointerRelease))
        return;
    if (IsToolControlGrabbing()) {
        QGraphicsScene::mouseReleaseEvent(event);
        return;
    }
    // A left release ends the drag and stores its position. A short click in a reading view
    // follows a link before any mode logic runs.
    if (event->button() == Qt::LeftButton) {
        _dragInfo->pressed = false;
        _dragInfo->scenePos = event->scenePos();
        _dragInfo->lastScenePos = event->scenePos();
        _dragInfo->lastScreenPos = event->screenPos();
        if (IsReadingClick(event) && FollowLinkAt(event->scenePos())) {
            event->accept();
            return;
        }
        if (_viewStatus->IsTextMarkupView()) {
            // A markup is made only from a drag whose press armed _textDragActive; a stray release
            // clears the selection instead. Either way the drag state is reset.
            if (_textDragActive) {
                CreateAnnotFromSelection(_viewStatus->GetViewType());
            } else {
                qCWarning(lcView) << "[OfdPageScene] skip text markup release without matched press"
                                  << "page:" << GetPageIndex() << "scenePos:" << event->scenePos()
                                  << "lastSelectRect:" << _selectionRect;
                ClearSelectText();
            }
            ResetTextDragState();
        } else if (_viewStatus->IsHandView()) {
            event->accept();
            return;
        } else if (OfdPageTool *tool = GetPageTool()) {
            tool->MouseRelease(this, event);
        }
    } else if (event->button() == Qt::RightButton) {
        OfdPageTool *tool = GetPageTool();
        if (!tool || !tool->ContextClick(this, event))
            ShowContextMenu(event);
    }
    // Every release not returned above still reaches the items.
    QGraphicsScene::mouseReleaseEvent(event);
}

void OfdPageScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (!_viewStatus)
        return;
    if (EmitEditMouseEvent(event, SceneDoubleClick)) {
        QGraphicsScene::mouseDoubleClickEvent(event);
        return;
    }
    OfdPageTool *tool = GetPageTool();
    // Only left double clicks reach the tool, and the items get the event either way.
    if (event->button() == Qt::LeftButton && tool)
        tool->MouseDoubleClick(this, event);
    QGraphicsScene::mouseDoubleClickEvent(event);
}

// In the edit models committed text goes to the text block being edited.
void OfdPageScene::inputMethodEvent(QInputMethodEvent *event)
{
    OfdPageTool *tool = GetPageTool();
    // The tool has first claim. Committed text then goes to the editing target, and events with an
    // empty commit string fall through to the base handler.
    if (tool && tool->InputMethod(this, event)) {
        event->accept();
        return;
    }
    QGraphicsItem *target = event->commitString().isEmpty() ? nullptr : EditingTextTarget();
    if (target) {
        // EditingTextTarget returns only items that pass this cast, so the result is non-null
        // here.
        dynamic_cast<SceneTextInputTarget *>(target)->InputText(event->commitString());
        event->accept();
        return;
    }
    QGraphicsScene::inputMethodEvent(event);
}

QGraphicsItem *OfdPageScene::EditingTextTarget() const
{
    if (!_viewStatus || !_viewStatus->IsEditModel())
        return nullptr;
    // Items are searched from the top down, and the first one that is editing text wins. There is
    // none outside the edit models.
    for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
        auto *target = dynamic_cast<SceneTextInputTarget *>(item);
        if (target && target->IsTextEditing())
            return item;
    }
    return nullptr;
}

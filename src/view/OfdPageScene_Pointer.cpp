#include "view/OfdPageScene.h"

#include "annot/AnnotSelectItem.h"
#include "annot/OfdAnnotOpers.h"
#include "view/OfdViewStatus.h"
#include "view/SceneTextInputTarget.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QInputMethodEvent>

namespace {

enum SceneMouseEventType { ScenePress = 0, SceneRelease = 1, SceneMove = 2, SceneDoubleClick = 3 };

} // namespace

// In the edit models the page editor takes the events.
bool OfdPageScene::EmitEditMouseEvent(QGraphicsSceneMouseEvent *event, int eventType)
{
    if (!_viewStatus || !_viewStatus->IsEditModel())
        return false;
    if ((eventType == ScenePress || eventType == SceneDoubleClick) && IsTileModeActive())
        DeactivateTileMode();
    auto record = QSharedPointer<SceneMosueEvent>::create();
    record->eventType = eventType;
    record->scene = this;
    if (eventType != SceneMove)
        record->itemsAtPos = items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
    record->mouseEvent = event;
    emit SignalSceneMouseEvent(record);
    return true;
}

bool OfdPageScene::IsOnAnnotFrameControl(const QPointF &scenePos) const
{
    if (!_annotSelectItem || !_annotSelectItem->isVisible())
        return false;
    const OfdGraphicsAnnot *target = _annotSelectItem->GetAnnot();
    const bool onHandle = target && target->IsResizable() && _annotSelectItem->HandleAt(scenePos) >= 0;
    return onHandle || _annotSelectItem->DeleteButtonRect().contains(scenePos);
}

void OfdPageScene::ResetTextDragState()
{
    _textDragActive = false;
    _textDragHasSelection = false;
    _textDragItemCount = -1;
}

void OfdPageScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!_viewStatus || event->button() != Qt::LeftButton) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    if (EmitEditMouseEvent(event, ScenePress)) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    _dragInfo->pressed = true;
    _dragInfo->pressScenePos = event->scenePos();
    _dragInfo->scenePos = event->scenePos();
    _dragInfo->lastScenePos = event->scenePos();
    _dragInfo->pressScreenPos = event->screenPos();
    _dragInfo->lastScreenPos = event->screenPos();
    // The frame's handles and delete button take presses on them; a press elsewhere in
    // the frame reaches the tools, so that the framed annotation can be dragged.
    if (IsOnAnnotFrameControl(event->scenePos())) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    if (_viewStatus->IsTextMarkupView()) {
        ClearSelectText();
        ResetTextDragState();
        _textDragActive = true;
        qCInfo(lcView) << "[OfdPageScene] text markup press accepted"
                       << "page:" << GetPageIndex() << "type:" << _viewStatus->GetViewType()
                       << "scenePos:" << event->scenePos();
    } else if (_viewStatus->IsAnnotDrawView()) {
        ResetTextDragState();
        BeginDrawAnnot(event);
    } else if (_viewStatus->IsHandView()) {
        ResetTextDragState();
        event->accept();
        return;
    } else if (IsAnnotSelectView()) {
        ResetTextDragState();
        PressAnnotSelect(event);
    } else if (_viewStatus->IsTextSelectView()) {
        ResetTextDragState();
        PressTextSelect(event);
    } else if (_viewStatus->GetViewType() == OfdViewType_Eraser) {
        ResetTextDragState();
        EraseAnnotsAt(event->scenePos());
    }
    // A frame that this press has just put around an annotation must not take the press
    // as a handle drag: the frame takes only the presses routed to it above.
    AnnotSelectItem *frame = _annotSelectItem.data();
    if (frame)
        frame->setAcceptedMouseButtons(Qt::NoButton);
    QGraphicsScene::mousePressEvent(event);
    if (frame && _annotSelectItem)
        frame->setAcceptedMouseButtons(Qt::LeftButton);
}

// In reading mode a press on an annotation selects it; elsewhere it clears the selection
// and starts a text selection.
void OfdPageScene::PressTextSelect(QGraphicsSceneMouseEvent *event)
{
    if (PickAnnotAt(event->scenePos())) {
        PressAnnotSelect(event);
        return;
    }
    _annotDragActive = false;
    GetAnnotOpers()->clearSelect();
    HideAnnotSelectItem();
}

void OfdPageScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!_viewStatus)
        return;
    if (EmitEditMouseEvent(event, SceneMove)) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    // A handle drag of the selection frame belongs to the frame.
    if (_annotSelectItem && mouseGrabberItem() == _annotSelectItem.data()) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    const int viewType = _viewStatus->GetViewType();
    if ((event->buttons() & Qt::LeftButton) && viewType == OfdViewType_Eraser) {
        EraseAnnotsAt(event->scenePos());
        return;
    }
    if (_viewStatus->IsTextMarkupView()) {
        if (_dragInfo->pressed && _textDragActive) {
            SelectTextByDrag(event);
            emit SignalSelectPageText(this);
        }
        return;
    }
    if (_viewStatus->IsAnnotDrawView()) {
        UpdateDrawAnnot(event);
        return;
    }
    if (IsAnnotSelectView()) {
        DragSelectedAnnots(event);
        return;
    }
    if (_dragInfo->pressed && _viewStatus->IsTextSelectView()) {
        if (_annotDragActive) {
            DragSelectedAnnots(event);
            return;
        }
        SelectTextByDrag(event);
        emit SignalSelectPageText(this);
    } else if (_viewStatus->IsHandView()) {
        if (_dragInfo->pressed)
            EmitHandDragMove(event);
        event->accept();
        return;
    }
    QGraphicsScene::mouseMoveEvent(event);
}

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
    if (_annotSelectItem && mouseGrabberItem() == _annotSelectItem.data()) {
        QGraphicsScene::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        _dragInfo->pressed = false;
        _dragInfo->scenePos = event->scenePos();
        _dragInfo->lastScenePos = event->scenePos();
        _dragInfo->lastScreenPos = event->screenPos();
        if (_viewStatus->IsTextMarkupView()) {
            if (_textDragActive) {
                CreateAnnotFromSelection(_viewStatus->GetViewType());
            } else {
                qCWarning(lcView) << "[OfdPageScene] skip text markup release without matched press"
                                  << "page:" << GetPageIndex() << "scenePos:" << event->scenePos()
                                  << "lastSelectRect:" << _selectionRect;
                ClearSelectText();
            }
            ResetTextDragState();
        } else if (_viewStatus->IsAnnotDrawView()) {
            ReleaseDrawAnnot(event);
        } else if (_viewStatus->IsHandView()) {
            event->accept();
            return;
        } else if (IsAnnotSelectView()) {
            MoveSelectedAnnots(event);
        } else if (_viewStatus->IsTextSelectView() && _annotDragActive) {
            MoveSelectedAnnots(event);
            ClearSelectText();
        }
    } else if (event->button() == Qt::RightButton && !HasSelectedText()) {
        ShowContextMenu(event);
    }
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
    if (event->button() == Qt::LeftButton) {
        if (_viewStatus->IsAnnotDrawView())
            DoubleClickDrawAnnot(event);
        else if (IsAnnotSelectView())
            PressAnnotSelect(event);
    }
    QGraphicsScene::mouseDoubleClickEvent(event);
}

// In the edit models committed text goes to the text block being edited.
void OfdPageScene::inputMethodEvent(QInputMethodEvent *event)
{
    if (_viewStatus && _viewStatus->IsEditModel() && !event->commitString().isEmpty()) {
        for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
            auto *target = dynamic_cast<SceneTextInputTarget *>(item);
            if (target && target->IsTextEditing()) {
                target->InputText(event->commitString());
                event->accept();
                return;
            }
        }
    }
    QGraphicsScene::inputMethodEvent(event);
}

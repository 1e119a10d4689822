/*
 * Builds QGraphicsSceneMouseEvent objects, wraps each in a SceneMosueEvent holding the scene and,
 * for presses and releases, the items under the point, and passes it straight to the page editor's
 * DealMouseEvent. The wrapper points at a local event, so it is valid only for the length of that
 * call.
 */
#include "support/EditPageMouse.h"

#include "edit/OfdEditPage.h"
#include "view/OfdPageScene.h"
#include "view/SceneMosueEvent.h"

#include <QGraphicsSceneMouseEvent>

namespace {
QEvent::Type EventType(EditPageMouse::Kind kind)
{
    switch (kind) {
    case EditPageMouse::Press:
        return QEvent::GraphicsSceneMousePress;
    case EditPageMouse::Release:
        return QEvent::GraphicsSceneMouseRelease;
    case EditPageMouse::Move:
        break;
    }
    // Move falls through to here, as does any value outside the enum.
    return QEvent::GraphicsSceneMouseMove;
}
} // namespace

void EditPageMouse::Send(Kind kind, const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const QSharedPointer<OfdPageScene> scene = edit.GetPageScene();
    QGraphicsSceneMouseEvent event(EventType(kind));
    event.setScenePos(pos);
    event.setScreenPos(pos.toPoint());
    // A move carries no button of its own, only the held ones.
    event.setButton(kind == Move ? Qt::NoButton : button);
    // After a release no button is held; a press or a move holds the given one.
    event.setButtons(kind == Release ? Qt::NoButton : Qt::MouseButtons(button));
    event.setModifiers(modifiers);
    auto sceneEvent = QSharedPointer<SceneMosueEvent>::create();
    sceneEvent->eventType = kind;
    sceneEvent->scene = scene.data();
    // The item lookup is skipped for moves and when the editor has no scene.
    if (kind != Move && scene)
        sceneEvent->itemsAtPos = scene->items(pos, Qt::IntersectsItemShape, Qt::DescendingOrder);
    // A pointer to the stack event: DealMouseEvent may use it only while this call lasts.
    sceneEvent->mouseEvent = &event;
    edit.DealMouseEvent(sceneEvent);
}

void EditPageMouse::Drag(const QPointF &from, const QPointF &to, Qt::KeyboardModifiers modifiers, int steps)
{
    Send(Press, from, Qt::LeftButton, modifiers);
    // With 3 steps from (0,0) to (30,0) the moves land at 10, 20 and 30, so the last move matches
    // the release point.
    for (int step = 1; step <= steps; ++step)
        Send(Move, from + (to - from) * step / steps, Qt::LeftButton, modifiers);
    Send(Release, to, Qt::LeftButton, modifiers);
}

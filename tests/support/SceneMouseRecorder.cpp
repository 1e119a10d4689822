/*
 * Records the type and scene position of each scene mouse event, and lets every event pass on.
 */
#include "SceneMouseRecorder.h"

#include <QGraphicsSceneMouseEvent>

bool SceneMouseRecorder::eventFilter(QObject *, QEvent *event)
{
    if (auto *mouse = dynamic_cast<QGraphicsSceneMouseEvent *>(event))
        events.append({event->type(), mouse->scenePos()});
    // Returning false means the scene still handles every event, so recording does not change
    // behaviour.
    return false;
}

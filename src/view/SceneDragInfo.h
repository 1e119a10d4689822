#ifndef SCENEDRAGINFO_H
#define SCENEDRAGINFO_H

#include <QPointF>

// A page scene's record of the current pointer drag, in scene and screen coordinates.
struct SceneDragInfo
{
    // A left-button press is in progress.
    bool pressed = false;
    QPointF pressScenePos;
    QPointF scenePos;
    QPointF pressScreenPos;
    QPointF lastScreenPos;
    QPointF lastScenePos;
};

#endif // SCENEDRAGINFO_H

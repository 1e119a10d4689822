/*
 * Decides whether a left release is a plain click in the reading views, and if so follows the link
 * annotation under it.
 */
#include "view/OfdPageScene.h"

#include "view/AnnotLinkParamCallback.h"
#include "view/OfdPageAnnotLayer.h"
#include "view/OfdViewStatus.h"
#include "view/SceneDragInfo.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>

// A click counts only in the hand or text-select views, and only when the pointer moved less than
// the platform drag distance since the press. For example, with a distance of 10, a press at
// (100,100) and a release at (104,103) give a Manhattan length of 7, which counts.
bool OfdPageScene::IsReadingClick(QGraphicsSceneMouseEvent *event) const
{
    if (!_viewStatus || !(_viewStatus->IsHandView() || _viewStatus->IsTextSelectView()))
        return false;
    return (event->screenPos() - _dragInfo->pressScreenPos).manhattanLength() < QApplication::startDragDistance();
}

bool OfdPageScene::FollowLinkAt(const QPointF &scenePos)
{
    const OfdPageAnnotLayer *layer = AnnotLayer();
    const QSharedPointer<AnnotLinkParam> link = layer ? layer->FindLinkAt(scenePos) : nullptr;
    AnnotLinkParamCallback *follower = GetAnnotLinkParamCallback();
    // This fails when there is no layer, no link at the point, or no follower (no form page),
    // leaving the release to the rest of the handler.
    if (!link || !follower)
        return false;
    follower->FollowAnnotLink(*link);
    return true;
}

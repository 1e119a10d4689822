/*
 * Finds an item's page scene context by casting its scene dynamically.
 */
#include "render/OfdPageSceneContext.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

OfdPageSceneContext *OfdPageSceneContext::Of(const QGraphicsItem *item)
{
    return item ? dynamic_cast<OfdPageSceneContext *>(item->scene()) : nullptr;
}

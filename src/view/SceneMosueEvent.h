#ifndef SCENEMOSUEEVENT_H
#define SCENEMOSUEEVENT_H

#include <QList>
#include <QMetaType>
#include <QSharedPointer>

class OfdPageScene;
class QGraphicsItem;
class QGraphicsSceneMouseEvent;

// A mouse event of a page scene handed to the page editor in the edit models.
struct SceneMosueEvent
{
    // 0 press, 1 release, 2 move, 3 double click.
    int eventType = 0;
    OfdPageScene *scene = nullptr;
    // Items under the pointer, topmost first; empty for moves.
    QList<QGraphicsItem *> itemsAtPos;
    // Valid only while the signal is delivered.
    QGraphicsSceneMouseEvent *mouseEvent = nullptr;
};

Q_DECLARE_METATYPE(QSharedPointer<SceneMosueEvent>)

#endif // SCENEMOSUEEVENT_H

#ifndef NEWSEALEVENT_H
#define NEWSEALEVENT_H

#include "model/SealPlacement.h"

#include <QPointer>
#include <QSharedPointer>

class QGraphicsObject;

// What a seal being placed asks of its page.
enum NewSealEventType : int {
    NewSealEvent_Moved = 1,
    NewSealEvent_Delete = 2,
    NewSealEvent_DeleteGroup = 3,
    NewSealEvent_DeleteAll = 4,
    // A seal being placed was dropped: its group ends placing where it went.
    NewSealEvent_Dropped = 5,
};

// A seal item's request to its page; group moves and drops and group or page-wide deletions travel
// through the page view to every page of the document.
struct NewSealEvent
{
    NewSealEventType type = NewSealEvent_Moved;
    // The item that raised it; guarded, as the event may outlive it on other pages.
    QPointer<QGraphicsObject> seal;
    QSharedPointer<SealPlacement> placement;
    // The move in scene pixels (moves only).
    double dx = 0;
    double dy = 0;
};

// The name the deletions go by on the scene.
using SealItemEvent = NewSealEvent;

#endif // NEWSEALEVENT_H

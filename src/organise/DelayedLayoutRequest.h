#ifndef DELAYEDLAYOUTREQUEST_H
#define DELAYEDLAYOUTREQUEST_H

#include <QDateTime>

// Kinds of the organiser's delayed layout requests.
enum DelayedLayoutKind {
    DelayedLayout_Cards = 0, // give the shown cards their size and place again
};

// A re-layout the organiser carries out once its delay has passed.
struct DelayedLayoutRequest
{
    int kind = DelayedLayout_Cards;
    QDateTime time;
    int delayMs = 0;
};

#endif // DELAYEDLAYOUTREQUEST_H

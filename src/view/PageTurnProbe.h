#ifndef PAGETURNPROBE_H
#define PAGETURNPROBE_H

#include <QElapsedTimer>

// The latest page turn, timed from the click to the first paint and to the moment the
// event loop runs again. GUI thread only.
struct PageTurnProbe
{
    int targetPage = -1;
    QElapsedTimer clickTimer;
    // One per click, so a paint can tell whether a newer click replaced its own.
    int sequence = 0;
    bool armed = false;
    bool paintStartLogged = false;
    bool presentLogged = false;
    // The pages the turns go on to next (none when first > last): they get ready without delay.
    int aheadFirst = 0;
    int aheadLast = -1;

    // Starts timing a turn to targetPage.
    void Arm(int targetPage);
    // Armed and clicked at most 4999 ms ago.
    bool IsLive() const;
    bool IsAhead(int page) const { return page >= aheadFirst && page <= aheadLast; }

    static PageTurnProbe &Instance();
};

#endif // PAGETURNPROBE_H

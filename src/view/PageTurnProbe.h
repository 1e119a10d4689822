#ifndef PAGETURNPROBE_H
#define PAGETURNPROBE_H

#include <QElapsedTimer>

// The latest page turn: its target page and when it began. GUI thread only.
struct PageTurnProbe
{
    int targetPage = -1;
    QElapsedTimer clickTimer;

    static PageTurnProbe &Instance();
};

#endif // PAGETURNPROBE_H

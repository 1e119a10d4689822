#ifndef PAGEENTRY_H
#define PAGEENTRY_H

#include "organise/PageSource.h"

#include <QSharedPointer>

// One position of the page organiser; held by value in its page list.
struct PageEntry
{
    QSharedPointer<PageSource> source;
    // The entry's position; -1 until the next renumbering for pages added later.
    int index = -1;
    // Kept here while no card shows the entry.
    bool selected = false;
    // Degrees, 0..360, on top of the page's own orientation.
    int rotation = 0;
    // Card scale and size in px; -1 until computed.
    double scale = -1.0;
    int cardWidth = -1;
    int cardHeight = -1;
};

#endif // PAGEENTRY_H

#ifndef VIRTUALPAGE_H
#define VIRTUALPAGE_H

#include "organise/PageSource.h"

#include <QSharedPointer>

// One page of a virtual page list.
struct VirtualPage
{
    VirtualPage() = default;
    explicit VirtualPage(const QSharedPointer<PageSource> &source)
        : source(source)
    {
    }

    QSharedPointer<PageSource> source;
    int index = -1;            // the page's place in the list once renumbered
    bool selected = false;     // selection mark kept on the page
    bool indexUpdated = false; // set when a renumbering reached the page
};

#endif // VIRTUALPAGE_H

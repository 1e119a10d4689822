#ifndef ORGANISEREXPORTPAGE_H
#define ORGANISEREXPORTPAGE_H

#include "organise/PageSource.h"

#include <QSharedPointer>

// A page of the organiser as it is exported: its source and the turn the organiser gave it
// (clockwise degrees, a multiple of 90).
struct OrganiserExportPage
{
    QSharedPointer<PageSource> source;
    int rotation = 0;
};

#endif // ORGANISEREXPORTPAGE_H

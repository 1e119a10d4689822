#ifndef ANNOTITEMCHANGEINFO_H
#define ANNOTITEMCHANGEINFO_H

#include "view/AnnotSummary.h"
#include "view/PageAnnotSummary.h"

#include <QSharedPointer>

// What the user did to an annotation, or to every annotation of a page when the
// annotation is null.
struct AnnotItemChangeInfo
{
    enum Kind { Visibility = 0, Activate = 1, Delete = 2, ColorChanged = 3 };

    QSharedPointer<PageAnnotSummary> page;
    QSharedPointer<AnnotSummary> annotation;
    // Visibility only: the new state.
    bool ticked = false;
    int kind = Visibility;
};

#endif // ANNOTITEMCHANGEINFO_H

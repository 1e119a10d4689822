#ifndef CUSTOMTAGPAGEENTRY_H
#define CUSTOMTAGPAGEENTRY_H

#include <QSharedPointer>
#include <QVector>

class OfdCustomTagObjectRef;
class OfdFileManage;

// The references of one custom-tag node that name one page.
struct CustomtagPageEntry
{
    // The page reference read as a decimal integer; 0 when it is not a number.
    int pageId = 0;
    QSharedPointer<OfdFileManage> document;
    // In the node's order.
    QVector<QSharedPointer<OfdCustomTagObjectRef>> refs;
};

#endif // CUSTOMTAGPAGEENTRY_H

#ifndef PAGETEXTINFO_H
#define PAGETEXTINFO_H

#include <QString>

// The plain text of one page.
struct PageTextInfo
{
    qint32 pageIndex = 0;
    QString text;
};

#endif // PAGETEXTINFO_H

#ifndef EXPORTPAGEITEM_H
#define EXPORTPAGEITEM_H

#include <QByteArray>
#include <QSharedPointer>

class OfdFileManage;

// One page chosen for export: its source (the opened document, or the package bytes when
// there is none), the key the caller knows the source by, and the page's index there.
struct ExportPageItem
{
    QByteArray packageBytes;
    QSharedPointer<OfdFileManage> document;
    int docKey = 0;
    int pageIndex = 0;
    // Clockwise degrees (0, 90, 180 or 270) the page is turned in the new package.
    int rotation = 0;
};

#endif // EXPORTPAGEITEM_H

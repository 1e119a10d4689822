#ifndef PAGEDRAGDATA_H
#define PAGEDRAGDATA_H

#include <QByteArray>
#include <QString>

// The MIME type of a dragged page card.
extern const QString PageDragMimeType;

// The payload of a dragged page card.
struct PageDragData
{
    QString path;
    int index = -1;
    int pageIndex = -1;

    static PageDragData FromBytes(const QByteArray &bytes);
    QByteArray ToBytes() const;
};

#endif // PAGEDRAGDATA_H

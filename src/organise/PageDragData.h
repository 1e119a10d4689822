#ifndef PAGEDRAGDATA_H
#define PAGEDRAGDATA_H

#include <QByteArray>
#include <QString>

// The MIME type a dragged page card carries its payload under.
extern const QString PageDragMimeType;

// The payload of a dragged page card: which page of which file, and the card's place.
struct PageDragData
{
    QString path;
    int index = -1;     // the card's place in the organiser
    int pageIndex = -1; // 0-based page in the file

    // Big-endian QDataStream layout: path, then pageIndex, then index.
    QByteArray ToBytes() const;
    // A record with an empty path and -1 indexes for a payload that is cut short, claims
    // more text than it holds, or carries a negative or INT_MAX index.
    static PageDragData FromBytes(const QByteArray &bytes);
};

#endif // PAGEDRAGDATA_H

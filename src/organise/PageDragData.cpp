#include "organise/PageDragData.h"

#include <QDataStream>

const QString PageDragMimeType = QStringLiteral("application/vemlo-drage-data");

PageDragData PageDragData::FromBytes(const QByteArray &bytes)
{
    PageDragData data;
    QDataStream stream(bytes);
    stream >> data.path >> data.pageIndex >> data.index;
    return data;
}

QByteArray PageDragData::ToBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << path << pageIndex << index;
    return bytes;
}

#include "organise/PageDragData.h"

#include "organise/OrganiseLog.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <climits>

const QString PageDragMimeType = QStringLiteral("application/vemlo-drage-data");

namespace {
const quint32 NullTextLength = 0xFFFFFFFF;

// The text's claimed length fits in the payload: a forged length makes the stream reserve
// memory for text that is not there.
bool TextFits(const QByteArray &bytes)
{
    const int lengthSize = int(sizeof(quint32));
    if (bytes.size() < lengthSize)
        return false;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData());
    return length == NullTextLength || (length % 2 == 0 && qint64(length) <= qint64(bytes.size()) - lengthSize);
}

// pageIndex + 1 names a page, so INT_MAX cannot be one.
bool IsIndex(qint32 value)
{
    return value >= 0 && value < INT_MAX;
}
} // namespace

QByteArray PageDragData::ToBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << path << qint32(pageIndex) << qint32(index);
    return bytes;
}

PageDragData PageDragData::FromBytes(const QByteArray &bytes)
{
    PageDragData data;
    qint32 pageIndex = -1;
    qint32 index = -1;
    QDataStream stream(bytes);
    const bool fits = TextFits(bytes);
    if (fits)
        stream >> data.path >> pageIndex >> index;
    if (!fits || stream.status() != QDataStream::Ok || !IsIndex(pageIndex) || !IsIndex(index)) {
        qCWarning(lcOrganise) << "[PageDragData::FromBytes] refused a payload of" << bytes.size() << "bytes";
        return PageDragData();
    }
    data.pageIndex = pageIndex;
    data.index = index;
    return data;
}

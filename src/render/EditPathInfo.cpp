/*
 * Implements the pen edits and the clipboard style stream of a path record. SerializeStyle writes
 * path data, pen and brush in that order, and DeserializeStyle reads them back in the same order
 * at the same pinned stream version, so the two must change together.
 */
#include "render/EditPathInfo.h"

#include "render/RenderLog.h"

#include <QBuffer>
#include <QDataStream>
#include <QDebug>

namespace {

// Pinned so that a style copied by one build reads back in another.
constexpr int StyleStreamVersion = QDataStream::Qt_5_15;

} // namespace

EditPathInfo::EditPathInfo() = default;

bool EditPathInfo::SetPenColor(const QColor &color)
{
    // A record without a pen has nothing to recolour, so the call reports no change.
    if (!pen || pen->color() == color)
        return false;
    pen->setColor(color);
    return true;
}

void EditPathInfo::SetPenWidth(double width)
{
    if (pen)
        pen->setWidthF(width);
}

QByteArray EditPathInfo::SerializeStyle() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(StyleStreamVersion);
    // A missing pen or brush still writes a default one, so the stream always holds three values
    // and reads back whole.
    stream << pathData << (pen ? *pen : QPen()) << (brush ? *brush : QBrush());
    return bytes;
}

std::unique_ptr<EditPathInfo> EditPathInfo::DeserializeStyle(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(StyleStreamVersion);
    QString data;
    QPen pen;
    QBrush brush;
    stream >> data >> pen >> brush;
    // A short or foreign stream leaves a failed status, checked once after all three reads.
    if (stream.status() != QDataStream::Ok) {
        qCWarning(lcRender) << "[EditPathInfo::DeserializeStyle] unreadable style stream of" << bytes.size() << "bytes";
        return nullptr;
    }
    auto info = std::make_unique<EditPathInfo>();
    info->pathData = data;
    // The new record gets a pen and brush of its own, shared with no item.
    info->pen = QSharedPointer<QPen>::create(pen);
    info->brush = QSharedPointer<QBrush>::create(brush);
    return info;
}

/*
 * Decodes a picture the user inserts into a page, refusing it in steps that grow in cost: empty
 * bytes, bytes over the entry limit, an unreadable header, a declared size over the budget, and
 * finally a failed decode. Each refusal is logged and its reason is written to error when one is
 * given.
 */
#include "edit/EditInsertImage.h"

#include "core/OfdFileReader.h"
#include "edit/EditLog.h"
#include "render/PageImageBudget.h"

#include <QBuffer>
#include <QImageReader>

QImage EditInsertImage::Decode(const QByteArray &data, QString *error)
{
    const auto refuse = [error](const QString &reason) {
        qCWarning(lcEdit) << "[EditInsertImage::Decode]" << reason;
        if (error)
            *error = reason;
        return QImage();
    };
    if (data.isEmpty())
        return refuse(QStringLiteral("图片文件为空或无法读取"));
    if (data.size() > OfdFileReader::MaxEntryBytes)
        return refuse(QStringLiteral("图片文件过大，无法插入"));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // QImageReader reads only the header here, so an oversized picture is refused before any
    // pixels are allocated.
    const QSize size = reader.size();
    if (!size.isValid())
        return refuse(QStringLiteral("无法识别的图片格式"));
    // The product is taken in qint64 because two sides under MaxSide can still overflow an int
    // when multiplied.
    if (size.width() > PageImageBudget::MaxSide || size.height() > PageImageBudget::MaxSide
        || qint64(size.width()) * size.height() > PageImageBudget::MaxPixels)
        return refuse(QStringLiteral("图片尺寸过大，无法插入"));
    QImage image;
    if (!reader.read(&image))
        return refuse(QStringLiteral("图片无法解码"));
    return image;
}

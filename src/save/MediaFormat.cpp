/*
 * Detects a picture's format from its bytes with QImageReader, naming it in upper case, and maps
 * such a name back to a lower-case file suffix, pairing "JPEG" with "jpg".
 */
#include "save/MediaFormat.h"

#include <QBuffer>
#include <QImageReader>

QString MediaFormat::FormatName(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty())
        return QStringLiteral("PNG");
    return format == "jpg" ? QStringLiteral("JPEG") : QString::fromLatin1(format).toUpper();
}

QString MediaFormat::FileSuffix(const QString &formatName)
{
    return formatName == QLatin1String("JPEG") ? QStringLiteral("jpg") : formatName.toLower();
}

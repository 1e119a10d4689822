#ifndef MEDIAFORMAT_H
#define MEDIAFORMAT_H

#include <QByteArray>
#include <QString>

// The OFD name of a picture's format, read from its bytes, for MultiMedia resources.
namespace MediaFormat {
// "PNG", "JPEG", "BMP", "GIF", "TIFF", ...; "PNG" when the bytes name no format Qt reads.
QString FormatName(const QByteArray &bytes);
// The file suffix for a format name ("jpg" for "JPEG"), lower case.
QString FileSuffix(const QString &formatName);
} // namespace MediaFormat

#endif // MEDIAFORMAT_H

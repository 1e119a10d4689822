#ifndef IMAGEFORMATS_H
#define IMAGEFORMATS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The image formats of OFD image resources: names, recognition, and whether Qt
// decodes them itself or the renderer's extra decoders are needed.
enum class ImageFormatType {
    Unknown = 0,
    Jpeg = 1,
    Jpeg2000 = 2,
    Png = 3,
    Tiff = 4,
    Jbig2 = 5,
    Gif = 6,
    Bmp = 7,
};

// Upper case, trimmed, with the usual aliases mapped (JPG, TIF, JBIG2, JP2 ...).
QString NormalizeImageFormatName(const QString &name);
ImageFormatType ImageFormatFromName(const QString &name);
QString ImageFormatName(ImageFormatType type);
QString ImageFormatLongName(ImageFormatType type);
QString ImageFormatLongNameOf(const QString &name);
bool IsQtImageFormat(ImageFormatType type);
bool IsQtImageFormatName(const QString &name);
bool NeedsExtraImageDecoder(ImageFormatType type);
bool NeedsExtraImageDecoderName(const QString &name);
// Recognises the format from the first bytes of the image data.
ImageFormatType DetectImageFormat(const QByteArray &bytes);
QStringList SupportedImageFormatNames();
// True when one of Qt's image readers knows the (normalised) name.
bool IsImageFormatReadable(const QString &name);

#endif // IMAGEFORMATS_H

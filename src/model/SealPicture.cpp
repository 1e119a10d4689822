#include "model/SealPicture.h"

#include "model/ImageDecoding.h"

namespace {

// Pictures up to this size are decoded whole and scaled down with their colours
// premultiplied, as seals have always been drawn; larger ones, hostile or rare, are read
// reduced a row at a time (Qt averages their colours unpremultiplied, so edges against
// transparency may darken). Whole, such a picture costs at most about 48 MiB for a moment.
constexpr qint64 WholeDecodePixels = 4 * 1024 * 1024;

QImage Prepared(const QImage &image)
{
    const QImage opaqueOrNot = image.hasAlphaChannel() ? image : RemoveWhiteBackground(image);
    return opaqueOrNot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage ScaledForPaint(const QImage &image, const QSize &paintedSize)
{
    const QSize size = ImageDecodeSize(image.size(), paintedSize);
    return size == image.size() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

bool SealPicture::IsOfd() const
{
    return type.toLower().contains(QLatin1String("ofd"));
}

QImage SealPicture::DecodeImageData(const QByteArray &bytes, const QSize &paintedSize)
{
    SealPicture picture;
    picture.data = bytes;
    picture.declaredSize = ReadDeclaredImageSize(bytes, QString());
    return picture.DecodeBitmap(paintedSize).image;
}

DecodedImage SealPicture::DecodeBitmap(const QSize &paintedSize) const
{
    DecodedImage decoded;
    decoded.reducedAnyFormat = true;
    if (IsOfd()) {
        decoded.fullSize = image.size();
        decoded.image = image.isNull() ? QImage() : ScaledForPaint(Prepared(image), paintedSize);
        return decoded;
    }
    if (!declaredSize.isValid())
        return decoded;
    const bool whole = qint64(declaredSize.width()) * declaredSize.height() <= WholeDecodePixels;
    // The type text is not trusted to name the format: the bytes are.
    const QImage picture = DecodeImageBytes(data, QString(), whole ? QSize() : paintedSize, &decoded.fullSize,
                                            ImageReduction::AnyFormat);
    if (!picture.isNull())
        decoded.image = ScaledForPaint(Prepared(picture), paintedSize);
    return decoded;
}

#include "model/SealPicture.h"

#include "model/ImageDecoding.h"

namespace {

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

DecodedImage SealPicture::DecodeBitmap(const QSize &paintedSize) const
{
    DecodedImage decoded;
    decoded.reducedAnyFormat = true;
    if (!IsOfd() && !declaredSize.isValid())
        return decoded;
    // The type text is not trusted to name the format: the bytes are.
    const QImage picture = IsOfd() ? ScaledForPaint(image, paintedSize)
                                   : DecodeImageBytes(data, QString(), paintedSize, &decoded.fullSize,
                                                      ImageReduction::AnyFormat);
    if (IsOfd())
        decoded.fullSize = image.size();
    if (!picture.isNull())
        decoded.image = Prepared(picture);
    return decoded;
}

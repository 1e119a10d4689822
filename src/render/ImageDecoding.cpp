/*
 * Applies a soft mask to an image. The mask is reduced to one byte per pixel and matched to the
 * image's size, then each pixel's alpha is scaled by its mask byte and its colours are
 * premultiplied by the new alpha.
 */
#include "ImageDecoding.h"

#include <QImage>

namespace {

// One byte per pixel: grey levels, or the index values of an indexed mask.
QImage MaskValues(const QImage &mask)
{
    if (mask.format() == QImage::Format_Grayscale8)
        return mask;
    if (mask.format() != QImage::Format_Indexed8)
        return mask.convertToFormat(QImage::Format_Grayscale8);
    // Indexed bytes are copied as they are, not looked up in the colour table, so the index itself
    // is the mask value.
    QImage values(mask.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < mask.height(); ++y)
        memcpy(values.scanLine(y), mask.constScanLine(y), size_t(mask.width()));
    return values;
}

} // namespace

void ApplyImageMask(QImage &image, const QImage &mask)
{
    if (image.isNull() || mask.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    QImage values = MaskValues(mask);
    if (values.size() != image.size()) {
        // The scaled mask is converted again so that each row is read as one byte per pixel.
        values = values.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_Grayscale8);
    }
    for (int y = 0; y < image.height(); ++y) {
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uchar *maskRow = values.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = pixels[x];
            // Example: mask 128, pixel alpha 255 and red 200 give alpha 128 and red 100.
            const int alpha = maskRow[x] * qAlpha(pixel) / 255;
            pixels[x] = qRgba(qRed(pixel) * alpha / 255, qGreen(pixel) * alpha / 255, qBlue(pixel) * alpha / 255, alpha);
        }
    }
}

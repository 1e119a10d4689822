#ifndef SEALPICTURE_H
#define SEALPICTURE_H

#include "model/DecodedImageCache.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The picture of an electronic seal: an image, or a small OFD document kept as bytes
// until it is drawn. An image is decoded only as it is drawn, at the size drawn.
class SealPicture
{
public:
    // True when the type text names an OFD document ("ofd" anywhere, any letter case).
    bool IsOfd() const;

    // The picture as seals draw it, for a painted size (its full size when invalid), at
    // ImageDecodeSize under the pixel budget of page images: premultiplied ARGB32 with white
    // made transparent unless it has alpha, then scaled down smoothly; a picture of many
    // pixels is read reduced instead of whole. An OFD picture is taken from its rendered
    // image. A null image when there is nothing to draw, at once for an image whose header
    // gave no declared size.
    DecodedImage DecodeBitmap(const QSize &paintedSize) const;

    // Image bytes as a signing back-end delivers them, drawn as DecodeBitmap draws a seal read
    // from a document, under the same budget: a null image when they do not decode or
    // declare more pixels than the budget.
    static QImage DecodeImageData(const QByteArray &bytes, const QSize &paintedSize);

    // The type text exactly as the seal holds it.
    QString type;
    int width = 0;
    int height = 0;
    QByteArray data;
    // An image's size as its header declares it, read when the seal is parsed; invalid when
    // the header does not read or declares more pixels than the budget.
    QSize declaredSize;
    // An OFD picture drawn as an image, made on demand; null for an image picture.
    QImage image;
};

#endif // SEALPICTURE_H

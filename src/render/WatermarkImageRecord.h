#ifndef WATERMARKIMAGERECORD_H
#define WATERMARKIMAGERECORD_H

#include <QSharedPointer>
#include <QTransform>

class WartermarkImageInfo;

// Where the first copy of a watermark drew one picture item: the annotation writer turns
// it into an ImageObject.
class WatermarkImageRecord
{
public:
    QSharedPointer<WartermarkImageInfo> item;
    // From the picture's drawing square (0, 0, PixelsPerMm, PixelsPerMm) to page pixels.
    QTransform transform;
};

#endif // WATERMARKIMAGERECORD_H

#ifndef WATERMARKTEXTRECORD_H
#define WATERMARKTEXTRECORD_H

#include <QFont>
#include <QRectF>
#include <QSharedPointer>
#include <QTransform>

class WartermarkTextInfo;

// Where the first copy of a watermark drew one text item: the annotation writer turns it
// into a TextObject.
class WatermarkTextRecord
{
public:
    QSharedPointer<WartermarkTextInfo> item;
    // The font the text was drawn with.
    QFont font;
    // From the text's local drawing coordinates to page pixels.
    QTransform transform;
    // Union of the character boxes in local coordinates.
    QRectF localRect;
};

#endif // WATERMARKTEXTRECORD_H

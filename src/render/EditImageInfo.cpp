/*
 * Keeps one image object's loaded bytes and any replacement beside the editor's changes, and turns
 * them into the bytes to save. GetCurrentData prefers the replacement. IsEdited compares each edit
 * with its loaded or neutral value. GetSaveData re-encodes as PNG when the format or a flip calls
 * for it. Each Apply method puts one edit in front of a painter's transform, so callers set the
 * order of the edits.
 */
#include "render/EditImageInfo.h"

#include "itemedit/EditHelpers.h"
#include "model/ImageDecoding.h"
#include "render/RenderLog.h"

#include <QDebug>
#include <QPainter>


EditImageInfo::EditImageInfo() : format(QStringLiteral("PNG"))
{
}

void EditImageInfo::SetImageData(const QByteArray &bytes)
{
    imageData = bytes;
    hasImage = true;
}

QByteArray EditImageInfo::GetCurrentData() const
{
    // The test is isNull, not isEmpty, so a replacement that was set but holds no bytes still wins
    // over the loaded data.
    return replacedData.isNull() ? imageData : replacedData;
}

void EditImageInfo::InitAlpha(double value)
{
    initialAlpha = value;
    alpha = value;
}

bool EditImageInfo::SetAlpha(double value)
{
    // The comparison is exact, so 0.5 and 0.5000001 count as a change.
    if (value == alpha)
        return false;
    alpha = value;
    return true;
}

bool EditImageInfo::SetRotation(double degrees)
{
    if (degrees == rotation)
        return false;
    rotation = degrees;
    return true;
}

bool EditImageInfo::IsUnchanged() const
{
    return !hasImage || !IsEdited();
}

bool EditImageInfo::IsEdited() const
{
    // A replacement whose bytes equal the loaded ones is not an edit.
    if (!replacedData.isEmpty() && replacedData != imageData)
        return true;
    return alpha != initialAlpha || rotation != 0 || offsetX != 0 || offsetY != 0 || scaleX != 1.0 || scaleY != 1.0
        || flipHorizontal || flipVertical || deleted;
}

void EditImageInfo::ApplyOffset(QPainter *painter) const
{
    // With combine set, the translation is applied in the item's current coordinates, before what
    // the painter already holds.
    painter->setTransform(QTransform::fromTranslate(offsetX, offsetY), true);
}

void EditImageInfo::ApplyScale(QPainter *painter) const
{
    painter->setTransform(QTransform::fromScale(scaleX, scaleY), true);
}

void EditImageInfo::ApplyRotation(QPainter *painter, const QRectF &square) const
{
    // The pivot is the square's own centre: the square is PixelsPerMm wide, not one unit.
    RotateOnDevice(painter, square, rotation);
}

QImage EditImageInfo::ApplyFlip(const QImage &image) const
{
    if (!flipHorizontal && !flipVertical)
        return image;
    return image.mirrored(flipHorizontal, flipVertical);
}

bool EditImageInfo::NeedsPngForSave() const
{
    return flipHorizontal || flipVertical || format == QLatin1String("PBM") || format == QLatin1String("JB2");
}

QByteArray EditImageInfo::GetSaveData() const
{
    const QByteArray data = GetCurrentData();
    if (!NeedsPngForSave())
        return data;
    // The loaded bytes are in the record's format; a replacement is known by its content.
    const QImage image = DecodeImageBytes(data, replacedData.isNull() ? format : QString());
    const QByteArray png = ImageToPngBytes(ApplyFlip(image));
    // An empty PNG means decoding or encoding failed, so the bytes are saved as they are.
    if (png.isEmpty()) {
        qCWarning(lcRender) << "[EditImageInfo::GetSaveData] Cannot decode the image, saving its bytes unchanged; format:"
                   << format;
        return data;
    }
    return png;
}

#ifndef EDITIMAGEINFO_H
#define EDITIMAGEINFO_H

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPainter;

// The edit state of one image page object: the bytes as loaded, a replacement chosen
// in the editor, and the editor's alpha, rotation, offsets, scales, flips and deletion.
// Held by shared pointer; GUI thread only.
class EditImageInfo
{
public:
    EditImageInfo();

    // The format of the stored bytes ("PBM" after JBIG2 decoding).
    void SetFormat(const QString &value) { format = value; }
    const QString &GetFormat() const { return format; }
    // The bytes of the image as loaded. Setting them, even empty ones when the source
    // could not be read again, marks the record as holding an image.
    void SetImageData(const QByteArray &bytes);
    const QByteArray &GetImageData() const { return imageData; }
    void SetReplacedData(const QByteArray &bytes) { replacedData = bytes; }
    const QByteArray &GetReplacedData() const { return replacedData; }
    // The replacement when one was set, else the loaded bytes.
    QByteArray GetCurrentData() const;

    // The object-to-item transform of the last paint.
    void SetTransform(const QTransform &value) { transform = value; }
    QTransform GetTransform() const { return transform; }

    // The alpha as loaded, which is also the current one.
    void InitAlpha(double value);
    // False when the value is the current one.
    bool SetAlpha(double value);
    double GetAlpha() const { return alpha; }
    bool SetRotation(double degrees);
    double GetRotation() const { return rotation; }
    // Device pixels.
    void SetOffsetX(double value) { offsetX = value; }
    double GetOffsetX() const { return offsetX; }
    void SetOffsetY(double value) { offsetY = value; }
    double GetOffsetY() const { return offsetY; }
    void SetScaleX(double value) { scaleX = value; }
    double GetScaleX() const { return scaleX; }
    void SetScaleY(double value) { scaleY = value; }
    double GetScaleY() const { return scaleY; }
    void ToggleFlipHorizontal() { flipHorizontal = !flipHorizontal; }
    void ToggleFlipVertical() { flipVertical = !flipVertical; }
    bool IsFlipHorizontal() const { return flipHorizontal; }
    bool IsFlipVertical() const { return flipVertical; }
    void SetDeleted(bool value) { deleted = value; }
    bool IsDeleted() const { return deleted; }

    // True when nothing differs from the image as loaded; a record that never held an
    // image has nothing to save and always counts as unchanged.
    bool IsUnchanged() const;
    // Whether the editor changed the picture or its placement, whether or not its bytes
    // were ever loaded.
    bool IsEdited() const;
    bool HasImage() const { return hasImage; }

    // Each combines its edit with the painter's transform, ahead of what it holds.
    void ApplyOffset(QPainter *painter) const;
    void ApplyScale(QPainter *painter) const;
    // About the centre of the square the image is drawn into, keeping right angles on the
    // device when the painter scales x and y differently.
    void ApplyRotation(QPainter *painter, const QRectF &square) const;
    // The image mirrored by the flags.
    QImage ApplyFlip(const QImage &image) const;

    // The bytes to save: the current data, as PNG when it is PBM or JBIG2 or when it is
    // flipped; the current data itself when it cannot be decoded. Alpha, rotation,
    // offsets and scales are saved separately.
    QByteArray GetSaveData() const;

private:
    bool NeedsPngForSave() const;

    QString format;
    QByteArray imageData;
    QByteArray replacedData;
    QTransform transform;
    double initialAlpha = 1.0;
    double alpha = 1.0;
    double rotation = 0;
    double offsetX = 0;
    double offsetY = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool deleted = false;
    bool hasImage = false;
};

#endif // EDITIMAGEINFO_H

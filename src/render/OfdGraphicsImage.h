#ifndef OFDGRAPHICSIMAGE_H
#define OFDGRAPHICSIMAGE_H

#include "model/DecodedImageCache.h"
#include "render/EditImageItemBase.h"
#include "render/OfdGraphicsItem.h"

#include <QImage>
#include <QPixmap>
#include <QSharedPointer>
#include <QSize>

class EditImageInfo;
class OfdPageItemImage;
class OfdTypeMultiMedia;
class QGraphicsSceneMouseEvent;

// The scene item of one ImageObject. It takes its image from the document's decoded
// image cache at the first paint (unless preloading already decoded it), at the painted
// size where the format decodes reduced, draws it into the object's unit square and,
// when the image is much larger or smaller than shown, draws a smoothly scaled copy made
// on the global pool. Measuring the frame never decodes. It carries the page editor's
// image edits.
class OfdGraphicsImage : public OfdGraphicsItem, public EditImageItemBase
{
    Q_OBJECT
public:
    explicit OfdGraphicsImage(QGraphicsItem *parent = nullptr);
    ~OfdGraphicsImage() override;

    void Setup() override;
    void DrawContent(QPainter *painter) override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QRectF GetRect() const override;
    void SetSelected(bool value) override;
    QByteArray GetPngData() const override;
    void ReplaceImage(const QByteArray &data) override;

    // Decodes the object's image at full size: the preloaded one, else the primary
    // resource (with its mask), else the Substitution. True when an image is held.
    bool CreateImage();
    bool LoadSubstitutionImage();
    bool LoadImageMask();

    // Placement, edits and the image draw; no paint gate of its own beyond visibility.
    void PaintImage(QPainter *painter);
    // Measures the frame on a scratch painter.
    void UpdateGeometry();
    // Forgets everything measured in device pixels (zoom or rotation of the view).
    void ResetRenderCache();
    // Drops the decoded images; the next paint decodes again, the edits stay.
    void ReleaseImages();

    // 0 unless the bound object is an image object.
    int GetImageObjectId() const;
    bool IsImageAvailable() const { return imageAvailable; }

    // The scaled copy in use, null until one arrived for the current device size.
    const QPixmap &GetScaledPixmap() const { return scaledPixmap; }
    bool IsScalingPending() const { return scalingPending; }

signals:
    void SignalMouseRelease(OfdGraphicsImage *sender, QGraphicsSceneMouseEvent *mouseEvent);

private:
    QSharedPointer<OfdPageItemImage> GetImageObject() const;
    bool TakePreloadedImage(OfdPageItemImage &object);
    // CreateImage for a painted size (invalid: full size), through the document's cache.
    bool ObtainImage(const QSize &paintedSize);
    void HoldDecoded(const DecodedImage &decoded, const QSize &paintedSize);
    // A reduced image no longer matching the painted size is obtained again.
    bool NeedsRedecode(const QSize &paintedSize) const;
    // Sets the painter up for the object's unit square, records the frame when
    // measuring, and returns the square.
    QRectF PlaceImage(QPainter *painter);
    void DrawImage(QPainter *painter, const QRectF &target, const QImage &img);
    void RequestScaledCopy(const QImage &img, const QSize &size);
    void DeliverScaledCopy(const QImage &scaled, const QSize &size);
    void DropScaledCopy();
    void Regeometry() override;
    void RepaintItem() override { update(); }
    void ShowItem(bool shown) override { setVisible(shown); }
    void DropMirroredCopies() override { DropScaledCopy(); }
    void DrawSelectionFrame(QPainter *painter) const;

    bool imageAvailable = true;
    bool geometryDirty = true;
    QSharedPointer<QImage> image;
    QSharedPointer<QImage> substitutionImage;
    QSharedPointer<QImage> maskImage;
    bool fromSubstitution = false;
    // The painted size a reduced image was decoded for; invalid for a full-size one.
    QSize reducedFor;
    QPixmap scaledPixmap;
    QSize requestedSize{-1, -1};
    bool scalingPending = false;
    QSharedPointer<QRectF> boundRect;
    bool selected = false;
};

#endif // OFDGRAPHICSIMAGE_H

#ifndef OFDPAGETILEITEM_H
#define OFDPAGETILEITEM_H

#include <QGraphicsItem>
#include <QImage>
#include <QTransform>

// Shows a rendered tile image of the page over a fallback image of the whole page,
// which shows where the tile does not reach.
class OfdPageTileItem : public QGraphicsItem
{
public:
    explicit OfdPageTileItem(const QRectF &tileRect, QGraphicsItem *parent = nullptr);
    ~OfdPageTileItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void SetTileRect(const QRectF &rect);
    // An empty rectangle means the whole tile rectangle; a null image clears the tile.
    void SetTileImage(const QImage &image, const QRectF &rect);
    void SetTileImageFull(const QImage &image);
    // A tile of the whole tile rectangle drawn through sceneToImage, a painter's transform less
    // whole device pixels: a painter with that transform again gets it pixel for pixel, the
    // device pixels the tile rectangle covers only in part left as they are.
    void SetPlacedTileImage(const QImage &image, const QTransform &sceneToImage);
    void SetFallbackImage(const QImage &image);
    bool HasTileImage() const { return !tileImage.isNull(); }
    bool HasFallbackImage() const { return !fallbackImage.isNull(); }
    // Draws both images into the area, outside the scene; true when one was drawn.
    bool PaintImages(QPainter *painter, const QRectF &area) const;
    // While suppressed the item paints nothing (the scene has drawn the tile itself).
    void SetSuppressed(bool on) { suppressed = on; }
    bool IsSuppressed() const { return suppressed; }

private:
    bool CopyPlacedImage(QPainter *painter, const QRectF &area) const;
    // A tile of the whole rectangle as many pixels large as the rectangle on the device is
    // copied where the rectangle lies, rounded to whole pixels, rather than drawn scaled.
    bool CopyWholeImage(QPainter *painter, const QRectF &imageRect, const QRectF &area) const;
    bool CopyImage(QPainter *painter, const QRectF &area, const QTransform &sceneToImage) const;
    bool DrawPlacedImage(QPainter *painter, const QRectF &area) const;

    QRectF tileRect;
    // Set with a placed tile image only.
    QTransform placedSceneToImage;
    bool placed = false;
    QRectF tileImageRect;
    QImage tileImage;
    QImage fallbackImage;
    bool suppressed = false;
};

#endif // OFDPAGETILEITEM_H

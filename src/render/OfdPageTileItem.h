#ifndef OFDPAGETILEITEM_H
#define OFDPAGETILEITEM_H

#include <QGraphicsItem>
#include <QImage>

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
    void SetFallbackImage(const QImage &image);
    bool HasTileImage() const { return !tileImage.isNull(); }
    bool HasFallbackImage() const { return !fallbackImage.isNull(); }
    // Draws both images into the area, outside the scene; true when one was drawn.
    bool PaintImages(QPainter *painter, const QRectF &area) const;
    // While suppressed the item paints nothing (the scene has drawn the tile itself).
    void SetSuppressed(bool on) { suppressed = on; }
    bool IsSuppressed() const { return suppressed; }

private:
    QRectF tileRect;
    QRectF tileImageRect;
    QImage tileImage;
    QImage fallbackImage;
    bool suppressed = false;
};

#endif // OFDPAGETILEITEM_H

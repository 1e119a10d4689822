#ifndef EDITGRAPHICSIMAGE_H
#define EDITGRAPHICSIMAGE_H

#include "render/EditImageItemBase.h"

#include <QGraphicsObject>
#include <QImage>
#include <QSharedPointer>
#include <QVector>

class EditImageInfo;
class QGraphicsSceneMouseEvent;

// The scene item of an image the page editor put on a page (inserted or pasted). It paints
// the image with its edits, a red frame with four blue corner handles while selected, and
// keeps the EditImageInfo a save writes. Its frame is what one paint into a scratch image
// measures, so drawing, saving and the handles always agree. It stays at (0, 0) without a
// parent, so its coordinates are the scene's. GUI thread only.
class EditGraphicsImage : public QGraphicsObject, public EditImageItemBase
{
    Q_OBJECT
public:
    // Corner handles, as HitResizeHandle reports them.
    enum Corner { CornerTopLeft = 0, CornerTopRight = 1, CornerBottomLeft = 2, CornerBottomRight = 3 };
    // A new image's longer side is shown at most this many scene units long.
    static constexpr double DisplayBound = 200;
    // Side of the square around each corner that hits its handle, in scene units.
    static constexpr double HandleHitSide = 10;

    EditGraphicsImage();
    ~EditGraphicsImage() override;

    // The picture and its size on the page: its pixel size, or DisplayBound along the
    // longer side when that is larger. Records the PNG as the data to save.
    void SetImage(const QImage &value);
    // Top-left corner of the unedited image; takes effect with UpdateFrame.
    void SetPosition(double x, double y);
    // Measures the frame again.
    void UpdateFrame();
    // True, with the corner, when pos (scene units) lies on a handle of the selected image;
    // the lower corner number wins where two squares overlap.
    bool HitResizeHandle(const QPointF &pos, int &corner) const;
    const QImage &GetImage() const { return image; }
    bool IsSelected() const { return selected; }

    QRectF boundingRect() const override;
    // What a click hits: the frame, and the handle squares while selected (the bounding
    // rectangle reaches further for the pen and handles at small zooms).
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QRectF GetRect() const override;
    void SetSelected(bool value) override;
    QByteArray GetPngData() const override;
    // Bytes that are no image (or one above the decoding limit) keep the current picture.
    void ReplaceImage(const QByteArray &data) override;

signals:
    // Declared like the viewer item's; the page editor hands releases to the manager itself.
    void SignalMouseRelease(EditGraphicsImage *sender, QGraphicsSceneMouseEvent *mouseEvent);

private:
    // Draws the image with its edits, records the drawing-space transform and, while
    // measuring, the frame.
    void PaintContent(QPainter *painter);
    void DrawFrameAndHandles(QPainter *painter) const;
    // The frame, made from the unedited placement when none was measured yet.
    QRectF EnsureFrame() const;
    // The squares around the frame's corners that hit the handles, in corner order.
    QVector<QRectF> HandleHitSquares() const;
    void Regeometry() override;
    void RepaintItem() override { update(); }
    void ShowItem(bool shown) override { setVisible(shown); }

    bool selected = false;
    bool frameDirty = false;
    mutable QSharedPointer<QRectF> frameRect;
    QImage image;
    double displayWidth = -1;
    double displayHeight = -1;
    double posX = 0;
    double posY = 0;
};

#endif // EDITGRAPHICSIMAGE_H

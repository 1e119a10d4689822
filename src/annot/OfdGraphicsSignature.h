#ifndef OFDGRAPHICSSIGNATURE_H
#define OFDGRAPHICSSIGNATURE_H

#include <QGraphicsObject>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

class OfdPageScene;

// A signature or mark picture dropped on a page and not yet saved: it moves and resizes
// itself by its corner handles and deletes itself by its button or the Delete key. A save
// writes it as a stamp picture annotation (AnnotPageLayer). GUI thread only.
class OfdGraphicsSignature : public QGraphicsObject
{
public:
    enum Corner { CornerNone = -1, CornerTopLeft = 0, CornerTopRight = 1, CornerBottomLeft = 2, CornerBottomRight = 3 };

    // The picture at its own size, made smaller to fit 300 x 200.
    OfdGraphicsSignature(const QPixmap &picture, const QString &filePath);

    // The picture of the file without its white background, cut to its ink; null when unreadable.
    static QPixmap LoadPicture(const QString &path);
    // The size a picture of that size takes on the page.
    static QSize PlacedSize(const QSize &pictureSize);

    void SetActive(bool active);
    bool IsActive() const { return active; }
    QPixmap GetPicture() const { return picture; }
    QString GetFilePath() const { return filePath; }
    // The annotation ID the stamp of the picture is saved under.
    void SetAnnotId(int id) { annotId = id; }
    int GetAnnotId() const { return annotId; }
    // The picture's rectangle in the item and in the scene; the frame around it holds the handles and the button.
    QRectF GetPictureRect() const;
    QRectF GetPictureSceneRect() const;
    QRectF GetDeleteIconRect() const;
    int HitCorner(const QPointF &itemPoint) const;
    void ResizeBy(double dx, double dy);
    // Out of its page's waiting list and its scene, deleted later: never saved.
    void RequestDelete();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    OfdPageScene *PageScene() const;
    Qt::CursorShape CursorAt(const QPointF &itemPoint) const;

    QPixmap picture;
    QString filePath;
    QRectF frame;
    bool active = false;
    bool moving = false;
    bool resizing = false;
    int corner = CornerNone;
    QPointF lastPoint;
    int annotId = -1;
};

#endif // OFDGRAPHICSSIGNATURE_H

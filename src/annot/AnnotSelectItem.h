#ifndef ANNOTSELECTITEM_H
#define ANNOTSELECTITEM_H

#include <QGraphicsObject>
#include <QPointer>

class OfdGraphicsAnnot;

// The dashed frame around the first selected annotation, with eight resize handles and
// a delete button under it. Its item coordinates are scene coordinates.
class AnnotSelectItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit AnnotSelectItem(QGraphicsItem *parent = nullptr);

    void SetAnnot(OfdGraphicsAnnot *annot);
    OfdGraphicsAnnot *GetAnnot() const;
    void UpdateGeometry();

    QRectF GetFrameRect() const { return frameRect; }
    QRectF OuterRect() const;
    QRectF DeleteButtonRect() const;
    // The handle within 8 units of the point, lowest number first; -1 for none.
    int HandleAt(const QPointF &point) const;
    // The start rectangle with the handle's edges moved, normalised, at least 4 wide and high.
    static QRectF ResizedRect(const QRectF &start, int handle, const QPointF &delta);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void sigDeleteClicked(OfdGraphicsAnnot *annot);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    bool IsTargetResizable() const;
    // The annotation's own geometry in the scene, without the margin of its bounding rect.
    QRectF TargetGeometry() const;
    void ApplyResize(const QPointF &scenePos);
    void PushResize();
    QList<QPointF> HandlePoints() const;

    QPointer<OfdGraphicsAnnot> target;
    QRectF frameRect;
    int activeHandle = -1;
    QPointF pressPoint;
    QRectF startRect;
    // The target's own boundary (item coordinates) when the handle was pressed.
    QRectF startBoundary;
    bool deleteHovered = false;
    bool deletePressed = false;
};

// The waste-bin glyph of delete buttons.
void DrawDeleteIcon(QPainter *painter, const QRectF &rect, const QColor &color);

#endif // ANNOTSELECTITEM_H

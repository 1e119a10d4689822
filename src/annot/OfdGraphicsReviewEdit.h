#ifndef OFDGRAPHICSREVIEWEDIT_H
#define OFDGRAPHICSREVIEWEDIT_H

#include <QColor>
#include <QFont>
#include <QGraphicsTextItem>
#include <QPointF>
#include <QRectF>
#include <QString>

class OfdGraphicsReview;

// The memo text of a review mark, edited in place; a child item of its mark, so it
// hides, shows and goes away with it. GUI thread only.
class OfdGraphicsReviewEdit : public QGraphicsTextItem
{
public:
    explicit OfdGraphicsReviewEdit(QGraphicsItem *parent = nullptr);

    void SetAnnot(OfdGraphicsReview *mark) { annot = mark; }
    // Places the memo area in the mark's coordinates.
    void SetGeometry(const QRectF &r);
    QRectF GetGeometry() const;
    void SaveDragOrigin() { dragOrigin = pos(); }
    QPointF GetDragOrigin() const { return dragOrigin; }
    void MoveBy(double dx, double dy) { setPos(dragOrigin + QPointF(dx, dy)); }
    // The mark is changed: the document is modified and a save writes the mark anew.
    void SetFileModified();

    QColor GetTextColor() const { return defaultTextColor(); }
    QString GetFontFamily() const { return font().family(); }
    float GetFontSize() const { return float(font().pointSizeF()); }
    bool IsBold() const { return font().weight() > QFont::Medium; }
    bool IsItalic() const { return font().style() != QFont::StyleNormal; }

    QRectF boundingRect() const override;
    // A hidden mark hides its memo text too.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;

private:
    QRectF boxRect;
    OfdGraphicsReview *annot = nullptr;
    QPointF dragOrigin;
};

#endif // OFDGRAPHICSREVIEWEDIT_H

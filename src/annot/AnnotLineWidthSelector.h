#ifndef ANNOTLINEWIDTHSELECTOR_H
#define ANNOTLINEWIDTHSELECTOR_H

#include <QGraphicsObject>
#include <QPointF>
#include <QRectF>

// One entry of the line-width popup: a sample stroke of the width and its value in points;
// a press announces the entry.
class AnnotLineWidthSelector : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit AnnotLineWidthSelector(QGraphicsItem *parent = nullptr);

    // Covers the label to the right of the stroke as well.
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void SetOffset(double x, double y);
    void SetSize(double width, double height);
    void SetLineWidth(float width) { _lineWidth = width; }
    float GetLineWidth() const { return _lineWidth; }
    void SetSelected(bool selected);
    bool IsWidthSelected() const { return _selected; }
    // The label text, " 1.5 pt".
    QString LabelText() const;

signals:
    void SignalMouseDown(AnnotLineWidthSelector *sender);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    float _lineWidth = 1.0f;
    bool _selected = false;
    QPointF _offset;
    QRectF _rect = QRectF(0, 0, 50, 50);
    bool _hovered = false;
};

#endif // ANNOTLINEWIDTHSELECTOR_H

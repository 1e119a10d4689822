#ifndef WATERMARKIMAGEITEM_H
#define WATERMARKIMAGEITEM_H

#include <QGraphicsObject>
#include <QPainterPath>
#include <QPointer>
#include <QSharedPointer>

class WartermarkImageInfo;

// A picture item of a watermark template on a design canvas. The user's moves go back into
// the record's position (millimetres); a double click opens the picture editor, whose changes
// apply at once. The record is shared with the template and edited in place.
class WatermarkImageItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit WatermarkImageItem(QGraphicsItem *parent = nullptr);
    ~WatermarkImageItem() override;

    QSharedPointer<WartermarkImageInfo> GetImageInfo() const { return imageInfo; }
    // Stores and shows the record at its position and size, then SignalWatermarkChanged.
    void SetImageInfo(const QSharedPointer<WartermarkImageInfo> &info);
    // The editor's parent on a double click; without one the canvas's window.
    void SetEditorParent(QWidget *parent);
    // The template's transparency in percent, combined with the item's own when painting.
    void SetTemplateTransparency(float transparency);

signals:
    void SignalWatermarkMoved(WatermarkImageItem *imageItem);
    void SignalWatermarkChanged(WatermarkImageItem *imageItem);

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

public:
    QPainterPath shape() const override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void ApplyInfo(bool moveToo, bool reshape);
    void OpenEditor();

    bool updating = false;
    QPainterPath shapePath;
    float templateTransparency = 0;
    QPointer<QWidget> editorParent;
    QSharedPointer<WartermarkImageInfo> imageInfo;
};

#endif // WATERMARKIMAGEITEM_H

#ifndef WATERMARKTEXTITEM_H
#define WATERMARKTEXTITEM_H

#include <QGraphicsTextItem>
#include <QPointer>
#include <QSharedPointer>

class WartermarkTextInfo;

// A text item of a watermark template on a design canvas. The user's moves go back into the
// record's position (millimetres); a double click opens the text editor, whose changes apply
// at once. The record is shared with the template and edited in place.
class WatermarkTextItem : public QGraphicsTextItem
{
    Q_OBJECT

public:
    explicit WatermarkTextItem(QGraphicsItem *parent = nullptr);
    ~WatermarkTextItem() override;

    QSharedPointer<WartermarkTextInfo> GetTextInfo() const { return textInfo; }
    // Stores and shows the record at its position, then SignalWatermarkChanged.
    void SetTextInfo(const QSharedPointer<WartermarkTextInfo> &info);
    // The editor's parent on a double click; without one the canvas's window.
    void SetEditorParent(QWidget *parent);
    // The template's transparency in percent, combined with the item's own.
    void SetTemplateTransparency(float transparency);

signals:
    void SignalWatermarkMoved(WatermarkTextItem *textItem);
    void SignalWatermarkChanged(WatermarkTextItem *textItem);

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void ApplyInfo(bool moveToo);
    void OpenEditor();

    bool updating = false;
    float templateTransparency = 0;
    QPointer<QWidget> editorParent;
    QSharedPointer<WartermarkTextInfo> textInfo;
};

#endif // WATERMARKTEXTITEM_H

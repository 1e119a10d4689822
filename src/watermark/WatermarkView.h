#ifndef WATERMARKVIEW_H
#define WATERMARKVIEW_H

#include <QGraphicsView>
#include <QSharedPointer>

class QGraphicsScene;
class QMouseEvent;
class QPaintEvent;
class WatermarkTemplate;

// The small picture of one stored watermark in the template chooser: one copy of the group
// on a 600 x 600 page, shown at a third of its size, framed while selected.
class WatermarkView : public QGraphicsView
{
    Q_OBJECT

public:
    WatermarkView();
    ~WatermarkView() override;

    // Every call adds one more watermark item to the view's scene.
    void SetWatermarkTemplate(const QSharedPointer<WatermarkTemplate> &watermark);
    QSharedPointer<WatermarkTemplate> GetWatermarkTemplate() const { return watermarkTemplate; }

    bool IsSelected() const { return selected; }
    // Repaints only when the state changes.
    void SetSelected(bool select);

signals:
    void SignalPageMousePress(WatermarkView *sender, QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QGraphicsScene *scene = nullptr;
    QSharedPointer<WatermarkTemplate> watermarkTemplate;
    bool selected = false;
};

#endif // WATERMARKVIEW_H

#ifndef OFDGRAPHICSVIDEO_H
#define OFDGRAPHICSVIDEO_H

#include "render/OfdGraphicsItem.h"

class OfdTypeMultiMedia;
class QGraphicsSceneMouseEvent;

// A placeholder for a video object: a grey box with "VIDEO", the video's format and a
// play mark. It reports mouse presses.
class OfdGraphicsVideo : public OfdGraphicsItem
{
    Q_OBJECT
public:
    explicit OfdGraphicsVideo(QGraphicsItem *parent = nullptr);
    ~OfdGraphicsVideo() override;

    // Placed at each paint.
    void Setup() override;

    // -1 without a bound video object.
    int GetVideoObjectId() const;
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia() const;
    // "Video: <MediaFile> (<Format>)"; empty without a resource.
    QString GetDescription() const;
    void SetSelected(bool on);
    void SetHidden(bool on);

    // The Boundary in pixels with room for the frame, fixed at the first call; empty
    // before the object has a Boundary.
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void SignalVideoClicked(OfdGraphicsVideo *item, QGraphicsSceneMouseEvent *event);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void DrawVideo(QPainter *painter);
    void DrawPlaceholder(QPainter *painter, const QRectF &box) const;
    static void DrawPlayIcon(QPainter *painter, const QRectF &box);
    void DrawSelectionFrame(QPainter *painter) const;

    mutable QSharedPointer<QRectF> bounds;
    bool selected = false;
    bool hidden = false;
};

#endif // OFDGRAPHICSVIDEO_H

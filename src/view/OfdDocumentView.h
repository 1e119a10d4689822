#ifndef OFDDOCUMENTVIEW_H
#define OFDDOCUMENTVIEW_H

#include <QGraphicsView>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class OfdPageCanvasItem;

class PageTurnOverlayWidget;
class QGraphicsScene;
class QPropertyAnimation;

// The continuous view of a whole document: one scene with a canvas item per page.
// Zooms by its own transform, scrolls with an animated wheel, pans with the hand tool,
// and can cover its viewport with a prepared image while a page turn renders.
class OfdDocumentView : public QGraphicsView
{
    Q_OBJECT
    Q_PROPERTY(int smoothScrollValue READ GetSmoothScrollValue WRITE SetSmoothScrollValue)

public:
    explicit OfdDocumentView(QWidget *parent = nullptr);

    void SetZoomFactor(double zoom);
    double GetZoomFactor() const { return _zoomFactor; }
    // Scales the view keeping the scene point under the viewport position in place; no
    // position means the viewport's centre.
    void ZoomAround(double zoom, const std::optional<QPoint> &viewportPos);
    // Scrolls so that the scene point shows at the viewport position (no position: at the
    // centre), and again when the scroll bars this brings come or go.
    void KeepScenePoint(const QPointF &scenePoint, const std::optional<QPoint> &viewportPos);
    // True while the view scrolls to keep a point in place.
    bool IsKeepingPoint() const { return _scrollingToKeptPoint; }
    QPoint GetViewportCentre() const;
    // The viewport's size when no scroll bar shows.
    QSize GetFullViewportSize() const { return maximumViewportSize(); }
    // Where the last Ctrl+wheel zoom was anchored, in viewport pixels.
    QPoint GetWheelZoomAnchor() const { return _wheelZoomAnchor; }
    int GetWheelScrollStep() const;
    // Wheel step as a share of the viewport height instead of the lines-based step.
    void SetPageStepWheel(bool on);
    // Signed pixels to scroll for a wheel event; wheel-up scrolls towards the start.
    int WheelScrollDelta(const QWheelEvent *event) const;

    void SetHandMode(bool on);
    void BeginHandDrag(const QPoint &pos);
    void HandDragMove(const QPoint &pos);
    void EndHandDrag();

    int GetSmoothScrollValue() const;
    void SetSmoothScrollValue(int value);

    // Covers the viewport with image (at imageRect, viewport pixels) until hideAfterMs
    // have passed since the newest show; hideAfterMs <= 0 keeps it up. A valid frame is the
    // page's border (viewport pixels), drawn over the image.
    void ShowPageTurnOverlay(const QImage &image, const QRect &imageRect, const QRect &updateRect, int page,
                             int hideAfterMs, const QRectF &frame = QRectF());
    // The image the overlay shows; null while it is hidden.
    QImage GetPageTurnImage() const { return _pageTurnImage; }
    void HidePageTurnOverlay();

    // Written by the page view: wheel through the animation, or hand the angle delta
    // to _wheelHandler.
    bool _smoothScrollEnabled = true;
    std::function<void(int)> _wheelHandler;

signals:
    void SignalScrolled(int vertValue);
    void SignalZoomChanged(double newRate);
    void SignalDocMousePress(QPointF scenePos, Qt::MouseButtons btns);
    void SignalDocMouseMove(QPointF scenePos, Qt::MouseButtons btns);
    void SignalDocMouseRelease(QPointF scenePos, Qt::MouseButtons btns);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Under the hand tool the view takes no input, yet the pages still see the pointer
    // pass over them (a seal shows its tip).
    void ForwardHandHover(const QPoint &pos);
    // A click without a drag under the hand tool reaches the page, which follows a link there.
    void ForwardHandClick(const QPoint &pos);
    OfdPageCanvasItem *CanvasAt(const QPoint &pos) const;
    void ZoomByWheel(QWheelEvent *event);
    void SmoothScrollByWheel(QWheelEvent *event);
    void ShowKeptPoint();
    bool IsOverlayVisible() const;

    QGraphicsScene *_scene = nullptr;
    double _zoomFactor = 1.0;
    QPoint _wheelZoomAnchor;
    // The point KeepScenePoint holds in place until the event loop turns, when the scroll
    // bars that its change brought have come or gone.
    QPointF _keptScenePoint;
    std::optional<QPoint> _keptViewportPos;
    bool _keepingPoint = false;
    bool _scrollingToKeptPoint = false;
    bool _handMode = false;
    bool _handDragging = false;
    QPointer<OfdPageCanvasItem> _hoverCanvas;
    QPoint _lastDragPos;
    QPoint _handPressPos;
    QPropertyAnimation *_scrollAnimation = nullptr;
    int _wheelScrollLines = 3;
    bool _pageStepWheel = false;
    QImage _pageTurnImage;
    QRect _pageTurnImageRect;
    QRect _pageTurnViewportRect;
    PageTurnOverlayWidget *_pageTurnOverlay = nullptr;
    ViewportUpdateMode _savedViewportUpdateMode = MinimalViewportUpdate;
    int _pageTurnPage = -1;
    // Bumped by every show and hide; a pending hide acts only while it still matches.
    int _pageTurnGeneration = 0;
    bool _pageTurnActive = false;
    bool _firstPaintTraced = false;
};

#endif // OFDDOCUMENTVIEW_H

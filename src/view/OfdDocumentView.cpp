/*
 * Shows a whole document as one graphics scene, zoomed by replacing the view transform and
 * scrolled by an animation that drives the vertical scroll bar. ZoomAround records a scene point
 * first, then scales, then scrolls that point back under its viewport position, and repeats this
 * on resizes until the event loop turns. Under the hand tool, presses and moves pan the view
 * instead of reaching the scene, and hover and short clicks are forwarded to the page canvas
 * beneath. ShowPageTurnOverlay covers the viewport with a prepared image and stops view repaints
 * until HidePageTurnOverlay restores the saved update mode. When navigation profiling is on, the
 * first paint after a page-turn click is timed through the shared PageTurnProbe.
 */
#include "view/OfdDocumentView.h"

#include "core/StartupTrace.h"
#include "view/NavPerfLog.h"
#include "view/OfdPageCanvasItem.h"
#include "view/PageTurnProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <optional>

namespace {

// Duration of each animated wheel scroll.
const int ScrollAnimationMs = 150;
// A wheel zoom multiplies the factor by this base raised to the angle delta. One notch up (120)
// gives about 1.197 times, and one notch down gives about 0.835 times.
const double WheelZoomBase = 1.0015;
// Limits of a wheel zoom of the document view, which scales the whole picture.
const double MinWheelZoom = 0.01;
const double MaxWheelZoom = 64.0;
// Passed to NavPerfLog for ordinary view paints; overlay paints pass 0 instead.
const qint64 ViewPaintLogMinMs = 4;

// The device pixels the rectangle covers whole: paper painted there hides what lies beneath.
QRect WholePixels(const QRectF &rect)
{
    const QPoint topLeft(int(std::ceil(rect.left())), int(std::ceil(rect.top())));
    const QPoint end(int(std::floor(rect.right())), int(std::floor(rect.bottom())));
    // QRect's bottom-right is inclusive, hence the minus one. Example: left 10.3 and right 20.7
    // give pixels 11 through 19, because pixels 10 and 20 are only partly covered.
    return QRect(topLeft, end - QPoint(1, 1));
}

QString RectDetail(const QRect &rect)
{
    return QString("rect=%1,%2 %3x%4").arg(rect.left()).arg(rect.top()).arg(rect.width()).arg(rect.height());
}

// The first paint after a page-turn click logs its start and gets the click's sequence,
// which only that paint hands to the end step.
std::optional<int> ProbePaintStart()
{
    if (!IsNavProfileEnabled()) {
        return std::nullopt;
    }
    PageTurnProbe &probe = PageTurnProbe::Instance();
    if (!probe.IsLive() || probe.paintStartLogged) {
        return std::nullopt;
    }
    // Set before logging, so any later paint for the same click returns no sequence.
    probe.paintStartLogged = true;
    NavPerfLog("PageTurnClickToPaintStart", probe.targetPage, probe.clickTimer.elapsed(), 0, QString());
    return probe.sequence;
}

// Logs when the event loop runs again after the measured paint, once per click, and
// ends the measurement.
void ProbePresent(int sequence, qint64 endMs)
{
    PageTurnProbe &probe = PageTurnProbe::Instance();
    // Acts only for the click that started this present check, and only once per click.
    if (!IsNavProfileEnabled() || !probe.IsLive() || probe.sequence != sequence || probe.presentLogged) {
        return;
    }
    probe.presentLogged = true;
    const qint64 clickMs = probe.clickTimer.elapsed();
    // The time from the end of the paint to this queued call, clamped at 0.
    NavPerfLog("PageTurnPaintToPresentProbe", probe.targetPage, qMax<qint64>(0, clickMs - endMs), 0,
               QString("clickToProbe=%1").arg(clickMs));
    probe.armed = false;
}

// Logs the end of the measured paint unless a newer click has replaced it; endMs gets
// the time since the click.
bool ReportPageTurnPaintEnd(int sequence, qint64 paintMs, const QString &detail, qint64 *endMs)
{
    const PageTurnProbe &probe = PageTurnProbe::Instance();
    // A different sequence means a newer click has taken over the probe, so this paint is no
    // longer the one being measured.
    if (!IsNavProfileEnabled() || !probe.IsLive() || probe.sequence != sequence) {
        return false;
    }
    *endMs = probe.clickTimer.elapsed();
    const QString paint = QString("paintMs=%1").arg(paintMs);
    NavPerfLog("PageTurnClickToPaintEnd", probe.targetPage, *endMs, 0,
               detail.isEmpty() ? paint : detail + ' ' + paint);
    return true;
}

void ProbePaintEnd(QObject *painter, int sequence, qint64 paintMs, const QString &detail)
{
    qint64 endMs = 0;
    if (ReportPageTurnPaintEnd(sequence, paintMs, detail, &endMs)) {
        // A zero-time single shot runs once the event loop regains control after this paint.
        // Because the timer is bound to painter, the call is dropped if that widget is destroyed
        // first.
        QTimer::singleShot(0, painter, [sequence, endMs] { ProbePresent(sequence, endMs); });
    }
}

} // namespace

// Stands in for the page while a page turn renders: paints a prepared image, one image
// pixel per device pixel, over the view's background.
class PageTurnOverlayWidget : public QWidget
{
public:
    explicit PageTurnOverlayWidget(QWidget *parent) : QWidget(parent)
    {
        // Each paint fills every pixel of its rect with either the image or the background, so Qt
        // need not clear the widget first. Mouse events pass through to the viewport beneath.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // Only stores the content; the caller must call update() for it to be shown.
    void SetContent(const QImage &image, const QRect &imageRect, const QRect &viewportRect, const QBrush &background,
                    int page, const QRectF &frame)
    {
        _image = image;
        _imageRect = imageRect;
        _viewportRect = viewportRect;
        _background = background;
        _page = page;
        _frame = frame;
    }

    // The background brush is kept.
    void Clear()
    {
        _image = QImage();
        _imageRect = QRect();
        _viewportRect = QRect();
        _page = -1;
        _frame = QRectF();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const std::optional<int> probeSequence = ProbePaintStart();
        QElapsedTimer paintTimer;
        paintTimer.start();
        const QRect paintRect = event->rect();
        QPainter painter(this);
        // The widget's geometry is _viewportRect, so the image rect is moved into widget
        // coordinates by that rect's top-left.
        const QRect target = _imageRect.translated(-_viewportRect.topLeft());
        // With no image, part is empty and the whole paint rect gets the background.
        const QRect part = _image.isNull() ? QRect() : target.intersected(paintRect);
        // The image is a page tile, painted on white paper: it hides whatever lies beneath it.
        for (const QRect &around : QRegion(paintRect).subtracted(part))
            painter.fillRect(around, _background);
        if (!part.isEmpty()) {
            // The source offset is part's position within target. Example: target at (100,50) and
            // part at (120,60) read the image from (20,10).
            painter.drawImage(part, _image, QRect(part.topLeft() - target.topLeft(), part.size()));
            DrawFrame(painter, part);
        }
        if (!IsNavProfileEnabled()) {
            return;
        }
        const QString detail = QString("overlay=1 child=1 rect=%1,%2 %3x%4 image=%5x%6")
                                   .arg(paintRect.left())
                                   .arg(paintRect.top())
                                   .arg(paintRect.width())
                                   .arg(paintRect.height())
                                   .arg(_image.width())
                                   .arg(_image.height());
        const qint64 paintMs = paintTimer.elapsed();
        NavPerfLog("DocViewOverlayPaintEvent", _page, paintMs, 0, detail);
        // Only the first paint after a click carries a sequence.
        if (probeSequence) {
            ProbePaintEnd(this, *probeSequence, paintMs, detail);
        }
    }

private:
    // The border the page's canvas draws, limited to the image as if it were painted into it.
    void DrawFrame(QPainter &painter, const QRect &part) const
    {
        if (!_frame.isValid())
            return;
        painter.save();
        painter.setClipRect(part);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(200, 200, 200, 255), 1.0);
        // A cosmetic pen stays one device pixel wide whatever the painter's transform.
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The frame is in viewport pixels, shifted the same way as the image.
        painter.drawRect(_frame.translated(-_viewportRect.topLeft()));
        painter.restore();
    }

    QImage _image;
    QRect _imageRect;
    QRect _viewportRect;
    QBrush _background;
    int _page = -1;
    QRectF _frame;
};

OfdDocumentView::OfdDocumentView(QWidget *parent) : QGraphicsView(parent)
{
    _scene = new QGraphicsScene(this);
    // Items are found by a linear scan instead of a BSP index.
    _scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(_scene);
    // Scale and resize changes keep the view centre fixed; ZoomAround then corrects the position
    // to its own anchor.
    setTransformationAnchor(AnchorViewCenter);
    setResizeAnchor(AnchorViewCenter);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    setDragMode(NoDrag);
    setFrameShape(NoFrame);
    // A scene narrower or shorter than the viewport sits centred horizontally, at the top.
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundBrush(QColor(248, 248, 248));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // drawBackground paints every pixel the pages leave: nothing needs filling before it.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    // The animation drives the smoothScrollValue property, whose setter moves the vertical scroll
    // bar.
    _scrollAnimation = new QPropertyAnimation(this, "smoothScrollValue", this);
    _scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    _scrollAnimation->setDuration(ScrollAnimationMs);

    _wheelScrollLines = 3;
    // Computed once here from the viewport height at construction, so later resizes do not change
    // the scroll bars' single step.
    verticalScrollBar()->setSingleStep(GetWheelScrollStep());
    horizontalScrollBar()->setSingleStep(GetWheelScrollStep());
    // Grabbing the scroll bar ends an animated scroll at once.
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] {
        if (_scrollAnimation->state() == QAbstractAnimation::Running) {
            _scrollAnimation->stop();
        }
    });
}

void OfdDocumentView::SetZoomFactor(double zoom)
{
    if (qFuzzyCompare(_zoomFactor, zoom)) {
        return;
    }
    _zoomFactor = zoom;
    // A running scroll aims at a value of the old scale, and the scroll range changes with the
    // zoom.
    if (_scrollAnimation->state() == QAbstractAnimation::Running) {
        _scrollAnimation->stop();
    }
    // The transform is replaced whole, scaling both axes by zoom.
    setTransform(QTransform::fromScale(zoom, zoom));
}

int OfdDocumentView::GetWheelScrollStep() const
{
    const int height = viewport() ? viewport()->height() : 0;
    if (_pageStepWheel && height > 0) {
        // Example: an 800-pixel viewport steps 704 pixels per notch.
        return qMax(1, qRound(height * 0.88));
    }
    // 15% of the height, kept within 96..180: 400 gives 96, 800 gives 120, 1500 gives 180. With no
    // height the base is 120.
    const double base = height > 0 ? qBound(96.0, height * 0.15, 180.0) : 120.0;
    // Scaled by lines over 3, so the default 3 lines gives the base itself. Fewer than 1 line
    // counts as 1.
    return qMax(1, qRound(qMax(_wheelScrollLines, 1) / 3.0 * base));
}

void OfdDocumentView::SetPageStepWheel(bool on)
{
    _pageStepWheel = on;
}

int OfdDocumentView::WheelScrollDelta(const QWheelEvent *event) const
{
    // A pixel delta, such as a touchpad gives, is used as it is, with only its sign flipped.
    if (!event->pixelDelta().isNull()) {
        return -event->pixelDelta().y();
    }
    const int angle = event->angleDelta().y();
    if (angle == 0) {
        return 0;
    }
    // One notch is 120 of angle. Example: angle 240 with a 120 step gives 240 pixels, negative
    // because a positive angle scrolls up.
    const int distance = qRound(std::abs(angle) / 120.0 * GetWheelScrollStep());
    return angle > 0 ? -distance : distance;
}

void OfdDocumentView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        ZoomByWheel(event);
    } else if (_smoothScrollEnabled) {
        SmoothScrollByWheel(event);
    } else if (event->angleDelta().y() == 0) {
        event->accept();
    } else if (!_wheelHandler) {
        QGraphicsView::wheelEvent(event);
    } else {
        // The handler gets the raw angle delta and does its own scrolling.
        _wheelHandler(event->angleDelta().y());
        event->accept();
    }
}

void OfdDocumentView::ZoomByWheel(QWheelEvent *event)
{
    event->accept();
    const int angle = event->angleDelta().y();
    if (angle == 0) {
        return;
    }
    // Example: factor 1.0 and one notch up gives about 1.197. The result is clamped to 0.01..64.
    const double zoom = qBound(MinWheelZoom, _zoomFactor * std::pow(WheelZoomBase, angle), MaxWheelZoom);
    // The event's own position: Qt's anchor under the mouse reads the cursor, which a
    // wheel event need not have moved.
    _wheelZoomAnchor = event->position().toPoint();
    ZoomAround(zoom, _wheelZoomAnchor);
    // Emits the clamped zoom, which is the value actually applied.
    emit SignalZoomChanged(zoom);
}

void OfdDocumentView::ZoomAround(double zoom, const std::optional<QPoint> &viewportPos)
{
    // The scene point is read before the scale changes, while it still lies under the anchor.
    const QPointF scenePoint = mapToScene(viewportPos ? *viewportPos : GetViewportCentre());
    SetZoomFactor(zoom);
    KeepScenePoint(scenePoint, viewportPos);
}

void OfdDocumentView::KeepScenePoint(const QPointF &scenePoint, const std::optional<QPoint> &viewportPos)
{
    _keptScenePoint = scenePoint;
    _keptViewportPos = viewportPos;
    // The flag stays set until the next turn of the event loop, and resizeEvent re-applies the
    // point during that time. Repeated calls in one turn post only one reset.
    if (!_keepingPoint) {
        _keepingPoint = true;
        // Posted after the scroll bars' own queued show or hide, which resizes the viewport.
        QTimer::singleShot(0, this, [this] { _keepingPoint = false; });
    }
    ShowKeptPoint();
}

void OfdDocumentView::ShowKeptPoint()
{
    const QPointF target = _keptViewportPos ? QPointF(*_keptViewportPos) : QPointF(GetViewportCentre());
    // How far the scene point now lies from where it should be. Example: it maps to (500,300) with
    // target (400,300), so the horizontal bar moves by +100.
    const QPoint move = (viewportTransform().map(_keptScenePoint) - target).toPoint();
    // Exposed by IsKeepingPoint so that listeners of the scroll signal can tell these scrolls
    // apart.
    _scrollingToKeptPoint = true;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + move.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + move.y());
    _scrollingToKeptPoint = false;
}

QPoint OfdDocumentView::GetViewportCentre() const
{
    // Integer halves: an 801-pixel-wide viewport has its centre at x 400.
    return QPoint(viewport()->width() / 2, viewport()->height() / 2);
}

void OfdDocumentView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // Scroll bars that appear or vanish resize the viewport and move the centre, so the kept point
    // is placed again.
    if (_keepingPoint)
        ShowKeptPoint();
}

void OfdDocumentView::SmoothScrollByWheel(QWheelEvent *event)
{
    event->accept();
    const int delta = WheelScrollDelta(event);
    if (delta == 0) {
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    // Quick wheel turns add up: continue from where the running scroll is heading.
    const int base = _scrollAnimation->state() == QAbstractAnimation::Running ? _scrollAnimation->endValue().toInt()
                                                                              : bar->value();
    // Clamped to the bar's range so that the animation never aims past either end.
    const int target = qBound(bar->minimum(), base + delta, bar->maximum());
    _scrollAnimation->stop();
    // Starts from the bar's current value, so a retarget continues smoothly from where the scroll
    // is now.
    _scrollAnimation->setStartValue(bar->value());
    _scrollAnimation->setEndValue(target);
    // KeepWhenStopped leaves the animation object alive for reuse.
    _scrollAnimation->start(QAbstractAnimation::KeepWhenStopped);
}

void OfdDocumentView::SetHandMode(bool on)
{
    _handMode = on;
    // Scene items get no mouse input while the hand tool is on.
    setInteractive(!on);
    if (!on) {
        EndHandDrag();
    }
    // Removes any kinetic scroller gesture from the viewport in either mode.
    QScroller::ungrabGesture(viewport());
}

void OfdDocumentView::BeginHandDrag(const QPoint &pos)
{
    _handDragging = true;
    _lastDragPos = pos;
    // Kept so that the release can tell a click from a drag.
    _handPressPos = pos;
}

void OfdDocumentView::HandDragMove(const QPoint &pos)
{
    if (!_handDragging) {
        return;
    }
    const QPoint move = pos - _lastDragPos;
    _lastDragPos = pos;
    // An unchanged position leaves the scroll bars alone.
    if (move.isNull()) {
        return;
    }
    // The content follows the mouse.
    verticalScrollBar()->setValue(verticalScrollBar()->value() - move.y());
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - move.x());
}

void OfdDocumentView::EndHandDrag()
{
    _handDragging = false;
    _lastDragPos = QPoint();
}

int OfdDocumentView::GetSmoothScrollValue() const
{
    return verticalScrollBar()->value();
}

void OfdDocumentView::SetSmoothScrollValue(int value)
{
    verticalScrollBar()->setValue(value);
}

void OfdDocumentView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->localPos().toPoint();
    // A left press under the hand tool never reaches the base class, so scene items do not see it
    // and no press signal is sent. Other buttons go through as usual.
    if (_handMode && event->button() == Qt::LeftButton) {
        BeginHandDrag(pos);
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
    // Emitted after base handling, with the press position mapped into scene coordinates.
    emit SignalDocMousePress(mapToScene(pos), event->buttons());
}

void OfdDocumentView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->localPos().toPoint();
    if (!_handMode) {
        QGraphicsView::mouseMoveEvent(event);
        emit SignalDocMouseMove(mapToScene(pos), event->buttons());
        return;
    }
    if (_handDragging && (event->buttons() & Qt::LeftButton)) {
        HandDragMove(pos);
    } else {
        // A move without the left button ends any drag, for example one whose release was missed.
        EndHandDrag();
        // Hover is forwarded only while no button is held.
        if (event->buttons() == Qt::NoButton)
            ForwardHandHover(pos);
    }
    event->accept();
}

OfdPageCanvasItem *OfdDocumentView::CanvasAt(const QPoint &pos) const
{
    // The view lists items topmost first, so the first canvas found is the topmost one under the
    // point.
    for (QGraphicsItem *item : items(pos)) {
        if (auto *canvas = dynamic_cast<OfdPageCanvasItem *>(item))
            return canvas;
    }
    return nullptr;
}

void OfdDocumentView::ForwardHandHover(const QPoint &pos)
{
    OfdPageCanvasItem *canvas = CanvasAt(pos);
    if (_hoverCanvas && _hoverCanvas != canvas)
        _hoverCanvas->ForwardHover(QPointF(-1e6, -1e6));
    // A QPointer, so it becomes null if that canvas is destroyed.
    _hoverCanvas = canvas;
    if (canvas)
        canvas->ForwardHover(canvas->mapFromScene(mapToScene(pos)));
}

void OfdDocumentView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_handMode) {
        QGraphicsView::mouseReleaseEvent(event);
        emit SignalDocMouseRelease(mapToScene(event->localPos().toPoint()), event->buttons());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const bool wasDragging = _handDragging;
        EndHandDrag();
        const QPoint pos = event->localPos().toPoint();
        // Only a left press that began a hand drag counts. A release within the drag distance of
        // that press is treated as a click.
        if (wasDragging && (pos - _handPressPos).manhattanLength() < QApplication::startDragDistance())
            ForwardHandClick(pos);
    }
    event->accept();
}

void OfdDocumentView::ForwardHandClick(const QPoint &pos)
{
    OfdPageCanvasItem *canvas = CanvasAt(pos);
    if (canvas)
        canvas->ForwardClick(canvas->mapFromScene(mapToScene(pos)), viewport()->mapToGlobal(pos));
}

void OfdDocumentView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // Fires for every scroll, including animation steps and kept-point scrolls, with the vertical
    // bar's value.
    emit SignalScrolled(verticalScrollBar()->value());
}

void OfdDocumentView::ShowPageTurnOverlay(const QImage &image, const QRect &imageRect, const QRect &updateRect,
                                          int page, int hideAfterMs, const QRectF &frame)
{
    // Bad input leaves any current overlay as it is.
    if (image.isNull() || !imageRect.isValid() || !updateRect.isValid() || !viewport()) {
        return;
    }
    _pageTurnImage = image;
    _pageTurnImageRect = imageRect;
    _pageTurnPage = page;
    // Each show gets a new generation number that its hide timer checks later.
    const int token = ++_pageTurnGeneration;
    // Always at the origin and sized to the viewport; the image rect is given in these pixels.
    _pageTurnViewportRect = QRect(0, 0, viewport()->width(), viewport()->height());
    // A repeated show keeps the mode saved before the first one.
    if (!_pageTurnActive) {
        _savedViewportUpdateMode = viewportUpdateMode();
        _pageTurnActive = true;
        // Scene changes underneath do not repaint the viewport while it is covered.
        setViewportUpdateMode(NoViewportUpdate);
    }
    if (!_pageTurnOverlay) {
        // Created on first use as a child of the viewport, which owns it.
        _pageTurnOverlay = new PageTurnOverlayWidget(viewport());
    }
    // The view's background brush fills whatever the image leaves uncovered.
    _pageTurnOverlay->SetContent(_pageTurnImage, _pageTurnImageRect, _pageTurnViewportRect, backgroundBrush(), page,
                                 frame);
    _pageTurnOverlay->setGeometry(_pageTurnViewportRect);
    // Raised above the viewport's other children so that the image is on top.
    _pageTurnOverlay->raise();
    _pageTurnOverlay->show();
    _pageTurnOverlay->update();
    if (hideAfterMs > 0) {
        QTimer::singleShot(hideAfterMs, this, [this, token] {
            // A show or hide in the meantime has changed the generation, so this stale timer does
            // nothing.
            if (_pageTurnGeneration == token) {
                HidePageTurnOverlay();
            }
        });
    }
}

void OfdDocumentView::HidePageTurnOverlay()
{
    // Already hidden and empty: nothing to restore.
    if (!IsOverlayVisible() && _pageTurnImage.isNull()) {
        return;
    }
    // Taken before the rect is cleared so that the covered area can be repainted.
    const QRect covered = _pageTurnViewportRect;
    if (_pageTurnOverlay) {
        _pageTurnOverlay->hide();
        _pageTurnOverlay->Clear();
    }
    _pageTurnImage = QImage();
    // Invalidates any hide timer that is still pending.
    ++_pageTurnGeneration;
    _pageTurnImageRect = QRect();
    _pageTurnViewportRect = QRect();
    _pageTurnPage = -1;
    if (_pageTurnActive) {
        setViewportUpdateMode(_savedViewportUpdateMode);
        _pageTurnActive = false;
    }
    if (viewport() && covered.isValid()) {
        // The view did not repaint while it was covered, so the covered area is repainted now.
        viewport()->update(covered);
    }
}

bool OfdDocumentView::IsOverlayVisible() const
{
    return _pageTurnOverlay && _pageTurnOverlay->isVisible();
}

// Every page canvas paints paper over its whole area, so the background is filled only around
// the pages: each pixel is filled once.
void OfdDocumentView::drawBackground(QPainter *painter, const QRectF &rect)
{
    const QTransform toDevice = painter->worldTransform();
    // Cutting out rectangles only works for axis-aligned scaling, so rotation or shear falls back
    // to the base fill.
    if (toDevice.type() > QTransform::TxScale) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    // The exposed area in device pixels.
    QRegion around(toDevice.mapRect(rect).toAlignedRect());
    for (QGraphicsItem *item : _scene->items(rect, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder)) {
        // Only visible, fully opaque page canvases are cut out; anything else still gets the
        // background beneath it.
        if (item->isVisible() && item->effectiveOpacity() >= 1.0 && dynamic_cast<OfdPageCanvasItem *>(item))
            around -= WholePixels(toDevice.mapRect(item->sceneBoundingRect()));
    }
    painter->save();
    // The region is already in device pixels, so it is filled with no transform.
    painter->resetTransform();
    for (const QRect &part : around)
        painter->fillRect(part, backgroundBrush());
    painter->restore();
}

void OfdDocumentView::paintEvent(QPaintEvent *event)
{
    // The overlay's image stands in for the page until it hides.
    if (IsOverlayVisible()) {
        if (IsNavProfileEnabled()) {
            NavPerfLog("DocViewPaintSuppressedByOverlay", _pageTurnPage, 0, 0, RectDetail(event->rect()));
        }
        return;
    }
    const std::optional<int> probeSequence = ProbePaintStart();
    QElapsedTimer paintTimer;
    // The timer runs only while profiling is on.
    if (IsNavProfileEnabled()) {
        paintTimer.start();
    }
    QGraphicsView::paintEvent(event);
    // Traced once, on the view's first paint.
    if (!_firstPaintTraced) {
        _firstPaintTraced = true;
        StartupTrace(QStringLiteral("document_view_first_paint"));
    }
    if (!IsNavProfileEnabled()) {
        return;
    }
    const PageTurnProbe &probe = PageTurnProbe::Instance();
    const QString detail = RectDetail(event->rect());
    const qint64 paintMs = paintTimer.elapsed();
    // Tagged with the probe's target page while a probe is live, and -1 otherwise.
    NavPerfLog("DocViewPaintEvent", probe.IsLive() ? probe.targetPage : -1, paintMs, ViewPaintLogMinMs, detail);
    if (probeSequence) {
        ProbePaintEnd(this, *probeSequence, paintMs, detail);
    }
}

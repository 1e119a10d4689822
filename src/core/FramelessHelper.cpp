/*
 * Lets frameless widgets be dragged by a title band and resized by their edges through an event
 * filter. FramelessHelper holds options shared by every widget it attaches, plus a hash of
 * per-widget FramelessWidgetData, and eventFilter sends each attached widget's mouse and hover
 * events to that data's handlers. A press records the edges hit or a title drag; later moves
 * resize or move either the widget or a rubber band, whose geometry the release then applies. The
 * edge width and title height are file-wide values shared by all helpers. Detach, or destroying
 * the helper, restores cursor, tracking, hover and window flags.
 */
#include "core/FramelessHelper.h"

#include <QApplication>
#include <QHash>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QSharedPointer>
#include <QWidget>
#include <QtMath>

#include <memory>
#include <optional>

namespace {

// File-wide, so SetEdgeWidth and SetTitleBarHeight on any helper change the hit tests of every
// helper; the setters keep both positive.
int edgeWidth = 5;
int titleBarHeight = 30;

// Dynamic property names read from widgets. "max" marks a widget as zoomed, which stops presses
// and cursors; the other two, set on the widget under the pointer or any parent up to the attached
// widget, block title drags and top resizing.
const char MaxProperty[] = "max";
const char DisableTitleDragProperty[] = "framelessDisableTitleDrag";
const char DisableTopResizeProperty[] = "framelessDisableTopResize";
// Invoked on a title double click, only when the widget declares it without arguments.
const char ZoomSlot[] = "onBtnMax";

// Halves round upwards.
QPoint Rounded(const QPointF &point)
{
    // For example (10.5, -2.5) becomes (11, -2); it turns fractional screen and local positions
    // into pixels.
    return QPoint(qFloor(point.x() + 0.5), qFloor(point.y() + 0.5));
}

} // namespace

struct FramelessWidgetData;

// Options written by FramelessHelper's setters and read by each attached widget's data through its
// helper pointer; the hash owns every attached widget's data.
struct FramelessHelperPrivate
{
    QHash<QWidget *, QSharedPointer<FramelessWidgetData>> widgets;
    bool dragMovable = true;
    bool edgeResizable = true;
    bool resizeRubberBand = false;
    bool moveRubberBand = false;
    bool titleDoubleClick = true;
};

// The drag and resize state of one attached widget.
struct FramelessWidgetData
{
    // The flags are taken at attach time so that Detach can restore them.
    FramelessWidgetData(const FramelessHelperPrivate *options, QWidget *attached)
        : helper(options)
        , widget(attached)
        , savedFlags(attached->windowFlags())
    {
    }

    void UpdateRubberBand();
    void HandlePress(const QMouseEvent *event);
    void HandleMove(const QMouseEvent *event);
    void HandleRelease(const QMouseEvent *event);
    void HandleDoubleClick(const QMouseEvent *event);
    void HandleLeave();
    void UpdateCursor(const QPoint &globalPoint);
    void ResetCursor();

    FramelessHitTest HitTestAt(const QPoint &globalPoint) const;
    std::optional<Qt::CursorShape> CursorShapeAt(const QPoint &globalPoint) const;
    bool PathHasProperty(const QPoint &globalPoint, const char *property) const;
    bool IsZoomed() const;
    void ResizeTo(const QPoint &point);
    void MoveTo(const QPoint &point);

    const FramelessHelperPrivate *helper;
    QWidget *widget;
    std::unique_ptr<QRubberBand> rubberBand;
    // Offset of the press point from the frame's top-left; MoveTo subtracts it so the grabbed
    // point stays under the pointer.
    QPoint pressOffset;
    // The edges hit at press time; they fix the sides that follow the pointer for the whole drag,
    // wherever the pointer goes later.
    FramelessHitTest pressHit;
    bool leftButtonDown = false;
    // True when the press fell inside the title height and not under a widget that blocks title
    // drags.
    bool moving = false;
    // Whether this code set the cursor, so ResetCursor leaves alone a cursor that nothing here
    // set.
    bool cursorSet = false;
    Qt::WindowFlags savedFlags;
};

// Creates the band only when a rubber-band option is on, keeps an existing one, and drops it when
// both options are off.
void FramelessWidgetData::UpdateRubberBand()
{
    const bool wanted = helper->resizeRubberBand || helper->moveRubberBand;
    if (wanted && !rubberBand)
        rubberBand = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
    else if (!wanted)
        rubberBand.reset();
}

void FramelessWidgetData::HandlePress(const QMouseEvent *event)
{
    // A widget marked "max" ignores presses, so neither a move nor a resize can start.
    if (event->button() != Qt::LeftButton || widget->property(MaxProperty).toBool())
        return;
    leftButtonDown = true;
    const QPoint globalPoint = Rounded(event->screenPos());
    const QRect frame = widget->frameGeometry();
    pressHit = HitTestAt(globalPoint);
    // Uses the local y against titleBarHeight; a press on an edge inside the title band sets both
    // pressHit and moving, and HandleMove then prefers the resize.
    moving = !PathHasProperty(globalPoint, DisableTitleDragProperty)
        && Rounded(event->localPos()).y() < titleBarHeight;
    pressOffset = globalPoint - frame.topLeft();
    // The band starts at the frame geometry and is shown only for the kind of drag it is enabled
    // for; otherwise the widget itself follows the pointer.
    const bool bandResize = pressHit.any && helper->resizeRubberBand;
    const bool bandMove = !pressHit.any && moving && helper->moveRubberBand;
    if (rubberBand && (bandResize || bandMove)) {
        rubberBand->setGeometry(frame);
        rubberBand->show();
    }
}

void FramelessWidgetData::HandleMove(const QMouseEvent *event)
{
    const QPoint globalPoint = Rounded(event->screenPos());
    // With no left button held, a move only updates the hover cursor.
    if (!leftButtonDown) {
        if (helper->edgeResizable || helper->dragMovable)
            UpdateCursor(globalPoint);
        return;
    }
    // A resize wins over a move when both apply, and each still needs its option on at the time of
    // the move.
    if (helper->edgeResizable && pressHit.any)
        ResizeTo(globalPoint);
    else if (helper->dragMovable && moving)
        MoveTo(globalPoint);
}

void FramelessWidgetData::HandleRelease(const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The band's final geometry reaches the widget only here; without a visible band the widget
    // already changed during the drag.
    leftButtonDown = false;
    moving = false;
    pressHit.Clear();
    if (rubberBand && rubberBand->isVisible()) {
        rubberBand->hide();
        widget->setGeometry(rubberBand->geometry());
    }
}

void FramelessWidgetData::HandleDoubleClick(const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !helper->titleDoubleClick)
        return;
    // Only a double click within the top titleBarHeight pixels of the widget, and not under a
    // widget that blocks title drags, goes on to zoom.
    const QRect titleBand(0, 0, widget->width(), titleBarHeight);
    if (!titleBand.contains(Rounded(event->localPos()))
        || PathHasProperty(Rounded(event->screenPos()), DisableTitleDragProperty))
        return;
    // Queued, so the zoom runs after this event is handled; for a widget without the slot nothing
    // happens, though the event is still consumed.
    if (widget->metaObject()->indexOfMethod(QByteArray(ZoomSlot) + "()") >= 0)
        QMetaObject::invokeMethod(widget, ZoomSlot, Qt::QueuedConnection);
}

void FramelessWidgetData::HandleLeave()
{
    // While the button is held, the resize or move cursor stays even when the pointer leaves the
    // widget.
    if (!leftButtonDown)
        ResetCursor();
}

void FramelessWidgetData::UpdateCursor(const QPoint &globalPoint)
{
    // A zoomed widget never shows resize or move cursors.
    const std::optional<Qt::CursorShape> shape = IsZoomed() ? std::nullopt : CursorShapeAt(globalPoint);
    if (!shape) {
        ResetCursor();
        return;
    }
    widget->setCursor(*shape);
    cursorSet = true;
}

void FramelessWidgetData::ResetCursor()
{
    if (!cursorSet)
        return;
    widget->unsetCursor();
    cursorSet = false;
}

FramelessHitTest FramelessWidgetData::HitTestAt(const QPoint &globalPoint) const
{
    FramelessHitTest hit;
    FramelessHelper::HitTestEdges(hit, globalPoint, widget->frameGeometry());
    // A window may keep its top edge for its own controls: the top then never resizes.
    if (hit.top && !hit.left && !hit.right && PathHasProperty(globalPoint, DisableTopResizeProperty)) {
        hit.top = false;
        hit.topLeft = false;
        hit.topRight = false;
        // Left and right were ruled out above, so only the bottom edge can still count.
        hit.any = hit.bottom;
    }
    return hit;
}

std::optional<Qt::CursorShape> FramelessWidgetData::CursorShapeAt(const QPoint &globalPoint) const
{
    const FramelessHitTest hit = HitTestAt(globalPoint);
    // Corners are tested first so that they get the diagonal cursor rather than a side one.
    if (helper->edgeResizable) {
        if (hit.topLeft || hit.bottomRight)
            return Qt::SizeFDiagCursor;
        if (hit.topRight || hit.bottomLeft)
            return Qt::SizeBDiagCursor;
        if (hit.left || hit.right)
            return Qt::SizeHorCursor;
        if (hit.top || hit.bottom)
            return Qt::SizeVerCursor;
    }
    // A title drag shows the plain arrow, which still counts as a cursor set here and is later
    // unset.
    if (helper->dragMovable && hit.title && !PathHasProperty(globalPoint, DisableTitleDragProperty))
        return Qt::ArrowCursor;
    return std::nullopt;
}

bool FramelessWidgetData::PathHasProperty(const QPoint &globalPoint, const char *property) const
{
    // Only widgets at the point that belong to the attached widget are searched, walking up
    // through parents and stopping at the attached widget, so its own ancestors are never checked.
    QWidget *under = QApplication::widgetAt(globalPoint);
    if (!under || (under != widget && !widget->isAncestorOf(under)))
        return false;
    for (QWidget *current = under; current; current = current->parentWidget()) {
        if (current->property(property).toBool())
            return true;
        if (current == widget)
            break;
    }
    return false;
}

bool FramelessWidgetData::IsZoomed() const
{
    return widget->isFullScreen() || widget->isMaximized() || widget->property(MaxProperty).toBool();
}

void FramelessWidgetData::ResizeTo(const QPoint &point)
{
    const bool useBand = helper->resizeRubberBand && rubberBand;
    // During a band resize the band's geometry is the base, so each move edits the band rather
    // than the widget; only the sides named by pressHit follow the point.
    const QRect source = useBand ? rubberBand->geometry() : widget->geometry();
    int left = source.left();
    int top = source.top();
    int right = source.right();
    int bottom = source.bottom();
    if (pressHit.topLeft) {
        left = point.x();
        top = point.y();
    } else if (pressHit.bottomLeft) {
        left = point.x();
        bottom = point.y();
    } else if (pressHit.topRight) {
        right = point.x();
        top = point.y();
    } else if (pressHit.bottomRight) {
        right = point.x();
        bottom = point.y();
    } else if (pressHit.left) {
        left = point.x();
    } else if (pressHit.right) {
        right = point.x();
    } else if (pressHit.top) {
        top = point.y();
    } else if (pressHit.bottom) {
        bottom = point.y();
    }
    // A drag past the opposite side is ignored rather than flipping the rectangle.
    if (bottom < top || right < left)
        return;
    // Below the minimum size the side that moved goes back.
    if (right - left + 1 < widget->minimumWidth()) {
        // Example: with minimumWidth 200 and source left 100, right 399, dragging the left side to
        // 250 gives width 150, so left goes back to 100.
        if (left == source.left())
            right = source.right();
        else
            left = source.left();
    }
    if (bottom - top + 1 < widget->minimumHeight()) {
        if (top == source.top())
            bottom = source.bottom();
        else
            top = source.top();
    }
    // Building from two corners keeps right and bottom inclusive, matching the values taken from
    // source.
    const QRect result(QPoint(left, top), QPoint(right, bottom));
    if (useBand)
        rubberBand->setGeometry(result);
    else
        widget->setGeometry(result);
}

void FramelessWidgetData::MoveTo(const QPoint &point)
{
    const QPoint topLeft = point - pressOffset;
    if (helper->moveRubberBand && rubberBand)
        rubberBand->move(topLeft);
    else
        widget->move(topLeft);
}

FramelessHelper::FramelessHelper(QObject *parent)
    : QObject(parent)
    , d(new FramelessHelperPrivate)
{
}

// The keys are copied first because Detach takes entries out of the hash.
FramelessHelper::~FramelessHelper()
{
    const QList<QWidget *> attached = d->widgets.keys();
    for (QWidget *widget : attached)
        Detach(widget);
}

void FramelessHelper::Attach(QWidget *widget)
{
    // A null or already attached widget is ignored, so attaching twice keeps the first data.
    if (!widget || d->widgets.contains(widget))
        return;
    // The data keeps a pointer to the options held by d, so it must not outlive this helper.
    auto data = QSharedPointer<FramelessWidgetData>::create(d.data(), widget);
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_Hover, true);
    data->UpdateRubberBand();
    d->widgets.insert(widget, data);
    widget->installEventFilter(this);
    // A widget dies before the children it owns (this helper among them): forget it untouched.
    connect(widget, &QObject::destroyed, this, [this, widget] { d->widgets.remove(widget); });
}

void FramelessHelper::Detach(QWidget *widget)
{
    const QSharedPointer<FramelessWidgetData> data = d->widgets.take(widget);
    if (!data)
        return;
    // Cuts this helper's connections to the widget's destroyed signal, whose lambda would
    // otherwise remove the entry a second time.
    disconnect(widget, &QObject::destroyed, this, nullptr);
    widget->removeEventFilter(this);
    data->ResetCursor();
    widget->setMouseTracking(false);
    widget->setAttribute(Qt::WA_Hover, false);
    // Flags are set only when they changed, since setWindowFlags hides the widget.
    if (widget->windowFlags() != data->savedFlags)
        widget->setWindowFlags(data->savedFlags);
}

void FramelessHelper::SetDragMovable(bool movable)
{
    d->dragMovable = movable;
}

void FramelessHelper::SetEdgeResizable(bool resizable)
{
    d->edgeResizable = resizable;
}

void FramelessHelper::SetTitleDoubleClick(bool enabled)
{
    d->titleDoubleClick = enabled;
}

void FramelessHelper::SetResizeRubberBand(bool enabled)
{
    d->resizeRubberBand = enabled;
    // Widgets already attached gain or lose their band at once.
    for (const QSharedPointer<FramelessWidgetData> &data : qAsConst(d->widgets))
        data->UpdateRubberBand();
}

void FramelessHelper::SetMoveRubberBand(bool enabled)
{
    d->moveRubberBand = enabled;
    for (const QSharedPointer<FramelessWidgetData> &data : qAsConst(d->widgets))
        data->UpdateRubberBand();
}

bool FramelessHelper::IsDragMovable() const
{
    return d->dragMovable;
}

bool FramelessHelper::IsEdgeResizable() const
{
    return d->edgeResizable;
}

bool FramelessHelper::IsResizeRubberBand() const
{
    return d->resizeRubberBand;
}

bool FramelessHelper::IsMoveRubberBand() const
{
    return d->moveRubberBand;
}

void FramelessHelper::SetEdgeWidth(int pixels)
{
    if (pixels > 0)
        edgeWidth = pixels;
}

// The dialog is the helper's parent, so the helper is deleted with it; the title height set here
// applies to every helper.
FramelessHelper *FramelessHelper::AttachMoveOnly(QWidget *dialog, int titleBarHeight)
{
    auto *helper = new FramelessHelper(dialog);
    SetTitleBarHeight(titleBarHeight);
    helper->Attach(dialog);
    helper->SetDragMovable(true);
    helper->SetEdgeResizable(false);
    helper->SetMoveRubberBand(false);
    helper->SetResizeRubberBand(false);
    return helper;
}

void FramelessHelper::SetTitleBarHeight(int pixels)
{
    if (pixels > 0)
        titleBarHeight = pixels;
}

int FramelessHelper::EdgeWidth()
{
    return edgeWidth;
}

int FramelessHelper::TitleBarHeight()
{
    return titleBarHeight;
}

void FramelessHelper::HitTestEdges(FramelessHitTest &hitTest, const QPoint &point, const QRect &rect)
{
    const int x = point.x();
    const int y = point.y();
    // Each edge band spans edgeWidth + 1 pixels, and right() + 1 and bottom() + 1 are the
    // exclusive ends. Example: for x 0..99 with edgeWidth 5, left hits x 0..5 and right hits
    // 95..100.
    hitTest.left = rect.left() <= x && x <= rect.left() + edgeWidth;
    hitTest.right = rect.right() + 1 - edgeWidth <= x && x <= rect.right() + 1;
    hitTest.top = rect.top() <= y && y <= rect.top() + edgeWidth;
    hitTest.bottom = rect.bottom() + 1 - edgeWidth <= y && y <= rect.bottom() + 1;
    hitTest.topLeft = hitTest.top && hitTest.left;
    hitTest.topRight = hitTest.top && hitTest.right;
    hitTest.bottomLeft = hitTest.bottom && hitTest.left;
    hitTest.bottomRight = hitTest.bottom && hitTest.right;
    // The top edge alone is part of the title band: a press there drags the window.
    hitTest.any = hitTest.left || hitTest.right || hitTest.bottom || hitTest.topLeft || hitTest.topRight;
    // The title band runs from the top through titleBarHeight, the top edge included; HandlePress
    // checks the local y on its own instead.
    hitTest.title = rect.top() <= y && y <= rect.top() + titleBarHeight;
}

bool FramelessHelper::eventFilter(QObject *watched, QEvent *event)
{
    // Events of objects this helper does not track go to the default filter.
    const QSharedPointer<FramelessWidgetData> data =
        watched->isWidgetType() ? d->widgets.value(static_cast<QWidget *>(watched)) : nullptr;
    if (!data)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    // The mouse events of attached widgets are consumed after handling, so the widget's own
    // handlers never see presses, moves, releases or double clicks.
    case QEvent::MouseButtonPress:
        data->HandlePress(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseMove:
        data->HandleMove(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        data->HandleRelease(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        data->HandleDoubleClick(static_cast<QMouseEvent *>(event));
        return true;
    // Hover cursors here depend only on edgeResizable, while HandleMove also updates them for
    // dragMovable.
    case QEvent::HoverMove:
        if (d->edgeResizable)
            data->UpdateCursor(data->widget->mapToGlobal(static_cast<QHoverEvent *>(event)->pos()));
        return true;
    // Leave is consumed as well, after the cursor is reset when no drag is under way.
    case QEvent::Leave:
        data->HandleLeave();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

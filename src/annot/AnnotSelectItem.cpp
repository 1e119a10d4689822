/*
 * Draws a selection frame around one annotation: a dashed rectangle 4 units outside the
 * annotation's scene bounds, eight round resize handles on it, and a delete button centred below.
 * Every shape derives from `frameRect`, which only `UpdateGeometry` recomputes from the target. A
 * press on a handle starts a resize: each move applies it to the annotation, and the release
 * records it as one `OfdAnnotResizeCmd`. A press and release both inside the delete button emit
 * `sigDeleteClicked`. Other presses are ignored so the scene can pass them to the items below.
 */
#include "annot/AnnotSelectItem.h"

#include "annot/OfdAnnotResizeCmd.h"
#include "annot/OfdGraphicsAnnot.h"
#include "view/OfdCommandStack.h"
#include "view/OfdPageScene.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

const QColor frameBlue(64, 150, 235);
const double minimumSide = 4;

} // namespace

AnnotSelectItem::AnnotSelectItem(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    // The item starts hidden. The z value puts it above ordinary items, though the layer later
    // resets it relative to its target. Hover events drive the cursor and the button highlight.
    setZValue(1000);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    hide();
}

OfdGraphicsAnnot *AnnotSelectItem::GetAnnot() const
{
    return target.data();
}

// Changing the target abandons any resize or button press in progress. The frame is visible
// exactly when a target is given.
void AnnotSelectItem::SetAnnot(OfdGraphicsAnnot *annot)
{
    target = annot;
    activeHandle = -1;
    deleteHovered = false;
    deletePressed = false;
    UpdateGeometry();
    setVisible(annot != nullptr);
}

void AnnotSelectItem::UpdateGeometry()
{
    if (!target) {
        // `prepareGeometryChange` must come before `frameRect` changes, because `boundingRect`
        // derives from it. An empty `frameRect` makes the bounds empty and `paint` draw nothing.
        prepareGeometryChange();
        frameRect = QRectF();
        return;
    }
    prepareGeometryChange();
    frameRect = target->mapToScene(target->boundingRect()).boundingRect();
    update();
}

QRectF AnnotSelectItem::OuterRect() const
{
    return frameRect.adjusted(-4, -4, 4, 4);
}

// A 32×26 button sits 10 units below the outer rectangle, centred. For example, a frame
// (100,100,50,20) gives an outer rectangle (96,96,58,28) and a button (109,134,32,26).
QRectF AnnotSelectItem::DeleteButtonRect() const
{
    if (frameRect.width() <= 0 || frameRect.height() <= 0)
        return QRectF();
    const QRectF outer = OuterRect();
    return QRectF(outer.x() + outer.width() / 2 - 16, outer.bottom() + 10, 32, 26);
}

QList<QPointF> AnnotSelectItem::HandlePoints() const
{
    const QRectF o = OuterRect();
    const double cx = o.center().x();
    const double cy = o.center().y();
    // The handles are indexed 0 to 7: top-left, top-middle, top-right, middle-left, middle-right,
    // bottom-left, bottom-middle, bottom-right. `ResizedRect` and the cursor table use the same
    // indices.
    return {o.topLeft(), QPointF(cx, o.top()), o.topRight(), QPointF(o.left(), cy),
            QPointF(o.right(), cy), o.bottomLeft(), QPointF(cx, o.bottom()), o.bottomRight()};
}

int AnnotSelectItem::HandleAt(const QPointF &point) const
{
    const QList<QPointF> handles = HandlePoints();
    for (int i = 0; i < handles.size(); ++i) {
        const QPointF d = handles.at(i) - point;
        // A squared distance of at most 64 means within 8 units. On a tiny frame, where handles
        // overlap, the lowest index wins.
        if (QPointF::dotProduct(d, d) <= 64)
            return i;
    }
    return -1;
}

// Each handle moves only the edges it sits on, and `normalized` lets a drag cross the opposite
// edge. For example, from (0,0)-(100,50), handle 7 with delta (-130,10) gives (-30,0,30,60). Each
// side is then raised to at least 4 with the top-left kept: handle 4 with delta (-98,0) gives
// width 2, which becomes 4.
QRectF AnnotSelectItem::ResizedRect(const QRectF &start, int handle, const QPointF &delta)
{
    double left = start.left(), top = start.top(), right = start.right(), bottom = start.bottom();
    if (handle == 0 || handle == 3 || handle == 5)
        left += delta.x();
    if (handle == 2 || handle == 4 || handle == 7)
        right += delta.x();
    if (handle == 0 || handle == 1 || handle == 2)
        top += delta.y();
    if (handle == 5 || handle == 6 || handle == 7)
        bottom += delta.y();
    QRectF r = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    r.setWidth(std::max(r.width(), minimumSide));
    r.setHeight(std::max(r.height(), minimumSide));
    return r;
}

QRectF AnnotSelectItem::boundingRect() const
{
    if (frameRect.width() <= 0 || frameRect.height() <= 0)
        return QRectF();
    // The 11-unit margin covers the handles, of radius 5 on the outer rectangle, and their pen.
    // The bottom is then extended to 5 below the delete button.
    QRectF bounds = frameRect.adjusted(-11, -11, 11, 11);
    const double buttonBottom = DeleteButtonRect().bottom() + 5;
    if (buttonBottom > bounds.bottom())
        bounds.setBottom(buttonBottom);
    return bounds;
}

void AnnotSelectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (frameRect.width() <= 0 || frameRect.height() <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen dash(frameBlue, 1.5);
    dash.setDashPattern({5, 3});
    painter->setPen(dash);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(OuterRect());
    painter->setPen(QPen(Qt::white, 1.5));
    painter->setBrush(frameBlue);
    for (const QPointF &handle : HandlePoints())
        painter->drawEllipse(QRectF(handle.x() - 5, handle.y() - 5, 10, 10));
    const QRectF button = DeleteButtonRect();
    // The button fill is dark red while pressed, red while hovered and white otherwise. The icon
    // turns white on either red.
    const QColor fill = deletePressed ? QColor(200, 40, 40) : deleteHovered ? QColor(255, 82, 82) : QColor(Qt::white);
    painter->setPen(QPen(QColor(200, 200, 200), 1.0));
    painter->setBrush(fill);
    painter->drawRoundedRect(button, 5, 5);
    const QRectF icon = button.adjusted(button.width() * 0.22, button.height() * 0.14, -button.width() * 0.22,
                                        -button.height() * 0.14);
    DrawDeleteIcon(painter, icon, deleteHovered || deletePressed ? QColor(Qt::white) : QColor(110, 110, 110));
    painter->restore();
}

bool AnnotSelectItem::IsTargetResizable() const
{
    return target && target->IsResizable();
}

QRectF AnnotSelectItem::TargetGeometry() const
{
    // The resize starts from the shape's boundary rectangle, not its bounding rectangle, mapped to
    // scene coordinates.
    return target->mapToScene(target->GetBoundaryRect()).boundingRect();
}

// The annotation's geometry is resized, not its bounding rect: the margin around the
// shape would otherwise be added to it at every press.
void AnnotSelectItem::ApplyResize(const QPointF &scenePos)
{
    if (!IsTargetResizable())
        return;
    // The delta is always taken from the press point against the starting rectangle, so each move
    // sets the total resize. The scene result is mapped back into item coordinates.
    const QRectF resized = ResizedRect(startRect, activeHandle, scenePos - pressPoint);
    target->SetGeometryFromRect(target->mapRectFromScene(resized));
    target->SetEdited(true);
    UpdateGeometry();
}

// The finished drag becomes one undo step; without the window's stack it stays as done.
void AnnotSelectItem::PushResize()
{
    if (!target)
        return;
    // The file is marked modified even if nothing changed. No command is pushed when there is no
    // stack or when the boundary is unchanged, as with a click on a handle without moving.
    target->SetFileModified(true);
    OfdPageScene *scene = target->GetPageScene();
    const QRectF resized = target->GetBoundaryRect();
    if (!scene || !scene->GetCommandStack() || resized == startBoundary)
        return;
    scene->GetCommandStack()->Push(new OfdAnnotResizeCmd(scene, target.data(), startBoundary, resized));
}

void AnnotSelectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int handle = HandleAt(event->scenePos());
    // Handles take priority over the delete button. On a target that cannot be resized, a handle
    // press falls through to the button test.
    if (handle >= 0 && IsTargetResizable()) {
        activeHandle = handle;
        pressPoint = event->scenePos();
        startRect = TargetGeometry();
        startBoundary = target->GetBoundaryRect();
        event->accept();
        return;
    }
    if (DeleteButtonRect().contains(event->scenePos())) {
        deletePressed = true;
        update();
        event->accept();
        return;
    }
    // An ignored press lets the scene offer it to the items underneath.
    event->ignore();
}

void AnnotSelectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (activeHandle < 0) {
        event->ignore();
        return;
    }
    ApplyResize(event->scenePos());
    event->accept();
}

void AnnotSelectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (activeHandle >= 0) {
        // The final position is applied and `activeHandle` cleared before the undo step is
        // recorded.
        ApplyResize(event->scenePos());
        activeHandle = -1;
        PushResize();
        event->accept();
        return;
    }
    if (deletePressed) {
        deletePressed = false;
        // The click fires only if the release is still over the button, so dragging off cancels
        // it.
        if (DeleteButtonRect().contains(event->scenePos()))
            emit sigDeleteClicked(target.data());
        update();
        event->accept();
        return;
    }
    event->ignore();
}

void AnnotSelectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const bool overButton = DeleteButtonRect().contains(event->scenePos());
    if (overButton != deleteHovered) {
        deleteHovered = overButton;
        update();
    }
    // The table is indexed like `HandlePoints`: corners get diagonal cursors, and edge midpoints
    // get vertical or horizontal ones.
    static const Qt::CursorShape handleCursors[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                    Qt::SizeHorCursor,   Qt::SizeHorCursor, Qt::SizeBDiagCursor,
                                                    Qt::SizeVerCursor,   Qt::SizeFDiagCursor};
    const int handle = IsTargetResizable() ? HandleAt(event->scenePos()) : -1;
    if (overButton)
        setCursor(Qt::PointingHandCursor);
    else if (handle >= 0)
        setCursor(handleCursors[handle]);
    else
        setCursor(Qt::ArrowCursor);
    QGraphicsObject::hoverMoveEvent(event);
}

void AnnotSelectItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    if (deleteHovered) {
        deleteHovered = false;
        update();
    }
    setCursor(Qt::ArrowCursor);
    QGraphicsObject::hoverLeaveEvent(event);
}

// Draws a bin icon in fractions of `rect`: a body over the lower 62%, a lid line at 26%, a small
// handle at the top, and three stripes at the body's quarter widths.
void DrawDeleteIcon(QPainter *painter, const QRectF &rect, const QColor &color)
{
    painter->save();
    QPen pen(color, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double cx = x + 0.5 * w;
    const double bw = 0.7 * w;
    const QRectF body(cx - bw / 2, y + 0.3 * h, bw, 0.62 * h);
    painter->drawRoundedRect(body, 1.5, 1.5);
    painter->drawLine(QPointF(cx - bw / 2 - 0.08 * bw, y + 0.26 * h), QPointF(cx + bw / 2 + 0.08 * bw, y + 0.26 * h));
    painter->drawRoundedRect(QRectF(cx - 0.18 * bw, y + 0.05 * h, 0.36 * bw, 0.16 * h), 2, 2);
    for (int i = 1; i <= 3; ++i) {
        const double stripeX = body.left() + i * bw * 0.25;
        painter->drawLine(QPointF(stripeX, body.top() + 0.18 * body.height()),
                          QPointF(stripeX, body.bottom() - 0.12 * body.height()));
    }
    painter->restore();
}

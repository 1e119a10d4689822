/*
 * Places a picture from a file on a page as a movable, resizable item. Its frame holds the picture
 * and a bottom bar with a delete button. Loading removes a white background from pictures without
 * alpha and cuts the picture to its opaque pixels. The constructor sizes the frame from the
 * picture shrunk to fit 300 x 200. A left press makes the item active and then deletes it, starts
 * a resize by a corner or starts a move. Each move event applies the scene delta since the
 * previous point, and the release ends the drag and marks the file modified.
 */
#include "annot/OfdGraphicsSignature.h"

#include "annot/AnnotPageLayer.h"
#include "annot/AnnotSelectItem.h"
#include "model/ImageDecoding.h"
#include "view/OfdPageScene.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {

// Margin surrounds the picture on its left, top and right, and BarHeight is the strip below the
// picture that holds the delete button.
const double Margin = 10;
const double BarHeight = 46;
const double ButtonSize = 36;
const double ButtonGap = 5;
const double HandleSize = 20;
// These bound the frame, not the picture: 80 - 2 * 10 leaves 60 for the picture's width, and 116 -
// 10 - 46 leaves 60 for its height.
const double MinWidth = 80;
const double MinHeight = 116;
const double MaxPictureWidth = 300;
const double MaxPictureHeight = 200;
// The active item sits one step above resting ones, so its handles and button draw over another
// signature.
const double RestingZ = 30000;
const double ActiveZ = 30001;
const QColor OutlineColor(0x5a, 0x92, 0xfa);

// Scales down, keeping the aspect ratio, only when a side is over the maximum, and never enlarges.
// For example, 600 x 200 gives s = min(0.5, 1) = 0.5 and a size of 300 x 100.
QSize FittedSize(const QSize &size)
{
    const double w = size.width();
    const double h = size.height();
    if (w <= MaxPictureWidth && h <= MaxPictureHeight)
        return size;
    const double s = std::min(MaxPictureWidth / w, MaxPictureHeight / h);
    // Each side is at least 1, so a very thin picture keeps a nonzero size.
    return QSize(std::max(1, int(std::lround(w * s))), std::max(1, int(std::lround(h * s))));
}

// Pixels this opaque or more are the picture's ink.
const int InkAlpha = 10;

// The bounding box of the ink; the whole picture when it has none.
QImage CropToInk(const QImage &image)
{
    // The box starts empty, with left past the right edge and right at -1, so the first ink pixel
    // sets all four bounds. Right stays -1 when no pixel has ink.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a scanline as QRgb needs a 32-bit format, and SignaturePixmap converts to ARGB32
        // before it calls.
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) <= InkAlpha)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return image;
    // A QRect built from two points includes both corners, so a single ink pixel at (3, 4) gives a
    // 1 x 1 copy.
    return image.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
}

// A picture without alpha loses its white background; then it is cut to its ink.
QPixmap SignaturePixmap(const QString &path)
{
    const QImage loaded(path);
    if (loaded.isNull())
        return QPixmap();
    const QImage clear =
        loaded.hasAlphaChannel() ? loaded.convertToFormat(QImage::Format_ARGB32) : RemoveWhiteBackground(loaded);
    // Cropping reads alpha from unpremultiplied ARGB32, and the result is premultiplied only
    // afterwards, for drawing.
    return QPixmap::fromImage(CropToInk(clear.convertToFormat(QImage::Format_ARGB32)).convertToFormat(
        QImage::Format_ARGB32_Premultiplied));
}

} // namespace

QPixmap OfdGraphicsSignature::LoadPicture(const QString &path)
{
    return SignaturePixmap(path);
}

QSize OfdGraphicsSignature::PlacedSize(const QSize &pictureSize)
{
    return FittedSize(pictureSize);
}

// The frame is the fitted picture plus the margins and the bar, so a 300 x 200 picture gives a 320
// x 256 frame. Focus lets the item receive the Delete key, and hover events drive the cursor.
OfdGraphicsSignature::OfdGraphicsSignature(const QPixmap &image, const QString &path)
    : picture(image)
    , filePath(path)
{
    const QSize size = FittedSize(image.size());
    frame = QRectF(0, 0, size.width() + 2 * Margin, size.height() + Margin + BarHeight);
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsFocusable);
    setZValue(RestingZ);
}

OfdPageScene *OfdGraphicsSignature::PageScene() const
{
    return qobject_cast<OfdPageScene *>(scene());
}

// Only a change has any effect. Becoming active takes keyboard focus so keyPressEvent receives
// Delete.
void OfdGraphicsSignature::SetActive(bool value)
{
    if (active == value)
        return;
    active = value;
    if (active)
        setFocus(Qt::OtherFocusReason);
    setZValue(active ? ActiveZ : RestingZ);
    update();
}

// The picture fills whatever the margins and bar leave of the frame, so resizing the frame
// stretches the picture.
QRectF OfdGraphicsSignature::GetPictureRect() const
{
    return QRectF(Margin, Margin, frame.width() - 2 * Margin, frame.height() - Margin - BarHeight);
}

QRectF OfdGraphicsSignature::GetPictureSceneRect() const
{
    const QRectF r = GetPictureRect();
    // Both corners are mapped and the result normalized, so the rectangle stays valid even if the
    // mapping flips an axis.
    return QRectF(mapToScene(r.topLeft()), mapToScene(r.bottomRight())).normalized();
}

QRectF OfdGraphicsSignature::GetDeleteIconRect() const
{
    // The button is centred across the frame and starts ButtonGap below the picture area's bottom
    // edge, which is the top of the bar.
    return QRectF(frame.width() / 2 - ButtonSize / 2, frame.height() - BarHeight + ButtonGap, ButtonSize, ButtonSize);
}

// Tests the four 20-unit handle squares centred on the picture's corners. The index returned
// matches the Corner values, or CornerNone when no handle contains the point.
int OfdGraphicsSignature::HitCorner(const QPointF &itemPoint) const
{
    const QRectF r = GetPictureRect();
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    for (int index = 0; index < 4; ++index) {
        const QRectF handle(corners[index] - QPointF(HandleSize / 2, HandleSize / 2), QSizeF(HandleSize, HandleSize));
        if (handle.contains(itemPoint))
            return index;
    }
    return CornerNone;
}

// The picture corner under the pointer follows it; the opposite sides stay.
void OfdGraphicsSignature::ResizeBy(double dx, double dy)
{
    // For a left or top corner, a larger size means the origin moves the other way, so dx is
    // subtracted from the width and added to the position.
    const bool left = corner == CornerTopLeft || corner == CornerBottomLeft;
    const bool top = corner == CornerTopLeft || corner == CornerTopRight;
    double width = frame.width() + (left ? -dx : dx);
    double height = frame.height() + (top ? -dy : dy);
    double moveX = left ? dx : 0;
    double moveY = top ? dy : 0;
    // When the width is clamped, a left-side drag moves only by the width actually lost, so the
    // right edge stays put. For example, width 100 with dx 40 clamps to 80 and moves by 20.
    if (width < MinWidth) {
        if (left)
            moveX = frame.width() - MinWidth;
        width = MinWidth;
    }
    if (height < MinHeight) {
        if (top)
            moveY = frame.height() - MinHeight;
        height = MinHeight;
    }
    // This must come before the frame changes, because boundingRect returns frame.
    prepareGeometryChange();
    frame.setSize(QSizeF(width, height));
    // setPos repaints on its own, so only a pure size change needs update.
    if (moveX != 0 || moveY != 0)
        setPos(pos() + QPointF(moveX, moveY));
    else
        update();
}

void OfdGraphicsSignature::RequestDelete()
{
    // The file is marked modified before the item leaves the layer's pending list and the scene.
    // With no page scene, the item is still scheduled for deletion.
    if (OfdPageScene *page = PageScene()) {
        page->SetFileModified();
        if (AnnotPageLayer *layer = AnnotPageLayer::Of(page))
            layer->RemovePendingSignature(this);
        page->removeItem(this);
        page->RequestRepaint();
    }
    // deleteLater is used because this runs from the item's own mouse or key handler.
    deleteLater();
}

QRectF OfdGraphicsSignature::boundingRect() const
{
    return frame;
}

void OfdGraphicsSignature::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF r = GetPictureRect();
    if (!picture.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The picture's corners are rounded to whole item units so the pixmap edges land on unit
        // boundaries.
        const QRectF snapped(QPointF(std::round(r.left()), std::round(r.top())),
                             QPointF(std::round(r.right()), std::round(r.bottom())));
        painter->drawPixmap(snapped, picture, QRectF(picture.rect()));
    }
    // The outline, the corner dots and the delete button show only while the item is active.
    if (!active)
        return;
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(OutlineColor, 1.0, Qt::DashLine));
    painter->drawRect(r);
    painter->setPen(Qt::NoPen);
    painter->setBrush(OutlineColor);
    for (const QPointF &point : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        painter->drawEllipse(point, 4, 4);
    const QRectF button = GetDeleteIconRect();
    painter->setPen(QPen(QColor(200, 200, 200), 1.0));
    painter->setBrush(QColor(0, 21, 59));
    painter->drawRoundedRect(button, 4, 4);
    // The icon is inset 22% on each side and 14% at the top and bottom of the button.
    DrawDeleteIcon(painter,
                   button.adjusted(button.width() * 0.22, button.height() * 0.14, -button.width() * 0.22,
                                   -button.height() * 0.14),
                   Qt::white);
}

void OfdGraphicsSignature::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsObject::mousePressEvent(event);
        return;
    }
    // The picture takes the press: no annotation stays selected under it.
    if (AnnotPageLayer *layer = AnnotPageLayer::Of(PageScene()))
        layer->ClearAnnotSelection();
    SetActive(true);
    event->accept();
    // The button is tested before any drag state is set, because RequestDelete takes the item out
    // of its scene.
    if (GetDeleteIconRect().contains(event->pos())) {
        RequestDelete();
        return;
    }
    // lastPoint is kept in scene coordinates because a move changes pos, which would shift item
    // coordinates under the pointer.
    lastPoint = event->scenePos();
    corner = HitCorner(event->pos());
    resizing = corner != CornerNone;
    // A press on the margins or on the bar outside the button makes the item active without
    // starting a drag.
    moving = !resizing && GetPictureRect().contains(event->pos());
}

void OfdGraphicsSignature::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The delta is measured from the previous event, not from the press, and lastPoint advances
    // only during a drag.
    const QPointF delta = event->scenePos() - lastPoint;
    if (moving)
        setPos(pos() + delta);
    else if (resizing)
        ResizeBy(delta.x(), delta.y());
    if (moving || resizing)
        lastPoint = event->scenePos();
    QGraphicsObject::mouseMoveEvent(event);
}

void OfdGraphicsSignature::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The file is marked modified once per drag, at release. A plain click changes nothing.
    if (moving || resizing) {
        moving = false;
        resizing = false;
        corner = CornerNone;
        if (OfdPageScene *page = PageScene())
            page->SetFileModified();
    }
    QGraphicsObject::mouseReleaseEvent(event);
}

// An inactive item shows the arrow. An active one shows diagonal arrows over opposite corner
// pairs, a hand over the button and the move cursor over the picture.
Qt::CursorShape OfdGraphicsSignature::CursorAt(const QPointF &itemPoint) const
{
    if (!active)
        return Qt::ArrowCursor;
    const int hit = HitCorner(itemPoint);
    if (hit == CornerTopLeft || hit == CornerBottomRight)
        return Qt::SizeFDiagCursor;
    if (hit == CornerTopRight || hit == CornerBottomLeft)
        return Qt::SizeBDiagCursor;
    if (GetDeleteIconRect().contains(itemPoint))
        return Qt::PointingHandCursor;
    return GetPictureRect().contains(itemPoint) ? Qt::SizeAllCursor : Qt::ArrowCursor;
}

void OfdGraphicsSignature::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(CursorAt(event->pos()));
    QGraphicsObject::hoverMoveEvent(event);
}

void OfdGraphicsSignature::keyPressEvent(QKeyEvent *event)
{
    // Backspace deletes as well as Delete. Any other key goes to the base class.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        RequestDelete();
        event->accept();
        return;
    }
    QGraphicsObject::keyPressEvent(event);
}

// The page view's menu shows instead.
void OfdGraphicsSignature::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    event->ignore();
}

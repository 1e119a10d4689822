/*
 * Places a picture on the page and keeps its measured frame, hit shape and save data in step. The
 * frame is found by running the same PaintContent drawing code into a small scratch image with
 * frameDirty set, which skips drawing the pixels and stores the bounds of the transformed square;
 * paint then reuses that frame for the selection frame and the handles. EnsureFrame supplies a
 * frame from the unedited placement until one has been measured.
 */
#include "edit/EditGraphicsImage.h"

#include "core/OfdUnits.h"
#include "edit/EditLog.h"
#include "itemedit/EditHelpers.h"
#include "model/ImageDecoding.h"
#include "render/EditImageInfo.h"

#include <QBuffer>
#include <QDebug>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double FrameGrowth = 20;
constexpr double FramePenWidth = 2;
constexpr double HandleSide = 6;

// The size a new image takes on the page: its pixels, the longer side bounded.
QSizeF DisplaySize(const QSize &pixels)
{
    const double w = pixels.width();
    const double h = pixels.height();
    const double bound = EditGraphicsImage::DisplayBound;
    // With DisplayBound 200: 400 by 300 pixels gives 200 by 150, 300 by 1000 gives 60 by 200, and
    // 100 by 100 stays 100 by 100.
    if (w > h)
        return w > bound ? QSizeF(bound, std::trunc(h * bound / w)) : QSizeF(w, h);
    return h > bound ? QSizeF(std::trunc(w * bound / h), bound) : QSizeF(w, h);
}

} // namespace

EditGraphicsImage::EditGraphicsImage() : QGraphicsObject(nullptr)
{
}

EditGraphicsImage::~EditGraphicsImage() = default;

void EditGraphicsImage::SetImage(const QImage &value)
{
    image = value;
    // The frame is not measured again here; it changes only with the next UpdateFrame or
    // Regeometry.
    editInfo->SetImageData(ImageToPngBytes(image));
    const QSizeF size = DisplaySize(image.size());
    displayWidth = size.width();
    displayHeight = size.height();
}

void EditGraphicsImage::SetPosition(double x, double y)
{
    posX = x;
    posY = y;
}

void EditGraphicsImage::UpdateFrame()
{
    QImage scratch(10, 10, QImage::Format_RGB32);
    QPainter painter(&scratch);
    frameDirty = true;
    PaintContent(&painter);
    frameDirty = false;
}

void EditGraphicsImage::PaintContent(QPainter *painter)
{
    const QTransform itemTransform = painter->transform();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    editInfo->ApplyOffset(painter);
    // A square of PixelsPerMm units is scaled to the display size, so the edit info's scale and
    // rotation act on a fixed square whatever the picture's size; with a display size of 200 by
    // 150 the square's sides map to 200 and 150 units.
    const double side = PixelsPerMm();
    const QRectF square(0, 0, side, side);
    painter->setTransform(QTransform().translate(posX, posY).scale(displayWidth / side, displayHeight / side), true);
    editInfo->ApplyScale(painter);
    editInfo->ApplyRotation(painter, square);
    painter->setOpacity(painter->opacity() * editInfo->GetAlpha());
    // Measuring needs only the transform; drawing a large picture into the scratch image
    // would cost every move of a drag.
    if (!frameDirty && !image.isNull())
        painter->drawImage(square, editInfo->ApplyFlip(image), QRectF(image.rect()));
    // Removing the transform the painter had on entry leaves only the square-to-item mapping, so
    // the transform saved in the edit info does not depend on the view's zoom.
    const QTransform squareToItem = painter->transform() * itemTransform.inverted();
    editInfo->SetTransform(squareToItem);
    if (frameDirty)
        frameRect = QSharedPointer<QRectF>::create(squareToItem.mapRect(square));
}

QRectF EditGraphicsImage::EnsureFrame() const
{
    if (!frameRect)
        frameRect = QSharedPointer<QRectF>::create(posX, posY, displayWidth, displayHeight);
    return *frameRect;
}

QRectF EditGraphicsImage::boundingRect() const
{
    return EnsureFrame().adjusted(-FrameGrowth, -FrameGrowth, FrameGrowth, FrameGrowth);
}

void EditGraphicsImage::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    PaintContent(painter);
    painter->restore();
    if (frameRect && selected)
        DrawFrameAndHandles(painter);
    frameDirty = false;
}

void EditGraphicsImage::DrawFrameAndHandles(QPainter *painter) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double scale = GetSceneViewScale(this);
    // Widths are divided by the view scale so the frame stays 2 and the handles 6 device pixels
    // wide at any zoom; at scale 2 a handle is 3 scene units wide.
    painter->setPen(QPen(QBrush(QColor(255, 0, 0, 255)), FramePenWidth / scale, Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(*frameRect);
    const double d = HandleSide / scale;
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 120, 215, 255));
    const QRectF &f = *frameRect;
    for (const QPointF &corner : {f.topLeft(), f.topRight(), f.bottomLeft(), f.bottomRight()})
        painter->drawRect(QRectF(corner.x() - d / 2, corner.y() - d / 2, d, d));
    painter->restore();
}

QVector<QRectF> EditGraphicsImage::HandleHitSquares() const
{
    const QRectF f = EnsureFrame();
    const double half = HandleHitSide / 2;
    QVector<QRectF> squares;
    for (const QPointF &corner : {f.topLeft(), f.topRight(), f.bottomLeft(), f.bottomRight()})
        squares.append(QRectF(corner.x() - half, corner.y() - half, HandleHitSide, HandleHitSide));
    return squares;
}

bool EditGraphicsImage::HitResizeHandle(const QPointF &pos, int &corner) const
{
    // With no frame yet there are no handles to hit.
    if (!selected || !frameRect)
        return false;
    const QVector<QRectF> squares = HandleHitSquares();
    for (int i = CornerTopLeft; i <= CornerBottomRight; ++i) {
        if (squares.at(i).contains(pos)) {
            corner = i;
            return true;
        }
    }
    return false;
}

QPainterPath EditGraphicsImage::shape() const
{
    QPainterPath path;
    path.addRect(EnsureFrame());
    if (selected) {
        for (const QRectF &square : HandleHitSquares())
            path.addRect(square);
    }
    // Winding fill keeps the areas where handle squares overlap the frame inside the path;
    // odd-even fill would leave holes there.
    path.setFillRule(Qt::WindingFill);
    return path;
}

QRectF EditGraphicsImage::GetRect() const
{
    return EnsureFrame();
}

void EditGraphicsImage::Regeometry()
{
    prepareGeometryChange();
    UpdateFrame();
}

void EditGraphicsImage::SetSelected(bool value)
{
    if (value == selected)
        return;
    // The hit shape gains or loses the handle squares, so the scene must be told before the flag
    // changes.
    prepareGeometryChange();
    selected = value;
    update();
}

QByteArray EditGraphicsImage::GetPngData() const
{
    return ImageToPngBytes(image);
}

void EditGraphicsImage::ReplaceImage(const QByteArray &data)
{
    // Decoding reads the declared size first and refuses pictures above the image limit.
    const QImage replacement = DecodeImageBytes(data, QString());
    if (replacement.isNull())
        qCWarning(lcEdit) << "[EditGraphicsImage::ReplaceImage] Not an image, kept the current one:" << data.size()
                          << "bytes";
    else
        image = replacement;
    // The current picture's PNG is recorded as the replacement data even when decoding failed, and
    // the frame is then measured again.
    editInfo->SetReplacedData(ImageToPngBytes(image));
    Regeometry();
    update();
}


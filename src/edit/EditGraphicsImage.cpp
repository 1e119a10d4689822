#include "edit/EditGraphicsImage.h"

#include "core/OfdUnits.h"
#include "edit/EditLog.h"
#include "itemedit/EditHelpers.h"
#include "model/ImageDecoding.h"
#include "render/EditImageInfo.h"

#include <QBuffer>
#include <QDebug>
#include <QPainter>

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
    if (w > h)
        return w > bound ? QSizeF(bound, std::trunc(h * bound / w)) : QSizeF(w, h);
    return h > bound ? QSizeF(std::trunc(w * bound / h), bound) : QSizeF(w, h);
}

} // namespace

EditGraphicsImage::EditGraphicsImage() : QGraphicsObject(nullptr), info(QSharedPointer<EditImageInfo>::create())
{
}

EditGraphicsImage::~EditGraphicsImage() = default;

void EditGraphicsImage::SetImage(const QImage &value)
{
    image = value;
    info->SetImageData(ImageToPngBytes(image));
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
    info->ApplyOffset(painter);
    const double side = PixelsPerMm();
    const QRectF square(0, 0, side, side);
    painter->setTransform(QTransform().translate(posX, posY).scale(displayWidth / side, displayHeight / side), true);
    info->ApplyScale(painter);
    info->ApplyRotation(painter, square);
    painter->setOpacity(painter->opacity() * info->GetAlpha());
    // Measuring needs only the transform; drawing a large picture into the scratch image
    // would cost every move of a drag.
    if (!frameDirty && !image.isNull())
        painter->drawImage(square, info->ApplyFlip(image), QRectF(image.rect()));
    const QTransform squareToItem = painter->transform() * itemTransform.inverted();
    info->SetTransform(squareToItem);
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

bool EditGraphicsImage::HitResizeHandle(const QPointF &pos, int &corner) const
{
    if (!selected || !frameRect)
        return false;
    const QRectF &f = *frameRect;
    const QPointF corners[] = {f.topLeft(), f.topRight(), f.bottomLeft(), f.bottomRight()};
    const double half = HandleHitSide / 2;
    for (int i = CornerTopLeft; i <= CornerBottomRight; ++i) {
        if (QRectF(corners[i].x() - half, corners[i].y() - half, HandleHitSide, HandleHitSide).contains(pos)) {
            corner = i;
            return true;
        }
    }
    return false;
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
    prepareGeometryChange();
    selected = value;
    update();
}

double EditGraphicsImage::GetAlpha() const
{
    return info->GetAlpha();
}

bool EditGraphicsImage::SetAlpha(double alpha)
{
    const bool changed = info->SetAlpha(alpha);
    update();
    return changed;
}

double EditGraphicsImage::GetRotation() const
{
    return info->GetRotation();
}

bool EditGraphicsImage::SetRotation(double degrees)
{
    const bool changed = info->SetRotation(degrees);
    Regeometry();
    update();
    return changed;
}

void EditGraphicsImage::SetX(double x)
{
    info->SetOffsetX(info->GetOffsetX() + x - EnsureFrame().left());
    Regeometry();
}

void EditGraphicsImage::SetY(double y)
{
    info->SetOffsetY(info->GetOffsetY() + y - EnsureFrame().top());
    Regeometry();
}

void EditGraphicsImage::MoveBy(double dx, double dy)
{
    info->SetOffsetX(info->GetOffsetX() + dx);
    info->SetOffsetY(info->GetOffsetY() + dy);
    Regeometry();
}

void EditGraphicsImage::SetWidth(double width, bool keepRatio)
{
    // A frame without width has no scale to stretch.
    const double frameWidth = EnsureFrame().width();
    if (frameWidth != 0) {
        info->SetScaleX(info->GetScaleX() * width / frameWidth);
        if (keepRatio)
            info->SetScaleY(info->GetScaleX());
    }
    Regeometry();
}

void EditGraphicsImage::SetHeight(double height, bool keepRatio)
{
    const double frameHeight = EnsureFrame().height();
    if (frameHeight != 0) {
        info->SetScaleY(info->GetScaleY() * height / frameHeight);
        if (keepRatio)
            info->SetScaleX(info->GetScaleY());
    }
    Regeometry();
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
    info->SetReplacedData(ImageToPngBytes(image));
    Regeometry();
    update();
}

void EditGraphicsImage::FlipHorizontal()
{
    info->ToggleFlipHorizontal();
    update();
}

void EditGraphicsImage::FlipVertical()
{
    info->ToggleFlipVertical();
    update();
}

void EditGraphicsImage::SetDeleted(bool deleted)
{
    info->SetDeleted(deleted);
    setVisible(!info->IsDeleted());
}

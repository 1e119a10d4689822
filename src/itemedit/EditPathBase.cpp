/*
 * Keeps a path's geometric edits as an offset, two scale factors and a rotation, and turns
 * frame-based setters into changes of these values. Each setter reads the current frame from the
 * subclass, adjusts the stored value, then calls EditGeometryChanged so the frame is measured
 * again. The Apply methods later combine the stored values with a painter's transform.
 */
#include "itemedit/EditPathBase.h"

#include "itemedit/EditHelpers.h"

#include <QPainter>
#include <QRectF>
#include <QTransform>

EditPathBase::~EditPathBase() = default;

void EditPathBase::SetRotation(double degrees)
{
    rotation = degrees;
    EditGeometryChanged();
}

void EditPathBase::SetX(double x)
{
    // Only the difference is added: a frame at x 40 with SetX(100) adds 60 to the offset.
    offsetX += x - EditFrame().x();
    EditGeometryChanged();
}

double EditPathBase::GetX() const
{
    return EditFrame().x();
}

void EditPathBase::SetY(double y)
{
    offsetY += y - EditFrame().y();
    EditGeometryChanged();
}

double EditPathBase::GetY() const
{
    return EditFrame().y();
}

void EditPathBase::MoveBy(double dx, double dy)
{
    offsetX += dx;
    offsetY += dy;
    EditGeometryChanged();
}

void EditPathBase::SetWidth(double width, bool keepRatio)
{
    const double current = EditFrame().width();
    if (current == 0)
        return;
    // The factor is relative to the current scale: a frame 50 wide under scaleX 1.2 asked for 100
    // becomes scaleX 2.4; the zero check above avoids dividing by zero.
    scaleX = width / current * scaleX;
    if (keepRatio)
        scaleY = scaleX;
    EditGeometryChanged();
}

double EditPathBase::GetWidth() const
{
    return EditFrame().width();
}

void EditPathBase::SetHeight(double height, bool keepRatio)
{
    const double current = EditFrame().height();
    if (current == 0)
        return;
    scaleY = height / current * scaleY;
    if (keepRatio)
        scaleX = scaleY;
    EditGeometryChanged();
}

double EditPathBase::GetHeight() const
{
    return EditFrame().height();
}

bool EditPathBase::IsModified() const
{
    // Each value is compared exactly with its default, and the deleted flag does not count.
    return alpha != 1.0 || rotation != 0 || colorOverride || offsetX != 0 || offsetY != 0 || scaleX != 1.0
        || scaleY != 1.0 || lineWidthEdited;
}

void EditPathBase::ApplyOffset(QPainter *painter) const
{
    painter->setTransform(QTransform::fromTranslate(offsetX, offsetY), true);
}

void EditPathBase::ApplyScale(QPainter *painter) const
{
    painter->setTransform(QTransform::fromScale(scaleX, scaleY), true);
}

void EditPathBase::ApplyRotation(QPainter *painter, const QRectF &rect) const
{
    RotateOnDevice(painter, rect, rotation);
}

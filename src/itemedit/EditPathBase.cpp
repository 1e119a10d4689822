#include "itemedit/EditPathBase.h"

#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <cmath>

namespace {

constexpr double Tiny = 1e-12;

} // namespace

EditPathBase::~EditPathBase() = default;

bool EditPathBase::IsModified() const
{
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
    if (std::fabs(rotation) <= Tiny)
        return;
    const QRectF unit = painter->transform().mapRect(QRectF(0, 0, 1, 1));
    if (std::fabs(unit.width()) <= Tiny || std::fabs(unit.height()) <= Tiny)
        return;
    const double ratio = unit.width() / unit.height();
    if (std::fabs(ratio) <= Tiny)
        return;
    // Rotating in device proportions: squeeze to the device's aspect, turn, stretch back.
    const QPointF centre = rect.center();
    const QTransform turn = QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform::fromScale(1, 1 / ratio)
        * QTransform().rotate(rotation) * QTransform::fromScale(1, ratio)
        * QTransform::fromTranslate(centre.x(), centre.y());
    painter->setTransform(turn, true);
}

/*
 * Implements a page stroke's span tests, mapping and debug drawing. A span is a strict comparison
 * against both end points in either order. Mapping moves both ends through a transform and scales
 * the width by the transform's uniform scale.
 */
#include "itemedit/EditLineSegment.h"

#include "itemedit/EditHelpers.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QTransform>

#include <algorithm>

namespace {

bool StrictlyBetween(double value, double a, double b)
{
    // For a segment from x 20 to x 10, 15 is spanned but 10 and 20 are not.
    return value > std::min(a, b) && value < std::max(a, b);
}

} // namespace

EditLineSegment::EditLineSegment(double x1, double y1, double x2, double y2, double width)
    : x1(x1), y1(y1), x2(x2), y2(y2), width(width)
{
}

bool EditLineSegment::SpansX(double x) const
{
    return StrictlyBetween(x, x1, x2);
}

bool EditLineSegment::SpansY(double y) const
{
    return StrictlyBetween(y, y1, y2);
}

void EditLineSegment::Transform(const QTransform &transform)
{
    const QPointF first = transform.map(QPointF(x1, y1));
    const QPointF second = transform.map(QPointF(x2, y2));
    x1 = first.x();
    y1 = first.y();
    x2 = second.x();
    y2 = second.y();
    // A transform scaling x by 2 and y by 1 multiplies the width by √5 / √2 ≈ 1.58.
    width *= GetTransformScale(transform);
}

void EditLineSegment::Draw(QPainter *painter) const
{
    painter->setPen(QPen(QBrush(Qt::green, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

#include "itemedit/EditLineSegment.h"

#include "itemedit/EditHelpers.h"

#include <QPointF>
#include <QTransform>

EditLineSegment::EditLineSegment(double x1, double y1, double x2, double y2, double width)
    : x1(x1), y1(y1), x2(x2), y2(y2), width(width)
{
}

void EditLineSegment::Transform(const QTransform &transform)
{
    const QPointF first = transform.map(QPointF(x1, y1));
    const QPointF second = transform.map(QPointF(x2, y2));
    x1 = first.x();
    y1 = first.y();
    x2 = second.x();
    y2 = second.y();
    width *= GetTransformScale(transform);
}

/*
 * Finds a path's page box by parsing its AbbreviatedData into millimetre operands, gathering each
 * coordinate pair (an arc as boxes around both ends), mapping them through the transform with its
 * translation converted from pixels to millimetres, and growing the bound by half the line width.
 */
#include "save/PathExtent.h"

#include "core/OfdUnits.h"
#include "model/OfdPathCommand.h"

#include <QPolygonF>

namespace {

// Arc operands: radii, angle, two flags, then the end point.
const int ArcOperandCount = 7;

void AddArcPoints(const OfdPathOperands &operands, QPolygonF &points)
{
    // An arc with too few operands adds no points.
    if (operands.size() < ArcOperandCount)
        return;
    // The larger radius bounds both axes: radii 3 and 5 ending at (10, 0) after a point (0, 0) add
    // the corners (5, -5), (15, 5), (-5, -5) and (5, 5).
    const double radius = qMax(qAbs(operands.at(0)), qAbs(operands.at(1)));
    const QPointF end(operands.at(5), operands.at(6));
    // The arc lies within its radius of both of its ends.
    for (const QPointF &point : {end, points.isEmpty() ? end : points.last()}) {
        points << point + QPointF(-radius, -radius) << point + QPointF(radius, radius);
    }
    points << end;
}

} // namespace

QRectF PathExtent::PageBox(const QString &pathData, const QTransform &transform, double lineWidthMm)
{
    OfdPathCommandList commands;
    ParseAbbreviatedData(commands, pathData);
    QPolygonF points;
    for (const OfdPathCommand &command : qAsConst(commands)) {
        const OfdPathOperands &operands = command.MmOperands;
        if (command.Command == OfdPathCommand::Arc) {
            AddArcPoints(operands, points);
            continue;
        }
        // Any other command adds its operands as x, y pairs; an odd trailing operand is ignored.
        for (int index = 0; index + 1 < operands.size(); index += 2)
            points << QPointF(operands.at(index), operands.at(index + 1));
    }
    if (points.isEmpty())
        return QRectF();
    const double mm = MmPerPixel();
    // Only the translation is scaled by MmPerPixel; the points are already in millimetres, so the
    // linear part applies unchanged.
    const QTransform pageMm(transform.m11(), transform.m12(), transform.m21(), transform.m22(),
                            transform.dx() * mm, transform.dy() * mm);
    const double half = lineWidthMm / 2;
    return pageMm.map(points).boundingRect().adjusted(-half, -half, half, half);
}

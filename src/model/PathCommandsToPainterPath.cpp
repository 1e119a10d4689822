#include "PathCommandsToPainterPath.h"

#include "model/OfdPathCommand.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Device pixels.
constexpr double MaxArcRadius = 1e9;

double Clamped(double value)
{
    return qBound(-1.0, value, 1.0);
}

// Appends the elements after the first (the move) of an arc built elsewhere.
void AppendAfterMove(const QPainterPath &arc, QPainterPath &path)
{
    for (int i = 1; i < arc.elementCount(); ++i) {
        const QPainterPath::Element element = arc.elementAt(i);
        if (element.isLineTo()) {
            path.lineTo(element.x, element.y);
        } else if (element.isCurveTo() && i + 2 < arc.elementCount()) {
            path.cubicTo(element, arc.elementAt(i + 1), arc.elementAt(i + 2));
            i += 2;
        }
    }
}

// An elliptical arc from the current point in end-point form, converted to the
// centre form of the SVG arc implementation notes. A radius's sign carries no
// meaning: only its length counts.
void AppendArc(const OfdPathOperands &d, const OfdPathOperands &m, QPainterPath &path)
{
    double rx = std::fabs(d[0]);
    double ry = std::fabs(d[1]);
    const double x2 = d[5];
    const double y2 = d[6];
    const double phi = m.size() > 2 ? m[2] : 0;
    const bool largeArc = m.size() > 3 && m[3] == 1.0;
    const bool sweep = m.size() > 4 && m[4] == 1.0;
    if (rx == 0 || ry == 0) {
        path.lineTo(x2, y2);
        return;
    }
    const QPointF current = path.currentPosition();
    const double x1 = current.x();
    const double y1 = current.y();
    if (qFuzzyCompare(x1, x2) && qFuzzyCompare(y1, y2))
        return;

    const double angle = phi * Pi / 180.0;
    const double cosPhi = std::cos(angle);
    const double sinPhi = std::sin(angle);
    const double dx = (x1 - x2) / 2;
    const double dy = (y1 - y2) / 2;
    const double x1p = cosPhi * dx + sinPhi * dy;
    const double y1p = -sinPhi * dx + cosPhi * dy;
    // Each term divided before squaring: radii far from the chord's size must not
    // overflow or vanish.
    const double lambda = (x1p / rx) * (x1p / rx) + (y1p / ry) * (y1p / ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    // An ellipse this large is its chord on any page, and centre arithmetic at that
    // size would lose the end points.
    if (!(qMax(rx, ry) <= MaxArcRadius)) {
        path.lineTo(x2, y2);
        return;
    }
    // (rx²ry² - rx²y1'² - ry²x1'²) / (rx²y1'² + ry²x1'²), divided through by rx²ry²;
    // radii grown to the chord leave no room.
    const double q = lambda > 1 ? 0 : (1 - lambda) / lambda;
    if (!std::isfinite(q)) {
        path.lineTo(x2, y2);
        return;
    }
    const double s = std::sqrt(qMax(q, 0.0));
    const double c = largeArc != sweep ? s : -s;
    const double cxp = c * rx * y1p / ry;
    const double cyp = -c * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (x1 + x2) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (y1 + y2) / 2;

    const double ux = (x1p - cxp) / rx;
    const double uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx;
    const double vy = (-y1p - cyp) / ry;
    const double uLength = std::hypot(ux, uy);
    const double vLength = std::hypot(vx, vy);
    double theta1 = std::acos(Clamped(ux / uLength));
    if (uy < 0)
        theta1 = -theta1;
    double delta = std::acos(Clamped((ux * vx + uy * vy) / (uLength * vLength)));
    if (ux * vy - uy * vx < 0)
        delta = -delta;
    if (sweep && delta < 0)
        delta += 2 * Pi;
    else if (!sweep && delta > 0)
        delta -= 2 * Pi;

    // Qt counts arc angles counter-clockwise on a y-down device.
    const double start = -theta1 * 180.0 / Pi;
    const double sweepDegrees = -delta * 180.0 / Pi;
    if (std::fabs(phi) <= 1e-12) {
        path.arcTo(QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry), start, sweepDegrees);
        return;
    }
    const QRectF origin(-rx, -ry, 2 * rx, 2 * ry);
    QPainterPath arc;
    arc.arcMoveTo(origin, start);
    arc.arcTo(origin, start, sweepDegrees);
    // Rotated about the origin, then moved to the centre.
    const QTransform placement = QTransform().rotate(phi) * QTransform::fromTranslate(cx, cy);
    AppendAfterMove(placement.map(arc), path);
}

bool AllFinite(const OfdPathOperands &numbers)
{
    return std::all_of(numbers.begin(), numbers.end(), [](double value) { return std::isfinite(value); });
}

void AppendCommand(quint32 code, const OfdPathOperands &d, const OfdPathOperands &m, QPainterPath &path)
{
    // A number that is not finite would leave the path nowhere to continue from.
    if (!AllFinite(d) || (code == OfdPathCommand::Arc && !AllFinite(m)))
        return;
    switch (code) {
    case OfdPathCommand::Start:
    case OfdPathCommand::Move:
        if (d.size() >= 2)
            path.moveTo(d[0], d[1]);
        break;
    case OfdPathCommand::Line:
        if (d.size() >= 2)
            path.lineTo(d[0], d[1]);
        break;
    case OfdPathCommand::Quadratic:
        if (d.size() >= 4)
            path.quadTo(d[0], d[1], d[2], d[3]);
        break;
    case OfdPathCommand::Cubic:
        if (d.size() >= 6)
            path.cubicTo(d[0], d[1], d[2], d[3], d[4], d[5]);
        break;
    case OfdPathCommand::Arc:
        if (d.size() >= 7)
            AppendArc(d, m, path);
        break;
    case OfdPathCommand::Close:
        path.closeSubpath();
        break;
    default:
        break;
    }
}

} // namespace

void PathCommandsToPainterPath(const OfdPathCommand &command, QPainterPath &path)
{
    AppendCommand(command.Command, command.DeviceOperands, command.MmOperands, path);
}

void AppendPathCommands(const OfdPathCommandList &commands, QPainterPath &path)
{
    for (const OfdPathCommand &command : commands)
        AppendCommand(command.Command, command.CurrentDeviceOperands(), command.MmOperands, path);
}

/*
 * Hit-tests, paints and saves the ellipse annotation, which fills the rectangle between its start
 * and end point. DistanceTo works in item coordinates against that rectangle's inscribed ellipse.
 * CreateAnnotNode maps both corners through AnnotXmlWriter, then writes the outline as four cubic
 * Bezier quarters relative to the boundary.
 */
#include "annot/OfdGraphicsAnnotEllipse.h"

#include "annot/AnnotXmlWriter.h"
#include "core/OfdUnits.h"
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Far enough that a degenerate ellipse never wins a pick, finite so that sorting works.
const double degenerateDistance = 1e9;

} // namespace

double OfdGraphicsAnnotEllipse::DistanceTo(const QPointF &scenePos) const
{
    // The item's position is taken off, so the test runs in the same coordinates as the boundary
    // rectangle.
    const QPointF p = scenePos - pos();
    const QRectF r = GetBoundaryRect();
    const double a = r.width() / 2;
    const double b = r.height() / 2;
    const double dx = p.x() - r.center().x();
    const double dy = p.y() - r.center().y();
    // The ellipse equation decides containment; axes under 1e-5 skip it, so a flat ellipse has no
    // inside and falls through to the edge cases.
    if (a > 1e-5 && b > 1e-5 && (dx / a) * (dx / a) + (dy / b) * (dy / b) <= 1)
        return 0;
    // At the centre the ray has no direction, so the nearer edge, the smaller semi-axis, is
    // returned.
    if (std::abs(dx) < 1e-5 && std::abs(dy) < 1e-5)
        return std::min(a, b);
    // The edge point is where the line through the centre with this slope meets the ellipse; a
    // near-vertical slope is treated as the top or bottom vertex instead.
    const double k = dy / dx;
    if (std::abs(k) > 1e10)
        return std::abs(b - std::abs(dy));
    const double denominator = b * b + a * a * k * k;
    if (!(denominator > 0) || !std::isfinite(k))
        return degenerateDistance;
    // x0 = ab / sqrt(b² + a²k²). With a = 4, b = 2 and the point at (6, 0), k is 0, x0 is 4, q1 is
    // (4, 0) and the distance is 2.
    const double x0 = std::sqrt(a * a * b * b / denominator);
    const QPointF q1(std::trunc(x0), std::trunc(k * x0));
    const QPointF q2(std::trunc(-x0), std::trunc(-k * x0));
    const QPointF d(dx, dy);
    // Both crossings are measured because the sign of dx is lost in k; the nearer one lies on the
    // point's side.
    return std::min(QLineF(d, q1).length(), QLineF(d, q2).length());
}

void OfdGraphicsAnnotEllipse::SetGeometryFromRect(const QRectF &itemRect)
{
    SetRectGeometry(itemRect);
}

QRectF OfdGraphicsAnnotEllipse::boundingRect() const
{
    return GetBoundaryRect().adjusted(-2, -2, 2, 2);
}

void OfdGraphicsAnnotEllipse::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!BeginStrokePaint(painter))
        return;
    // BeginStrokePaint has already set the pen, so only the outline is drawn here.
    painter->drawEllipse(GetBoundaryRect());
}

namespace {

// Six decimals keep the written curve within a millionth of the computed one.
void AppendPointTokens(QStringList &tokens, double x, double y)
{
    tokens << QString::number(x, 'f', 6) << QString::number(y, 'f', 6);
}

} // namespace

XmlNodePtr OfdGraphicsAnnotEllipse::CreateAnnotNode() const
{
    AnnotXmlWriter writer(*this);
    const QPointF start = writer.AddItemPoint(startPoint);
    const QPointF end = writer.AddItemPoint(endPoint);
    // The stroke width, turned from scene pixels into millimetres, is passed as the boundary's
    // margin.
    writer.CloseBoundary(lineWidth * MmPerPixel(), true);
    const QRectF r = QRectF(writer.Relative(start), writer.Relative(end)).normalized();
    const double left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
    const double cx = (left + right) * 0.5;
    const double cy = (top + bottom) * 0.5;
    // Half the quarter-arc constant 0.5522847498 per diameter.
    const double kx = (right - left) * 0.2761423749154;
    const double ky = (bottom - top) * 0.2761423749154;
    // The path starts at the left middle and runs clockwise through top, right and bottom; each
    // row holds one quarter's two control points and its end point.
    QStringList tokens{QStringLiteral("M")};
    AppendPointTokens(tokens, left, cy);
    const double quarters[4][6] = {{left, cy - ky, cx - kx, top, cx, top},
                                   {cx + kx, top, right, cy - ky, right, cy},
                                   {right, cy + ky, cx + kx, bottom, cx, bottom},
                                   {cx - kx, bottom, left, cy + ky, left, cy}};
    for (const auto &quarter : quarters) {
        tokens << QStringLiteral("B");
        for (int i = 0; i < 6; i += 2)
            AppendPointTokens(tokens, quarter[i], quarter[i + 1]);
    }
    // C closes the subpath back to the left middle.
    tokens << QStringLiteral("C");
    return writer.BuildPathAnnot(tokens.join(QLatin1Char(' ')), true, false, color);
}

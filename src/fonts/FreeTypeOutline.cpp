#include "FreeTypeOutline.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

QPointF PointAt(const FT_Outline &outline, int index)
{
    const FT_Vector &point = outline.points[index];
    return QPointF(point.x / 64.0, -point.y / 64.0);
}

bool IsOnCurve(const FT_Outline &outline, int index)
{
    return (outline.tags[index] & 1) != 0;
}

QPointF Midpoint(const QPointF &a, const QPointF &b)
{
    return (a + b) / 2.0;
}

// Raises the quadratic c[0], c[1], end to a cubic: c[1] and c[2] become its controls.
void RaiseQuadratic(QPointF *c, const QPointF &end)
{
    c[2] = (2.0 * c[1] + end) / 3.0;
    c[1] = (2.0 * c[1] + c[0]) / 3.0;
}

// One contour from point index first to last, given to the sink as a path is built.
template <typename Sink>
void WalkContour(const FT_Outline &outline, int first, int last, Sink &path)
{
    int i = first;
    QPointF start = PointAt(outline, i);
    if (!IsOnCurve(outline, i)) {
        // Begin between the last and first control points, or at the last point when it is on the curve;
        // the first point is then read again as a control point.
        start = IsOnCurve(outline, last) ? PointAt(outline, last) : Midpoint(PointAt(outline, last), start);
        --i;
    }
    path.moveTo(start);
    QPointF c[4] = {start, QPointF(), QPointF(), QPointF()};
    int n = 1;
    while (i < last) {
        ++i;
        c[n++] = PointAt(outline, i);
        const int tag = outline.tags[i] & 3;
        if (tag == 2) {
            if (n < 4)
                continue;
            c[3] = Midpoint(c[3], c[2]);
            --i;
        } else if (tag == 0) {
            if (n < 3)
                continue;
            c[3] = Midpoint(c[1], c[2]);
            RaiseQuadratic(c, c[3]);
            --i;
        } else {
            if (n == 2) {
                path.lineTo(c[1]);
                c[0] = c[1];
                n = 1;
                continue;
            }
            if (n == 3) {
                c[3] = c[2];
                RaiseQuadratic(c, c[3]);
            }
        }
        path.cubicTo(c[1], c[2], c[3]);
        c[0] = c[3];
        n = 1;
    }
    if (n == 1) {
        path.closeSubpath();
        return;
    }
    c[3] = start;
    if (n == 2)
        RaiseQuadratic(c, c[3]);
    path.cubicTo(c[1], c[2], c[3]);
}

template <typename Sink>
void WalkOutline(const FT_Outline &outline, Sink &sink)
{
    int first = 0;
    for (int contour = 0; contour < outline.n_contours; ++contour) {
        const int last = quint16(outline.contours[contour]);
        if (last < first || last >= outline.n_points)
            return;
        WalkContour(outline, first, last, sink);
        first = last + 1;
    }
}

// The bounds a QPainterPath takes of the same calls: a move that no segment follows is
// replaced by the next one, segments that do not move are dropped, and a cubic adds the
// points where it turns, found as QPainterPath finds them.
class BoundsSink
{
public:
    void moveTo(const QPointF &p)
    {
        current = p;
        moveOpen = true;
    }
    void lineTo(const QPointF &p)
    {
        if (p == current)
            return;
        Begin();
        segments = true;
        Add(p);
        current = p;
    }
    void cubicTo(const QPointF &c1, const QPointF &c2, const QPointF &e)
    {
        if (current == c1 && c1 == c2 && c2 == e)
            return;
        Begin();
        segments = true;
        Add(e);
        // A curve whose controls lie in the box so far stays inside it.
        if (!Inside(c1) || !Inside(c2))
            AddTurningPoints(current, c1, c2, e);
        current = e;
    }
    void closeSubpath() {}

    OutlineBounds Result()
    {
        OutlineBounds result;
        result.empty = !segments;
        // A move left open at the end is a point of the path too.
        Begin();
        if (started)
            result.box = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
        return result;
    }

private:
    void Begin()
    {
        if (!moveOpen)
            return;
        moveOpen = false;
        if (!started) {
            minX = maxX = current.x();
            minY = maxY = current.y();
            started = true;
        } else {
            Add(current);
        }
    }
    void Add(const QPointF &p)
    {
        minX = qMin(minX, p.x());
        maxX = qMax(maxX, p.x());
        minY = qMin(minY, p.y());
        maxY = qMax(maxY, p.y());
    }
    bool Inside(const QPointF &p) const
    {
        return p.x() >= minX && p.x() <= maxX && p.y() >= minY && p.y() <= maxY;
    }
    static QPointF PointAt(const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4, double t)
    {
        const double m = 1. - t;
        const auto at = [m, t](double v1, double v2, double v3, double v4) {
            double a = v1 * m + v2 * t;
            double b = v2 * m + v3 * t;
            const double c = v3 * m + v4 * t;
            a = a * m + b * t;
            b = b * m + c * t;
            return a * m + b * t;
        };
        return QPointF(at(p1.x(), p2.x(), p3.x(), p4.x()), at(p1.y(), p2.y(), p3.y(), p4.y()));
    }
    void CheckAt(const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4, double t)
    {
        if (t >= 0 && t <= 1)
            Add(PointAt(p1, p2, p3, p4, t));
    }
    void AddTurningPointsOf(const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4, double v1,
                            double v2, double v3, double v4)
    {
        const double a = 3 * (-v1 + 3 * v2 - 3 * v3 + v4);
        const double b = 6 * (v1 - 2 * v2 + v3);
        const double c = 3 * (-v1 + v2);
        if (qFuzzyIsNull(a)) {
            if (!qFuzzyIsNull(b))
                CheckAt(p1, p2, p3, p4, -c / b);
            return;
        }
        const double discriminant = b * b - 4 * a * c;
        if (discriminant < 0)
            return;
        const double root = std::sqrt(discriminant);
        const double reciprocal = 1 / (2 * a);
        CheckAt(p1, p2, p3, p4, (-b + root) * reciprocal);
        CheckAt(p1, p2, p3, p4, (-b - root) * reciprocal);
    }
    void AddTurningPoints(const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4)
    {
        AddTurningPointsOf(p1, p2, p3, p4, p1.x(), p2.x(), p3.x(), p4.x());
        AddTurningPointsOf(p1, p2, p3, p4, p1.y(), p2.y(), p3.y(), p4.y());
    }

    QPointF current;
    bool moveOpen = false;
    bool started = false;
    bool segments = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The box of the points the path passes through (the points on the curve and the
// midpoints between two quadratic controls), in doubled units so that midpoints stay whole,
// and whether a control point lies beyond it. False when a contour has no two points apart:
// the walk decides which of its points the path keeps.
bool OnCurveBox(const FT_Outline &outline, FT_Pos *on, bool &beyond)
{
    if (outline.n_contours <= 0)
        return false;
    // Left, right, bottom, top; empty while left is beyond right.
    const FT_Pos far = std::numeric_limits<FT_Pos>::max() / 4;
    FT_Pos all[4] = {far, -far, far, -far};
    std::fill(on, on + 4, all[0]);
    on[1] = on[3] = -far;
    const auto include = [](FT_Pos *box, FT_Pos x, FT_Pos y) {
        box[0] = qMin(box[0], x);
        box[1] = qMax(box[1], x);
        box[2] = qMin(box[2], y);
        box[3] = qMax(box[3], y);
    };
    int first = 0;
    for (int contour = 0; contour < outline.n_contours; ++contour) {
        const int last = quint16(outline.contours[contour]);
        if (last < first || last >= outline.n_points)
            return false;
        const FT_Vector &start = outline.points[first];
        bool apart = false;
        for (int i = first; i <= last; ++i) {
            const FT_Vector &p = outline.points[i];
            apart = apart || p.x != start.x || p.y != start.y;
            include(all, 2 * p.x, 2 * p.y);
            const int tag = outline.tags[i] & 3;
            if (tag == 1) {
                include(on, 2 * p.x, 2 * p.y);
            } else if (tag == 0) {
                const int next = i < last ? i + 1 : first;
                if ((outline.tags[next] & 3) == 0)
                    include(on, p.x + outline.points[next].x, p.y + outline.points[next].y);
            }
        }
        if (!apart)
            return false;
        first = last + 1;
    }
    beyond = !std::equal(all, all + 4, on);
    return on[0] <= on[1];
}

// Where a quadratic from p0 through control p1 to p2 turns along one axis, as the path's
// cubic of it turns; extends [low, high] to it.
void AddQuadraticTurn(double p0, double p1, double p2, double &low, double &high)
{
    if (p1 >= low && p1 <= high)
        return;
    const double denominator = p0 - 2 * p1 + p2;
    if (denominator == 0)
        return;
    const double t = (p0 - p1) / denominator;
    if (!(t > 0 && t < 1))
        return;
    const double m = 1 - t;
    const double value = m * m * p0 + 2 * t * m * p1 + t * t * p2;
    low = qMin(low, value);
    high = qMax(high, value);
}

// The path's box without walking it: most glyphs have their extremes on the curve, and the
// rest of a TrueType glyph's turn in a quadratic. False when the walk must decide (cubic
// controls or odd tags beyond the points on the curve, contours of one point).
bool QuickBounds(const FT_Outline &outline, OutlineBounds &bounds)
{
    FT_Pos on[4] = {0, 0, 0, 0};
    bool beyond = false;
    if (!OnCurveBox(outline, on, beyond))
        return false;
    double left = on[0] / 2.0, right = on[1] / 2.0, bottom = on[2] / 2.0, top = on[3] / 2.0;
    int first = 0;
    for (int contour = 0; beyond && contour < outline.n_contours; ++contour) {
        const int last = quint16(outline.contours[contour]);
        for (int i = first; i <= last; ++i) {
            const FT_Vector &p = outline.points[i];
            const bool inside = 2 * p.x >= on[0] && 2 * p.x <= on[1] && 2 * p.y >= on[2] && 2 * p.y <= on[3];
            const int tag = outline.tags[i] & 3;
            if (inside || tag == 1)
                continue;
            const int previous = i > first ? i - 1 : last;
            const int next = i < last ? i + 1 : first;
            const int previousTag = outline.tags[previous] & 3;
            const int nextTag = outline.tags[next] & 3;
            if (tag != 0 || (previousTag != 0 && previousTag != 1) || (nextTag != 0 && nextTag != 1))
                return false;
            const FT_Vector &a = outline.points[previous];
            const FT_Vector &b = outline.points[next];
            // An end between two controls is their midpoint.
            const double x0 = previousTag == 1 ? a.x : (a.x + p.x) / 2.0;
            const double y0 = previousTag == 1 ? a.y : (a.y + p.y) / 2.0;
            const double x2 = nextTag == 1 ? b.x : (b.x + p.x) / 2.0;
            const double y2 = nextTag == 1 ? b.y : (b.y + p.y) / 2.0;
            AddQuadraticTurn(x0, p.x, x2, left, right);
            AddQuadraticTurn(y0, p.y, y2, bottom, top);
        }
        first = last + 1;
    }
    bounds.box = QRectF(QPointF(left / 64.0, -top / 64.0), QPointF(right / 64.0, -bottom / 64.0));
    bounds.empty = false;
    return true;
}

} // namespace

void AppendOutlineToPath(const FT_Outline &outline, QPainterPath &path)
{
    WalkOutline(outline, path);
}

OutlineBounds MeasureOutline(const FT_Outline &outline)
{
    OutlineBounds quick;
    if (QuickBounds(outline, quick))
        return quick;
    BoundsSink sink;
    WalkOutline(outline, sink);
    return sink.Result();
}

#include "FreeTypeOutline.h"

#include <QPainterPath>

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

// One contour from point index first to last; returns nothing, the path grows.
void AppendContour(const FT_Outline &outline, int first, int last, QPainterPath &path)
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

} // namespace

void AppendOutlineToPath(const FT_Outline &outline, QPainterPath &path)
{
    int first = 0;
    for (int contour = 0; contour < outline.n_contours; ++contour) {
        const int last = quint16(outline.contours[contour]);
        if (last < first || last >= outline.n_points)
            return;
        AppendContour(outline, first, last, path);
        first = last + 1;
    }
}

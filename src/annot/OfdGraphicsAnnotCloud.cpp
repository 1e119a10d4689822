#include "annot/OfdGraphicsAnnotCloud.h"

#include "annot/AnnotXmlWriter.h"
#include "core/OfdUnits.h"

#include <QLineF>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A press and release this far apart (in both directions, scene pixels) are a drag.
const double DragAtLeast = 4;

// How far a scallop's control points stand off its chord, relative to its length.
const double bulgeFactor = 0.3;

// The frame of the edge s -> r: origin at s, x along the edge.
QTransform EdgeFrame(const QPointF &s, const QPointF &r)
{
    QTransform frame;
    frame.translate(s.x(), s.y());
    frame.rotate(std::atan2(r.y() - s.y(), r.x() - s.x()) * 180.0 / M_PI);
    return frame;
}

// Whether the centre lies on the side the scallops of s -> r bulge to.
bool IsCentreOnBulgeSide(const QPointF &centre, const QPointF &s, const QPointF &r)
{
    return EdgeFrame(s, r).inverted().map(centre).y() > 0;
}

QRectF PointsBoundingRect(const QList<QPointF> &points)
{
    return QPolygonF(points.toVector()).boundingRect();
}

// Calls the visitor with the control points and end of every scallop from S to E (P and
// Q, exchanged when swap is set); the last scallop takes what is left of the edge.
void ForEachScallop(bool swap, const QPointF &p, const QPointF &q, double step,
                    const std::function<void(const QPointF &, const QPointF &, const QPointF &, bool)> &visit)
{
    const QPointF s = swap ? q : p;
    const QPointF e = swap ? p : q;
    const double length = QLineF(s, e).length();
    const QTransform frame = EdgeFrame(s, e);
    double from = 0;
    double next = step;
    bool more = true;
    while (more) {
        more = from + next < length;
        const double h = more ? next : length - from;
        visit(frame.map(QPointF(from + h / 3, bulgeFactor * h)), frame.map(QPointF(from + 2 * h / 3, bulgeFactor * h)),
              frame.map(QPointF(from + h, 0)), !more);
        from += h;
        next = h;
    }
}

void AddScallopEdge(QPainterPath &path, bool swap, const QPointF &p, const QPointF &q, double step)
{
    path.moveTo(swap ? q : p);
    ForEachScallop(swap, p, q, step,
                   [&path](const QPointF &c1, const QPointF &c2, const QPointF &end, bool) { path.cubicTo(c1, c2, end); });
}

void AppendOutlineEdge(QList<QPointF> &out, bool swap, const QPointF &p, const QPointF &q, double step)
{
    if (out.isEmpty())
        out.append(p);
    QList<QPointF> edge;
    ForEachScallop(swap, p, q, step, [&edge](const QPointF &c1, const QPointF &c2, const QPointF &end, bool last) {
        edge.append(c1);
        edge.append(c2);
        if (!last)
            edge.append(end);
    });
    if (swap)
        std::reverse(edge.begin(), edge.end());
    out.append(edge);
    out.append(q);
}

// The edges of the outline with their swap decisions: one edge for two points, else the
// closed ring with every scallop turned away from the centre of the points.
void ForEachEdge(const QList<QPointF> &points, const std::function<void(bool, const QPointF &, const QPointF &)> &visit)
{
    if (points.size() < 3) {
        visit(true, points.at(0), points.at(1));
        return;
    }
    const QPointF centre = PointsBoundingRect(points).center();
    const int n = points.size();
    for (int i = 1; i <= n; ++i) {
        const QPointF &from = points.at(i - 1);
        const QPointF &to = points.at(i % n);
        visit(IsCentreOnBulgeSide(centre, from, to), from, to);
    }
}

} // namespace

void OfdGraphicsAnnotCloud::FinishDraw(const QPointF &scenePos)
{
    // The press placed the first point; a release far from it is the drag's other corner.
    const bool onlyThePress = strokes.size() == 1 && strokes.constFirst()->points.size() == 1;
    const QRectF dragged =
        onlyThePress ? QRectF(strokes.constFirst()->points.constFirst(), scenePos).normalized() : QRectF();
    if (dragged.width() < DragAtLeast || dragged.height() < DragAtLeast) {
        OfdGraphicsAnnotPointList::FinishDraw(scenePos);
        return;
    }
    strokes.constFirst()->points.clear();
    for (const QPointF &corner : {dragged.topLeft(), dragged.topRight(), dragged.bottomRight(), dragged.bottomLeft()})
        AddPoint(corner);
    finished = true;
    CloseDraw(scenePos);
}

void OfdGraphicsAnnotCloud::BuildPath(QPainterPath &target, const QList<QPointF> &points) const
{
    if (points.size() < 2) {
        OfdGraphicsAnnotPointList::BuildPath(target, points);
        return;
    }
    ForEachEdge(points, [&target](bool swap, const QPointF &p, const QPointF &q) {
        AddScallopEdge(target, swap, p, q, ScallopStep);
    });
}

void OfdGraphicsAnnotCloud::BuildOutlinePoints(QList<QPointF> &out, const QList<QPointF> &points, double step)
{
    if (points.size() < 2)
        return;
    ForEachEdge(points, [&out, step](bool swap, const QPointF &p, const QPointF &q) {
        AppendOutlineEdge(out, swap, p, q, step);
    });
}

// Measured with the step of the painted outline: the writer's step in millimetres would
// shrink the measured scallops on these pixel coordinates and leave the painted tips out.
double OfdGraphicsAnnotCloud::DistanceTo(const QPointF &scenePos) const
{
    const QPointF p = scenePos - pos();
    if (path && path->contains(p))
        return 0;
    double best = 1e10;
    for (const AnnotStrokePtr &stroke : strokes) {
        if (stroke->points.size() < 2)
            continue;
        QList<QPointF> outline;
        BuildOutlinePoints(outline, stroke->points, ScallopStep);
        for (const QPointF &point : qAsConst(outline))
            best = std::min(best, QLineF(p, point).length());
    }
    return best;
}

// The appearance is clipped to the boundary: its margin takes in the scallops, which bulge
// beyond the vertices by up to three quarters of their control points' offset.
XmlNodePtr OfdGraphicsAnnotCloud::CreateAnnotNode() const
{
    const double scallopTipMm = 0.75 * bulgeFactor * ScallopStep * MmPerPixel();
    return WriteStrokes(3, std::max(1.0, scallopTipMm));
}

// The scallops in millimetres are as long as the painted ones in pixels.
QString OfdGraphicsAnnotCloud::StrokePathText(const QList<QPointF> &relative) const
{
    QList<QPointF> outline;
    BuildOutlinePoints(outline, relative, ScallopStep * MmPerPixel());
    QString text = QStringLiteral("M ") + AnnotXmlWriter::PointText(outline.constFirst());
    for (int i = 1; i + 2 < outline.size(); i += 3) {
        text += QStringLiteral(" B %1 %2 %3")
                    .arg(AnnotXmlWriter::PointText(outline.at(i)), AnnotXmlWriter::PointText(outline.at(i + 1)),
                         AnnotXmlWriter::PointText(outline.at(i + 2)));
    }
    return text + QStringLiteral(" C");
}

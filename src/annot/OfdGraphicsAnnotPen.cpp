/*
 * Records and saves free-hand strokes. Each press adds points while the pointer is held, and the
 * release adds the last point and opens a fresh empty stroke for the next one. RebuildPath smooths
 * every stroke into the painter path, and StrokePathText writes the same segments, so the saved
 * outline matches the painted one; DistanceTo instead measures against the raw points.
 */
#include "annot/OfdGraphicsAnnotPen.h"

#include "annot/AnnotGeometry.h"
#include "annot/AnnotXmlWriter.h"

#include <QLineF>

#include <algorithm>

namespace {

// Points after the first are read in threes as two control points and an end point; leftovers are
// joined with straight lines. Seven points make two cubics; five make one cubic and one line; two
// make one line.
void AddSmoothedStroke(QPainterPath &target, const QList<QPointF> &points)
{
    const int n = points.size();
    if (n == 0)
        return;
    target.moveTo(points.constFirst());
    // A single point gives only a move, which paints nothing.
    if (n == 1)
        return;
    int next = 1;
    for (int i = 3; i < n; i += 3) {
        target.cubicTo(points.at(i - 2), points.at(i - 1), points.at(i));
        next = i + 1;
    }
    for (int i = next; i < n; ++i)
        target.lineTo(points.at(i));
}

} // namespace

void OfdGraphicsAnnotPen::UpdateDraw(bool pressed, const QPointF &scenePos)
{
    // Moves without the button held add nothing.
    if (pressed)
        AddPoint(scenePos);
}

// The empty stroke after the drawn one is where a further stroke would go.
void OfdGraphicsAnnotPen::FinishDraw(const QPointF &scenePos)
{
    AddPoint(scenePos);
    strokes.append(AnnotStrokePtr::create());
    finished = true;
}

void OfdGraphicsAnnotPen::RebuildPath()
{
    QPainterPath &target = ResetPath();
    for (const AnnotStrokePtr &stroke : qAsConst(strokes))
        AddSmoothedStroke(target, stroke->points);
    // Bounds are set only when some stroke produced a path, padded by 2 plus the line width.
    if (target.isEmpty())
        return;
    SetBounds(2 + lineWidth);
}

double OfdGraphicsAnnotPen::DistanceTo(const QPointF &scenePos) const
{
    const QPointF p = scenePos - pos();
    double best = 1e10;
    for (const AnnotStrokePtr &stroke : strokes) {
        const QList<QPointF> &points = stroke->points;
        // A single-point stroke is measured to that point, since it has no segment.
        if (points.size() == 1)
            best = std::min(best, QLineF(p, points.constFirst()).length());
        for (int j = 1; j < points.size(); ++j)
            best = std::min(best, DistanceToSegment(p, points.at(j - 1), points.at(j)));
    }
    // With no recorded points the result stays 1e10, so the item is never picked.
    return best;
}

QRectF OfdGraphicsAnnotPen::boundingRect() const
{
    if (HasBounds())
        return *bounds;
    // Without set bounds, the path's own bounds with 4 pixels of slack are used.
    if (path && !path->isEmpty())
        return path->boundingRect().adjusted(-4, -4, 4, 4);
    return QRectF();
}

// The same segments as AddSmoothedStroke, so that the stroke reopens as smooth as it was drawn.
QString OfdGraphicsAnnotPen::StrokePathText(const QList<QPointF> &relative) const
{
    const int n = relative.size();
    // The list is expected to hold at least one point, taken as the start.
    QString text = QStringLiteral("M ") + AnnotXmlWriter::PointText(relative.constFirst());
    int next = 1;
    for (int i = 3; i < n; i += 3) {
        text += QStringLiteral(" B ") + AnnotXmlWriter::PointText(relative.at(i - 2)) + QLatin1Char(' ')
            + AnnotXmlWriter::PointText(relative.at(i - 1)) + QLatin1Char(' ') + AnnotXmlWriter::PointText(relative.at(i));
        next = i + 1;
    }
    for (int i = next; i < n; ++i)
        text += QStringLiteral(" L ") + AnnotXmlWriter::PointText(relative.at(i));
    return text;
}

XmlNodePtr OfdGraphicsAnnotPen::CreateAnnotNode() const
{
    return WriteStrokes(2, 0);
}

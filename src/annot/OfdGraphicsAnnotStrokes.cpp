/*
 * Keeps the strokes' points as the source of the shape. Each change to them is followed by
 * RebuildPath, which the subclass implements, and then by update. The path is painted as it is and
 * also gives the boundary, and WriteStrokes turns the strokes into an Annot element through
 * AnnotXmlWriter.
 */
#include "annot/OfdGraphicsAnnotStrokes.h"

#include "annot/AnnotXmlWriter.h"
#include "core/OfdUnits.h"

#include <QPainter>
#include <QStringList>

QRectF OfdGraphicsAnnotStrokes::GetBoundaryRect() const
{
    return path ? path->boundingRect() : QRectF();
}

void OfdGraphicsAnnotStrokes::AddPoint(const QPointF &p)
{
    // The first point creates the first stroke, and every later point goes to the last stroke.
    // prepareGeometryChange comes before RebuildPath because the bounding rectangle changes with
    // the path.
    if (strokes.isEmpty())
        strokes.append(AnnotStrokePtr::create());
    strokes.constLast()->AddPoint(p);
    prepareGeometryChange();
    RebuildPath();
    update();
}

void OfdGraphicsAnnotStrokes::SetGeometryFromRect(const QRectF &itemRect)
{
    if (!path || path->isEmpty())
        return;
    const QRectF from = path->boundingRect();
    // A path that is flat in either direction, such as a single vertex or a horizontal line, is
    // left as it is.
    if (!(from.width() > 0) || !(from.height() > 0))
        return;
    // Example: mapping (0,0,10,20) onto (5,5,20,10) gives sx 2 and sy 0.5, so the point (10,20)
    // moves to (25,15).
    const double sx = from.width() > 1e-6 ? itemRect.width() / from.width() : 1;
    const double sy = from.height() > 1e-6 ? itemRect.height() / from.height() : 1;
    for (const AnnotStrokePtr &stroke : qAsConst(strokes)) {
        for (QPointF &point : stroke->points)
            point = QPointF((point.x() - from.x()) * sx + itemRect.x(), (point.y() - from.y()) * sy + itemRect.y());
    }
    prepareGeometryChange();
    RebuildPath();
    DropPen();
    SetFileModified(true);
    update();
}

QPainterPath &OfdGraphicsAnnotStrokes::ResetPath()
{
    path = QSharedPointer<QPainterPath>::create();
    path->setFillRule(Qt::WindingFill);
    return *path;
}

void OfdGraphicsAnnotStrokes::SetBounds(double margin)
{
    // Needs a path. Control points can lie off the curve, so this rectangle can be larger than the
    // path's bounding rectangle.
    const QRectF control = path->controlPointRect();
    const QRectF grown(control.x() - margin, control.y() - margin, control.width() + 2 * margin,
                       control.height() + 2 * margin);
    if (bounds)
        *bounds = grown;
    else
        bounds = QSharedPointer<QRectF>::create(grown);
}

void OfdGraphicsAnnotStrokes::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!BeginStrokePaint(painter))
        return;
    if (path && !path->isEmpty())
        painter->drawPath(*path);
}

XmlNodePtr OfdGraphicsAnnotStrokes::WriteStrokes(int minimumPoints, double extraMarginMm) const
{
    AnnotXmlWriter writer(*this);
    QList<QList<QPointF>> written;
    for (const AnnotStrokePtr &stroke : strokes) {
        if (stroke->points.size() < minimumPoints)
            continue;
        QList<QPointF> millimetres;
        for (const QPointF &point : qAsConst(stroke->points))
            millimetres.append(writer.AddItemPoint(point));
        written.append(millimetres);
    }
    // The boundary is closed only after every written point was added, so the relative coordinates
    // in the second pass all use the final boundary.
    writer.CloseBoundary(lineWidth * MmPerPixel() + extraMarginMm, true);
    QStringList subpaths;
    for (const QList<QPointF> &millimetres : qAsConst(written)) {
        QList<QPointF> relative;
        for (const QPointF &point : millimetres)
            relative.append(writer.Relative(point));
        subpaths.append(StrokePathText(relative));
    }
    return writer.BuildPathAnnot(subpaths.join(QLatin1Char(' ')), true, false, color);
}

QString OfdGraphicsAnnotStrokes::StrokePathText(const QList<QPointF> &relative) const
{
    // Needs at least one point; the callers here pass 2 or 3 as the minimum.
    QString text = QStringLiteral("M ") + AnnotXmlWriter::PointText(relative.constFirst());
    for (int i = 1; i < relative.size(); ++i)
        text += QStringLiteral(" L ") + AnnotXmlWriter::PointText(relative.at(i));
    return text;
}

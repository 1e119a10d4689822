#ifndef STROKEDRAWING_H
#define STROKEDRAWING_H

#include "annot/OfdGraphicsAnnotStrokes.h"

#include <QList>
#include <QPointF>

#include <memory>

// Point-list and pen annotations drawn through their drawing operations, the way the page
// scene drives them.
namespace StrokeDrawing {

using Points = QList<QPointF>;

// Clicks every vertex with the pointer wandering off in between and ends with a
// double-click.
inline std::unique_ptr<OfdGraphicsAnnot> ClickVertices(int kind, const Points &vertices)
{
    std::unique_ptr<OfdGraphicsAnnot> annot(CreateAnnotItem(kind));
    for (const QPointF &vertex : vertices) {
        annot->BeginDraw(vertex);
        annot->FinishDraw(vertex);
        annot->UpdateDraw(false, vertex + QPointF(7, 3));
    }
    annot->CloseDraw(vertices.constLast());
    annot->ClearPendingPoint();
    return annot;
}

// One press-drag-release of the pen through the points.
inline std::unique_ptr<OfdGraphicsAnnot> DragPen(const Points &points)
{
    std::unique_ptr<OfdGraphicsAnnot> pen(CreateAnnotItem(AnnotKindPen));
    pen->BeginDraw(points.constFirst());
    for (int i = 1; i + 1 < points.size(); ++i)
        pen->UpdateDraw(true, points.at(i));
    pen->FinishDraw(points.constLast());
    return pen;
}

inline std::unique_ptr<OfdGraphicsAnnot> Build(int kind, const Points &points)
{
    return kind == AnnotKindPen ? DragPen(points) : ClickVertices(kind, points);
}

inline OfdGraphicsAnnotStrokes *Strokes(const std::unique_ptr<OfdGraphicsAnnot> &annot)
{
    return static_cast<OfdGraphicsAnnotStrokes *>(annot.get());
}

} // namespace StrokeDrawing

#endif // STROKEDRAWING_H

#ifndef PATHEXTENT_H
#define PATHEXTENT_H

#include <QRectF>
#include <QString>
#include <QTransform>

// Where a path written by the page editor lies on its page.
namespace PathExtent {
// The box in page millimetres that holds the path of this AbbreviatedData text (its points
// and control points, arcs with their radii) carried by the transform (a scene transform in
// pixels, as CtmTextMm takes it), grown by half the line width; empty for a path without points.
QRectF PageBox(const QString &pathData, const QTransform &transform, double lineWidthMm);
} // namespace PathExtent

#endif // PATHEXTENT_H

#ifndef PAGEROTATION_H
#define PAGEROTATION_H

#include <QRectF>
#include <QTransform>

class QGraphicsScene;
class QPainter;

// The whole degrees of a rotation reduced to 0..359.
int NormalizedDegrees(double rotation);

// Page coordinates to the coordinates of the page as displayed turned clockwise by
// degrees (0, 90, 180 or 270; anything else leaves the page as it is), where the
// displayed page is displayedWidth by displayedHeight.
QTransform PageToDisplayTransform(int degrees, double displayedWidth, double displayedHeight);

// Paints the source rectangle of the scene into the target rectangle, turned by the
// rotation, stretched to it and clipped to it.
void DrawSceneRotated(QPainter *painter, QGraphicsScene *scene, const QRectF &target, const QRectF &source,
                      int rotation);

#endif // PAGEROTATION_H

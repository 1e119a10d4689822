#ifndef EDITHELPERS_H
#define EDITHELPERS_H

class QGraphicsItem;
class QTransform;

// The uniform scale of a transform: how much it stretches the diagonal of the unit square.
double GetTransformScale(const QTransform &transform);
// The largest zoom among the views showing the item's scene; 1 without a scene or views.
// Frames drawn 2 / this wide stay 2 device pixels at every zoom.
double GetSceneViewScale(const QGraphicsItem *item);

#endif // EDITHELPERS_H

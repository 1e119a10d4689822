#ifndef EDITHELPERS_H
#define EDITHELPERS_H

#include <QStringList>

class QGraphicsItem;
class QPainter;
class QRectF;
class QTransform;

// The uniform scale of a transform: how much it stretches the diagonal of the unit square.
double GetTransformScale(const QTransform &transform);
// The largest zoom among the views showing the item's scene; 1 without a scene or views.
// Frames drawn 2 / this wide stay 2 device pixels at every zoom.
double GetSceneViewScale(const QGraphicsItem *item);

// Turns the painter by degrees about the centre of rect, keeping right angles on the device
// when the painter scales x and y differently; nothing for no turn or a degenerate painter.
void RotateOnDevice(QPainter *painter, const QRectF &rect, double degrees);

// Signed overlap along one axis: the overlap's length, 0 when the rectangles touch, minus
// the gap when they are apart.
double RectOverlapWidth(const QRectF &a, const QRectF &b);
double RectOverlapHeight(const QRectF &a, const QRectF &b);
// The next whole number up or down, never the value itself (12.0 up is 13, 12.5 down 12).
int StepToInteger(bool up, double value);
// The non-empty runs of text between CR and LF characters, in order.
QStringList SplitTextLines(const QString &text);

#endif // EDITHELPERS_H

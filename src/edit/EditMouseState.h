#ifndef EDITMOUSESTATE_H
#define EDITMOUSESTATE_H

#include <QPointer>
#include <QPointF>
#include <QRectF>

class EditGraphicsBlock;
class EditImageBase;
class EditPathBase;
class QGraphicsSceneMouseEvent;

// The drag state of the mouse on one edit page: what the press hit and where it went since.
struct EditMouseState
{
    // Forgets the pressed objects; the flag and the points stay.
    void Reset();
    // Modifiers and both points from the event.
    void RecordPress(const QGraphicsSceneMouseEvent &event);
    bool IsShiftHeld() const;
    // Normalised, spanned by the press and the last point.
    QRectF GetDragRect() const;

    // A press with any button but the right one is in progress.
    bool pressed = false;
    int modifiers = 0;
    QPointF pressPoint;
    QPointF lastPoint;
    QPointer<EditGraphicsBlock> pressedBlock;
    EditImageBase *pressedImage = nullptr;
    EditPathBase *pressedPath = nullptr;
};

#endif // EDITMOUSESTATE_H

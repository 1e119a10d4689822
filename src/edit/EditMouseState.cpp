/*
 * Keeps one drag's mouse state. RecordPress stores the modifiers and the press point, and
 * lastPoint starts at that same point. GetDragRect spans the press point and the last point, and
 * Reset drops only the hit objects.
 */
#include "edit/EditMouseState.h"

#include "core/OfdCommon.h"
#include "edit/EditGraphicsBlock.h"

#include <QGraphicsSceneMouseEvent>

void EditMouseState::Reset()
{
    pressedBlock = nullptr;
    pressedImage = nullptr;
    pressedPath = nullptr;
}

void EditMouseState::RecordPress(const QGraphicsSceneMouseEvent &event)
{
    modifiers = int(event.modifiers());
    pressPoint = event.scenePos();
    lastPoint = pressPoint;
}

bool EditMouseState::IsShiftHeld() const
{
    // Modifiers are stored as a plain int, so the Shift flag is tested with a bitwise and.
    return modifiers & Qt::ShiftModifier;
}

QRectF EditMouseState::GetDragRect() const
{
    return RectFromCorners(pressPoint.x(), pressPoint.y(), lastPoint.x(), lastPoint.y());
}

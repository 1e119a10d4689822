/*
 * Records a left press made with the text-select tool and tracks whether that drag is still
 * active.
 */
#include "view/PagePressTracker.h"

#include "view/OfdViewStatus.h"

void PagePressTracker::OnDocMousePress(Qt::MouseButtons buttons, double pressX, double pressY)
{
    // Presses in other tools or with other buttons leave the old coordinates and pressed state
    // unchanged.
    if (!_viewStatus || !_viewStatus->IsTextSelectView() || !(buttons & Qt::LeftButton))
        return;
    x = pressX;
    y = pressY;
    pressed = true;
}

bool PagePressTracker::OnDocMouseMove(Qt::MouseButtons buttons)
{
    if (!pressed)
        return false;
    // A release the view never saw ends the drag.
    if (!(buttons & Qt::LeftButton))
        pressed = false;
    return pressed;
}

bool PagePressTracker::OnDocMouseRelease()
{
    const bool wasPressed = pressed;
    pressed = false;
    // Reports whether a drag was active, so a release without a recorded press does nothing.
    return wasPressed;
}

void PagePressTracker::Reset()
{
    x = 0;
    y = 0;
    pressed = false;
}

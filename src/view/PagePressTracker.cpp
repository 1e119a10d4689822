#include "view/PagePressTracker.h"

#include "view/OfdViewStatus.h"

void PagePressTracker::OnDocMousePress(Qt::MouseButtons buttons, double pressX, double pressY)
{
    if (!_viewStatus || !_viewStatus->IsTextSelectView() || !(buttons & Qt::LeftButton))
        return;
    x = pressX;
    y = pressY;
    pressed = true;
}

void PagePressTracker::Reset()
{
    x = 0;
    y = 0;
    pressed = false;
}

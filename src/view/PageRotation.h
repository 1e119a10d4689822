#ifndef PAGEROTATION_H
#define PAGEROTATION_H

#include <QTransform>

// The whole degrees of a rotation reduced to 0..359.
int NormalizedDegrees(double rotation);

// Page coordinates to the coordinates of the page as displayed turned clockwise by
// degrees (0, 90, 180 or 270; anything else leaves the page as it is), where the
// displayed page is displayedWidth by displayedHeight.
QTransform PageToDisplayTransform(int degrees, double displayedWidth, double displayedHeight);

#endif // PAGEROTATION_H

#ifndef PAGEMOUSEDRAG_H
#define PAGEMOUSEDRAG_H

// The page scene's record of the current mouse drag, in scene coordinates.
struct PageMouseDrag
{
    bool dragging = false;
    // Press point and current point; the scene updates the current point on every move of a drag.
    double pressX = 0;
    double pressY = 0;
    double currentX = 0;
    double currentY = 0;
    // A second pair of points kept by the page.
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
};

#endif // PAGEMOUSEDRAG_H

#include "PageRotation.h"

int NormalizedDegrees(double rotation)
{
    const int degrees = int(rotation) % 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

QTransform PageToDisplayTransform(int degrees, double displayedWidth, double displayedHeight)
{
    QTransform transform;
    if (degrees == 180)
        transform.translate(displayedWidth, displayedHeight).rotate(180);
    else if (degrees == 270)
        transform.translate(0, displayedHeight).rotate(270);
    else if (degrees == 90)
        transform.translate(displayedWidth, 0).rotate(90);
    return transform;
}

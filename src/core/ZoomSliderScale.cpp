/*
 * Converts between slider positions and zoom factors with two linear pieces that meet at the
 * slider's midpoint, where the zoom is 1; SliderFromZoom inverts ZoomFromSlider.
 */
#include "core/ZoomSliderScale.h"

double ZoomSliderScale::ZoomFromSlider(double value) const
{
    // Without a slider range there is nothing to map: stay at the natural size.
    const double mid = Mid();
    if (!HasRange() || value == mid)
        return 1;
    // For example, with a range of 0..200 and MaxZoom 4, value 150 gives 3/100*50+1 = 2.5, and
    // SliderMax gives MaxZoom.
    if (value > mid)
        return (MaxZoom - 1) / (SliderMax - mid) * (value - mid) + 1;
    return (1 - MinZoom) / (mid - SliderMin) * (value - SliderMin) + MinZoom;
}

double ZoomSliderScale::SliderFromZoom(double zoom) const
{
    const double mid = Mid();
    if (!HasRange() || zoom == 1)
        return mid;
    if (zoom > 1)
        return mid + (zoom - 1) / ((MaxZoom - 1) / (SliderMax - mid));
    return SliderMin + (zoom - MinZoom) / ((1 - MinZoom) / (mid - SliderMin));
}

bool ZoomSliderScale::HasRange() const
{
    return SliderMax > SliderMin;
}

double ZoomSliderScale::Mid() const
{
    return (SliderMin + SliderMax) / 2;
}

#ifndef ZOOMSLIDERSCALE_H
#define ZOOMSLIDERSCALE_H

// Maps a zoom slider position to a zoom factor, piecewise linear with the
// factor 1 in the middle of the slider. The owner sets all four fields.
class ZoomSliderScale
{
public:
    double ZoomFromSlider(double value) const;
    double SliderFromZoom(double zoom) const;

    double SliderMin = 0;
    double SliderMax = 0;
    double MaxZoom = 0;
    double MinZoom = 0;

private:
    bool HasRange() const;
    double Mid() const;
};

#endif // ZOOMSLIDERSCALE_H

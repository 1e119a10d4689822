#ifndef PAGEIMAGEBUDGET_H
#define PAGEIMAGEBUDGET_H

#include <QSize>
#include <QtGlobal>

// The one pixel budget of every image a whole page is painted into: off-screen pictures,
// image export, the signature seal bitmap and thumbnails. A page asked for above it is
// painted at the largest scale within it instead of being allocated as asked. (Printing
// paints the scene straight onto the printer and the view paints tiles, which have caps
// of their own.)
class PageImageBudget
{
public:
    // 128 megapixels, 512 MiB of ARGB32: four times the largest image the tile pool paints,
    // enough for an A0 page at 290 dpi.
    static constexpr qint64 MaxPixels = qint64(128) * 1024 * 1024;
    // The raster paint engine's coordinate range.
    static constexpr int MaxSide = 32767;

    // The image size for a page of width x height device pixels: rounded up to whole pixels
    // within the budget; above it scaled down, shape kept, to the largest size within it, with
    // a log line naming the caller. Empty, with a log line, for a size that is not a positive
    // finite one.
    static QSize Fit(double width, double height, const char *caller);
};

#endif // PAGEIMAGEBUDGET_H

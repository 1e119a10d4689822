#ifndef PRINTPLACEMENT_H
#define PRINTPLACEMENT_H

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where one page scene lands on a sheet's printable area, and which part of the scene
// is shown there. Sizes are millimetres, device pixels or scene units as named.
struct PrintPlacement
{
    bool valid = false;
    // Degrees, 0..359: the turn applied to the page on the sheet.
    int rotation = 0;
    double scale = 1.0;
    QSizeF rotatedPageMm{-1, -1};
    QSizeF rotatedScenePx{-1, -1};
    QSizeF scaledMm{-1, -1};
    // The printable area less the margins.
    QSizeF areaMm{-1, -1};
    QSizeF areaPx{-1, -1};
    QPointF scenePxPerMm;
    QPointF areaPxPerMm;
    // Device pixels from the printable area's top-left corner.
    QRectF targetRect;
    // Unrotated scene units.
    QRectF sourceRect;
};

// Pure. A scale of 0 or less means 1; margins below 0 count as 0. The placement is not
// valid when any size is not positive or nothing is left after clipping.
PrintPlacement ComputePrintPlacement(double areaWidthMm, double areaHeightMm, double areaWidthPx,
                                     double areaHeightPx, int rotation, bool autoRotate, double pageWidthMm,
                                     double pageHeightMm, double pageWidthPx, double pageHeightPx, double scale,
                                     double marginMm, bool centre);

// The size with its sides swapped at 90 and 270 degrees (any multiple of 90 given).
QSizeF RotatedSize(const QSizeF &size, int rotation);

#endif // PRINTPLACEMENT_H

/*
 * Computes where a page scene goes on a sheet's printable area. Margins are taken off first, and
 * the page may be turned a quarter to match the area's shape. Each axis is then either cut at its
 * far end or centred. The shown extent is mapped back through the turn to the part of the
 * unrotated scene, so a painter can copy sourceRect into targetRect. Lengths are worked in
 * millimetres and turned into device pixels or scene units with per-axis ratios.
 */
#include "print/PrintPlacement.h"

namespace {
int NormalisedRotation(int rotation)
{
    // Any int, negative included, lands in 0..359: -90 → 270, 450 → 90.
    return ((rotation % 360) + 360) % 360;
}

bool IsPositive(double value)
{
    return value > 0;
}

// One axis of the fit: the clipped length on the sheet, where it starts there, and
// where the shown part starts on the scaled page, all in millimetres.
struct AxisFit
{
    double clip = 0;
    double dest = 0;
    double source = 0;
};

// Uncentred, the page starts at the area's edge and is cut at the far side. Centred, an
// overflowing page shows its middle: 300 on 200 gives clip 200, source 50. A smaller page is
// offset instead: 100 on 200 gives dest 50.
AxisFit FitAxis(double scaled, double area, bool centre)
{
    if (!centre)
        return {qMin(area, scaled), 0, 0};
    if (scaled > area)
        return {area, 0, (scaled - area) / 2};
    return {scaled, (area - scaled) / 2, 0};
}

// The shown part in millimetres of the unrotated page.
QRectF SourceMm(int rotation, double w, double h, double cw, double ch, double sx, double sy)
{
    // cw, ch, sx and sy describe the shown part along the turned axes. Each case maps it back onto
    // the unrotated w-by-h page; at 180, for instance, both offsets count from the far edges. A
    // rotation that is not a multiple of 90 falls to the unturned case.
    if (cw <= 0 || ch <= 0)
        return QRectF();
    QRectF rect;
    switch (rotation) {
    case 90:
        rect = QRectF(sy, h - cw - sx, ch, cw);
        break;
    case 180:
        rect = QRectF(w - cw - sx, h - ch - sy, cw, ch);
        break;
    case 270:
        rect = QRectF(w - ch - sy, sx, ch, cw);
        break;
    default:
        rect = QRectF(sx, sy, cw, ch);
        break;
    }
    return rect.intersected(QRectF(0, 0, w, h));
}
} // namespace

QSizeF RotatedSize(const QSizeF &size, int rotation)
{
    const int r = NormalisedRotation(rotation);
    return r == 90 || r == 270 ? size.transposed() : size;
}

PrintPlacement ComputePrintPlacement(double areaWidthMm, double areaHeightMm, double areaWidthPx,
                                     double areaHeightPx, int rotation, bool autoRotate, double pageWidthMm,
                                     double pageHeightMm, double pageWidthPx, double pageHeightPx, double scale,
                                     double marginMm, bool centre)
{
    PrintPlacement p;
    for (const double value : {areaWidthMm, areaHeightMm, areaWidthPx, areaHeightPx, pageWidthMm, pageHeightMm,
                               pageWidthPx, pageHeightPx}) {
        if (!IsPositive(value))
            return p;
    }
    // Device pixels per millimetre of the whole area, used to convert the margin.
    const double kx = areaWidthPx / areaWidthMm;
    const double ky = areaHeightPx / areaHeightMm;
    const double margin = IsPositive(marginMm) ? marginMm : 0;
    const double twoMargins = 2 * margin;
    // Each usable size is at least 1, so margins wider than the area leave a sliver rather than
    // zero or a negative size.
    const double usableWidthMm = qMax(areaWidthMm - twoMargins, 1.0);
    const double usableHeightMm = qMax(areaHeightMm - twoMargins, 1.0);
    const double usableWidthPx = qMax(areaWidthPx - twoMargins * kx, 1.0);
    const double usableHeightPx = qMax(areaHeightPx - twoMargins * ky, 1.0);
    p.areaMm = QSizeF(usableWidthMm, usableHeightMm);
    p.areaPx = QSizeF(usableWidthPx, usableHeightPx);

    // The page's shape is judged at the scale it is printed with, so a scale of 0 or less
    // (printed at 1) does not hide a landscape page. Turning helps only when both the page
    // and the area have a long side: a square one never causes a turn.
    const double s = IsPositive(scale) ? scale : 1.0;
    p.scale = s;
    int r = NormalisedRotation(rotation);
    const double pageWidth = pageWidthMm * s;
    const double pageHeight = pageHeightMm * s;
    // Example: a 190×277 usable area with a 297×210 page has a long side each way, so r goes from
    // 0 to 270.
    if (autoRotate && usableWidthMm != usableHeightMm && pageWidth != pageHeight
        && (usableWidthMm > usableHeightMm) != (pageWidth > pageHeight))
        r = (r + 270) % 360;
    p.rotation = r;
    p.rotatedPageMm = RotatedSize(QSizeF(pageWidthMm, pageHeightMm), r);
    p.rotatedScenePx = RotatedSize(QSizeF(pageWidthPx, pageHeightPx), r);

    p.scaledMm = p.rotatedPageMm * s;
    if (!IsPositive(p.scaledMm.width()) || !IsPositive(p.scaledMm.height()))
        return p;

    const AxisFit x = FitAxis(p.scaledMm.width(), usableWidthMm, centre);
    const AxisFit y = FitAxis(p.scaledMm.height(), usableHeightMm, centre);
    // These ratios come from the usable sizes, which can differ from kx and ky once the 1.0 floor
    // applies.
    const double pxPerMmX = usableWidthPx / usableWidthMm;
    const double pxPerMmY = usableHeightPx / usableHeightMm;
    p.areaPxPerMm = QPointF(pxPerMmX, pxPerMmY);
    p.scenePxPerMm = QPointF(p.rotatedScenePx.width() / p.rotatedPageMm.width(),
                             p.rotatedScenePx.height() / p.rotatedPageMm.height());

    // The target is offset by the margin in area pixels and then kept inside the whole printable
    // area.
    p.targetRect = QRectF(x.dest * pxPerMmX + margin * kx, y.dest * pxPerMmY + margin * ky, x.clip * pxPerMmX,
                          y.clip * pxPerMmY)
                       .intersected(QRectF(0, 0, areaWidthPx, areaHeightPx));

    const QRectF sourceMm =
        SourceMm(r, pageWidthMm, pageHeightMm, x.clip / s, y.clip / s, x.source / s, y.source / s);
    const double sceneX = pageWidthPx / pageWidthMm;
    const double sceneY = pageHeightPx / pageHeightMm;
    p.sourceRect = QRectF(sourceMm.x() * sceneX, sourceMm.y() * sceneY, sourceMm.width() * sceneX,
                          sourceMm.height() * sceneY)
                       .intersected(QRectF(0, 0, pageWidthPx, pageHeightPx));

    // Valid only when both rectangles keep some area after the clipping.
    p.valid = IsPositive(p.targetRect.width()) && IsPositive(p.targetRect.height())
              && IsPositive(p.sourceRect.width()) && IsPositive(p.sourceRect.height());
    return p;
}

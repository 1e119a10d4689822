/*
 * Compares a reference and a rendered page pixel by pixel and describes a result. Compare sorts
 * each pixel beyond AntialiasTolerance into an edge moved by a pixel or a changed pixel, looking
 * for the other colour in the 3 x 3 neighbourhood in both images. It also keeps the largest
 * channel difference seen. Describe turns one PageDifference into a line that numbers the page
 * from 1, or that gives both sizes when they differ.
 */
#include "PagePixelCompare.h"

#include "render/TileCompare.h"

namespace PagePixelCompare {

namespace {

// Whether the image has a pixel of about this colour at or next to (x, y).
bool HasColourNear(const QImage &image, int x, int y, QRgb colour)
{
    // The 3 x 3 window is clipped at the borders, so a corner pixel checks 4 pixels and a border
    // pixel 6.
    for (int row = qMax(0, y - 1); row <= qMin(image.height() - 1, y + 1); ++row) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        for (int column = qMax(0, x - 1); column <= qMin(image.width() - 1, x + 1); ++column) {
            // A channel difference of 8 still counts as the same colour, and 9 does not.
            if (TileCompare::ChannelDifference(line[column], colour) <= AntialiasTolerance)
                return true;
        }
    }
    return false;
}

} // namespace

PageDifference Compare(int pageIndex, const QImage &reference, const QImage &rendered)
{
    PageDifference difference;
    difference.page = pageIndex;
    difference.reference = reference;
    difference.rendered = rendered;
    // Images of different sizes leave totalPixels at 0, which makes both shares 1.0, so the page
    // fails Passes.
    if (reference.size() != rendered.size())
        return difference;
    difference.totalPixels = reference.width() * reference.height();
    for (int y = 0; y < reference.height(); ++y) {
        const QRgb *expected = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        const QRgb *actual = reinterpret_cast<const QRgb *>(rendered.constScanLine(y));
        for (int x = 0; x < reference.width(); ++x) {
            const int channel = TileCompare::ChannelDifference(expected[x], actual[x]);
            // The largest difference is kept over all pixels, including those within tolerance.
            difference.largestChannelDifference = qMax(difference.largestChannelDifference, channel);
            if (channel <= AntialiasTolerance)
                continue;
            // Both directions must hold. A line shifted right by one pixel passes at each of its
            // edges, because each image has the other's colour one pixel away; a glyph missing
            // from the rendering fails, because the rendering holds no glyph colour nearby.
            const bool edge = HasColourNear(reference, x, y, actual[x]) && HasColourNear(rendered, x, y, expected[x]);
            ++(edge ? difference.edgePixels : difference.changedPixels);
        }
    }
    return difference;
}

QString Describe(const QString &baseName, const PageDifference &worst)
{
    if (worst.reference.size() != worst.rendered.size())
        return QStringLiteral("%1 page %2: rendered %3x%4, reference %5x%6")
            .arg(baseName)
            .arg(worst.page + 1)
            .arg(worst.rendered.width())
            .arg(worst.rendered.height())
            .arg(worst.reference.width())
            .arg(worst.reference.height());
    // The shares are shown as percentages with four and three decimals, so values near the limits,
    // 0.005 % changed and 0.5 % edges, stay visible.
    return QStringLiteral("%1 page %2 of %3 pixels: %4 (%5 %) changed, %6 (%7 %) edges moved by a pixel, "
                          "largest channel difference %8")
        .arg(baseName)
        .arg(worst.page + 1)
        .arg(worst.totalPixels)
        .arg(worst.changedPixels)
        .arg(worst.ChangedShare() * 100, 0, 'f', 4)
        .arg(worst.edgePixels)
        .arg(worst.EdgeShare() * 100, 0, 'f', 3)
        .arg(worst.largestChannelDifference);
}

} // namespace PagePixelCompare

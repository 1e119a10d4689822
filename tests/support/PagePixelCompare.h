#ifndef PAGEPIXELCOMPARE_H
#define PAGEPIXELCOMPARE_H

#include <QImage>
#include <QString>

// How two renderings of one page differ: antialiasing is allowed, edges moved by a pixel
// a little, anything else hardly at all. Used wherever a page must look as it did.
namespace PagePixelCompare {

// A channel that differs by at most this much is antialiasing (edge coverage rounded
// another way), not a change of what the page shows.
const int AntialiasTolerance = 8;
// Beyond it, a pixel whose colour the other picture has within one pixel of it is an edge
// moved by at most a pixel; at most this share of a page may be such edges.
const double MaxEdgeShare = 0.005;
// Any other difference is something drawn differently (another glyph, a lost or added
// object); at most this share of a page, about 45 pixels of an A4 page, may differ so.
const double MaxChangedShare = 0.00005;

struct PageDifference
{
    int page = -1;
    int edgePixels = 0;
    int changedPixels = 0;
    int totalPixels = 0;
    int largestChannelDifference = 0;
    QImage reference;
    QImage rendered;

    double EdgeShare() const { return totalPixels > 0 ? double(edgePixels) / totalPixels : 1.0; }
    double ChangedShare() const { return totalPixels > 0 ? double(changedPixels) / totalPixels : 1.0; }
    bool Passes() const { return EdgeShare() <= MaxEdgeShare && ChangedShare() <= MaxChangedShare; }
    // Orders pages from best to worst.
    bool IsWorseThan(const PageDifference &other) const
    {
        return qMakePair(ChangedShare(), EdgeShare()) > qMakePair(other.ChangedShare(), other.EdgeShare());
    }
};

// Both images in QImage::Format_RGB32.
PageDifference Compare(int pageIndex, const QImage &reference, const QImage &rendered);
QString Describe(const QString &baseName, const PageDifference &worst);

} // namespace PagePixelCompare

#endif // PAGEPIXELCOMPARE_H

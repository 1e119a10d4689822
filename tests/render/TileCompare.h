#ifndef TILECOMPARE_H
#define TILECOMPARE_H

#include "render/TileRasterizer.h"
#include "render/TileRecordingDevice.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <functional>

// The same painting done directly into an image and through a tile recording that the
// tile rasteriser replays, and the comparison of the two.
namespace TileCompare {

using PaintFunction = std::function<void(QPainter &)>;

// Curves flattened in device rather than user coordinates shade a few edge pixels a
// little differently; anything beyond this is a real difference.
const int EdgeTolerance = 40;

inline QImage WhiteImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Painted with the hints the rasteriser's painter starts with.
inline QImage PaintDirect(const QSize &size, const PaintFunction &paint)
{
    QImage image = WhiteImage(size);
    QPainter painter(&image);
    painter.setRenderHints(TileRasterizer::PainterHints());
    paint(painter);
    return image;
}

inline TileRenderCmdBuffer Record(const QSize &size, const PaintFunction &paint)
{
    TileRecordingDevice device(size.width(), size.height());
    QPainter painter(&device);
    painter.setRenderHints(TileRasterizer::PainterHints());
    paint(painter);
    painter.end();
    return device.TakeBuffer();
}

// The rasteriser's image of the buffer; null when no tile came.
inline QImage Rasterize(const TileRenderCmdBuffer &buffer, double scale = 1.0)
{
    TileRasterizer rasterizer;
    QSignalSpy ready(&rasterizer, &TileRasterizer::TileReady);
    if (!rasterizer.Start(buffer, scale) || !ready.wait(10000))
        return QImage();
    return ready.at(0).at(0).value<QImage>();
}

inline QImage PaintThroughTile(const QSize &size, const PaintFunction &paint)
{
    return Rasterize(Record(size, paint));
}

inline int ChannelDifference(QRgb a, QRgb b)
{
    return qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))),
                qMax(qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b))));
}

// Pixels whose channels differ by more than the tolerance; -1 for images of other sizes.
inline int CountDifferentPixels(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size())
        return -1;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < first.height(); ++y) {
        const QRgb *lineA = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const QRgb *lineB = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x)
            count += ChannelDifference(lineA[x], lineB[x]) > tolerance ? 1 : 0;
    }
    return count;
}

// Both images side by side, to keep with ImageDump::Keep.
inline QImage SideBySide(const QImage &left, const QImage &right)
{
    QImage both(left.width() + right.width() + 4, qMax(left.height(), right.height()),
                QImage::Format_ARGB32_Premultiplied);
    both.fill(Qt::gray);
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width() + 4, 0, right);
    return both;
}

inline int CountNonWhitePixels(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            count += (line[x] & 0xffffff) != 0xffffff ? 1 : 0;
    }
    return count;
}

} // namespace TileCompare

#endif // TILECOMPARE_H

#include "render/ImageShrink.h"

#include <QVector>

#include <algorithm>
#include <cmath>

namespace {
// Weights are fractions of One; each output pixel's weights add up to One.
constexpr quint32 One = 1u << 16;

// The source pixels one output pixel covers along a side, with how much of it each covers.
struct Span
{
    int first = 0;
    QVector<quint32> weights;
};

QVector<Span> Spans(int from, int to)
{
    const double step = double(from) / to;
    QVector<Span> spans(to);
    for (int index = 0; index < to; ++index) {
        const double begin = index * step;
        const double end = (index + 1) * step;
        Span &span = spans[index];
        span.first = std::min(int(begin), from - 1);
        const int last = std::max(span.first, std::min(from - 1, int(std::ceil(end)) - 1));
        quint32 total = 0;
        for (int source = span.first; source <= last; ++source) {
            const double covered = std::min(end, source + 1.0) - std::max(begin, double(source));
            span.weights.append(quint32(std::lround(std::max(0.0, covered) / step * One)));
            total += span.weights.last();
        }
        // Rounding is settled on the largest share, so that a flat colour stays the same.
        quint32 &largest = *std::max_element(span.weights.begin(), span.weights.end());
        largest = largest + One - total;
    }
    return spans;
}

// One output pixel: the weighted sum of count pixels a stride apart.
inline QRgb Average(const QRgb *first, int stride, const QVector<quint32> &weights)
{
    quint32 a = 0;
    quint32 r = 0;
    quint32 g = 0;
    quint32 b = 0;
    for (int index = 0; index < weights.size(); ++index) {
        const QRgb pixel = first[index * stride];
        const quint32 weight = weights.at(index);
        a += qAlpha(pixel) * weight;
        r += qRed(pixel) * weight;
        g += qGreen(pixel) * weight;
        b += qBlue(pixel) * weight;
    }
    const quint32 half = One / 2;
    return qRgba(int((r + half) >> 16), int((g + half) >> 16), int((b + half) >> 16), int((a + half) >> 16));
}
} // namespace

QImage ImageShrink::Shrunk(const QImage &image, const QSize &size)
{
    const QImage::Format format = image.format();
    if (image.isNull() || size.isEmpty() || size.width() > image.width() || size.height() > image.height()
        || (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32))
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (size == image.size())
        return image;
    // Rows first, then columns: premultiplied channels average without being divided.
    const QVector<Span> across = Spans(image.width(), size.width());
    QImage narrow(size.width(), image.height(), format);
    if (narrow.isNull())
        return QImage();
    for (int y = 0; y < image.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(narrow.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            out[x] = Average(in + across.at(x).first, 1, across.at(x).weights);
    }
    const QVector<Span> down = Spans(image.height(), size.height());
    QImage shrunk(size, format);
    if (shrunk.isNull())
        return QImage();
    const int stride = narrow.bytesPerLine() / int(sizeof(QRgb));
    const auto *top = reinterpret_cast<const QRgb *>(narrow.constBits());
    for (int y = 0; y < size.height(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(shrunk.scanLine(y));
        const QRgb *first = top + qsizetype(down.at(y).first) * stride;
        for (int x = 0; x < size.width(); ++x)
            out[x] = Average(first + x, stride, down.at(y).weights);
    }
    shrunk.setDevicePixelRatio(image.devicePixelRatio());
    return shrunk;
}

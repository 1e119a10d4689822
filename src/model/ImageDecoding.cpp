#include "model/ImageDecoding.h"

#include "core/ImageFormats.h"
#include "core/OfdCommon.h"
#include "model/ModelLog.h"
#include "model/OfdPageItemImage.h"

#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

std::atomic<int> jbig2TimeLimitMs{10000};

constexpr int StartTimeoutMs = 3000;

// QProcess turns the arguments into the local 8-bit encoding once, the same way QFile
// names the files, so the paths are handed over unchanged.
int RunJbig2dec(const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("jbig2dec"), arguments);
    if (!process.waitForStarted(StartTimeoutMs)) {
        qCWarning(lcModel) << "[DecodeJbig2] jbig2dec did not start:" << process.errorString();
        return -1;
    }
    const int limit = Jbig2TimeLimitMs();
    if (!process.waitForFinished(limit) && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(StartTimeoutMs);
        qCWarning(lcModel) << "[DecodeJbig2] jbig2dec killed after" << limit << "ms";
        return -2;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        qCWarning(lcModel) << "[DecodeJbig2] jbig2dec crashed";
        return -3;
    }
    return process.exitCode();
}

// A PBM image never takes more than a byte per pixel.
QByteArray ReadPbmOutput(const QString &path)
{
    if (QFileInfo(path).size() > OfdPageItemImage::MaxImagePixels) {
        qCWarning(lcModel) << "[DecodeJbig2] Image too large, not read:" << path;
        return {};
    }
    return ReadFileBytes(path);
}

// A picture within this factor of the painted size is decoded whole, as drawing it
// unscaled or nearly so looks the same.
constexpr double NearSizeFactor = 1.2;

QImage ReadImageWithinLimit(const QByteArray &bytes, const QString &formatName, const QSize &paintedSize,
                            QSize *fullSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, IsQtImageFormatName(formatName) ? formatName.toLatin1() : QByteArray());
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > OfdPageItemImage::MaxImagePixels) {
        qCWarning(lcModel) << "[DecodeImageBytes] Image too large, not decoded:" << size.width() << "x" << size.height();
        return {};
    }
    if (fullSize)
        *fullSize = size;
    if (size.isValid() && paintedSize.isValid() && IsReducibleImageFormat(formatName)) {
        const QSize decodeSize = ImageDecodeSize(size, paintedSize);
        if (decodeSize != size)
            reader.setScaledSize(decodeSize);
    }
    QImage image;
    reader.read(&image);
    if (fullSize && !size.isValid())
        *fullSize = image.size();
    return image;
}

// One byte per pixel: grey levels, or the index values of an indexed mask.
QImage MaskValues(const QImage &mask)
{
    if (mask.format() == QImage::Format_Grayscale8)
        return mask;
    if (mask.format() != QImage::Format_Indexed8)
        return mask.convertToFormat(QImage::Format_Grayscale8);
    QImage values(mask.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < mask.height(); ++y)
        memcpy(values.scanLine(y), mask.constScanLine(y), size_t(mask.width()));
    return values;
}

bool IsNearWhite(QRgb pixel)
{
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

template <typename PixelFunction>
QImage MapPixels(const QImage &source, PixelFunction function)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::transform(pixels, pixels + image.width(), pixels, function);
    }
    return image;
}

QRgb WithoutWhite(QRgb pixel, bool hasAlpha)
{
    const int alpha = qAlpha(pixel);
    if (alpha == 0 && hasAlpha)
        return pixel;
    const int lowest = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int spread = 255 - lowest;
    const int height = hasAlpha ? std::min(spread, alpha) : spread;
    if (height < 3)
        return 0;
    if (height >= 253)
        return hasAlpha ? pixel : (pixel | 0xFF000000u);
    const auto lift = [lowest, spread](int channel) { return std::min(255, (channel - lowest) * 255 / spread); };
    return qRgba(lift(qRed(pixel)), lift(qGreen(pixel)), lift(qBlue(pixel)), height);
}

} // namespace

QString ResolveImageFormatName(const QString &formatName, const QByteArray &bytes)
{
    const QString normalized = NormalizeImageFormatName(formatName);
    const ImageFormatType detected = DetectImageFormat(bytes);
    // Documents do carry JPEG files named PNG: what the bytes say wins over the name.
    if (detected == ImageFormatType::Unknown || detected == ImageFormatFromName(normalized))
        return normalized;
    qCDebug(lcModel) << "Format detected from magic bytes:" << ImageFormatName(detected);
    return ImageFormatName(detected);
}

int Jbig2TimeLimitMs()
{
    return jbig2TimeLimitMs;
}

void SetJbig2TimeLimitMs(int milliseconds)
{
    jbig2TimeLimitMs = milliseconds;
}

QByteArray DecodeJbig2(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    const QString folder = AppDataBaseDir();
    const QString input = folder + QStringLiteral("jbig2_") + tag + QStringLiteral(".jb2");
    const QString output = folder + QStringLiteral("pbm_") + tag + QStringLiteral(".pbm");
    // A failed write shows as a failed decode.
    WriteFileBytes(input, bytes);
    QStringList arguments;
    if (DetectImageFormat(bytes) != ImageFormatType::Jbig2)
        arguments << QStringLiteral("-e");
    arguments << QStringLiteral("-t") << QStringLiteral("pbm") << QStringLiteral("-o") << output << input;
    const QByteArray pbm = RunJbig2dec(arguments) == 0 ? ReadPbmOutput(output) : QByteArray();
    RemoveFile(input);
    RemoveFile(output);
    return pbm;
}

bool IsReducibleImageFormat(const QString &formatName)
{
    return ImageFormatFromName(NormalizeImageFormatName(formatName)) == ImageFormatType::Jpeg;
}

QSize ImageDecodeSize(const QSize &fullSize, const QSize &paintedSize)
{
    if (paintedSize.width() < 1 || paintedSize.height() < 1)
        return fullSize;
    if (fullSize.width() <= NearSizeFactor * paintedSize.width()
        && fullSize.height() <= NearSizeFactor * paintedSize.height())
        return fullSize;
    return fullSize.boundedTo(paintedSize);
}

QImage DecodeImageBytes(const QByteArray &bytes, const QString &formatName, const QSize &paintedSize, QSize *fullSize)
{
    if (bytes.isEmpty())
        return {};
    const QString format = ResolveImageFormatName(formatName, bytes);
    if (ImageFormatFromName(format) == ImageFormatType::Jbig2)
        return ReadImageWithinLimit(DecodeJbig2(bytes), QString(), QSize(), fullSize);
    return ReadImageWithinLimit(bytes, format, paintedSize, fullSize);
}

QSharedPointer<QImage> LoadImageBytes(const QByteArray &bytes, const QString &formatName, const QSize &paintedSize,
                                      QSize *fullSize)
{
    const QImage image = DecodeImageBytes(bytes, formatName, paintedSize, fullSize);
    if (image.isNull())
        return {};
    return QSharedPointer<QImage>::create(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void ApplyImageMask(QImage &image, const QImage &mask)
{
    if (image.isNull() || mask.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    QImage values = MaskValues(mask);
    if (values.size() != image.size()) {
        values = values.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_Grayscale8);
    }
    for (int y = 0; y < image.height(); ++y) {
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uchar *maskRow = values.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = pixels[x];
            const int alpha = maskRow[x] * qAlpha(pixel) / 255;
            pixels[x] = qRgba(qRed(pixel) * alpha / 255, qGreen(pixel) * alpha / 255, qBlue(pixel) * alpha / 255, alpha);
        }
    }
}

QImage RemoveWhiteBackground(const QImage &source)
{
    const bool hasAlpha = source.hasAlphaChannel();
    return MapPixels(source, [hasAlpha](QRgb pixel) { return WithoutWhite(pixel, hasAlpha); });
}

QByteArray ImageToPngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG", -1))
        return {};
    return bytes;
}

QImage SetImageAlpha(const QImage &source, int alpha)
{
    return MapPixels(source, [alpha](QRgb pixel) { return qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), alpha); });
}

QImage RecolorNonWhite(const QImage &source, const QColor &color)
{
    return MapPixels(source, [&color](QRgb pixel) {
        return IsNearWhite(pixel) ? pixel : qRgba(color.red(), color.green(), color.blue(), qAlpha(pixel));
    });
}

QImage BinarizeImage(const QImage &source)
{
    return MapPixels(source, [](QRgb pixel) {
        const int level = IsNearWhite(pixel) ? 255 : 0;
        return qRgba(level, level, level, qAlpha(pixel));
    });
}

QImage DarkenNonWhite(const QImage &source)
{
    return MapPixels(source, [](QRgb pixel) { return IsNearWhite(pixel) ? pixel : qRgba(60, 60, 60, qAlpha(pixel)); });
}

QImage MakeColorTransparent(const QImage &source, const QColor &color)
{
    const QRgb key = color.rgb() & 0x00FFFFFFu;
    return MapPixels(source, [key](QRgb pixel) { return (pixel & 0x00FFFFFFu) == key ? (pixel & 0x00FFFFFFu) : pixel; });
}

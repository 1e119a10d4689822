#include "model/JpegBandDecoder.h"

#include "model/IccCmykTransform.h"
#include "model/JpegSegmentWalk.h"

#include <QThread>
#include <QThreadPool>
#include <QVector>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <QtMath>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <numeric>

// The library's header uses FILE and size_t without including their headers.
#include <jpeglib.h>

namespace {

// The byte after 0xFF that names a marker.
enum JpegMarker : uchar {
    MarkerSof0 = 0xC0,
    MarkerSof1 = 0xC1,
    MarkerHuffman = 0xC4,
    MarkerRestart0 = 0xD0,
    MarkerRestart7 = 0xD7,
    MarkerEnd = 0xD9,
    MarkerScan = 0xDA,
    MarkerQuantisation = 0xDB,
    MarkerRestartInterval = 0xDD,
    MarkerApp0 = 0xE0,
    MarkerApp14 = 0xEE,
    MarkerApp15 = 0xEF,
    MarkerComment = 0xFE,
};

constexpr int RestartNumbers = 8;
constexpr int BlockSize = 8;
constexpr int BandsPerThread = 2;
// Below this many pixels one thread is quick enough.
constexpr qint64 MinBandedPixels = 1000000;

struct JpegLayout
{
    int width = 0;
    int height = 0;
    int components = 0;
    int mcuWidth = BlockSize;
    int mcuHeight = BlockSize;
    int restartInterval = 0;
    QByteArray header;      // SOI and the segments the decoder needs, through the scan header
    int heightAt = -1;      // the frame's height field within header
    int scanAt = -1;        // the first byte of the coded data
    int scanEnd = -1;       // the end marker after it
    QVector<int> restarts;  // each restart marker's 0xFF, in order

    int McusPerRow() const { return (width + mcuWidth - 1) / mcuWidth; }
    int McuRows() const { return (height + mcuHeight - 1) / mcuHeight; }
};

struct Band
{
    int firstMcuRow = 0;
    int mcuRows = 0;
    bool decoded = false;
};

int ReadBig16(const QByteArray &bytes, int at)
{
    return (uchar(bytes.at(at)) << 8) | uchar(bytes.at(at + 1));
}

// 8-bit samples in 1, 3 or 4 components, none subsampled vertically: upsampling between
// rows would read across the cuts.
bool ReadFrame(const QByteArray &bytes, int at, int length, JpegLayout *layout)
{
    if (length < 8 || uchar(bytes.at(at + 4)) != BlockSize)
        return false;
    layout->height = ReadBig16(bytes, at + 5);
    layout->width = ReadBig16(bytes, at + 7);
    layout->components = uchar(bytes.at(at + 9));
    const int components = layout->components;
    if ((components != 1 && components != 3 && components != 4) || length < 8 + 3 * components
        || layout->width < 1 || layout->height < 1)
        return false;
    int hMax = 0;
    int vMax = 0;
    int vMin = 16;
    for (int c = 0; c < components; ++c) {
        const int factors = uchar(bytes.at(at + 11 + 3 * c));
        const int h = factors >> 4;
        const int v = factors & 0x0F;
        if (h < 1 || h > 4 || v < 1 || v > 4)
            return false;
        hMax = std::max(hMax, h);
        vMax = std::max(vMax, v);
        vMin = std::min(vMin, v);
    }
    if (vMin != vMax)
        return false;
    // A single component is coded block by block whatever its factors.
    if (components > 1) {
        layout->mcuWidth = BlockSize * hMax;
        layout->mcuHeight = BlockSize * vMax;
    }
    return true;
}

// Baseline or extended sequential Huffman coding in one scan of every component, with a
// restart interval.
bool ReadHeader(const QByteArray &bytes, JpegLayout *layout)
{
    layout->header = bytes.left(2);
    bool frameSeen = false;
    bool banded = false;
    WalkJpegSegments(bytes, [&](uchar marker, int at, int end) {
        const int length = end - at - 2;
        switch (marker) {
        case MarkerSof0:
        case MarkerSof1:
            if (frameSeen || !ReadFrame(bytes, at, length, layout))
                return JpegSegmentStep::Fail;
            frameSeen = true;
            layout->heightAt = layout->header.size() + 5;
            break;
        case MarkerRestartInterval:
            if (length != 4)
                return JpegSegmentStep::Fail;
            layout->restartInterval = ReadBig16(bytes, at + 4);
            break;
        case MarkerScan:
            if (!frameSeen || length < 3 || uchar(bytes.at(at + 4)) != layout->components)
                return JpegSegmentStep::Fail;
            layout->header.append(bytes.constData() + at, end - at);
            layout->scanAt = end;
            banded = layout->restartInterval > 0;
            return JpegSegmentStep::Stop;
        case MarkerHuffman:
        case MarkerQuantisation:
        case MarkerApp0:
        case MarkerApp14:
            break;
        default:
            // Other application data and comments leave the pixels alone, and are not copied
            // into every band; any other coding is not for bands.
            if ((marker > MarkerApp0 && marker <= MarkerApp15) || marker == MarkerComment)
                return JpegSegmentStep::Next;
            return JpegSegmentStep::Fail;
        }
        layout->header.append(bytes.constData() + at, end - at);
        return JpegSegmentStep::Next;
    });
    return banded;
}

// The restart markers of the coded data, numbered in turn, then its end marker; as many
// markers as the intervals need.
bool ReadIntervals(const QByteArray &bytes, JpegLayout *layout)
{
    const char *data = bytes.constData();
    const int size = bytes.size();
    int at = layout->scanAt;
    while (at < size) {
        const void *found = memchr(data + at, 0xFF, size_t(size - at));
        if (!found)
            return false;
        at = int(static_cast<const char *>(found) - data);
        if (at + 1 >= size)
            return false;
        const uchar next = uchar(data[at + 1]);
        if (next == 0x00 || next == 0xFF) {
            at += next == 0x00 ? 2 : 1;
            continue;
        }
        if (next == MarkerEnd) {
            layout->scanEnd = at;
            const qint64 mcus = qint64(layout->McusPerRow()) * layout->McuRows();
            return layout->restarts.size() == (mcus + layout->restartInterval - 1) / layout->restartInterval - 1;
        }
        if (next < MarkerRestart0 || next > MarkerRestart7
            || next - MarkerRestart0 != layout->restarts.size() % RestartNumbers)
            return false;
        layout->restarts.append(at);
        at += 2;
    }
    return false;
}

// Bands of whole MCU rows that begin on an interval, two for each thread at most.
QVector<Band> PlanBands(const JpegLayout &layout)
{
    const int rows = layout.McuRows();
    const int step = layout.restartInterval / std::gcd(layout.restartInterval, layout.McusPerRow());
    const int wanted = BandsPerThread * std::max(1, QThread::idealThreadCount());
    const int perBand = (rows + wanted - 1) / wanted;
    const int bandRows = (perBand + step - 1) / step * step;
    QVector<Band> bands;
    if (bandRows >= rows)
        return bands;
    for (int first = 0; first < rows; first += bandRows) {
        Band band;
        band.firstMcuRow = first;
        band.mcuRows = std::min(bandRows, rows - first);
        bands.append(band);
    }
    return bands;
}

int BandPixelRows(const JpegLayout &layout, const Band &band)
{
    return std::min(band.mcuRows * layout.mcuHeight, layout.height - band.firstMcuRow * layout.mcuHeight);
}

// A picture of its own: the header with the band's height, the band's intervals with their
// markers numbered from 0 again, and an end marker.
QByteArray BandStream(const QByteArray &bytes, const JpegLayout &layout, const Band &band)
{
    const qint64 firstMcu = qint64(band.firstMcuRow) * layout.McusPerRow();
    const qint64 endMcu = qint64(band.firstMcuRow + band.mcuRows) * layout.McusPerRow();
    const int firstInterval = int(firstMcu / layout.restartInterval);
    const int endInterval = int((endMcu + layout.restartInterval - 1) / layout.restartInterval);
    const int dataStart = firstInterval == 0 ? layout.scanAt : layout.restarts.at(firstInterval - 1) + 2;
    const int dataEnd = endInterval > layout.restarts.size() ? layout.scanEnd : layout.restarts.at(endInterval - 1);
    const int pixelRows = BandPixelRows(layout, band);
    QByteArray stream;
    stream.reserve(layout.header.size() + dataEnd - dataStart + 2);
    stream.append(layout.header);
    stream[layout.heightAt] = char(pixelRows >> 8);
    stream[layout.heightAt + 1] = char(pixelRows & 0xFF);
    const int dataAt = stream.size();
    stream.append(bytes.constData() + dataStart, dataEnd - dataStart);
    for (int marker = firstInterval; marker < endInterval - 1; ++marker)
        stream[dataAt + layout.restarts.at(marker) + 1 - dataStart] =
            char(MarkerRestart0 + (marker - firstInterval) % RestartNumbers);
    stream.append("\xFF\xD9", 2);
    return stream;
}

// The scale Qt's reader gives the library for a requested size.
int ScaleNumerator(const QSize &fullSize, const QSize &scaledSize)
{
    const double factor =
        qMin(double(fullSize.width()) / scaledSize.width(), double(fullSize.height()) / scaledSize.height());
    return qBound(1, qCeil(BlockSize / factor), BlockSize);
}

int ScaledLength(int length, int numerator)
{
    return int((qint64(length) * numerator + BlockSize - 1) / BlockSize);
}

struct BandErrors
{
    jpeg_error_mgr manager; // first, so the library's pointer to it is one to this record
    jmp_buf jump;
};

void LeaveOnError(j_common_ptr info)
{
    longjmp(reinterpret_cast<BandErrors *>(info->err)->jump, 1);
}

// Warnings are counted, not printed: any of them sends the picture to Qt's reader.
void KeepQuiet(j_common_ptr)
{
}

// Rows in Qt's pixels: CMYK through the picture's own profile, else as Qt's reader turns it
// into RGB (Adobe's inverted samples).
void CmykToRgb32(const JSAMPLE *cmyk, int width, uchar *line, const IccCmykTransform *profile)
{
    auto *out = reinterpret_cast<QRgb *>(line);
    if (profile) {
        profile->Convert(cmyk, width, out);
        return;
    }
    for (int x = 0; x < width; ++x, cmyk += 4) {
        const int k = cmyk[3];
        out[x] = qRgb(k * cmyk[0] / 255, k * cmyk[1] / 255, k * cmyk[2] / 255);
    }
}

// What becomes of CMYK rows: turned into Qt's pixels at once by the plain formula, or kept as
// samples (four bytes a pixel, as many as the pixels they turn into) for the profile's pass.
enum class CmykRows { Converted, Samples };

// Decodes one band into its rows of the target. Only plain data lives here, as the
// library leaves by a long jump on errors.
bool DecodeBand(const QByteArray &stream, int numerator, uchar *firstLine, qsizetype bytesPerLine, int width, int rows,
                CmykRows cmykRows)
{
    jpeg_decompress_struct info;
    BandErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = LeaveOnError;
    errors.manager.output_message = KeepQuiet;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(stream.constData()),
                 static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = unsigned(numerator);
    info.scale_denom = BlockSize;
    const bool cmyk = info.num_components == 4;
    const bool convert = cmyk && cmykRows == CmykRows::Converted;
    if (info.num_components == 3)
        info.out_color_space = JCS_EXT_BGRX;
    else if (cmyk)
        info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    bool fits = int(info.output_width) == width && int(info.output_height) == rows;
    JSAMPARRAY cmykRow =
        convert ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1)
                : nullptr;
    while (fits && info.output_scanline < info.output_height) {
        uchar *line = firstLine + qsizetype(info.output_scanline) * bytesPerLine;
        JSAMPROW row = convert ? cmykRow[0] : line;
        fits = jpeg_read_scanlines(&info, &row, 1) == 1;
        if (fits && convert)
            CmykToRgb32(row, width, line, nullptr);
    }
    if (fits)
        jpeg_finish_decompress(&info);
    const bool clean = fits && errors.manager.num_warnings == 0;
    jpeg_destroy_decompress(&info);
    return clean;
}

// The transform of the picture's profile, built once for the process: on the pool, beside
// the decode of the samples that wait for it.
QFuture<QSharedPointer<const IccCmykTransform>> StartProfileBuild(const QByteArray &bytes)
{
    return QtConcurrent::run(QThreadPool::globalInstance(), &IccCmykTransform::ForJpeg, bytes);
}

// Rows of CMYK samples turned into Qt's pixels where they lie, in bands side by side on the
// global pool: the profile's colour lookups cost more than the decode itself.
void ConvertSamplesInPlace(QImage &image, const IccCmykTransform *profile)
{
    const int width = image.width();
    const int height = image.height();
    const int wanted = BandsPerThread * std::max(1, QThread::idealThreadCount());
    const int bandRows = (height + wanted - 1) / wanted;
    QVector<int> firstRows;
    for (int first = 0; first < height; first += bandRows)
        firstRows.append(first);
    // Raw lines taken once here: each band converts its own rows and nothing else.
    uchar *const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    QtConcurrent::blockingMap(firstRows, [&](int first) {
        QByteArray samples(width * 4, Qt::Uninitialized);
        for (int y = first; y < std::min(first + bandRows, height); ++y) {
            uchar *line = bits + y * bytesPerLine;
            memcpy(samples.data(), line, size_t(samples.size()));
            CmykToRgb32(reinterpret_cast<const JSAMPLE *>(samples.constData()), width, line, profile);
        }
    });
}

int ScaledNumerator(const QSize &fullSize, const QSize &scaledSize)
{
    return scaledSize.isValid() && !scaledSize.isEmpty() ? ScaleNumerator(fullSize, scaledSize) : BlockSize;
}

// The library's nearest larger scale brought to the requested size as Qt's reader does.
QImage ToScaledSize(const QImage &image, const QSize &scaledSize)
{
    if (scaledSize.isValid() && !scaledSize.isEmpty() && image.size() != scaledSize)
        return image.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QImage JpegBandDecoder::Decode(const QByteArray &bytes, const QSize &scaledSize)
{
    JpegLayout layout;
    if (!ReadHeader(bytes, &layout) || qint64(layout.width) * layout.height < MinBandedPixels
        || !ReadIntervals(bytes, &layout))
        return {};
    QVector<Band> bands = PlanBands(layout);
    if (bands.isEmpty())
        return {};
    const int numerator = ScaledNumerator(QSize(layout.width, layout.height), scaledSize);
    const bool profiled = layout.components == 4 && IccCmykTransform::CarriesCmykProfile(bytes);
    QFuture<QSharedPointer<const IccCmykTransform>> building;
    if (profiled)
        building = StartProfileBuild(bytes);
    const int width = ScaledLength(layout.width, numerator);
    QImage image(width, ScaledLength(layout.height, numerator),
                 layout.components == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Raw lines taken once here: each band writes its own rows and nothing else.
    uchar *const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    QtConcurrent::blockingMap(bands, [&](Band &band) {
        const int firstRow = band.firstMcuRow * layout.mcuHeight * numerator / BlockSize;
        band.decoded = DecodeBand(BandStream(bytes, layout, band), numerator, bits + firstRow * bytesPerLine,
                                  bytesPerLine, width, ScaledLength(BandPixelRows(layout, band), numerator),
                                  profiled ? CmykRows::Samples : CmykRows::Converted);
    });
    if (!std::all_of(bands.cbegin(), bands.cend(), [](const Band &band) { return band.decoded; }))
        return {};
    // A profile that does not build leaves the samples to the plain formula.
    if (profiled)
        ConvertSamplesInPlace(image, building.result().data());
    return ToScaledSize(image, scaledSize);
}

QImage JpegBandDecoder::DecodeProfiledCmyk(const QByteArray &bytes, const QSize &fullSize, const QSize &scaledSize)
{
    if (fullSize.isEmpty() || !IccCmykTransform::CarriesCmykProfile(bytes))
        return {};
    QFuture<QSharedPointer<const IccCmykTransform>> building = StartProfileBuild(bytes);
    const int numerator = ScaledNumerator(fullSize, scaledSize);
    QImage image(ScaledLength(fullSize.width(), numerator), ScaledLength(fullSize.height(), numerator),
                 QImage::Format_RGB32);
    const bool decoded = !image.isNull()
        && DecodeBand(bytes, numerator, image.bits(), image.bytesPerLine(), image.width(), image.height(),
                      CmykRows::Samples);
    const QSharedPointer<const IccCmykTransform> profile = building.result();
    if (!decoded || !profile)
        return {};
    ConvertSamplesInPlace(image, profile.data());
    return ToScaledSize(image, scaledSize);
}

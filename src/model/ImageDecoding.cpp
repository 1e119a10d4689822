/*
 * Turns embedded picture bytes into QImages and reworks their pixels. The format the document
 * names gives way to the one the bytes show. JBIG2 streams are decoded by the JBIG2 library under
 * a memory cap into PBM bytes, which Qt then reads like any other picture. Reading checks the
 * declared size against the page image pixel budget. For JPEG, or when any format may be reduced,
 * it decodes near the painted size through JpegBandDecoder, its profiled CMYK path or Qt's scaled
 * read. The pixel helpers convert to straight ARGB32 and map each pixel.
 */
#include "model/ImageDecoding.h"

#include "core/ImageFormats.h"
#include "model/JpegBandDecoder.h"
#include "model/ModelLog.h"
#include "model/OfdPageItemImage.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The library's header uses the fixed-width integer types without including them, and
// defines inline away for C compilers that lack it, which C++ keeps as its keyword.
#include <jbig2.h>
#undef inline

namespace {

// The decoder's allocator hooks: every block carries its size in front, so that what the
// decoder holds can be counted and capped. One per decode, so decodes on several threads
// never share it.
struct Jbig2Memory
{
    Jbig2Allocator hooks; // first, so the decoder's pointer to it is one to this record
    size_t used = 0;
    // Cap in bytes; one header's worth of it is kept back, so at most limit minus BlockHeaderBytes
    // of payload is handed out.
    size_t limit = 0;
    // Set by any refused request, so the session reports the memory cap rather than the decoder's
    // own message.
    bool refused = false;
};

// A header of the widest alignment keeps the block after it as aligned as malloc's own result; the
// size sits at the header's start.
constexpr size_t BlockHeaderBytes = alignof(std::max_align_t);

Jbig2Memory *MemoryOf(Jbig2Allocator *allocator)
{
    return reinterpret_cast<Jbig2Memory *>(allocator);
}

size_t BlockSize(void *block)
{
    size_t size = 0;
    memcpy(&size, static_cast<char *>(block) - BlockHeaderBytes, sizeof size);
    return size;
}

void *PlaceBlock(Jbig2Memory *memory, void *raw, size_t size)
{
    if (!raw)
        return nullptr;
    memory->used += size;
    memcpy(raw, &size, sizeof size);
    return static_cast<char *>(raw) + BlockHeaderBytes;
}

bool WithinLimit(Jbig2Memory *memory, size_t held, size_t size)
{
    // Both tests are arranged so that nothing wraps: the first keeps limit minus header minus size
    // from going below zero. Example with limit 1,000,016 and a 16-byte header: holding 600,000
    // bytes, a request for 400,001 fails, since 600,000 exceeds 1,000,000 minus 400,001.
    if (size <= memory->limit - BlockHeaderBytes && memory->used - held <= memory->limit - BlockHeaderBytes - size)
        return true;
    memory->refused = true;
    return false;
}

void *Jbig2Alloc(Jbig2Allocator *allocator, size_t size)
{
    Jbig2Memory *memory = MemoryOf(allocator);
    if (!WithinLimit(memory, 0, size))
        return nullptr;
    return PlaceBlock(memory, malloc(BlockHeaderBytes + size), size);
}

void Jbig2Free(Jbig2Allocator *allocator, void *block)
{
    if (!block)
        return;
    MemoryOf(allocator)->used -= BlockSize(block);
    free(static_cast<char *>(block) - BlockHeaderBytes);
}

void *Jbig2Realloc(Jbig2Allocator *allocator, void *block, size_t size)
{
    if (!block)
        return Jbig2Alloc(allocator, size);
    Jbig2Memory *memory = MemoryOf(allocator);
    // The old block's size counts as given back for the check, as the new block replaces it.
    const size_t held = BlockSize(block);
    if (!WithinLimit(memory, held, size))
        return nullptr;
    void *raw = realloc(static_cast<char *>(block) - BlockHeaderBytes, BlockHeaderBytes + size);
    if (!raw)
        return nullptr;
    // The old size comes off only after realloc succeeds: on failure the old block stays held and
    // counted.
    memory->used -= held;
    return PlaceBlock(memory, raw, size);
}

// The decoder's first fatal message, logged once when the decode fails.
void NoteJbig2Error(void *data, const char *message, Jbig2Severity severity, uint32_t)
{
    auto *firstFatal = static_cast<QByteArray *>(data);
    if (severity == JBIG2_SEVERITY_FATAL && firstFatal->isEmpty())
        *firstFatal = message;
}

// One decoder context with its optional globals; everything is released with it.
class Jbig2Session
{
public:
    explicit Jbig2Session(size_t limit)
    {
        memory.hooks = {Jbig2Alloc, Jbig2Free, Jbig2Realloc};
        memory.limit = limit;
    }
    ~Jbig2Session()
    {
        // Released in reverse of creation: the page came from the context, and the context was
        // made with the globals.
        if (page)
            jbig2_release_page(context, page);
        if (context)
            jbig2_ctx_free(context);
        if (globals)
            jbig2_global_ctx_free(globals);
    }
    Jbig2Session(const Jbig2Session &) = delete;
    Jbig2Session &operator=(const Jbig2Session &) = delete;

    bool ReadGlobals(const QByteArray &bytes)
    {
        // The globals are read by a context of their own. On success it becomes the globals
        // object, freed by the destructor; only on a failed read is it freed here.
        Jbig2Ctx *reader = NewContext(JBIG2_OPTIONS_EMBEDDED, nullptr);
        if (!reader)
            return false;
        if (jbig2_data_in(reader, Data(bytes), size_t(bytes.size())) < 0) {
            jbig2_ctx_free(reader);
            return false;
        }
        globals = jbig2_make_global_ctx(reader);
        return globals;
    }

    // The first page; null when the bytes hold none that decodes.
    const Jbig2Image *ReadPage(const QByteArray &bytes, bool embedded)
    {
        context = NewContext(embedded ? JBIG2_OPTIONS_EMBEDDED : Jbig2Options(0), globals);
        if (!context || jbig2_data_in(context, Data(bytes), size_t(bytes.size())) < 0)
            return nullptr;
        page = jbig2_page_out(context);
        // An embedded stream may end without an end-of-page segment.
        if (!page && jbig2_complete_page(context) >= 0)
            page = jbig2_page_out(context);
        return page;
    }

    QByteArray FirstError() const
    {
        // A refused allocation is reported in place of the decoder's first fatal message.
        return memory.refused ? QByteArrayLiteral("memory limit reached") : firstFatal;
    }

private:
    static const unsigned char *Data(const QByteArray &bytes)
    {
        return reinterpret_cast<const unsigned char *>(bytes.constData());
    }

    Jbig2Ctx *NewContext(Jbig2Options options, Jbig2GlobalCtx *globalContext)
    {
        return jbig2_ctx_new(&memory.hooks, options, globalContext, NoteJbig2Error, &firstFatal);
    }

    Jbig2Memory memory;
    QByteArray firstFatal;
    Jbig2GlobalCtx *globals = nullptr;
    Jbig2Ctx *context = nullptr;
    Jbig2Image *page = nullptr;
};

// Both store a set bit as a black pixel, rows from the top, the leftmost pixel in the
// highest bit; only the row padding differs.
QByteArray PageToPbm(const Jbig2Image &page)
{
    // For a page 10 pixels wide and 3 high, the header is "P4\n10 3\n" and each row takes 2 bytes.
    // The page's stride may be wider, and the bytes past the row are not copied.
    const QByteArray header = QByteArrayLiteral("P4\n") + QByteArray::number(page.width) + ' '
                              + QByteArray::number(page.height) + '\n';
    const int rowBytes = int((page.width + 7) / 8);
    QByteArray pbm(header.size() + rowBytes * int(page.height), Qt::Uninitialized);
    memcpy(pbm.data(), header.constData(), size_t(header.size()));
    for (uint32_t y = 0; y < page.height; ++y)
        memcpy(pbm.data() + header.size() + int(y) * rowBytes, page.data + size_t(y) * page.stride, size_t(rowBytes));
    return pbm;
}

// A picture within this factor of the painted size is decoded whole, as drawing it
// unscaled or nearly so looks the same.
constexpr double NearSizeFactor = 1.2;

// False, with a log line, for a declared size above the budget of a page image.
bool IsWithinPixelBudget(const QSize &size)
{
    // A size the reader could not declare passes. The product is taken in 64 bits because, for
    // instance, 50,000 by 50,000 overflows int.
    if (!size.isValid() || qint64(size.width()) * size.height() <= OfdPageItemImage::MaxImagePixels)
        return true;
    qCWarning(lcModel) << "[DecodeImageBytes] Image too large, not decoded:" << size.width() << "x" << size.height();
    return false;
}

// A reader over the bytes, with the format as hint when Qt knows it.
class BytesImageReader
{
public:
    BytesImageReader(const QByteArray &bytes, const QString &formatName)
        : reader(&buffer, IsQtImageFormatName(formatName) ? formatName.toLatin1() : QByteArray())
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // PNG and BMP bytes are read by Qt itself; its search for another reader would load every
        // image plugin first.
        const ImageFormatType detected = DetectImageFormat(bytes);
        if (detected == ImageFormatType::Png || detected == ImageFormatType::Bmp) {
            reader.setFormat(detected == ImageFormatType::Png ? QByteArrayLiteral("png") : QByteArrayLiteral("bmp"));
            reader.setAutoDetectImageFormat(false);
        }
    }

    // Declared before reader, so it exists when the reader is given its address; it is filled and
    // opened in the constructor body.
    QBuffer buffer;
    QImageReader reader;
};

// Reduction is tried only with a declared size: first the band decoder for JPEG, then the profiled
// CMYK decoder, and otherwise Qt decodes at scaledSize.
QImage ReadImageWithinLimit(const QByteArray &bytes, const QString &formatName, const QSize &paintedSize,
                            QSize *fullSize, ImageReduction reduction)
{
    BytesImageReader source(bytes, formatName);
    QImageReader &reader = source.reader;
    const QSize size = reader.size();
    if (!IsWithinPixelBudget(size))
        return {};
    if (fullSize)
        *fullSize = size;
    const bool native = IsReducibleImageFormat(formatName);
    if (size.isValid() && (native || reduction == ImageReduction::AnyFormat)) {
        const QSize decodeSize = paintedSize.isValid() ? ImageDecodeSize(size, paintedSize) : size;
        // A null scaledSize means full size. Example: 4000 by 3000 painted at 1000 by 750 is
        // decoded at 1000 by 750. At the same painted size, 1100 by 800 stays whole, being within
        // 1.2 times in both directions.
        const QSize scaledSize = decodeSize != size ? decodeSize : QSize();
        const QImage banded = native ? JpegBandDecoder::Decode(bytes, scaledSize) : QImage();
        if (!banded.isNull())
            return banded;
        const QImage profiled = JpegBandDecoder::DecodeProfiledCmyk(bytes, size, scaledSize);
        if (!profiled.isNull())
            return profiled;
        reader.setScaledSize(scaledSize);
    }
    QImage image;
    reader.read(&image);
    // Without a declared size, the full size is what the read produced, which is null if the read
    // failed.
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
    // For an indexed mask the index bytes are copied as they are, one byte per pixel, and the
    // palette is ignored.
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

// The white in a pixel becomes transparency. The lowest channel counts as white, 255 minus it
// becomes the alpha, capped by any existing alpha, and the channels are stretched back over 0 to
// 255. Example: opaque (255, 200, 100) gives alpha 155 and channels 255, 164 and 0.
QRgb WithoutWhite(QRgb pixel, bool hasAlpha)
{
    const int alpha = qAlpha(pixel);
    if (alpha == 0 && hasAlpha)
        return pixel;
    const int lowest = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int spread = 255 - lowest;
    const int height = hasAlpha ? std::min(spread, alpha) : spread;
    // Pixels within 2 of white become fully transparent. Those within 2 of full height keep their
    // colour unchanged, made opaque when the image has no alpha channel.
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
    // Unknown bytes leave the normalised name; a name of PNG over JPEG bytes, for example, gives
    // the JPEG name.
    const QString normalized = NormalizeImageFormatName(formatName);
    const ImageFormatType detected = DetectImageFormat(bytes);
    // Documents do carry JPEG files named PNG: what the bytes say wins over the name.
    if (detected == ImageFormatType::Unknown || detected == ImageFormatFromName(normalized))
        return normalized;
    qCDebug(lcModel) << "Format detected from magic bytes:" << ImageFormatName(detected);
    return ImageFormatName(detected);
}

QByteArray DecodeJbig2(const QByteArray &bytes, const QByteArray &globals)
{
    if (bytes.isEmpty())
        return {};
    Jbig2Session session(Jbig2MemoryLimitBytes);
    const Jbig2Image *page = nullptr;
    // Globals, when given, must be read before the page is tried; a failure there leaves the page
    // null and logs the globals' error.
    if (globals.isEmpty() || session.ReadGlobals(globals))
        page = session.ReadPage(bytes, DetectImageFormat(bytes) != ImageFormatType::Jbig2);
    if (!page) {
        qCWarning(lcModel) << "[DecodeJbig2] JBIG2 stream not decoded:" << session.FirstError();
        return {};
    }
    if (qint64(page->width) * page->height > OfdPageItemImage::MaxImagePixels) {
        qCWarning(lcModel) << "[DecodeJbig2] Image too large, not decoded:" << page->width << "x" << page->height;
        return {};
    }
    return PageToPbm(*page);
}

bool IsReducibleImageFormat(const QString &formatName)
{
    return ImageFormatFromName(NormalizeImageFormatName(formatName)) == ImageFormatType::Jpeg;
}

QSize ImageDecodeSize(const QSize &fullSize, const QSize &paintedSize)
{
    // A painted size with a zero or negative side gives no hint.
    if (paintedSize.width() < 1 || paintedSize.height() < 1)
        return fullSize;
    if (fullSize.width() <= NearSizeFactor * paintedSize.width()
        && fullSize.height() <= NearSizeFactor * paintedSize.height())
        return fullSize;
    // Each side is bounded on its own, so the shape can change: 4000 by 1000 painted at 500 by 500
    // decodes at 500 by 500.
    return fullSize.boundedTo(paintedSize);
}

QImage DecodeImageBytes(const QByteArray &bytes, const QString &formatName, const QSize &paintedSize, QSize *fullSize,
                        ImageReduction reduction)
{
    if (bytes.isEmpty())
        return {};
    const QString format = ResolveImageFormatName(formatName, bytes);
    // The PBM is read whole, with no painted size; a failed decode gives empty bytes and so a null
    // image.
    if (ImageFormatFromName(format) == ImageFormatType::Jbig2)
        return ReadImageWithinLimit(DecodeJbig2(bytes), QString(), QSize(), fullSize, ImageReduction::NativeFormats);
    return ReadImageWithinLimit(bytes, format, paintedSize, fullSize, reduction);
}

QSize ReadDeclaredImageSize(const QByteArray &bytes, const QString &formatName)
{
    if (bytes.isEmpty())
        return {};
    BytesImageReader source(bytes, ResolveImageFormatName(formatName, bytes));
    const QSize size = source.reader.size();
    return IsWithinPixelBudget(size) ? size : QSize();
}

QSharedPointer<QImage> LoadImageBytes(const QByteArray &bytes, const QString &formatName, const QSize &paintedSize,
                                      QSize *fullSize)
{
    QImage image = DecodeImageBytes(bytes, formatName, paintedSize, fullSize);
    if (image.isNull())
        return {};
    // Opaque pixels already read as premultiplied: no second copy of a large picture.
    if (image.format() == QImage::Format_RGB32)
        image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    else
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return QSharedPointer<QImage>::create(image);
}

void ApplyImageMask(QImage &image, const QImage &mask)
{
    if (image.isNull() || mask.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    // Mask values are taken as levels from 0 to 255 and, when the sizes differ, stretched to the
    // image's size with smoothing.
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
            // The mask multiplies the existing alpha: a mask value of 128 over alpha 255 gives
            // 128, and over alpha 0 it stays 0.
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
        // Near-white pixels stay; all others take the colour and keep their own alpha.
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
    // Non-white pixels become a fixed dark grey of 60 in each channel, keeping their alpha.
    return MapPixels(source, [](QRgb pixel) { return IsNearWhite(pixel) ? pixel : qRgba(60, 60, 60, qAlpha(pixel)); });
}

QImage MakeColorTransparent(const QImage &source, const QColor &color)
{
    // Only the colour's RGB is compared and its alpha is ignored; a matching pixel keeps its RGB
    // with alpha zero.
    const QRgb key = color.rgb() & 0x00FFFFFFu;
    return MapPixels(source, [key](QRgb pixel) { return (pixel & 0x00FFFFFFu) == key ? (pixel & 0x00FFFFFFu) : pixel; });
}

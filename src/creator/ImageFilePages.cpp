/*
 * Builds one page description per image file. The header's size is checked before decoding. The
 * decoded image's resolution sets the page size in millimetres, and the file's unchanged bytes
 * become one image filling the page. Load runs LoadOne over each path.
 */
#include "creator/ImageFilePages.h"

#include "core/OfdCommon.h"
#include "creator/CreatorLog.h"
#include "model/OfdPageItemImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {
const double DefaultDpi = 96.0;
const double MmPerInch = 25.4;
const double MetresPerInch = 0.0254;
} // namespace

double ImageFilePages::SideMm(int pixels, int dotsPerMetre)
{
    // Dots per metre times 0.0254 gives dpi, so 3780 gives about 96 dpi, and 960 pixels come to
    // 960*25.4/96 ≈ 254 mm.
    const double dpi = dotsPerMetre > 0 ? dotsPerMetre * MetresPerInch : DefaultDpi;
    return pixels * MmPerInch / dpi;
}

QSharedPointer<ImageToOfdPageSpec> ImageFilePages::LoadOne(const QString &path)
{
    const QByteArray bytes = ReadFileBytes(path);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    // Reading the header only, this rejects oversized images before any pixels are decoded; the
    // product is taken in 64 bits so large sides cannot overflow int.
    if (!declared.isValid() || qint64(declared.width()) * declared.height() > OfdPageItemImage::MaxImagePixels) {
        qCWarning(lcCreator) << "[ImageFilePages::Load] no usable image size:" << path << declared;
        return {};
    }
    const QString format = QString::fromLatin1(reader.format()).toLower();
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcCreator) << "[ImageFilePages::Load] does not decode:" << path << reader.errorString();
        return {};
    }
    auto page = QSharedPointer<ImageToOfdPageSpec>::create();
    page->size = QSizeF(SideMm(image.width(), image.dotsPerMeterX()), SideMm(image.height(), image.dotsPerMeterY()));
    auto spec = QSharedPointer<ImageToOfdImageSpec>::create();
    // The stored bytes are the original file, not a re-encoding; the image box equals the page
    // size at offset 0,0.
    spec->bytes = bytes;
    spec->format = format;
    spec->width = page->size.width();
    spec->height = page->size.height();
    page->images.append(spec);
    return page;
}

QVector<QSharedPointer<ImageToOfdPageSpec>> ImageFilePages::Load(const QStringList &paths, QStringList *skipped)
{
    QVector<QSharedPointer<ImageToOfdPageSpec>> pages;
    for (const QString &path : paths) {
        const QSharedPointer<ImageToOfdPageSpec> page = LoadOne(path);
        if (page)
            pages.append(page);
        else if (skipped)
            skipped->append(path);
    }
    return pages;
}

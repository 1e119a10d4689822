/*
 * Builds an in-memory OFD package whose single page holds four generated JPEG photographs, then
 * times three ways of rendering it at the 150 dpi set by the class's DpiScope. initTestCase opens
 * the package once and keeps the document, page size and layers that every benchmark slot shares.
 * Each timed render in the item-based slots builds a new FakePageScene from those layers. The
 * cache-less slot zeroes the document's decoded image cache budget and puts back the default
 * afterwards, since the same document serves later slots. The whole-decode slot skips page items
 * and paints the four media files itself.
 */
#include "PagePainting.h"

#include "core/DpiScope.h"
#include "model/ImageDecoding.h"
#include "model/OfdTypeMultiMedia.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtMath>
#include <QtTest>

#include <memory>

namespace {

// 3000 by 2250 pixels is the 6.75 megapixels named below, and every photo has this size.
const QSize PhotoSize(3000, 2250);
const int PhotoCount = 4;

// Each seed gives a different picture by shifting the ripple phase by seed*97 pixels and the green
// channel by seed*40. Every channel is masked with 0xff, so it wraps into 0..255. For example, at
// x = 0, y = 0 and seed 0 the ripple is 0 and the pixel is rgb(0, 0, 128).
QByteArray PhotoJpeg(int seed)
{
    QImage image(PhotoSize, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int ripple = int(60 * qSin((x + seed * 97) / 23.0) * qCos(y / 31.0));
            row[x] = qRgb((x / 12 + ripple) & 0xff, (y / 9 + seed * 40) & 0xff, (128 + ripple) & 0xff);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// An A4 page of four 6.75-megapixel photographs, one per quarter.
QSharedPointer<OfdFileManage> OpenPhotoPage()
{
    QString objects;
    QString media;
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    for (int i = 0; i < PhotoCount; ++i) {
        // Quarter origins in mm: i = 0 gives (0, 0), 1 gives (105, 0), 2 gives (0, 148) and 3
        // gives (105, 148).
        const double x = (i % 2) * 105;
        const double y = (i / 2) * 148;
        // Image object 20+i points at resource 10+i, and the CTM scales the image's unit square to
        // 105 by 148 mm.
        objects += QStringLiteral("<ofd:ImageObject ID=\"%1\" CTM=\"105 0 0 148 0 0\" Boundary=\"%2 %3 105 148\" "
                                  "ResourceID=\"%4\"/>")
                       .arg(20 + i)
                       .arg(x)
                       .arg(y)
                       .arg(10 + i);
        // The MultiMedia ID 10+i must match the ResourceID above. The media file name must match
        // the package entry below, which lies under the Res base location set in PublicRes.xml.
        media += QStringLiteral("<ofd:MultiMedia ID=\"%1\" Type=\"Image\" Format=\"JPEG\">"
                                "<ofd:MediaFile>photo_%2.jpg</ofd:MediaFile></ofd:MultiMedia>")
                     .arg(10 + i)
                     .arg(i);
        builder.SetEntry(QStringLiteral("Doc_0/Res/photo_%1.jpg").arg(i), PhotoJpeg(i));
    }
    const QString content = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                                           "<ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
                                .arg(objects);
    const QString resources = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                             "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\">"
                                             "<ofd:MultiMedias>%1</ofd:MultiMedias></ofd:Res>\n")
                                  .arg(media);
    return PagePainting::OpenPackage(builder.SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), content)
                                         .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), resources)
                                         .Build());
}

} // namespace

// A page of large photographs painted at 150 dpi with new items each time, as an
// offscreen render makes them: against the document's decoded image cache (warm), with
// the cache kept empty (each render decodes at the painted size), and the earlier way
// of every render (each photograph read, decoded whole and drawn scaled).
class BenchImagePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void renderWarm();
    void renderDecodingAtPaintedSize();
    void renderDecodingWhole();

private:
    QImage RenderFreshItems();

    DpiScope dpi{150};
    QSharedPointer<OfdFileManage> document;
    QVector<PagePainting::Layer> layers;
    QSize size;
};

void BenchImagePage::initTestCase()
{
    document = OpenPhotoPage();
    QVERIFY(document);
    const int pageId = document->GetPageIdAt(0);
    size = PagePainting::PageSize(*document, pageId);
    layers = PagePainting::PageLayers(*document, pageId);
    // Checks that more than half the page's pixels come out non-white, so the photos really decode
    // and paint before anything is timed.
    QVERIFY(TileCompare::CountNonWhitePixels(RenderFreshItems()) > size.width() * size.height() / 2);
}

QImage BenchImagePage::RenderFreshItems()
{
    FakePageScene scene;
    scene.document = document;
    // false adds one item per object rather than batch layers.
    PagePainting::AddPageItems(scene, layers, false);
    return PagePainting::PaintDirect(scene, size);
}

void BenchImagePage::renderWarm()
{
    QBENCHMARK {
        RenderFreshItems();
    }
}

void BenchImagePage::renderDecodingAtPaintedSize()
{
    DecodedImageCache &cache = document->GetImageCache();
    // A zero byte budget keeps the cache empty, so each iteration decodes again.
    cache.SetByteBudget(0);
    QBENCHMARK {
        RenderFreshItems();
    }
    // Puts back the default, since the same document serves the next slot.
    cache.SetByteBudget(DecodedImageCache::DefaultByteBudget);
}

void BenchImagePage::renderDecodingWhole()
{
    const int pageId = document->GetPageIdAt(0);
    // Each iteration reads, decodes and converts every photo anew, then lets the painter scale it
    // smoothly into its quarter. No page items or image cache are involved.
    QBENCHMARK {
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < PhotoCount; ++i) {
            const QSharedPointer<OfdTypeMultiMedia> media = document->GetMultiMedia(10 + i, pageId);
            const QImage photo = DecodeImageBytes(document->ReadFile(media->MediaFile), media->Format)
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // Quarter i in pixels is column i % 2 and row i / 2 of a two-by-two split, so i = 1
            // starts at half the width on the top edge.
            const QRectF quarter((i % 2) * size.width() / 2.0, (i / 2) * size.height() / 2.0, size.width() / 2.0,
                                 size.height() / 2.0);
            painter.drawImage(quarter, photo, photo.rect());
        }
    }
}

OFD_TEST_MAIN(BenchImagePage)
#include "bench_imagepage.moc"

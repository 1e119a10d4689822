#include "support/CorpusFiles.h"
#include "core/OfdCommon.h"
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "print/OfdToImage.h"
#include "render/PageImageBudget.h"
#include "render/TileCompare.h"
#include "support/DebugCapture.h"
#include "support/ImageDump.h"
#include "support/OfdPackageBuilder.h"
#include "support/PeakResident.h"
#include "support/PoolThreadScope.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "render/TileRasterizer.h"

#include <QDir>
#include <cmath>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString Rect(int id, const QString &boundary, const QString &rgb)
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"%3\"/><ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C"
                          "</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(boundary, rgb);
}

QString Page(const QString &objects, const QString &templates = QString())
{
    return OfdPackageBuilder::Part(QStringLiteral("Page"), templates + QStringLiteral("<ofd:Content><ofd:Layer ID=\"90\" Type=\"Body\">")
                                            + objects + QStringLiteral("</ofd:Layer></ofd:Content>"));
}

// Two 100 x 80 mm pages. Page 0: a red template square at (10,10) under a blue page
// square at (30,30), both 40 mm, and a large "H" at (10,60). Page 1: empty.
QByteArray TwoPagePackage()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml("Doc_0/Document.xml",
                   OfdPackageBuilder::Part("Document",
                        "<ofd:CommonData><ofd:MaxUnitID>200</ofd:MaxUnitID>"
                        "<ofd:PageArea><ofd:PhysicalBox>0 0 100 80</ofd:PhysicalBox></ofd:PageArea>"
                        "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                        "<ofd:TemplatePage ID=\"5\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"></ofd:TemplatePage>"
                        "</ofd:CommonData><ofd:Pages>"
                        "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"></ofd:Page>"
                        "<ofd:Page ID=\"3\" BaseLoc=\"Pages/Page_1/Content.xml\"></ofd:Page>"
                        "</ofd:Pages>"));
    builder.SetXml("Doc_0/Tpls/Tpl_0/Content.xml", Page(Rect(41, "10 10 40 40", "255 0 0")));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml",
                   Page(Rect(21, "30 30 40 40", "0 0 255")
                            + "<ofd:TextObject ID=\"22\" Boundary=\"70 0 30 30\" Font=\"2\" Size=\"20\">"
                              "<ofd:FillColor Value=\"0 0 0\"/><ofd:TextCode X=\"2\" Y=\"22\">H</ofd:TextCode>"
                              "</ofd:TextObject>",
                        "<ofd:Template TemplateID=\"5\" ZOrder=\"Background\"></ofd:Template>"));
    builder.SetXml("Doc_0/Pages/Page_1/Content.xml", Page(QString()));
    return builder.Build();
}

// Pages of 100 x 20 mm; page i holds one blue 5 mm square at x = 4 + 7 i mm, so each
// image tells which page it shows. The content of the broken page, if any, is replaced.
QByteArray MarkedPages(int pageCount, int brokenPage = -1, const QByteArray &brokenContent = QByteArray())
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int index = 0; index < pageCount; ++index) {
        pages += OfdPackageBuilder::PageEntry(index * 10 + 1, index);
        const QString square = QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 10 5 5\" Fill=\"true\" "
                                              "Stroke=\"false\"><ofd:FillColor Value=\"0 0 255\"/>"
                                              "<ofd:AbbreviatedData>M 0 0 L 5 0 L 5 5 L 0 5 C"
                                              "</ofd:AbbreviatedData></ofd:PathObject>")
                                   .arg(index * 10 + 2)
                                   .arg(4 + 7 * index);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(index), Page(square));
    }
    builder.SetDocumentXml(pageCount * 10 + 10, pages, QStringLiteral("0 0 100 20"));
    const QString broken = QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(brokenPage);
    if (brokenPage >= 0 && brokenContent.isEmpty())
        builder.RemoveEntry(broken);
    else if (brokenPage >= 0)
        builder.SetEntry(broken, brokenContent);
    return builder.Build();
}

// Every image a run over all pages hands over, in the order handed.
QVector<QImage> RenderAllPages(const OfdToImage &toImage)
{
    QVector<int> all;
    for (int index = 0; index < toImage.GetPageCount(); ++index)
        all.append(index);
    QVector<QImage> images;
    toImage.RenderPageImages(all, 1.0f, [&images](int, const QImage &image) {
        images.append(image);
        return true;
    });
    return images;
}

// The pages in the order given, painted on the pool.
QVector<QImage> RenderPages(const OfdToImage &toImage, const QVector<int> &indexes)
{
    QVector<QImage> images;
    toImage.RenderPageImages(indexes, 1.0f, [&images](int, const QImage &image) {
        images.append(image);
        return true;
    });
    return images;
}

// The page painted as the pool paints it, from a scene of its own made here.
QImage FreshSceneImage(const OfdToImage &toImage, int index)
{
    const QSharedPointer<OfdPageScene> scene = toImage.GetPageScene(index);
    const OfdPageRenderer renderer(*scene);
    const QSize size = renderer.PageImageSize(1.0, "tst_ofdtoimage");
    return TileRasterizer::RasterizeToImage(
        renderer.Record(size, renderer.PageRect(), OfdPageRenderer::Purpose::Image));
}

// The page whose square the image of MarkedPages shows; -1 for none or more than one.
int MarkedPage(const QImage &image, double dpi)
{
    int found = -1;
    for (int index = 0; 4 + 7 * index + 5 <= 100; ++index) {
        if (image.pixelColor(int((6.5 + 7 * index) * dpi / 25.4), int(12.5 * dpi / 25.4)) != QColor(0, 0, 255))
            continue;
        if (found >= 0)
            return -1;
        found = index;
    }
    return found;
}

QColor PixelAtMm(const QImage &image, double xMm, double yMm, double dpi)
{
    return image.pixelColor(int(xMm * dpi / 25.4), int(yMm * dpi / 25.4));
}

int DarkPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return count;
}

} // namespace

class TestOfdToImage : public QObject
{
    Q_OBJECT

private slots:
    void WithoutDocument()
    {
        OfdToImage toImage;
        QCOMPARE(toImage.GetDocumentId(), -1);
        QCOMPARE(toImage.GetDocCount(), 0);
        QCOMPARE(toImage.GetPageCount(), 0);
        QVERIFY(!toImage.GetPageScene(0));
        QVERIFY(!toImage.GetFileManage());
    }

    void BadPackages()
    {
        OfdToImage toImage;
        QTest::ignoreMessage(QtDebugMsg, "  ERROR: OfdFileReader::Open failed!");
        QTest::ignoreMessage(QtDebugMsg, "========== OfdToImage::ParseOfdData END (FAILED) ==========");
        QVERIFY(!toImage.ParseOfdData(QByteArray(), 0));
        QCOMPARE(toImage.GetDocumentId(), -1);

        QTest::ignoreMessage(QtDebugMsg, "  ERROR: OfdFileManage::ParseFile failed!");
        QTest::ignoreMessage(QtDebugMsg, "========== OfdToImage::ParseOfdData END (FAILED) ==========");
        QVERIFY(!toImage.ParseOfdData(OfdPackageBuilder::Minimal().RemoveEntry("OFD.xml").Build(), 0));
        QCOMPARE(toImage.GetPageCount(), 0);
        QVERIFY(!toImage.GetPageScene(0));
        QVERIFY(toImage.GetPageImage(0, 1.0f).isNull());
    }

    void PagesScenesAndLifetimes()
    {
        QSharedPointer<OfdPageScene> scene;
        QSharedPointer<OfdFileManage> document;
        int firstId = -1;
        {
            OfdToImage toImage;
            QVERIFY(toImage.ParseOfdData(TwoPagePackage(), 0));
            QCOMPARE(toImage.GetDocCount(), 1);
            QCOMPARE(toImage.GetPageCount(), 2);
            QVERIFY(!toImage.GetPageScene(2));
            QVERIFY(!toImage.GetPageScene(-1));
            QTest::ignoreMessage(QtDebugMsg, "  ERROR: pageIndex out of range!");
            QTest::ignoreMessage(QtDebugMsg, "========== OfdToImage::GetPageImage END (FAILED) ==========");
            QVERIFY(toImage.GetPageImage(2, 1.0f).isNull());
            scene = toImage.GetPageScene(1);
            document = toImage.GetFileManage();
            firstId = toImage.GetDocumentId();
            toImage.CreateAllPages();
        }
        QVERIFY(scene);
        QCOMPARE(scene->GetPageId(), 3);
        QCOMPARE(scene->GetPageWidthMm(), 100.0);
        QCOMPARE(document->GetPageCount(), 2);
        QVERIFY(firstId >= 0);
        OfdToImage other;
        QVERIFY(other.ParseOfdData(TwoPagePackage(), 0));
        QVERIFY(other.GetDocumentId() != firstId);
    }

    void ImageSizeFollowsScale()
    {
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(TwoPagePackage(), 0));
        const QPixmap one = toImage.GetPageImage(0, 1.0f);
        const QPixmap two = toImage.GetPageImage(0, 2.0f);
        QVERIFY(!one.isNull());
        QVERIFY(qAbs(two.width() - 2 * one.width()) <= 1);
        QVERIFY(qAbs(two.height() - 2 * one.height()) <= 1);
    }

    void PixelProbes_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::newRow("96 dpi") << 96.0;
        QTest::newRow("150 dpi") << 150.0;
    }

    void PixelProbes()
    {
        QFETCH(double, dpi);
        DpiScope scope(dpi);
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(TwoPagePackage(), 0));
        const QImage image = toImage.GetPageImage(0, 1.0f).toImage();
        QCOMPARE(image.width(), int(std::ceil(100 * PixelsPerMm())));
        QCOMPARE(PixelAtMm(image, 15, 15, dpi), QColor(255, 0, 0));  // template only
        QCOMPARE(PixelAtMm(image, 40, 40, dpi), QColor(0, 0, 255));  // page content over the template
        QCOMPARE(PixelAtMm(image, 65, 65, dpi), QColor(0, 0, 255));  // page content only
        QCOMPARE(PixelAtMm(image, 5, 75, dpi), QColor(Qt::white));   // nothing
        const double px = dpi / 25.4;
        // The "H" stands in (72..90, 5..22) mm; nothing dark lies beside it.
        QVERIFY(DarkPixels(image, QRect(int(72 * px), int(5 * px), int(18 * px), int(17 * px))) > 20);
        QCOMPARE(DarkPixels(image, QRect(int(72 * px), int(24 * px), int(18 * px), int(5 * px))), 0);
        const QImage empty = toImage.GetPageImage(1, 1.0f).toImage();
        QCOMPARE(DarkPixels(empty, empty.rect()), 0);
    }

    // More pages than are ever in flight, asked out of order and with repeats: each image
    // comes in the order asked, shows its own page, and a bad index gives a null image.
    void PooledImagesComeInTheOrderAsked()
    {
        const double dpi = 96.0;
        DpiScope scope(dpi);
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(MarkedPages(13), 0));
        QVector<int> asked;
        for (int index = 12; index >= 0; --index)
            asked << index << (index * 5) % 13;
        asked.insert(3, 13);
        asked.insert(9, -1);
        QVector<int> received;
        QVector<int> shown;
        QTest::ignoreMessage(QtWarningMsg, "[OfdToImage::RenderPageImages] page index out of range: 13");
        QTest::ignoreMessage(QtWarningMsg, "[OfdToImage::RenderPageImages] page index out of range: -1");
        const int handed = toImage.RenderPageImages(asked, 1.0f, [&](int pageIndex, const QImage &image) {
            received.append(pageIndex);
            shown.append(image.isNull() ? -2 : MarkedPage(image, dpi));
            return true;
        });
        QCOMPARE(handed, asked.size());
        QCOMPARE(received, asked);
        for (int i = 0; i < asked.size(); ++i) {
            const bool valid = asked[i] >= 0 && asked[i] < 13;
            QCOMPARE(shown[i], valid ? asked[i] : -2);
        }
    }

    // Images the sink keeps are never painted over by later pages, while those it lets go
    // are painted again: each kept image still shows its own page after the run.
    void KeptImagesStayTheirPages()
    {
        const double dpi = 96.0;
        DpiScope scope(dpi);
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(MarkedPages(13), 0));
        QVector<int> asked;
        for (int round = 0; round < 3; ++round) {
            for (int index = 0; index < 13; ++index)
                asked.append(index);
        }
        QVector<QImage> kept;
        const int handed = toImage.RenderPageImages(asked, 1.0f, [&kept](int pageIndex, const QImage &image) {
            if (pageIndex % 3 == 0)
                kept.append(image);
            return true;
        });
        QCOMPARE(handed, asked.size());
        QCOMPARE(kept.size(), 15);
        for (int i = 0; i < kept.size(); ++i)
            QCOMPARE(MarkedPage(kept.at(i), dpi), (i % 5) * 3);
    }

    // The sink stops the run: nothing more is handed over, and what is pending still finishes.
    void SinkStopsTheRun()
    {
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(MarkedPages(13), 0));
        QVector<int> all;
        for (int index = 0; index < 13; ++index)
            all.append(index);
        int calls = 0;
        const int handed = toImage.RenderPageImages(all, 1.0f, [&calls](int, const QImage &) { return ++calls < 3; });
        QCOMPARE(calls, 3);
        QCOMPARE(handed, 2);
    }

    // A page whose content cannot be read comes as a blank page in its place; the pages
    // around it keep theirs.
    void BrokenPageKeepsItsNeighbours_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("part missing") << QByteArray();
        QTest::newRow("not XML") << QByteArray("\x89PNG\r\n not a page");
        QTest::newRow("cut short") << QByteArray("<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                                                 "<ofd:Layer ID=\"9\"><ofd:PathObject ID=\"10\" Boundary=\"4");
    }

    void BrokenPageKeepsItsNeighbours()
    {
        QFETCH(QByteArray, content);
        const double dpi = 96.0;
        DpiScope scope(dpi);
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(MarkedPages(5, 2, content), 0));
        const QVector<QImage> images = RenderAllPages(toImage);
        QCOMPARE(images.size(), 5);
        for (int index = 0; index < 5; ++index) {
            QVERIFY(!images.at(index).isNull());
            QCOMPARE(MarkedPage(images.at(index), dpi), index == 2 ? -1 : index);
        }
        QCOMPARE(DarkPixels(images.at(2), images.at(2).rect()), 0);
    }

    // Parsed ahead on the pool, every corpus page comes out exactly as when its content was
    // parsed here first; at another resolution than the screen's, as the parse happens on
    // threads that have none of their own.
    void ParsingAheadKeepsEveryPixel()
    {
        DpiScope scope(150);
        int pages = 0;
        for (const QString &path : CorpusFiles()) {
            const QByteArray bytes = ReadFileBytes(path);
            OfdToImage parsedHere;
            OfdToImage parsedAhead;
            QVERIFY(parsedHere.ParseOfdData(bytes, 0) && parsedAhead.ParseOfdData(bytes, 0));
            for (int index = 0; index < parsedHere.GetPageCount(); ++index)
                QVERIFY(parsedHere.GetPageScene(index));
            const QVector<QImage> expected = RenderAllPages(parsedHere);
            const QVector<QImage> images = RenderAllPages(parsedAhead);
            QCOMPARE(images.size(), expected.size());
            for (int index = 0; index < images.size(); ++index) {
                QVERIFY2(!images.at(index).isNull() && images.at(index) == expected.at(index),
                         qPrintable(QStringLiteral("%1 page %2").arg(QFileInfo(path).fileName()).arg(index)));
            }
            pages += images.size();
        }
        QVERIFY(pages > 10);
    }

    // Every corpus page comes out byte for byte the same from the pool on one thread as on
    // four, each count with a document of its own.
    void OneAndFourThreadsPaintTheSamePixels()
    {
        DpiScope scope(96);
        int pages = 0;
        for (const QString &path : CorpusFiles()) {
            const QByteArray bytes = ReadFileBytes(path);
            QVector<QImage> byCount[2];
            const int counts[2] = {1, 4};
            for (int run = 0; run < 2; ++run) {
                const PoolThreadScope threads(counts[run]);
                OfdToImage toImage;
                QVERIFY(toImage.ParseOfdData(bytes, 0));
                byCount[run] = RenderAllPages(toImage);
            }
            QCOMPARE(byCount[1].size(), byCount[0].size());
            for (int index = 0; index < byCount[0].size(); ++index) {
                QVERIFY2(!byCount[0].at(index).isNull() && byCount[1].at(index) == byCount[0].at(index),
                         qPrintable(QStringLiteral("%1 page %2").arg(QFileInfo(path).fileName()).arg(index)));
            }
            pages += byCount[0].size();
        }
        QVERIFY(pages > 10);
    }

    // A document just opened whose pages draw with its embedded font: the first pages built
    // on the pool come back for the font, which is registered here, and are built on the pool
    // again; none is painted here, and each looks as painted alone.
    void EmbeddedFontPagesStayOnThePool()
    {
        DpiScope scope(96);
        const QByteArray bytes = ReadFileBytes(InTreeCorpusFile("ofdrw_sign_doc1File.ofd"));
        OfdToImage reference;
        QVERIFY(reference.ParseOfdData(bytes, 0));
        const PoolThreadScope threads(4);
        OfdToImage fresh;
        QVERIFY(fresh.ParseOfdData(bytes, 0));
        DebugCapture capture;
        const QVector<QImage> images = RenderAllPages(fresh);
        QCOMPARE(capture.Count(QStringLiteral("page left to this thread")), 0);
        QCOMPARE(images.size(), 11);
        for (int index = 0; index < images.size(); ++index)
            QVERIFY2(images.at(index) == FreshSceneImage(reference, index), qPrintable(QString::number(index)));
    }

    // One pool thread builds page after page in the same reused scene: pages alternated or
    // run through forwards and back each look as painted alone in a new scene.
    void ReusedSceneKeepsNoPageBehind_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QVector<int>>("order");
        QTest::newRow("template and text page, empty page")
            << TwoPagePackage() << QVector<int>{0, 1, 0, 1, 1, 0};
        QVector<int> forwardsAndBack;
        for (int index = 0; index < 11; ++index)
            forwardsAndBack.append(index);
        for (int index = 10; index >= 0; --index)
            forwardsAndBack.append(index);
        QTest::newRow("corpus, 11 pages") << ReadFileBytes(InTreeCorpusFile("ofdrw_sign_doc1File.ofd"))
                                          << forwardsAndBack;
    }
    void ReusedSceneKeepsNoPageBehind()
    {
        QFETCH(QByteArray, package);
        QFETCH(QVector<int>, order);
        DpiScope scope(96);
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(package, 0));
        QVector<QImage> alone;
        for (int index = 0; index < toImage.GetPageCount(); ++index)
            alone.append(FreshSceneImage(toImage, index));
        const PoolThreadScope oneThread(1);
        const QVector<QImage> images = RenderPages(toImage, order);
        QCOMPARE(images.size(), order.size());
        for (int position = 0; position < order.size(); ++position) {
            const int index = order.at(position);
            QVERIFY2(!images.at(position).isNull() && images.at(position) == alone.at(index),
                     qPrintable(QStringLiteral("position %1, page %2").arg(position).arg(index)));
        }
    }

    // Recorded and rasterised on the pool, every corpus page looks like the page painted
    // here. Outlines are flattened in device rather than user coordinates there and text in
    // installed fonts goes as filled outlines, so glyph and shape edges may differ by more
    // than the channel tolerance: at most an eighth of the page's ink (dense CJK pages reach
    // about a tenth); a blank or wrong page differs in most of it.
    void PooledImagesMatchDirectPainting()
    {
        DpiScope scope(96);
        int pages = 0;
        int worst = 0;
        QStringList failures;
        for (const QString &path : CorpusFiles()) {
            OfdToImage toImage;
            QVERIFY2(toImage.ParseOfdData(ReadFileBytes(path), 0), qPrintable(path));
            QVector<int> all;
            for (int index = 0; index < toImage.GetPageCount(); ++index)
                all.append(index);
            toImage.RenderPageImages(all, 1.0f, [&](int index, const QImage &pooled) {
                const QImage direct = toImage.GetPageImage(index, 1.0f).toImage();
                const QString page = QStringLiteral("%1 page %2").arg(QFileInfo(path).fileName()).arg(index);
                const int different = direct.isNull()
                    ? (pooled.isNull() ? 0 : -1)
                    : TileCompare::CountDifferentPixels(direct, pooled, TileCompare::EdgeTolerance);
                if (different < 0 || different > TileCompare::CountNonWhitePixels(direct) / 8) {
                    failures.append(QStringLiteral("%1: %2 pixels").arg(page).arg(different));
                    ImageDump::Keep(TileCompare::SideBySide(direct, pooled), page);
                }
                worst = qMax(worst, different);
                ++pages;
                return true;
            });
        }
        qInfo() << pages << "pages, at most" << worst << "pixels apart";
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        QVERIFY(pages > 10);
    }

    // A target of the right size is painted again in place, with nothing of its old content left.
    void RenderIntoAReusedTarget()
    {
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(TwoPagePackage(), 0));
        const QSharedPointer<FormOfdPage> page = toImage.CreateOfdPage(0);
        page->ShowViewReal();
        QImage target(3, 3, QImage::Format_RGB32);
        QVERIFY(page->RenderPageImage(target, 1.0f));
        const QImage expected = toImage.GetPageImage(0, 1.0f).toImage().convertToFormat(target.format());
        QCOMPARE(target, expected);
        const uchar *memory = target.constBits();
        target.fill(Qt::transparent);
        QVERIFY(page->RenderPageImage(target, 1.0f));
        QCOMPARE(target.constBits(), memory);
        QCOMPARE(target, expected);
        // The scene still paints its own background when others render it.
        QImage plain(target.size(), QImage::Format_ARGB32_Premultiplied);
        plain.fill(Qt::transparent);
        QPainter painter(&plain);
        page->GetPageScene()->render(&painter, QRectF(plain.rect()), page->GetPageScene()->sceneRect());
        painter.end();
        QCOMPARE(plain.pixelColor(2, 2), QColor(Qt::white));
    }

    // A page far above the pixel budget comes at the largest scale within it, drawn whole,
    // and the process never holds more than about one budget-sized image for it.
    void HugePageWithinThePixelBudget_data()
    {
        QTest::addColumn<double>("sideMm");
        QTest::addColumn<bool>("pooledRun"); // RenderPageImages instead of GetPageImage
        QTest::newRow("6000 x 6000 mm") << 6000.0 << false;
        QTest::newRow("100 x 100 m") << 100000.0 << false;
        QTest::newRow("6000 x 6000 mm, pooled run") << 6000.0 << true;
    }

    void HugePageWithinThePixelBudget()
    {
        QFETCH(double, sideMm);
        QFETCH(bool, pooledRun);
        DpiScope scope(96);
        const QString half = QString::number(sideMm / 2, 'f', 0);
        const QString side = QString::number(sideMm, 'f', 0);
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        builder.SetDocumentXml(10, OfdPackageBuilder::PageEntry(1, 0), QStringLiteral("0 0 %1 %1").arg(side));
        // The right half of the page blue.
        builder.SetXml("Doc_0/Pages/Page_0/Content.xml",
                       Page(QStringLiteral("<ofd:PathObject ID=\"2\" Boundary=\"%1 0 %1 %2\" Fill=\"true\" "
                                           "Stroke=\"false\"><ofd:FillColor Value=\"0 0 255\"/><ofd:AbbreviatedData>"
                                           "M 0 0 L %1 0 L %1 %2 L 0 %2 C</ofd:AbbreviatedData></ofd:PathObject>")
                                .arg(half, side)));
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(builder.Build(), 0));
        // 512 MiB of ARGB32 at most, and what painting, parsing and the library around it take.
        const double limitMib = PageImageBudget::MaxPixels * 4 / 1048576.0 + 160;
        const PeakResident peak;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^\\[PageImageBudget::Fit\\] page image of .* above the budget of "
                                                "134217728 pixels and 32767 a side; made at 11585 x 11585"));
        QImage image;
        if (pooledRun)
            toImage.RenderPageImages({0}, 1.0f, [&image](int, const QImage &painted) { image = painted; return true; });
        else
            image = toImage.GetPageImage(0, 1.0f).toImage();
        QVERIFY(peak.IsActive());
        QVERIFY2(peak.GrowthMib() < limitMib, qPrintable(QString::number(peak.GrowthMib())));
        QVERIFY(!image.isNull());
        QVERIFY(qint64(image.width()) * image.height() <= PageImageBudget::MaxPixels);
        QCOMPARE(image.width(), image.height());
        QCOMPARE(image.pixelColor(image.width() / 4, image.height() / 2), QColor(Qt::white));
        QCOMPARE(image.pixelColor(image.width() * 3 / 4, image.height() / 2), QColor(Qt::blue));
    }

    // The JBIG2 QR code of a bank receipt shows on a first start, when no data folder
    // exists yet: decoding needs no file anywhere.
    void Jbig2ImageOfACorpusPageWithAFreshHome()
    {
        QTemporaryDir folder;
        const QString home = folder.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(home));
        qunsetenv("XDG_DATA_HOME");
        QImage image;
        {
            OfdToImage toImage;
            if (toImage.ParseOfdData(ReadFileBytes(InTreeCorpusFile(QStringLiteral("itl_bank_receipt_1.ofd"))), 0))
                image = toImage.GetPageImage(0, 1.0f).toImage();
        }
        const QStringList leftInHome = QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        qputenv("HOME", savedHome);
        qputenv("XDG_DATA_HOME", savedDataHome);
        QVERIFY(!image.isNull());
        QVERIFY2(leftInHome.isEmpty(), qPrintable(leftInHome.join(' ')));
        // The image object: 20 mm square at (170, 102.9911) mm; a QR code is about half dark.
        const double ppm = PixelsPerMm();
        const QRect code(int(170 * ppm) + 1, int(102.9911 * ppm) + 1, int(20 * ppm) - 2, int(20 * ppm) - 2);
        const int dark = DarkPixels(image, code);
        QVERIFY2(dark > code.width() * code.height() / 4, qPrintable(QString::number(dark)));
        // The dark core of the top-left finder pattern, 3.5 of 100 code pixels wide, 8.5 in.
        QVERIFY(qGray(image.pixel(int((170 + 20 * 0.085) * ppm), int((102.9911 + 20 * 0.085) * ppm))) < 96);
    }

    // Every page of every corpus sample at 96 and 150 dpi, kept to look at when asked.
    void CorpusToPng()
    {
        int written = 0;
        for (const QString &path : CorpusFiles()) {
            for (const double dpi : {96.0, 150.0}) {
                DpiScope scope(dpi);
                OfdToImage toImage;
                QVERIFY2(toImage.ParseOfdData(ReadFileBytes(path), 0), qPrintable(path));
                for (int index = 0; index < toImage.GetPageCount(); ++index) {
                    const QPixmap pixmap = toImage.GetPageImage(index, 1.0f);
                    const QRectF area = toImage.GetFileManage()->GetPageArea(
                        toImage.GetFileManage()->GetPageIdAt(index), 0);
                    if (area.width() <= 0 || area.height() <= 0) {
                        QVERIFY(pixmap.isNull());
                        continue;
                    }
                    QVERIFY2(!pixmap.isNull(), qPrintable(path));
                    QCOMPARE(pixmap.width(), int(std::ceil(area.width() * PixelsPerMm())));
                    const QString name = QStringLiteral("offscreen_%1_p%2_%3dpi")
                                             .arg(QFileInfo(path).completeBaseName())
                                             .arg(index)
                                             .arg(int(dpi));
                    QVERIFY(ImageDump::Keep(pixmap.toImage(), name));
                    ++written;
                }
            }
        }
        qInfo() << written << "page images";
        QVERIFY(written > 0);
    }
};

OFD_TEST_MAIN(TestOfdToImage)
#include "tst_ofdtoimage.moc"

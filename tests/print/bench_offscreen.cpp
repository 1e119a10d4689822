/*
 * Measures how long page images take to render offscreen. The slots cover every corpus page, an
 * 11-page corpus file painted three ways (the older copy-into-pixmap way, one page after another,
 * and on the tile pool), pool rendering limited to one against four threads, the fixed cost of
 * blank pages, and opening a generated 1000-page document up to its first image. Each slot parses
 * a package with OfdToImage and warms caches where noted. It then times the work inside a QtTest
 * benchmark block and prints medians through qInfo. DpiScope holds 150 dpi for the slot's scope,
 * and BenchWorkload::Pick sizes the run and page counts.
 */
#include "support/CorpusFiles.h"
#include "core/OfdCommon.h"
#include "core/DpiScope.h"
#include "print/OfdToImage.h"
#include "support/BenchWorkload.h"
#include "support/BlankPagesPackage.h"
#include "support/MixedDocumentPackage.h"
#include "support/OfdPackageBuilder.h"
#include "support/PoolThreadScope.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A document of the given number of A4 pages, each with a heading and a box.
QByteArray GeneratedDocument(int pageCount)
{
    // The builder starts from a minimal package. The loop adds one page entry and one content part
    // per page, and the document part is set after the loop once every entry is known.
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int index = 0; index < pageCount; ++index) {
        // Each page takes a block of ten IDs. The entry uses index*10+1, and the layer, text and
        // path use +2, +3 and +4, so page index 2 uses IDs 21 to 24 and no two pages collide.
        pages += OfdPackageBuilder::PageEntry(index * 10 + 1, index);
        // Both %4 markers take the same argument, index + 1, so the heading carries the one-based
        // page number twice: index 0 shows page 1.
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(index),
                       OfdPackageBuilder::Part("Page", QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\" Type=\"Body\">"
                                                   "<ofd:TextObject ID=\"%2\" Boundary=\"20 20 170 12\" Font=\"2\" "
                                                   "Size=\"8\"><ofd:TextCode X=\"0\" Y=\"8\">第%4页 Page %4"
                                                   "</ofd:TextCode></ofd:TextObject>"
                                                   "<ofd:PathObject ID=\"%3\" Boundary=\"20 40 170 200\">"
                                                   "<ofd:AbbreviatedData>M 0 0 L 170 0 L 170 200 L 0 200 C"
                                                   "</ofd:AbbreviatedData></ofd:PathObject>"
                                                   "</ofd:Layer></ofd:Content>")
                                        .arg(index * 10 + 2)
                                        .arg(index * 10 + 3)
                                        .arg(index * 10 + 4)
                                        .arg(index + 1)));
    }
    // This value is above every ID the loop hands out. For 1000 pages it is 10010, while the last
    // page uses IDs up to 9994.
    builder.SetDocumentXml(pageCount * 10 + 10, pages);
    return builder.Build();
}

// The page painted the way page images used to be made: a fresh image filled white, the
// scene's background filled again over it, and the image copied into the pixmap.
QPixmap PaintedAsBefore(const OfdToImage &toImage, int index)
{
    // The scene is taken from the same OfdToImage that GetPageImage uses, so both ways draw
    // identical content and only the painting path differs.
    const QSharedPointer<OfdPageScene> scene = toImage.GetPageScene(index);
    const QRectF page(0, 0, scene->GetPageWidth(), scene->GetPageHeight());
    // The size is rounded up so that a fractional page edge still gets a pixel. A width of 793.2
    // becomes 794 columns instead of losing the last one.
    QImage image(int(std::ceil(page.width())), int(std::ceil(page.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // IgnoreAspectRatio maps the page rectangle exactly onto the image rectangle, so the
    // rounding-up stretches the page by less than a pixel rather than leaving a border.
    scene->render(&painter, QRectF(image.rect()), page, Qt::IgnoreAspectRatio);
    painter.end();
    // The conversion to QPixmap is the extra copy this way pays, and it is included in the timing.
    return QPixmap::fromImage(image);
}

} // namespace

// Each slot builds its own OfdToImage and sets its own DpiScope, so the slots share no rendering
// state and can run in any order.
class BenchOffscreen : public QObject
{
    Q_OBJECT

private slots:
    // Every corpus page at 150 dpi; the per-page figures are printed once.
    void CorpusPagesAt150Dpi()
    {
        // With no corpus files there would be nothing to measure, so the slot fails at once.
        const QStringList files = CorpusFiles();
        QVERIFY(!files.isEmpty());
        DpiScope scope(150);
        QVector<double> pageMs;
        QString slowest;
        double slowestMs = 0;
        QBENCHMARK_ONCE {
            // QtTest may run the body more than once; keep the figures of the last run.
            pageMs.clear();
            slowestMs = 0;
            for (const QString &path : files) {
                OfdToImage toImage;
                // A file that fails to parse is skipped, not failed, so the check after the
                // benchmark block is what catches a corpus where nothing parsed.
                if (!toImage.ParseOfdData(ReadFileBytes(path), 0))
                    continue;
                for (int index = 0; index < toImage.GetPageCount(); ++index) {
                    QElapsedTimer timer;
                    timer.start();
                    // Scale 1.0 together with the DpiScope of 150 gives the pixel size. The timer
                    // brackets only this call, so parsing is not counted.
                    const QPixmap pixmap = toImage.GetPageImage(index, 1.0f);
                    // nsecsElapsed keeps fractions of a millisecond, which the one-decimal figures
                    // below need.
                    const double ms = timer.nsecsElapsed() / 1e6;
                    pageMs.append(ms);
                    if (ms > slowestMs) {
                        slowestMs = ms;
                        // The page index printed here is zero-based, as used by GetPageImage.
                        slowest = QStringLiteral("%1 page %2").arg(QFileInfo(path).fileName()).arg(index);
                    }
                }
            }
        }
        QVERIFY(!pageMs.isEmpty());
        // After sorting, the median is the element at size/2. For four timings this is the third,
        // the upper of the two middle values.
        std::sort(pageMs.begin(), pageMs.end());
        qInfo().noquote() << QStringLiteral("%1 pages: median %2 ms, slowest %3 ms (%4)")
                                 .arg(pageMs.size())
                                 .arg(pageMs.at(pageMs.size() / 2), 0, 'f', 1)
                                 .arg(slowestMs, 0, 'f', 1)
                                 .arg(slowest);
    }

    // All pages of the 11-page corpus file, one after another on this thread and then
    // recorded here and rasterised on the tile pool; both at 150 dpi, medians of a few runs
    // (one in a smoke round).
    void ElevenPagesInTurnAndOnThePool()
    {
        // The test fails here unless this corpus file parses and has exactly 11 pages, since the
        // printed line names 11 pages.
        const QByteArray package = ReadFileBytes(InTreeCorpusFile(QStringLiteral("ofdrw_sign_doc1File.ofd")));
        DpiScope scope(150);
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(package, 0));
        QCOMPARE(toImage.GetPageCount(), 11);
        QVector<int> indexes;
        for (int index = 0; index < toImage.GetPageCount(); ++index)
            indexes.append(index);
        // Fonts, images and parts loaded once, so both ways run warm.
        toImage.RenderPageImages(indexes, 1.0f, [](int, const QImage &) { return true; });
        QVector<double> beforeMs;
        QVector<double> inTurnMs;
        QVector<double> pooledMs;
        QBENCHMARK_ONCE {
            for (int run = 0; run < BenchWorkload::Pick(1, 5); ++run) {
                QElapsedTimer timer;
                timer.start();
                for (const int index : qAsConst(indexes))
                    QVERIFY(!PaintedAsBefore(toImage, index).isNull());
                beforeMs.append(timer.nsecsElapsed() / 1e6);
                timer.restart();
                for (const int index : qAsConst(indexes))
                    QVERIFY(!toImage.GetPageImage(index, 1.0f).isNull());
                inTurnMs.append(timer.nsecsElapsed() / 1e6);
                timer.restart();
                int images = 0;
                // The callback counts only non-null images, so a page the pool failed to render
                // shows up in the comparison below.
                toImage.RenderPageImages(indexes, 1.0f, [&images](int, const QImage &image) {
                    images += image.isNull() ? 0 : 1;
                    return true;
                });
                pooledMs.append(timer.nsecsElapsed() / 1e6);
                // Every index must have produced an image in this run.
                QCOMPARE(images, indexes.size());
            }
        }
        std::sort(beforeMs.begin(), beforeMs.end());
        std::sort(inTurnMs.begin(), inTurnMs.end());
        std::sort(pooledMs.begin(), pooledMs.end());
        qInfo().noquote() << QStringLiteral("11 pages at 150 dpi: copied images median %1 ms, in turn median %2 ms, "
                                            "on the pool median %3 ms")
                                 .arg(beforeMs.at(beforeMs.size() / 2), 0, 'f', 1)
                                 .arg(inTurnMs.at(inTurnMs.size() / 2), 0, 'f', 1)
                                 .arg(pooledMs.at(pooledMs.size() / 2), 0, 'f', 1);
    }

    // Two rows: the 11-page corpus file, and a generated mixed document whose page count comes
    // from BenchWorkload::Pick.
    void PageImagesOnOneAndFourThreads_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::newRow("corpus, 11 pages")
            << ReadFileBytes(InTreeCorpusFile(QStringLiteral("ofdrw_sign_doc1File.ofd")));
        // Text in embedded and installed fonts, vector drawings and scans in turn.
        QTest::newRow("mixed, 100 pages") << MixedDocumentPackage::Build(BenchWorkload::Pick(8, 100));
    }

    // A document's page images on the pool, its threads limited to one and to four.
    void PageImagesOnOneAndFourThreads()
    {
        QFETCH(QByteArray, package);
        QVERIFY(!package.isEmpty());
        DpiScope scope(150);
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(package, 0));
        QVector<int> indexes;
        for (int index = 0; index < toImage.GetPageCount(); ++index)
            indexes.append(index);
        int images = 0;
        // images is captured by reference and is never reset, so it sums over the warm-up call and
        // every timed call.
        const auto renderAll = [&] {
            toImage.RenderPageImages(indexes, 1.0f, [&images](int, const QImage &image) {
                images += image.isNull() ? 0 : 1;
                return true;
            });
        };
        // Fonts, images and parts loaded once, so both counts run warm.
        renderAll();
        // The first Timing is for the one-thread limit and the second for four, as read below.
        std::pair<PoolThreadScope::Timing, PoolThreadScope::Timing> timings;
        QBENCHMARK_ONCE {
            timings = PoolThreadScope::OneAgainst(4, BenchWorkload::Pick(1, 7), renderAll);
        }
        // Each call adds one image per page, so the running total must be a whole multiple of the
        // page count. With 11 pages, the warm-up plus any number of full runs gives 11, 22, 33 and
        // so on, whatever number of calls OneAgainst made.
        QCOMPARE(images % indexes.size(), 0);
        const PoolThreadScope::Timing &one = timings.first;
        const PoolThreadScope::Timing &four = timings.second;
        const QString what = QStringLiteral("page images, %1 pages at 150 dpi").arg(indexes.size());
        // RatioLine compares the two median wall times, and the next line compares the CPU time
        // per run.
        qInfo().noquote() << PoolThreadScope::RatioLine(what, indexes.size(), one.medianMs, four.medianMs);
        qInfo().noquote() << PoolThreadScope::CpuLine(what, indexes.size(), one.cpuMsPerRun, four.cpuMsPerRun);
    }

    // The fixed cost of a page image: blank A4 pages painted one by one, and on the pool.
    void NearEmptyPageImages()
    {
        const int pageCount = BenchWorkload::Pick(20, 200);
        const int runs = BenchWorkload::Pick(1, 5);
        OfdToImage toImage;
        // This is a package of blank 210 by 297 pages. Since no page has content, the timings show
        // what every page image costs regardless of content.
        QVERIFY(toImage.ParseOfdData(BlankPagesPackage(QVector<QSizeF>(pageCount, QSizeF(210, 297)), 1000, 5000), 0));
        QCOMPARE(toImage.GetPageCount(), pageCount);
        QVector<int> indexes;
        for (int index = 0; index < pageCount; ++index)
            indexes.append(index);
        const float scale = 1.0f;
        // The first image is rendered untimed, so the one-time setup is kept out of both medians.
        QVERIFY(!toImage.GetPageImage(0, scale).isNull());
        double inTurnMs = 0;
        double pooledMs = 0;
        QBENCHMARK_ONCE {
            inTurnMs = PoolThreadScope::MedianMs(4, runs, [&] {
                for (const int index : qAsConst(indexes))
                    QVERIFY(!toImage.GetPageImage(index, scale).isNull());
            });
            pooledMs = PoolThreadScope::MedianMs(4, runs, [&] {
                toImage.RenderPageImages(indexes, scale, [](int, const QImage &) { return true; });
            });
        }
        // The medians are whole-document times divided by the page count. 200 pages in 50 ms print
        // as 0.250 ms a page.
        qInfo().noquote() << QStringLiteral("near-empty page image: %1 ms a page in turn, %2 ms a page on the pool")
                                 .arg(inTurnMs / pageCount, 0, 'f', 3)
                                 .arg(pooledMs / pageCount, 0, 'f', 3);
    }

    // QBENCHMARK may repeat the body. Each repeat parses the package afresh and renders page 0, so
    // the figure is the time from open to first image.
    void OpenToFirstImageOf1000Pages()
    {
        // The package is built once, outside the benchmark block, so generating 1000 pages is not
        // part of the timing.
        const QByteArray package = GeneratedDocument(1000);
        QBENCHMARK {
            OfdToImage toImage;
            QVERIFY(toImage.ParseOfdData(package, 0));
            QCOMPARE(toImage.GetPageCount(), 1000);
            QVERIFY(!toImage.GetPageImage(0, 1.0f).isNull());
        }
    }
};

// The test class is declared in this .cpp file, so the moc output included after the main is what
// supplies its Q_OBJECT code.
OFD_TEST_MAIN(BenchOffscreen)
#include "bench_offscreen.moc"

#include "TileCompare.h"

#include "render/TileRasterizer.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QThread>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

// A page of the size whose right half is red.
TileRenderCmdBuffer RightHalfRed(int width, int height)
{
    return TileCompare::Record(QSize(width, height), [width, height](QPainter &painter) {
        painter.fillRect(QRectF(width / 2.0, 0, width / 2.0, height), Qt::red);
    });
}

TileRenderCmdBuffer Filled(const QColor &color, const QSize &size = QSize(40, 40))
{
    return TileCompare::Record(size, [color, size](QPainter &painter) {
        painter.fillRect(QRectF(QPointF(0, 0), size), color);
    });
}

QImage WaitForTile(QSignalSpy &ready)
{
    if (ready.isEmpty() && !ready.wait(10000))
        return QImage();
    return ready.takeFirst().at(0).value<QImage>();
}

// A zigzag of short steps, row under row: a path of count segments within the size.
QPainterPath Serpentine(int count, const QSize &size)
{
    QPainterPath path(QPointF(10, 10));
    const int perRow = size.width() - 20;
    for (int i = 1; i <= count; ++i) {
        const int row = i / perRow;
        const int step = i % perRow;
        path.lineTo(10 + (row % 2 ? perRow - step : step), 10 + row * 3 + (i % 7 == 0 ? 1 : 0));
    }
    return path;
}

// Lines from edge to edge of the page: every segment crosses most others.
QPainterPath Crossings(int count, const QSize &size)
{
    QPainterPath path(QPointF(0, 0));
    for (int i = 0; i < count; ++i)
        path.lineTo(i % size.width(), (i * 7) % size.height());
    return path;
}

} // namespace

class TstTileRasterizer : public QObject
{
    Q_OBJECT

private slots:
    void tileThreadCount_data();
    void tileThreadCount();
    void emptyTileStartsNothing_data();
    void emptyTileStartsNothing();
    void startWhileBusyIsDropped();
    void recordingOnThePool();
    void scaleResizesTheDrawing_data();
    void scaleResizesTheDrawing();
    void pixelSizeIsTheCeiling_data();
    void pixelSizeIsTheCeiling();
    void nothingRecordedGivesOpaqueWhite();
    void tilesAboveTheCapsAreRefused_data();
    void tilesAboveTheCapsAreRefused();
    void jobsStartFromAFreshPainterState();
    void heldTilesAreKeptLetGoTilesReused();
    void pageImagesLieOnWholeHugePages_data();
    void pageImagesLieOnWholeHugePages();
    void fallbackComesWithTheTile_data();
    void fallbackComesWithTheTile();
    void rasterizingToAnImageMatchesTheTile_data();
    void rasterizingToAnImageMatchesTheTile();
    void rasterizingIntoATarget_data();
    void rasterizingIntoATarget();
    void longThinStrokeLooksAsOneStroke();
    void cancelledTileStopsInsideALongStroke();
};

void TstTileRasterizer::tileThreadCount_data()
{
    QTest::addColumn<int>("hardware");
    QTest::addColumn<int>("threads");
    QTest::newRow("16") << 16 << 4;
    QTest::newRow("10") << 10 << 4;
    QTest::newRow("9") << 9 << 4;
    QTest::newRow("8") << 8 << 4;
    QTest::newRow("6") << 6 << 3;
    QTest::newRow("2") << 2 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("unknown") << 0 << 1;
}

void TstTileRasterizer::tileThreadCount()
{
    QFETCH(int, hardware);
    QFETCH(int, threads);
    QCOMPARE(TileRasterizer::TileThreadCount(hardware), threads);
}

void TstTileRasterizer::emptyTileStartsNothing_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("scale");
    QTest::newRow("width 0") << 0 << 10 << 1.0;
    QTest::newRow("height 0") << 10 << 0 << 1.0;
    QTest::newRow("scale 0") << 10 << 10 << 0.0;
    QTest::newRow("scale NaN") << 10 << 10 << qQNaN();
}

void TstTileRasterizer::emptyTileStartsNothing()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, scale);
    TileRenderCmdBuffer buffer;
    buffer.width = width;
    buffer.height = height;
    TileRasterizer rasterizer;
    QSignalSpy ready(&rasterizer, &TileRasterizer::TileReady);
    QVERIFY(!rasterizer.Start(buffer, scale));
    QVERIFY(!rasterizer.IsBusy());
    QCoreApplication::processEvents();
    QCOMPARE(ready.count(), 0);
}

void TstTileRasterizer::startWhileBusyIsDropped()
{
    TileRasterizer rasterizer;
    QSignalSpy ready(&rasterizer, &TileRasterizer::TileReady);
    QVERIFY(rasterizer.Start(Filled(Qt::red), 1.0));
    QVERIFY(rasterizer.IsBusy());
    QVERIFY(!rasterizer.Start(Filled(Qt::blue), 1.0));

    // The first request's page arrives, once; the dropped one never does.
    const QImage first = WaitForTile(ready);
    QCOMPARE(first.pixelColor(20, 20), QColor(Qt::red));
    QVERIFY(!rasterizer.IsBusy());
    QCOMPARE(ready.count(), 0);

    // Idle again, the next request is taken.
    QVERIFY(rasterizer.Start(Filled(Qt::blue), 1.0));
    QCOMPARE(WaitForTile(ready).pixelColor(20, 20), QColor(Qt::blue));
    QCOMPARE(ready.count(), 0);
}

// The recorder runs on the pool: its page is rasterised there, an empty recording is refused
// (the caller records on its own thread then), and a cancelled job ends with a null tile.
void TstTileRasterizer::recordingOnThePool()
{
    TileRasterizer rasterizer;
    rasterizer.SetFallbackSide(10);
    QSignalSpy ready(&rasterizer, &TileRasterizer::TileReady);
    QSignalSpy refused(&rasterizer, &TileRasterizer::SignalRecordingRefused);
    QThread *recordedOn = nullptr;
    QVERIFY(rasterizer.StartRecording([&recordedOn](const std::atomic<bool> &) {
        recordedOn = QThread::currentThread();
        return Filled(Qt::red);
    }));
    QVERIFY(!rasterizer.StartRecording([](const std::atomic<bool> &) { return Filled(Qt::blue); }));
    QVERIFY(ready.wait(10000));
    QVERIFY(recordedOn && recordedOn != QThread::currentThread());
    QCOMPARE(ready.first().at(0).value<QImage>().pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(ready.first().at(1).value<QImage>().size(), QSize(10, 10));
    ready.clear();

    QVERIFY(rasterizer.StartRecording([](const std::atomic<bool> &) { return TileRenderCmdBuffer(); }));
    QVERIFY(refused.wait(10000));
    QCOMPARE(ready.count(), 0);

    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    QVERIFY(rasterizer.StartRecording([&started, &sawCancel](const std::atomic<bool> &cancelled) {
        started = true;
        QElapsedTimer waited;
        waited.start();
        while (!cancelled.load() && waited.elapsed() < 10000)
            QThread::yieldCurrentThread();
        sawCancel = cancelled.load();
        return Filled(Qt::red);
    }));
    QTRY_VERIFY(started.load());
    rasterizer.Cancel();
    QVERIFY(ready.wait(10000));
    QVERIFY(sawCancel.load());
    QVERIFY(ready.first().at(0).value<QImage>().isNull());
    QCOMPARE(refused.count(), 1);
    QVERIFY(!rasterizer.IsBusy());
}

void TstTileRasterizer::scaleResizesTheDrawing_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("half") << 0.5 << QSize(500, 300);
    QTest::newRow("one") << 1.0 << QSize(1000, 600);
    QTest::newRow("double") << 2.0 << QSize(2000, 1200);
}

void TstTileRasterizer::scaleResizesTheDrawing()
{
    QFETCH(double, scale);
    QFETCH(QSize, size);
    const QImage tile = TileCompare::Rasterize(RightHalfRed(1000, 600), scale);
    QCOMPARE(tile.size(), size);
    QCOMPARE(tile.format(), QImage::Format_ARGB32_Premultiplied);
    // The drawing fills the image at every scale: left half white, right half red.
    QCOMPARE(tile.pixelColor(size.width() / 4, size.height() / 2), QColor(Qt::white));
    QCOMPARE(tile.pixelColor(size.width() * 3 / 4, size.height() / 2), QColor(Qt::red));
    QCOMPARE(tile.pixelColor(size.width() - 1, size.height() - 1), QColor(Qt::red));
}

void TstTileRasterizer::pixelSizeIsTheCeiling_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("pixels");
    QTest::newRow("10 at 0.3") << 10 << 0.3 << 3;
    QTest::newRow("11 at 0.3") << 11 << 0.3 << 4;
    QTest::newRow("7 at 1.5") << 7 << 1.5 << 11;
}

void TstTileRasterizer::pixelSizeIsTheCeiling()
{
    QFETCH(int, width);
    QFETCH(double, scale);
    QFETCH(int, pixels);
    TileRenderCmdBuffer buffer;
    buffer.width = width;
    buffer.height = width;
    QCOMPARE(TileCompare::Rasterize(buffer, scale).size(), QSize(pixels, pixels));
}

void TstTileRasterizer::nothingRecordedGivesOpaqueWhite()
{
    TileRenderCmdBuffer buffer;
    buffer.width = 30;
    buffer.height = 20;
    const QImage tile = TileCompare::Rasterize(buffer);
    QCOMPARE(tile.size(), QSize(30, 20));
    QCOMPARE(TileCompare::CountNonWhitePixels(tile), 0);
    QCOMPARE(tile.pixelColor(29, 19).alpha(), 255);
}

void TstTileRasterizer::tilesAboveTheCapsAreRefused_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("scale");
    QTest::newRow("too many pixels") << 8000 << 8000 << 1.0;
    QTest::newRow("scaled beyond the pixels") << 4000 << 4000 << 2.0;
    QTest::newRow("too wide") << 40000 << 10 << 1.0;
}

void TstTileRasterizer::tilesAboveTheCapsAreRefused()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, scale);
    TileRenderCmdBuffer buffer;
    buffer.width = width;
    buffer.height = height;
    TileRasterizer rasterizer;
    QSignalSpy ready(&rasterizer, &TileRasterizer::TileReady);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[TileRasterizer::Start\\] tile too large")));
    QVERIFY(!rasterizer.Start(buffer, scale));
    QVERIFY(!rasterizer.IsBusy());
    QVERIFY(!TileRasterizer::FitsTileCaps(std::ceil(width * scale), std::ceil(height * scale)));
    QCoreApplication::processEvents();
    QCOMPARE(ready.count(), 0);
    // The largest square under the cap is still rasterised.
    QVERIFY(TileRasterizer::FitsTileCaps(5792, 5792));
}

void TstTileRasterizer::jobsStartFromAFreshPainterState()
{
    // The first job leaves a clip, a transform, an opacity and a blend mode behind on
    // its thread's painter; the second must not see them.
    const TileRenderCmdBuffer messy = TileCompare::Record(QSize(40, 40), [](QPainter &painter) {
        painter.setClipRect(QRectF(0, 0, 5, 5));
        painter.translate(30, 30);
        painter.setOpacity(0.2);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.setBrushOrigin(3, 3);
        painter.fillRect(QRectF(0, 0, 1, 1), Qt::black);
    });
    TileRasterizer rasterizer;
    QSignalSpy ready(&rasterizer, &TileRasterizer::TileReady);
    for (int round = 0; round < 3; ++round) {
        QVERIFY(rasterizer.Start(messy, 1.0));
        QVERIFY(!WaitForTile(ready).isNull());
        QVERIFY(rasterizer.Start(Filled(Qt::green), 1.0));
        const QImage clean = WaitForTile(ready);
        QCOMPARE(clean.pixelColor(20, 20), QColor(Qt::green));
        QCOMPARE(clean.pixelColor(39, 39), QColor(Qt::green));
    }
}

// A tile the page view still holds is never painted over; one it has let go is painted into
// again rather than a fresh image. A size of its own keeps other tests' tiles out of reach.
void TstTileRasterizer::heldTilesAreKeptLetGoTilesReused()
{
    const QSize size(37, 41);
    TileRasterizer rasterizer;
    QSignalSpy ready(&rasterizer, &TileRasterizer::TileReady);
    QVERIFY(rasterizer.Start(Filled(Qt::red, size), 1.0));
    QImage held = WaitForTile(ready);
    // The finished job's watcher holds the tile until it is deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(rasterizer.Start(Filled(Qt::green, size), 1.0));
    const QImage next = WaitForTile(ready);
    QCOMPARE(held.pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(next.pixelColor(20, 20), QColor(Qt::green));
    QVERIFY(next.constBits() != held.constBits());

    // A pool thread may still hold its copy of a tile it handed over.
    QVERIFY(TileRasterizer::Pool()->waitForDone(10000));
    const uchar *letGo = held.constBits();
    held = QImage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(rasterizer.Start(Filled(Qt::blue, size), 1.0));
    const QImage reused = WaitForTile(ready);
    QVERIFY(reused.constBits() == letGo);
    QCOMPARE(reused.pixelColor(20, 20), QColor(Qt::blue));
    QCOMPARE(reused.pixelColor(0, 40), QColor(Qt::blue));
    QCOMPARE(next.pixelColor(20, 20), QColor(Qt::green));
}

namespace {
// The mapping (its start, end and flags from /proc/self/smaps) holding the address; empty
// flags when none does.
struct Mapping
{
    quintptr start = 0;
    quintptr end = 0;
    QByteArray flags;
};

Mapping MappingHolding(quintptr address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    Mapping found;
    if (!smaps.open(QIODevice::ReadOnly))
        return found;
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash) {
            bool startRead = false;
            bool endRead = false;
            const quintptr start = line.left(dash).toULongLong(&startRead, 16);
            const quintptr end = line.mid(dash + 1, space - dash - 1).toULongLong(&endRead, 16);
            if (startRead && endRead) {
                inside = start <= address && address < end;
                if (inside)
                    found = {start, end, QByteArray()};
                continue;
            }
        }
        if (inside && line.startsWith("VmFlags:"))
            found.flags = line.mid(8).trimmed();
    }
    return found;
}
} // namespace

void TstTileRasterizer::pageImagesLieOnWholeHugePages_data()
{
    QTest::addColumn<QSize>("size");
    // An A4 page at 96 dpi ends three quarters into its second huge page, at 150 dpi a third
    // into its fifth.
    QTest::newRow("A4 at 96 dpi") << QSize(794, 1123);
    QTest::newRow("A4 at 150 dpi") << QSize(1240, 1754);
}

// The kernel backs with huge pages only whole ones inside an advised mapping: a page image's
// last huge page must lie in it whole, or the end of the image is faulted in 4 KiB at a time.
void TstTileRasterizer::pageImagesLieOnWholeHugePages()
{
    QFETCH(QSize, size);
    const quintptr hugePage = 2 * 1024 * 1024;
    QImage image = TileRasterizer::TakeImage(size);
    QCOMPARE(image.size(), size);
    const auto first = reinterpret_cast<quintptr>(image.constBits());
    const quintptr last = first + quintptr(image.sizeInBytes()) - 1;
    QCOMPARE(first % hugePage, quintptr(0));
    const Mapping mapping = MappingHolding(last);
    QVERIFY2(mapping.flags.split(' ').contains("hg"), mapping.flags.constData());
    QVERIFY(mapping.start <= first);
    QVERIFY2(mapping.end >= (last / hugePage + 1) * hugePage, qPrintable(QString::number(mapping.end - last)));
    image.fill(Qt::white);
    QCOMPARE(image.pixelColor(size.width() - 1, size.height() - 1), QColor(Qt::white));
}

void TstTileRasterizer::fallbackComesWithTheTile_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("fallbackSize");
    QTest::newRow("none asked") << 0 << QSize(0, 0);
    QTest::newRow("shrunk to the side") << 100 << QSize(100, 60);
    QTest::newRow("fits already") << 1000 << QSize(500, 300);
}

// The shrunk copy is made on the pool and arrives with its tile; it shows the same page.
void TstTileRasterizer::fallbackComesWithTheTile()
{
    QFETCH(int, side);
    QFETCH(QSize, fallbackSize);
    TileRasterizer rasterizer;
    rasterizer.SetFallbackSide(side);
    QSignalSpy ready(&rasterizer, &TileRasterizer::TileReady);
    QVERIFY(rasterizer.Start(RightHalfRed(500, 300), 1.0));
    QVERIFY(ready.wait(10000));
    const QImage tile = ready.at(0).at(0).value<QImage>();
    const QImage fallback = ready.at(0).at(1).value<QImage>();
    QCOMPARE(tile.size(), QSize(500, 300));
    QCOMPARE(fallback.size(), fallbackSize);
    if (fallback.isNull())
        return;
    QCOMPARE(fallback, TileRasterizer::FallbackImage(tile, side));
    QCOMPARE(fallback.pixelColor(fallback.width() / 4, fallback.height() / 2), QColor(Qt::white));
    QCOMPARE(fallback.pixelColor(3 * fallback.width() / 4, fallback.height() / 2), QColor(Qt::red));
}

void TstTileRasterizer::rasterizingToAnImageMatchesTheTile_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QSize(120, 80);
    // Large enough for memory of its own on huge pages.
    QTest::newRow("A4 at 150 dpi") << QSize(1240, 1754);
}

// A page image rasterised in one go on the calling thread equals the tile of the same buffer,
// also in a copy that outlives the image it came from.
void TstTileRasterizer::rasterizingToAnImageMatchesTheTile()
{
    QFETCH(QSize, size);
    const TileRenderCmdBuffer buffer = TileCompare::Record(size, [](QPainter &painter) {
        painter.setBrush(QColor(0, 128, 0, 160));
        painter.setPen(QPen(Qt::blue, 2.5));
        painter.drawEllipse(QRectF(10.5, 5.25, 90, 60));
        painter.fillRect(QRectF(60, 40, 50, 30), QColor(255, 0, 0, 90));
    });
    const QImage expected = TileCompare::Rasterize(buffer);
    QImage copy;
    {
        const QImage image = TileRasterizer::RasterizeToImage(buffer);
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(image, expected);
        copy = image;
    }
    QCOMPARE(copy, expected);
    QVERIFY(TileRasterizer::RasterizeToImage(TileRenderCmdBuffer()).isNull());
}

// A target of the buffer's size is painted in place, whatever it held; one that is shared
// or of another size is left alone and a new image painted instead.
void TstTileRasterizer::rasterizingIntoATarget_data()
{
    rasterizingToAnImageMatchesTheTile_data();
}

void TstTileRasterizer::rasterizingIntoATarget()
{
    QFETCH(QSize, size);
    const TileRenderCmdBuffer buffer = TileCompare::Record(size, [](QPainter &painter) {
        painter.fillRect(QRectF(10, 10, 20, 10), QColor(200, 0, 0));
    });
    const QImage expected = TileCompare::Rasterize(buffer);
    // Either kind of image is painted again in place: one of its own and one from the rasteriser.
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    const uchar *memory = target.constBits();
    const QImage painted = TileRasterizer::RasterizeToImage(buffer, std::move(target));
    QCOMPARE(painted.constBits(), memory);
    QCOMPARE(painted, expected);
    QImage again = TileRasterizer::RasterizeToImage(buffer);
    again.fill(Qt::black);
    const uchar *againMemory = again.constBits();
    QCOMPARE(TileRasterizer::RasterizeToImage(buffer, std::move(again)).constBits(), againMemory);

    QImage shared(size, QImage::Format_ARGB32_Premultiplied);
    shared.fill(Qt::black);
    const QImage holder = shared;
    QCOMPARE(TileRasterizer::RasterizeToImage(buffer, shared), expected);
    QCOMPARE(holder.pixelColor(15, 15), QColor(Qt::black));
    QImage small(size.width() / 2, size.height(), QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::black);
    QCOMPARE(TileRasterizer::RasterizeToImage(buffer, small), expected);
    QCOMPARE(small.pixelColor(15, 15), QColor(Qt::black));
}

// A stroke of very many segments a few pixels wide is drawn as the painter draws it whole.
void TstTileRasterizer::longThinStrokeLooksAsOneStroke()
{
    const QSize size(300, 240);
    const QPainterPath path = Serpentine(15000, size);
    const auto paint = [&path](QPainter &painter) {
        painter.setPen(QPen(QColor(20, 40, 160), 2.0));
        painter.drawPath(path);
    };
    const QImage expected = TileCompare::PaintDirect(size, paint);
    const QImage tile = TileCompare::PaintThroughTile(size, paint);
    QCOMPARE(tile.size(), size);
    int inked = 0;
    int differing = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            inked += qGray(expected.pixel(x, y)) < 128 ? 1 : 0;
            differing += TileCompare::ChannelDifference(expected.pixel(x, y), tile.pixel(x, y)) > 48 ? 1 : 0;
        }
    }
    QVERIFY(inked > 10000);
    QVERIFY2(differing * 200 < inked, qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(inked)));
}

// A cancelled tile of a path too long to stroke in a while ends at once, without a tile.
void TstTileRasterizer::cancelledTileStopsInsideALongStroke()
{
    const QSize size(700, 1000);
    const QPainterPath path = Crossings(1000000, size);
    const TileRenderCmdBuffer buffer = TileCompare::Record(size, [&path](QPainter &painter) {
        painter.setPen(QPen(Qt::black, 2.0));
        painter.drawPath(path);
    });
    TileRasterizer rasterizer;
    QSignalSpy ready(&rasterizer, &TileRasterizer::TileReady);
    QVERIFY(rasterizer.Start(buffer, 1.0));
    rasterizer.Cancel();
    QVERIFY(ready.wait(10000));
    QVERIFY(ready.at(0).at(0).value<QImage>().isNull());
}

OFD_TEST_MAIN(TstTileRasterizer)

#include "tst_tilerasterizer.moc"

#include "support/DenseTextPackage.h"
#include "support/MainWindowRig.h"
#include "support/OfdPackageBuilder.h"
#include "support/PagePixelCompare.h"
#include "support/TestMain.h"

#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "render/TileRasterizer.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <ctime>
#include <functional>

namespace {
// The GUI thread's own processor time in milliseconds: a loaded machine stretches the wall
// time between two turns of the loop, not the work done in it.
qint64 GuiThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The most work the GUI thread's event loop did without turning, while it runs.
class EventLoopGap
{
public:
    EventLoopGap()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
        last = GuiThreadCpuMs();
        timer.start();
    }
    qint64 Longest()
    {
        Tick();
        return longest;
    }

private:
    void Tick()
    {
        const qint64 now = GuiThreadCpuMs();
        longest = qMax(longest, now - last);
        last = now;
    }

    QTimer timer;
    qint64 last = 0;
    qint64 longest = 0;
};

// Far above what the window needs between two turns of its loop (tens of milliseconds), far
// below what painting or recording a dense page took there (over a second); sanitized code
// runs several times slower.
#if defined(__SANITIZE_ADDRESS__)
const qint64 MaxGapMs = 2500;
// A dense page's tile on a loaded machine under the sanitizers took up to 52 s.
const int TileTimeoutMs = 4 * MainWindowRig::OpenTimeoutMs;
#else
const qint64 MaxGapMs = 700;
const int TileTimeoutMs = MainWindowRig::OpenTimeoutMs;
#endif

// The whole process's processor time in milliseconds: the pool's threads draw the tiles.
qint64 ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Turns the loop until ready(), or until the process has worked TileTimeoutMs for it: a loaded
// machine stretches the wall time a dense page's tile takes, not the work. A hang, which works
// nothing, still ends at four times that in wall time.
bool TileArrives(const std::function<bool()> &ready)
{
    const qint64 start = ProcessCpuMs();
    return QTest::qWaitFor([&] { return ready() || ProcessCpuMs() - start > TileTimeoutMs; }, 4 * TileTimeoutMs)
        && ready();
}

// One stroked path of count segments from edge to edge of the page, each crossing most others.
QByteArray CrossingPathPackage(int count)
{
    QString data = QStringLiteral("M 0 0");
    data.reserve(count * 12);
    for (int i = 0; i < count; ++i)
        data += QStringLiteral(" L %1 %2").arg(i % 210).arg(i * 7 % 297);
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"),
                   OfdPackageBuilder::Part(QStringLiteral("Page"),
                                           QStringLiteral("<ofd:Content><ofd:Layer ID=\"3\" Type=\"Body\">"
                                                          "<ofd:PathObject ID=\"4\" Boundary=\"0 0 210 297\" "
                                                          "Stroke=\"true\"><ofd:AbbreviatedData>%1"
                                                          "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>"
                                                          "</ofd:Content>")
                                               .arg(data)));
    builder.SetDocumentXml(100, OfdPackageBuilder::PageEntry(1, 0));
    return builder.Build();
}

int DarkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(line[x]) < 128 ? 1 : 0;
    }
    return dark;
}
} // namespace

// A page of so much text that painting it takes seconds, shown in the window.
class TestDensePageWindow : public QObject, public MainWindowRig
{
    Q_OBJECT

private:
    bool TileSharpAt(double zoom) const
    {
        return view->GetViewStatus()->GetZoom() != zoom && Scene() && Scene()->IsTileSharp();
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    // The window keeps turning its event loop while the page is shown and while its width
    // changes; the tile that arrives shows what the page's items draw.
    void StaysResponsiveAndDrawsTheText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::newRow("a text object of many text codes") << int(DenseText::ManyTextCodes) << 200000;
        QTest::newRow("many text objects on one line") << int(DenseText::ManyTextObjects) << 60000;
    }
    void StaysResponsiveAndDrawsTheText()
    {
        QFETCH(int, kind);
        QFETCH(int, count);
        const QString path = folder.filePath(QStringLiteral("dense.ofd"));
        QVERIFY(WriteFileBytes(path, DenseTextPackage(DenseText(kind), count)));
        QVERIFY(Open(path));
        QVERIFY(TileArrives([&] { return Scene()->IsTileSharp(); }));
        QVERIFY(Scene()->IsDense());

        {
            // A narrower window lays the page out at another width.
            EventLoopGap gap;
            const double zoom = view->GetViewStatus()->GetZoom();
            window->resize(window->width() - 300, window->height());
            QVERIFY(TileArrives([&] { return TileSharpAt(zoom); }));
            QVERIFY2(gap.Longest() < MaxGapMs, qPrintable(QString::number(gap.Longest())));
        }
        {
            EventLoopGap gap;
            const double zoom = view->GetViewStatus()->GetZoom();
            QTest::mouseClick(view->GetForm()->btnRightZoomIn, Qt::LeftButton);
            QVERIFY(TileArrives([&] { return TileSharpAt(zoom); }));
            QVERIFY2(gap.Longest() < MaxGapMs, qPrintable(QString::number(gap.Longest())));
        }

        // The tile made on the pool against the page's items painted here, as tiles were.
        const QImage tile = Scene()->GetTurnTile();
        QVERIFY(!tile.isNull());
        const OfdPageRenderer renderer(*Scene());
        const QImage painted = TileRasterizer::RasterizeToImage(
            renderer.Record(tile.size(), renderer.PageRect(), OfdPageRenderer::Purpose::TileRecording));
        QCOMPARE(painted.size(), tile.size());
        const PagePixelCompare::PageDifference difference = PagePixelCompare::Compare(
            0, painted.convertToFormat(QImage::Format_RGB32), tile.convertToFormat(QImage::Format_RGB32));
        QVERIFY2(difference.Passes(), qPrintable(PagePixelCompare::Describe(QStringLiteral("dense"), difference)));
        QVERIFY(DarkPixels(tile) > 1000);
    }

    // The page of many text objects opens and its text is measured with the loop turning;
    // text read before then is there.
    void OpensManyTextObjects()
    {
        const int count = 60000;
        const QString path = folder.filePath(QStringLiteral("dense.ofd"));
        QVERIFY(WriteFileBytes(path, DenseTextPackage(DenseText::ManyTextObjects, count)));
        QVERIFY(Open(path));
        // Measured after the page shows, a slice at a time, with the loop turning between:
        // a slower machine only makes more turns.
        QVERIFY(!Scene()->IsAllTextPainted());
        int turns = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
        ticker.start(0);
        FormOfdPage *page = Pages()->GetPageAt(0);
        const double mm = Scene()->GetPageWidth() / 210;
        QVERIFY(page->SelectTextInRect(QRectF(0, 24 * mm, 0.05 * mm, 2 * mm)));
        // The first letters of the words starting there, measured or not yet.
        QVERIFY2(page->GetSelectedTextList().count(QLatin1Char('w')) >= 5,
                 qPrintable(page->GetSelectedTextList().left(200)));
        QTRY_VERIFY_WITH_TIMEOUT(Scene()->IsAllTextPainted(), OpenTimeoutMs);
        QVERIFY2(turns >= 10, qPrintable(QString::number(turns)));
    }

    // A search after one of a hit in every text object drops those hits with the loop turning.
    void SearchesAgainAfterManyHits()
    {
        const int count = 60000;
        const QString path = folder.filePath(QStringLiteral("dense.ofd"));
        QVERIFY(WriteFileBytes(path, DenseTextPackage(DenseText::ManyTextObjects, count)));
        QVERIFY(Open(path));
        QVERIFY(TileArrives([&] { return Scene()->IsTileSharp(); }));
        QLineEdit *box = view->GetForm()->searchText;
        box->setText(QStringLiteral("w"));
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(Scene()->GetSearch().GetSearchHitCount(), count, OpenTimeoutMs);

        EventLoopGap gap;
        box->setText(QStringLiteral("zzq"));
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(Scene()->GetSearch().GetSearchText() == QStringLiteral("zzq"), OpenTimeoutMs);
        QCOMPARE(Scene()->GetSearch().GetSearchHitCount(), 0);
        QVERIFY2(gap.Longest() < MaxGapMs, qPrintable(QString::number(gap.Longest())));
    }

    // A path of very many long segments gets its sharp tile at another width in about the
    // time of the first, not in minutes.
    void RedrawsAPathOfManySegmentsAtAnotherWidth()
    {
        const QString path = folder.filePath(QStringLiteral("path.ofd"));
        QVERIFY(WriteFileBytes(path, CrossingPathPackage(500000)));
        QVERIFY(Open(path));
        QVERIFY(TileArrives([&] { return Scene()->IsTileSharp(); }));
        const double zoom = view->GetViewStatus()->GetZoom();
        window->resize(window->width() - 300, window->height());
        QVERIFY(TileArrives([&] { return TileSharpAt(zoom); }));
        QVERIFY(DarkPixels(Scene()->GetTurnTile()) > 10000);
    }
};

OFD_TEST_MAIN(TestDensePageWindow)
#include "tst_densepagewindow.moc"

/*
 * Benchmarks opening and rendering a long document of blank pages, built once per test object as
 * `package` and reused by every slot. The slots time parsing up to the first page image, reading
 * the package's entry list, and the hosted window's path from OpenFile to the first paint of its
 * document view. They also log heap growth taken from mallinfo2, so each figure counts only what
 * that step kept. FirstPagePaintWatch watches paint events across the whole application and
 * records the clock once, when the first page's scene is built.
 */
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "docwindow/HostedDocumentWindow.h"
#include "model/OfdFileManage.h"
#include "print/OfdToImage.h"
#include "support/BenchWorkload.h"
#include "support/BlankPagesPackage.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"

#include <QDir>
#include <QElapsedTimer>

#include <malloc.h>

namespace {

// A smoke round takes a tenth.
const int LongDocumentPages = BenchWorkload::Pick(1000, 10000);
constexpr int OpenTimeoutMs = 60000;

QByteArray BlankPages(int pageCount)
{
    // Every page has the same 210 by 297 size; only the page count varies between the documents.
    return BlankPagesPackage(QVector<QSizeF>(pageCount, QSizeF(210, 297)), 100000, 200000);
}

QByteArray LongDocument()
{
    return BlankPages(LongDocumentPages);
}

// The time from Start to the first paint of the document view once its first page's scene is built.
class FirstPagePaintWatch : public QObject
{
public:
    // The filter is installed on the application, so it also sees paints of widgets that OpenFile
    // creates later.
    explicit FirstPagePaintWatch(FormOfdView *window) : window(window) { qApp->installEventFilter(this); }

    void Start() { clock.start(); }
    // Milliseconds to the paint; -1 when it did not come in time.
    qint64 Wait(int timeoutMs)
    {
        // qWaitFor keeps the event loop running, so paints and eventFilter run during the wait.
        return QTest::qWaitFor([this] { return paintedMs >= 0; }, timeoutMs) ? paintedMs : -1;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first qualifying paint is kept, since paintedMs is no longer negative
        // afterwards. Paints made before the first page's scene is built don't end the
        // measurement. The order of the && tests matters: InView runs only after FirstPageBuilt
        // has seen a page manager.
        if (paintedMs < 0 && event->type() == QEvent::Paint && FirstPageBuilt() && InView(watched))
            paintedMs = clock.elapsed();
        // Returning false passes every event on unchanged.
        return false;
    }

private:
    bool FirstPageBuilt() const
    {
        // There may be no page manager yet before a document is opened.
        const FormPageManage *pages = window->GetPageManage();
        const FormOfdPage *first = pages ? pages->GetPageAt(0) : nullptr;
        return first && first->GetPageScene() && first->GetPageScene()->IsSceneBuilt();
    }
    bool InView(QObject *watched) const
    {
        const auto *view = window->GetPageManage()->findChild<OfdDocumentView *>();
        const auto *widget = qobject_cast<QWidget *>(watched);
        return view && widget && (widget == view || view->isAncestorOf(widget));
    }

    FormOfdView *window;
    QElapsedTimer clock;
    qint64 paintedMs = -1;
};

qint64 HeapBytesInUse()
{
    // This counts bytes the allocator has handed out and not freed. With glibc, large blocks
    // served by mmap are counted apart and are not included.
    return qint64(mallinfo2().uordblks);
}

} // namespace

class BenchLongDocument : public QObject
{
    Q_OBJECT

    const QByteArray package = LongDocument();

private slots:
    void OpenToFirstPageImage()
    {
        QVERIFY(!package.isEmpty());
        QBENCHMARK {
            OfdToImage toImage;
            QVERIFY(toImage.ParseOfdData(package, 0));
            QCOMPARE(toImage.GetPageCount(), LongDocumentPages);
            QVERIFY(!toImage.GetPageImage(0, 1.0f).isNull());
        }
    }

    // The package alone: its entry list.
    void OpenPackage()
    {
        QBENCHMARK {
            OfdFileReader reader;
            QVERIFY(reader.Open(package));
            QCOMPARE(reader.EntryCount(), LongDocumentPages + 3);
        }
    }

    // Heap held by an opened document, per page of it.
    void BytesPerPageWhenOpen()
    {
        malloc_trim(0);
        const qint64 before = HeapBytesInUse();
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(package, 0));
        const qint64 after = HeapBytesInUse();
        // For example, 50,000,000 bytes of growth over 10000 pages prints 5000 bytes a page.
        qInfo("%d pages open: %.0f heap bytes a page", LongDocumentPages, double(after - before) / LongDocumentPages);
    }

    // The window as the program builds it opening a long document to its first painted
    // page, and the heap the open document holds, against a short one.
    void WindowOpensToFirstPaintedPage_data()
    {
        QTest::addColumn<int>("pageCount");
        QTest::newRow("10 pages") << 10;
        // The long row reuses `package`; the 10-page row is the short document it is compared
        // against.
        QTest::addRow("%d pages", LongDocumentPages) << LongDocumentPages;
    }
    void WindowOpensToFirstPaintedPage()
    {
        QFETCH(int, pageCount);
        const QString path = QDir::tempPath() + QStringLiteral("/long_%1.ofd").arg(pageCount);
        QVERIFY(WriteFileBytes(path, pageCount == LongDocumentPages ? package : BlankPages(pageCount)));
        HostedDocumentWindow hosted;
        QVERIFY(hosted.exposed);
        FormOfdView *window = hosted.window;
        // Trimming first returns free heap to the system, so the resident baseline starts low.
        malloc_trim(0);
        const qint64 heapBefore = HeapBytesInUse();
        const double residentBefore = PeakResident::StatusMib("VmRSS");

        FirstPagePaintWatch watch(window);
        // The clock starts before OpenFile, so the figure includes the opening itself.
        watch.Start();
        QVERIFY(window->OpenFile(path));
        const qint64 paintedMs = watch.Wait(OpenTimeoutMs);
        QVERIFY(paintedMs >= 0);
        QCOMPARE(window->GetPageManage()->GetPageCount(), pageCount);
        // This reading is untrimmed and taken at first paint. WaitOpenReady then lets the rest of
        // the opening finish before the settled reading.
        const qint64 heapPainted = HeapBytesInUse();
        QVERIFY(hosted.WaitOpenReady(OpenTimeoutMs));
        malloc_trim(0);
        const qint64 heapSettled = HeapBytesInUse();
        qInfo("window, %d pages: first page painted after %lld ms; heap %+.2f MiB then, %+.2f MiB once open "
              "(resident %+.1f MiB)",
              pageCount, paintedMs, (heapPainted - heapBefore) / 1048576.0, (heapSettled - heapBefore) / 1048576.0,
              PeakResident::StatusMib("VmRSS") - residentBefore);
    }

    // Heap growth while every page is rendered in turn, and what the package reader keeps of them.
    void HeapWhileRenderingPagesInTurn()
    {
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(package, 0));
        const QSharedPointer<OfdFileReader> reader = toImage.GetFileManage()->GetFileReader();
        // The first page is rendered before the baseline, so the growth measured afterwards leaves
        // out what the first image sets up. The 0.25 scale keeps the images small.
        QVERIFY(!toImage.GetPageImage(0, 0.25f).isNull());
        malloc_trim(0);
        const qint64 start = HeapBytesInUse();
        for (int index = 1; index < LongDocumentPages; ++index) {
            QVERIFY(!toImage.GetPageImage(index, 0.25f).isNull());
            // With 1000 pages the index never reaches 1000, so only pages 100 and 999 are logged.
            // The growth is divided by index, the number of pages rendered since the baseline.
            if (index == 100 || index == 1000 || index + 1 == LongDocumentPages) {
                const qint64 growth = HeapBytesInUse() - start;
                qInfo("heap growth after %d pages %.1f KiB (%.0f bytes a page); reader cache %.1f KiB", index,
                      growth / 1024.0, double(growth) / index, reader->CachedBytes() / 1024.0);
            }
        }
    }
};

OFD_TEST_MAIN(BenchLongDocument)
#include "bench_longdocument.moc"

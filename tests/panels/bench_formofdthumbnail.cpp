#include "support/BenchWorkload.h"
#include "support/BlankPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/EventWait.h"
#include "support/MixedDocumentPackage.h"
#include "support/PoolThreadScope.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "panels/FormOfdThumbnail.h"
#include "panels/OfdThumbnailPage.h"
#include "core/OfdCommon.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// A smoke round takes a tenth of the pages, jumps a fifth as often and times each pool size once.
const int PageCount = BenchWorkload::Pick(200, 2000);
const int Jumps = BenchWorkload::Pick(4, 20);
const int Runs = BenchWorkload::Pick(1, 7);
const int ReadyTimeoutMs = 60000;

// The resident set of this process in kibibytes; -1 when unknown.
qint64 ResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool VisibleReady(const FormOfdThumbnail &panel)
{
    const QPair<int, int> range = panel.GetVisibleSlotRange();
    if (range.first < 0)
        return false;
    for (int i = range.first; i <= range.second; ++i) {
        const OfdThumbnailPage *thumbnail = panel.GetSlot(i).thumbnail;
        if (!thumbnail || thumbnail->GetState() != OfdThumbnailPage::State_Ready)
            return false;
    }
    return true;
}
} // namespace

class BenchFormOfdThumbnail : public QObject
{
    Q_OBJECT

private slots:
    void ThumbnailsOnOneAndFourThreads_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<int>("pageCount");
        QTest::newRow("corpus, 11 pages") << ReadFileBytes(InTreeCorpusFile(QStringLiteral("ofdrw_sign_doc1File.ofd")))
                                          << 11;
        // Text in embedded and installed fonts, vector drawings and scans in turn.
        const int mixedPages = BenchWorkload::Pick(8, 100);
        QTest::newRow("mixed, 100 pages") << MixedDocumentPackage::Build(mixedPages) << mixedPages;
    }

    // A document's thumbnails, made with the pools limited to one thread and to four; pages the
    // view has not built are drawn from scenes of their own.
    void ThumbnailsOnOneAndFourThreads()
    {
        QFETCH(QByteArray, package);
        QFETCH(int, pageCount);
        ShownPageView pages(ShownPageView::Open(package));
        const QVector<FormOfdPage *> list = pages.view.GetPageList();
        QCOMPARE(list.size(), pageCount);
        bool allReady = true;
        const auto makeAll = [&] {
            std::vector<std::unique_ptr<OfdThumbnailPage>> thumbnails;
            for (int index = 0; index < list.size(); ++index) {
                thumbnails.emplace_back(new OfdThumbnailPage);
                thumbnails.back()->SetFormOfdPage(list.at(index));
                thumbnails.back()->SetPageIndex(index);
                thumbnails.back()->SetThumbWidth(180);
                thumbnails.back()->GenerateThumbnail();
            }
            // Looked at after each event: a poll every ten milliseconds would add up to two polls to every run.
            allReady = EventWait::Until([&thumbnails] {
                return std::all_of(thumbnails.begin(), thumbnails.end(), [](const auto &thumbnail) {
                    return thumbnail->GetState() == OfdThumbnailPage::State_Ready;
                });
            }, ReadyTimeoutMs) && allReady;
        };
        makeAll();
        std::pair<PoolThreadScope::Timing, PoolThreadScope::Timing> timings;
        QBENCHMARK_ONCE {
            timings = PoolThreadScope::OneAgainst(4, Runs, makeAll);
        }
        QVERIFY(allReady);
        const PoolThreadScope::Timing &one = timings.first;
        const PoolThreadScope::Timing &four = timings.second;
        const QString what = QStringLiteral("thumbnails, %1 pages at 180 px").arg(list.size());
        qInfo().noquote() << PoolThreadScope::RatioLine(what, list.size(), one.medianMs, four.medianMs);
        qInfo().noquote() << PoolThreadScope::CpuLine(what, list.size(), one.cpuMsPerRun, four.cpuMsPerRun);
        qInfo().noquote() << PoolThreadScope::GuiLine(what, list.size(), one.guiCpuMsPerRun, four.guiCpuMsPerRun);
    }

    void FirstThumbnailsOfALargeDocument()
    {
        ShownPageView pages(ShownPageView::Open(BlankPagesPackage(QVector<QSizeF>(PageCount, QSizeF(210, 297)), 100,
                                                                  10 * PageCount)));
        QCOMPARE(pages.view.GetPageList().size(), PageCount);
        const qint64 before = ResidentKib();
        QBENCHMARK_ONCE {
            FormOfdThumbnail panel;
            panel.resize(240, 800);
            panel.show();
            QVERIFY(QTest::qWaitForWindowExposed(&panel));
            QElapsedTimer clock;
            clock.start();
            panel.ThumbCreateView(pages.view.GetPageList());
            const qint64 built = clock.elapsed();
            QVERIFY(QTest::qWaitFor([&panel] { return VisibleReady(panel); }, ReadyTimeoutMs));
            const qint64 first = clock.elapsed();
            const qint64 atFirst = ResidentKib() - before;

            // End to end in twenty jumps, each waiting for the debounced pass to make its pictures.
            QScrollBar *bar = panel.GetScrollArea()->verticalScrollBar();
            clock.restart();
            const int steps = Jumps;
            qint64 halfway = 0;
            for (int step = 1; step <= steps; ++step) {
                bar->setValue(bar->maximum() * step / steps);
                QVERIFY(QTest::qWaitFor([&panel] { return VisibleReady(panel); }, ReadyTimeoutMs));
                if (step == steps / 2)
                    halfway = ResidentKib() - before;
            }
            // Memory stays flat while scrolling when the end costs no more than the middle.
            qInfo("pages %d: slots built in %lld ms, first thumbnails after %lld ms, %d jumps end to end "
                  "in %lld ms; resident memory +%lld KiB at the first thumbnails, +%lld KiB halfway, "
                  "+%lld KiB at the end",
                  PageCount, built, first, steps, clock.elapsed(), atFirst, halfway, ResidentKib() - before);
        }
    }
};

OFD_TEST_MAIN(BenchFormOfdThumbnail)
#include "bench_formofdthumbnail.moc"

#include "docwindow/HostedDocumentWindow.h"
#include "docwindow/ViewportProbe.h"
#include "support/BenchWorkload.h"
#include "support/MixedDocumentPackage.h"
#include "support/CorpusFiles.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include <malloc.h>
#include <sys/resource.h>

// Page turns in the page view of a long generated document, and the resident memory they
// leave. Each turn is timed to the first paint showing the turned page and to the first one
// showing its content. The turns come in two rhythms: back to back (the next key as soon as
// the content has painted, so the turns take all the time the GUI thread and the tile pool
// need per page) and paced (a key every PELMORA_BENCH_TURN_MS milliseconds, 250 unless set,
// a reader flipping through).
//   quick (default, a run by hand): 150 pages, 60 + 60 turns, memory after 20 and 120;
//   full (PELMORA_BENCH_FULL=1): 1,000 pages, 500 + 500 turns, memory after 100 and 1,000;
//   smoke (PELMORA_BENCH_SMOKE=1, as CTest runs it): 8 pages, 4 + 4 turns, memory after 2 and 8.
// At the last page the turns go back up, so every turn shows a page of its own kind.
// KeyRepeat holds Page Down in a document just opened, as X auto-repeat sends the key (every
// PELMORA_BENCH_REPEAT_MS, 30 unless set, whatever the view is doing), over corpus files with
// vector pages and with pictures (the copies in the tree, and those of PELMORA_CORPUS_DIR when
// it is set) and the generated document, three times each (in a smoke round once, four keys).
// Each turn is timed from the moment its key was due to the first paint that shows the page's
// content, compared with the page as it shows once settled; a turn the next key replaced before
// that showed nothing. After the last key the time to the paint that shows the page sharp (its
// tile at the zoom) is taken.
namespace {

struct Plan
{
    int pages = 0;
    int turnsPerRhythm = 0;
    int earlyTurns = 0;
};

Plan BenchPlan()
{
    switch (BenchWorkload::Current()) {
    case BenchWorkload::Size::Smoke:
        return {8, 4, 2};
    case BenchWorkload::Size::Full:
        return {1000, 500, 100};
    case BenchWorkload::Size::Normal:
        break;
    }
    return {150, 60, 20};
}

int PaceMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("PELMORA_BENCH_TURN_MS", &ok);
    return ok && ms > 0 ? ms : 250;
}

const int OpenTimeoutMs = 60000;
const int TurnTimeoutMs = 15000;
// Far more than any page of the document leaves, far less than a blank page's border.
const int LeastInkPixels = 2000;

// Starts VmHWM afresh from the current resident size, so the peak leaves out the fixture's
// making; false where the kernel does not allow it.
bool ResetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1 && clearRefs.flush();
}

// The calling thread's user and system time so far.
double ThreadCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double Percentile(QVector<double> values, double share)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int rank = qBound(1, int(std::ceil(share * values.size())), values.size());
    return values.at(rank - 1);
}

// Pixels clearly darker than paper and the view's background.
int InkPixels(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ink += qMin(qMin(qRed(pixel), qGreen(pixel)), qBlue(pixel)) < 160;
        }
    return ink;
}

// Times a page turn from the key to the moment the event loop runs again after a paint of
// the document view (or of the page-turn image over it) once the page view has made the
// target page current and built its scene: the first such paint shows the turned page, and
// the first one after which the viewport holds the page's content shows its content (a page
// still waiting for its tile is blank paper until then).
class TurnPaintWatch : public QObject
{
public:
    struct Times
    {
        double pageMs = -1;
        double contentMs = -1;
    };

    TurnPaintWatch(FormPageManage *pages, OfdDocumentView *view) : pages(pages), view(view)
    {
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        qApp->installEventFilter(this);
    }

    void Arm(int page)
    {
        target = page;
        times = Times();
        armed = true;
        clock.start();
    }

    // Negative times when the page or its content did not show in time.
    Times Wait(int timeoutMs)
    {
        if (times.contentMs < 0) {
            timeout.start(timeoutMs);
            loop.exec();
            timeout.stop();
        }
        armed = false;
        return times;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (armed && event->type() == QEvent::Paint && IsInView(watched) && TargetBuilt()) {
            armed = false;
            QTimer::singleShot(0, this, [this] {
                const double ms = clock.nsecsElapsed() / 1e6;
                if (times.pageMs < 0)
                    times.pageMs = ms;
                if (InkPixels(view->viewport()->grab().toImage()) < LeastInkPixels) {
                    armed = true;
                    return;
                }
                times.contentMs = ms;
                loop.quit();
            });
        }
        return false;
    }

private:
    bool IsInView(QObject *watched) const
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        return widget && (widget == view || view->isAncestorOf(widget));
    }

    bool TargetBuilt() const
    {
        if (pages->GetCurrentPageIndex() != target)
            return false;
        const FormOfdPage *page = pages->GetPageAt(target);
        return page && page->GetPageScene() && page->GetPageScene()->IsSceneBuilt();
    }

    FormPageManage *pages;
    OfdDocumentView *view;
    QEventLoop loop;
    QTimer timeout;
    QElapsedTimer clock;
    int target = -1;
    bool armed = false;
    Times times;
};

QString Figures(const QVector<double> &ms)
{
    return QStringLiteral("median %1 ms, p95 %2 ms, slowest %3 ms")
        .arg(Percentile(ms, 0.5), 0, 'f', 1)
        .arg(Percentile(ms, 0.95), 0, 'f', 1)
        .arg(Percentile(ms, 1.0), 0, 'f', 1);
}

// The turns after which the resident memory is read.
QVector<int> MemoryCheckpoints()
{
    switch (BenchWorkload::Current()) {
    case BenchWorkload::Size::Smoke:
        return {4, 8};
    case BenchWorkload::Size::Full:
        return {20, 60, 120, 240, 500, 1000};
    case BenchWorkload::Size::Normal:
        break;
    }
    return {20, 60, 120, 240};
}

int RepeatMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("PELMORA_BENCH_REPEAT_MS", &ok);
    return ok && ms > 0 ? ms : 30;
}

const int RepeatTurnsPerBurst = BenchWorkload::Pick(4, 12);
// Each document is opened this many times, so that every burst meets pages not shown before.
const int RepeatRounds = BenchWorkload::Pick(1, 3);
const int SettleTimeoutMs = 15000;

// Keeps, after every paint of the viewport (or of the page-turn image over it) once the event
// loop runs again, what the viewport shows while the page of the newest key is current; the
// pictures are judged after the burst, against the pages as they show once settled, so that
// nothing warms the pages before the keys reach them.
class RepeatPaintWatch : public QObject
{
public:
    struct Sample
    {
        int turn = 0;
        double ms = 0;
        bool sharp = false;
        QImage shown;
    };

    RepeatPaintWatch(FormPageManage *pages, OfdDocumentView *view) : pages(pages), view(view)
    {
        qApp->installEventFilter(this);
    }

    // Set by the burst: the newest key's turn, its page and when it was due.
    int turn = -1;
    int target = -1;
    double dueMs = 0;
    QElapsedTimer clock;
    QVector<Sample> samples;
    // The page of the newest key has shown sharp.
    bool sharpSeen = false;
    // Quit once the page of the newest key shows sharp.
    QEventLoop *sharpLoop = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (target >= 0 && !checkPosted && event->type() == QEvent::Paint && IsInViewport(watched)) {
            checkPosted = true;
            QTimer::singleShot(0, this, [this] {
                checkPosted = false;
                Keep();
            });
        }
        return false;
    }

private:
    bool IsInViewport(QObject *watched) const
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        return widget && (widget == view->viewport() || view->viewport()->isAncestorOf(widget));
    }

    void Keep()
    {
        if (target < 0 || pages->GetCurrentPageIndex() != target)
            return;
        const bool sharp = ViewportProbe::IsPageSharp(pages, target);
        samples.append({turn, clock.nsecsElapsed() / 1e6 - dueMs, sharp, ViewportProbe::ShownHalf(view->viewport())});
        sharpSeen = sharpSeen || sharp;
        if (sharpSeen && sharpLoop)
            sharpLoop->quit();
    }

    FormPageManage *pages;
    OfdDocumentView *view;
    bool checkPosted = false;
};

// Times of the turns of key-repeat bursts; a turn that showed nothing counts as endless.
struct RepeatTimes
{
    QVector<double> content;
    int missed = 0;
    QVector<double> sharp;
    // The GUI thread's processor time from the first key to the last one's turn: what no
    // pool thread can take over, whatever the load.
    double guiCpuMs = 0;

    void AddTurn(double ms)
    {
        content.append(ms >= 0 ? ms : qInf());
        missed += ms < 0;
    }

    QString Text() const
    {
        const auto figure = [](const QVector<double> &ms, double share) {
            const double value = Percentile(ms, share);
            return qIsInf(value) ? QStringLiteral("none") : QString::number(value, 'f', 1) + QStringLiteral(" ms");
        };
        return QStringLiteral("%1 turns: content shown median %2, p95 %3 (%4 showed nothing before the next key); "
                              "last key to sharp median %5, slowest %6; GUI thread %7 ms of processor time a turn")
            .arg(content.size())
            .arg(figure(content, 0.5), figure(content, 0.95))
            .arg(missed)
            .arg(figure(sharp, 0.5), figure(sharp, 1.0))
            .arg(content.isEmpty() ? 0.0 : guiCpuMs / content.size(), 0, 'f', 2);
    }
};

// The turn times of one rhythm, over all pages and by page kind.
struct TurnTimes
{
    QVector<double> page;
    QVector<double> content;
    QVector<QVector<double>> contentByKind = QVector<QVector<double>>(MixedDocumentPackage::PageKind_Count);

    void Add(int pageIndex, const TurnPaintWatch::Times &times)
    {
        page.append(times.pageMs);
        content.append(times.contentMs);
        contentByKind[MixedDocumentPackage::KindOfPage(pageIndex)].append(times.contentMs);
    }

    void Report(const QString &rhythm) const
    {
        qInfo().noquote() << QStringLiteral("%1 turns %2: page shown %3").arg(page.size()).arg(rhythm, Figures(page));
        qInfo().noquote() << QStringLiteral("  content shown %1").arg(Figures(content));
        const char *kinds[] = {"embedded-font text", "installed-font text", "vector", "scanned image"};
        for (int kind = 0; kind < MixedDocumentPackage::PageKind_Count; ++kind)
            qInfo().noquote() << QStringLiteral("  content of %1 pages: %2")
                                     .arg(kinds[kind], Figures(contentByKind.at(kind)));
    }
};

} // namespace

class BenchFormOfdView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QElapsedTimer timer;
        timer.start();
        const QByteArray package = MixedDocumentPackage::Build(plan.pages);
        QVERIFY2(!package.isEmpty(), "the embedded fixture font could not be made");
        documentPath = QDir::tempPath() + QStringLiteral("/mixed_%1.ofd").arg(plan.pages);
        QVERIFY(WriteFileBytes(documentPath, package));
        qInfo("fixture: %d pages, %.1f MiB, made in %lld ms", plan.pages, package.size() / 1048576.0,
              timer.elapsed());
    }

    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    // Open to the first painted page, then turn pages as fast as each page paints.
    void OpenThenTurnPages()
    {
        HostedDocumentWindow hosted;
        QVERIFY(hosted.exposed);
        hosted.host.resize(1280, 900);
        QCoreApplication::processEvents();
        FormOfdView *window = hosted.window;
        // What the fixture's making left in the heap goes back first.
        malloc_trim(0);
        const bool peakFromOpening = ResetPeakResident();
        const double residentBeforeMib = PeakResident::StatusMib("VmRSS");

        QElapsedTimer clock;
        qint64 firstPageMs = -1;
        connect(window, &FormOfdView::SignalFirstPageReady, this, [&] { firstPageMs = clock.elapsed(); });
        QSignalSpy firstPage(window, &FormOfdView::SignalFirstPageReady);
        clock.start();
        QVERIFY(window->OpenFile(documentPath));
        QVERIFY(firstPage.wait(OpenTimeoutMs));
        QVERIFY(hosted.WaitOpenReady(OpenTimeoutMs));
        const double residentOpenedMib = PeakResident::StatusMib("VmRSS");

        FormPageManage *pages = window->GetPageManage();
        QVERIFY(pages);
        QCOMPARE(pages->GetPageCount(), plan.pages);
        auto *view = pages->findChild<OfdDocumentView *>();
        QVERIFY(view);
        view->setFocus();

        TurnPaintWatch watch(pages, view);
        TurnTimes backToBack;
        TurnTimes paced;
        double residentEarlyMib = -1;
        const int pace = PaceMs();
        QElapsedTimer sincePress;
        bool down = true;
        for (int turn = 0; turn < 2 * plan.turnsPerRhythm; ++turn) {
            const bool pacedTurn = turn >= plan.turnsPerRhythm;
            if (pacedTurn && sincePress.isValid() && sincePress.elapsed() < pace)
                QTest::qWait(int(pace - sincePress.elapsed()));
            const int from = pages->GetCurrentPageIndex();
            down = down ? from + 1 < plan.pages : from == 0;
            const int to = down ? from + 1 : from - 1;
            watch.Arm(to);
            sincePress.start();
            // Through the window's key binding, as the user presses it.
            QTest::keyClick(view, down ? Qt::Key_PageDown : Qt::Key_PageUp);
            const TurnPaintWatch::Times times = watch.Wait(TurnTimeoutMs);
            QVERIFY2(times.contentMs >= 0,
                     qPrintable(QStringLiteral("page %1 did not show its content after the turn").arg(to + 1)));
            QCOMPARE(pages->GetCurrentPageIndex(), to);
            (pacedTurn ? paced : backToBack).Add(to, times);
            if (turn + 1 == plan.earlyTurns)
                residentEarlyMib = PeakResident::StatusMib("VmRSS");
        }
        const double residentLateMib = PeakResident::StatusMib("VmRSS");

        qInfo("open to first painted page: %lld ms", firstPageMs);
        backToBack.Report(QStringLiteral("back to back"));
        paced.Report(QStringLiteral("one every %1 ms").arg(pace));
        qInfo("memory: peak (VmHWM%s) %.1f MiB; resident before opening %.1f MiB, once ready %.1f MiB",
              peakFromOpening ? " since opening" : " of the whole process", PeakResident::StatusMib("VmHWM"),
              residentBeforeMib, residentOpenedMib);
        qInfo("resident after %d turns %.1f MiB, after %d turns %.1f MiB (%.0f %%)", plan.earlyTurns,
              residentEarlyMib, 2 * plan.turnsPerRhythm, residentLateMib, 100.0 * residentLateMib / residentEarlyMib);
    }

    // Back-to-back turns through the generated document: the resident memory after each
    // checkpoint, which should level off once the view holds as much as it keeps.
    void ResidentWhileTurning()
    {
        HostedDocumentWindow hosted;
        QVERIFY(hosted.exposed);
        hosted.host.resize(1280, 900);
        QCoreApplication::processEvents();
        FormOfdView *window = hosted.window;
        malloc_trim(0);
        QVERIFY(window->OpenFile(documentPath));
        QVERIFY(hosted.WaitOpenReady(OpenTimeoutMs));
        FormPageManage *pages = window->GetPageManage();
        auto *view = pages->findChild<OfdDocumentView *>();
        QVERIFY(view);
        view->setFocus();
        QStringList curve{QStringLiteral("ready %1 MiB").arg(PeakResident::StatusMib("VmRSS"), 0, 'f', 1)};
        TurnPaintWatch watch(pages, view);
        const QVector<int> checkpoints = MemoryCheckpoints();
        bool down = true;
        for (int turn = 1; turn <= checkpoints.last(); ++turn) {
            const int from = pages->GetCurrentPageIndex();
            down = down ? from + 1 < plan.pages : from == 0;
            const int to = down ? from + 1 : from - 1;
            watch.Arm(to);
            QTest::keyClick(view, down ? Qt::Key_PageDown : Qt::Key_PageUp);
            QVERIFY2(watch.Wait(TurnTimeoutMs).contentMs >= 0,
                     qPrintable(QStringLiteral("page %1 did not show its content").arg(to + 1)));
            if (checkpoints.contains(turn))
                curve << QStringLiteral("%1 turns %2 MiB").arg(turn).arg(PeakResident::StatusMib("VmRSS"), 0, 'f', 1);
        }
        qInfo().noquote() << QStringLiteral("resident while turning: %1; peak %2 MiB")
                                 .arg(curve.join(QStringLiteral(", ")))
                                 .arg(PeakResident::StatusMib("VmHWM"), 0, 'f', 1);
    }

    void KeyRepeat_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("generated: text, vector and scanned pages") << documentPath;
        const QStringList inTree = {QStringLiteral("ofdrw_converter_h.ofd"), QStringLiteral("ofdrw_converter_999.ofd"),
                                    QStringLiteral("ofdrw_sign_doc1File.ofd")};
        for (const QString &name : inTree)
            QTest::newRow(qPrintable(name)) << InTreeCorpusFile(name);
        const QString corpus = qEnvironmentVariable("PELMORA_CORPUS_DIR");
        const QStringList extra = {QStringLiteral("easyofd_gen_11_page_overflow.ofd"),
                                   QStringLiteral("ofdrw_layout_Page5.ofd"),
                                   QStringLiteral("ofdrw_layout_AddWatermarkAnnot.ofd"),
                                   QStringLiteral("ofdrw_converter_z.ofd")};
        for (const QString &name : extra) {
            if (!corpus.isEmpty() && QFileInfo::exists(corpus + '/' + name))
                QTest::newRow(qPrintable(name)) << corpus + '/' + name;
        }
    }

    // Page Down held from the first page of the document just opened, each key when it is due;
    // then the pages the keys went over are settled one by one for the comparison.
    void KeyRepeat()
    {
        QFETCH(QString, path);
        RepeatTimes times;
        QVector<RepeatTimes> byKind(MixedDocumentPackage::PageKind_Count);
        for (int round = 0; round < RepeatRounds; ++round) {
            HostedDocumentWindow hosted;
            QVERIFY(hosted.exposed);
            hosted.host.resize(1280, 900);
            QCoreApplication::processEvents();
            FormOfdView *window = hosted.window;
            QSignalSpy firstPage(window, &FormOfdView::SignalFirstPageReady);
            QVERIFY(window->OpenFile(path));
            QVERIFY(firstPage.wait(OpenTimeoutMs));
            QVERIFY(hosted.WaitOpenReady(OpenTimeoutMs));
            FormPageManage *pages = window->GetPageManage();
            auto *view = pages->findChild<OfdDocumentView *>();
            QVERIFY(view);
            view->setFocus();
            const int turns = qMin(pages->GetPageCount() - 1, RepeatTurnsPerBurst);
            QVERIFY2(turns > 0, "the document has one page");
            QVERIFY(QTest::qWaitFor([&] { return ViewportProbe::IsPageSharp(pages, 0); }, SettleTimeoutMs));

            RepeatPaintWatch watch(pages, view);
            QVERIFY2(Burst(watch, pages, view, turns, &times.guiCpuMs), "the last page did not show sharp");
            QHash<int, QImage> settled;
            for (int index = 1; index <= turns; ++index) {
                pages->MoveToPage(index, true);
                QVERIFY2(QTest::qWaitFor([&] { return ViewportProbe::IsPageSharp(pages, index); }, SettleTimeoutMs),
                         qPrintable(QStringLiteral("page %1 did not settle").arg(index + 1)));
                view->viewport()->repaint();
                settled.insert(index, ViewportProbe::ShownHalf(view->viewport()));
            }
            for (int turn = 0; turn < turns; ++turn) {
                double contentMs = -1;
                double sharpMs = -1;
                for (const RepeatPaintWatch::Sample &sample : qAsConst(watch.samples)) {
                    if (sample.turn != turn || !ViewportProbe::ShowsContent(sample.shown, settled.value(turn + 1)))
                        continue;
                    contentMs = contentMs < 0 ? sample.ms : contentMs;
                    if (sample.sharp && sharpMs < 0)
                        sharpMs = sample.ms;
                }
                times.AddTurn(contentMs);
                if (path == documentPath)
                    byKind[MixedDocumentPackage::KindOfPage(turn + 1)].AddTurn(contentMs);
                if (turn + 1 == turns && sharpMs >= 0)
                    times.sharp.append(sharpMs);
            }
        }
        qInfo().noquote() << QStringLiteral("%1, a key every %2 ms: %3")
                                 .arg(QFileInfo(path).fileName())
                                 .arg(RepeatMs())
                                 .arg(times.Text());
        const char *kinds[] = {"embedded-font text", "installed-font text", "vector", "scanned image"};
        for (int kind = 0; kind < MixedDocumentPackage::PageKind_Count && path == documentPath; ++kind)
            qInfo().noquote() << QStringLiteral("  %1 pages: %2").arg(kinds[kind], byKind[kind].Text());
        // Every turn's time, so that several runs can be taken together.
        QStringList each;
        for (const double ms : qAsConst(times.content))
            each << (qIsInf(ms) ? QStringLiteral("none") : QString::number(ms, 'f', 1));
        qInfo().noquote() << QStringLiteral("  each turn (ms): %1").arg(each.join(' '));
    }

private:
    // Page Down a number of times, a key every RepeatMs whatever the view does, then waits
    // until the last page has shown sharp; false when it did not. The GUI thread's processor
    // time until a key's interval after the last key is added to guiCpuMs.
    bool Burst(RepeatPaintWatch &watch, FormPageManage *pages, OfdDocumentView *view, int turns, double *guiCpuMs)
    {
        const double cpuStart = ThreadCpuMs();
        QEventLoop loop;
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
        watch.clock.start();
        for (int turn = 0; turn < turns; ++turn) {
            const double due = double(turn) * RepeatMs();
            const double now = watch.clock.nsecsElapsed() / 1e6;
            if (now < due) {
                wake.start(int(std::ceil(due - now)));
                loop.exec();
            }
            watch.turn = turn;
            watch.target = pages->GetCurrentPageIndex() + 1;
            watch.dueMs = due;
            watch.sharpSeen = false;
            QTest::keyClick(view, Qt::Key_PageDown);
        }
        wake.start(RepeatMs());
        loop.exec();
        *guiCpuMs += ThreadCpuMs() - cpuStart;
        // Waited in an event loop: a wait that sleeps between its looks would delay the paints.
        if (!watch.sharpSeen) {
            watch.sharpLoop = &loop;
            wake.start(SettleTimeoutMs);
            loop.exec();
            wake.stop();
            watch.sharpLoop = nullptr;
        }
        watch.target = -1;
        return watch.sharpSeen;
    }

    const Plan plan = BenchPlan();
    QString documentPath;
};

OFD_TEST_MAIN(BenchFormOfdView)
#include "bench_formofdview.moc"

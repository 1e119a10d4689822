/*
 * Opens OFD packages in a FormOfdView hosted in a plain widget and checks the open path end to
 * end: the states Parsing, Shown, Ready and Failed, the loading page, the startup trace marks, the
 * messages sent to the recording notifier, and what reopening or closing during a parse does.
 * initTestCase turns the startup trace on with a file in the temp directory, and init empties both
 * that file and the recorded messages, so each test reads only its own marks and warnings. Fixture
 * packages are built with OfdPackageBuilder and written to the temp directory. cleanup waits for
 * the global pool so no parse outlives its test.
 */
#include "docwindow/HostedDocumentWindow.h"
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "core/OfdCommon.h"
#include "core/StartupTrace.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/StartupDocumentPrefetch.h"
#include "model/OfdFileManage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdPagePreloader.h"
#include "view/OfdViewStatus.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>

namespace {
// Upper bound in milliseconds for every parse, pool drain and ready wait in this file.
const int OpenTimeoutMs = 30000;

QString InvoicePath()
{
    return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
}

// The file the startup trace writes to; initTestCase points OFD_STARTUP_TRACE_FILE at it.
QString TraceFile()
{
    return QDir::tempPath() + QStringLiteral("/open_trace.log");
}

// The marks written since the trace file was last emptied, without their times.
QStringList TraceMarks()
{
    // Each non-empty line gives its text after the first "] ", which drops the time prefix; a line
    // without that separator gives an empty string.
    QStringList marks;
    const QStringList lines = ReadFileText(TraceFile()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        marks.append(line.section(QLatin1String("] "), 1));
    return marks;
}

// Writes bytes under name in the temp directory and returns the path, or an empty string when the
// write fails, which BadInputIsRefused catches with its isEmpty check.
QString WriteFixture(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir::tempPath() + QLatin1Char('/') + name;
    return WriteFileBytes(path, bytes) ? path : QString();
}

// A minimal package minus OFD.xml: still a zip, so OpenFile accepts it and the failure comes from
// the parse.
QString NoOfdXmlPackage()
{
    return WriteFixture(QStringLiteral("no_root.ofd"),
                        OfdPackageBuilder::Minimal().RemoveEntry(QStringLiteral("OFD.xml")).Build());
}

// Adds lookups on the hosted window: the stack's current page, the loading detail label found by
// object name, and whether the loading texts are up.
struct HostedWindow : HostedDocumentWindow
{
    QWidget *CurrentPage() const { return window->GetForm()->stackedWidgetPage->currentWidget(); }
    QString LoadingDetail() const
    {
        auto *label = window->findChild<QLabel *>(QStringLiteral("ofdLoadingDetail"));
        return label ? label->text() : QString();
    }
    // True only when the current page has exactly two labels and both are visible.
    bool LoadingTextsShown() const
    {
        const QList<QLabel *> labels = CurrentPage()->findChildren<QLabel *>();
        return labels.size() == 2
            && std::all_of(labels.begin(), labels.end(), [](QLabel *label) { return label->isVisible(); });
    }
    // Fails at once if the host was never exposed, otherwise waits up to OpenTimeoutMs for the
    // open to reach ready.
    bool WaitReady() const
    {
        return exposed && WaitOpenReady(OpenTimeoutMs);
    }
};
} // namespace

// Lets OpenState be used as a test data column and with QFETCH.
Q_DECLARE_METATYPE(FormOfdView::OpenState)

class TestFormOfdViewOpen : public QObject
{
    Q_OBJECT

private slots:
    // Both variables are set before InitStartupTrace reads them; every mark check below depends on
    // tracing being on.
    void initTestCase()
    {
        qputenv("OFD_STARTUP_TRACE", "1");
        qputenv("OFD_STARTUP_TRACE_FILE", TraceFile().toLocal8Bit());
        InitStartupTrace();
        QVERIFY(IsStartupTraceEnabled());
    }

    // Emptying the trace file and the recorded messages per test keeps one test's marks and
    // warnings out of the next.
    void init()
    {
        RecordingNotifier::Current()->messages.clear();
        QVERIFY(WriteFileBytes(TraceFile(), QByteArray()));
    }

    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    // Records the state at SignalDocumentOpened and SignalFirstPageReady to show the order Shown
    // then Ready, and that zoom is still disabled when the document is first shown but enabled
    // once ready.
    void InvoiceGoesParsingShownReady()
    {
        HostedWindow hosted;
        FormOfdView *window = hosted.window;
        QList<FormOfdView::OpenState> states;
        bool zoomEnabledWhenShown = true;
        connect(window, &FormOfdView::SignalDocumentOpened, this, [&] {
            states.append(window->GetOpenState());
            zoomEnabledWhenShown = window->GetForm()->btnRightZoomIn->isEnabled();
        });
        connect(window, &FormOfdView::SignalFirstPageReady, this, [&] { states.append(window->GetOpenState()); });
        QSignalSpy opened(window, &FormOfdView::SignalDocumentOpened);

        QVERIFY(window->OpenFile(InvoicePath()));
        QCOMPARE(window->GetOpenState(), FormOfdView::OpenState_Parsing);
        QVERIFY(window->IsParsing());
        // Right after OpenFile the loading page is current and its detail names the file.
        QCOMPARE(hosted.CurrentPage()->objectName(), QStringLiteral("ofdLoadingPage"));
        QCOMPARE(hosted.LoadingDetail(), QStringLiteral("正在准备 ofdrw_converter_invoice_sample.ofd 的第一页。"));
        QVERIFY(hosted.WaitReady());

        QCOMPARE(states.mid(0, 2), QList<FormOfdView::OpenState>({FormOfdView::OpenState_Shown,
                                                                   FormOfdView::OpenState_Ready}));
        QVERIFY(!zoomEnabledWhenShown);
        QVERIFY(window->GetForm()->btnRightZoomIn->isEnabled());
        QVERIFY(!window->IsParsing());
        QCOMPARE(opened.count(), 1);
        // The signal's second argument carries the page count.
        QCOMPARE(opened.at(0).at(1).toInt(), window->GetDocument()->GetPageCount());
        QVERIFY(window->GetDocument()->GetPageCount() > 0);
        QCOMPARE(hosted.CurrentPage(), window->GetPageManage());
        QCOMPARE(window->GetForm()->btnRightRotate->toolTip(), QStringLiteral("旋转 (Ctrl+Shift+R)"));
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        // The window's own marks in the order they must appear; the parse runs on the pool between
        // the queued and result-ready marks.
        const QStringList expected = {"startup_file_reader_opened", "document_deferred_open_begin",
                                      "document_loading_placeholder_shown", "document_parse_task_queued",
                                      "document_parse_begin", "document_parse_finished",
                                      "document_parse_result_ready", "document_finalize_begin",
                                      "document_showpages_called", "document_widget_shown",
                                      "document_finalize_end", "document_first_page_ready"};
        // The page view writes marks of its own in between.
        QStringList windowMarks = TraceMarks();
        // Drops every mark not in the list while keeping order, so only the relative order of the
        // window's marks is compared.
        windowMarks.erase(std::remove_if(windowMarks.begin(), windowMarks.end(),
                                         [&](const QString &mark) { return !expected.contains(mark); }),
                          windowMarks.end());
        QCOMPARE(windowMarks, expected);
    }

    // A count of more digits than the page column holds at its font is written smaller, whole,
    // and the page number with it.
    void PageCountFitsItsColumn()
    {
        // Every page after the first reuses page 0's content; page ids run from 100 to 1099, and
        // the document call gets 100 + pageCount, one above the last.
        const int pageCount = 1000;
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        QString pages;
        for (int index = 0; index < pageCount; ++index) {
            pages += OfdPackageBuilder::PageEntry(100 + index, index);
            if (index > 0)
                builder.AddEntry(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(index),
                                 builder.Entry(QStringLiteral("Doc_0/Pages/Page_0/Content.xml")));
        }
        builder.SetDocumentXml(100 + pageCount, pages);
        const QString path = WriteFixture(QStringLiteral("thousand.ofd"), builder.Build());
        HostedWindow hosted;
        // The 16 pt style is what makes the count too wide at that font, forcing the smaller font
        // measured below.
        hosted.window->setStyleSheet(QStringLiteral("QLabel, QLineEdit { font-size: 16pt; }"));
        QVERIFY(hosted.window->OpenFile(path));
        QVERIFY(hosted.WaitReady());
        const QLabel *count = hosted.window->GetForm()->labelRightTotalPages;
        QCOMPARE(count->text(), QString::number(pageCount));
        // The text's advance must fit the label's content width; the font is printed on failure.
        QVERIFY2(QFontMetrics(count->font()).horizontalAdvance(count->text()) <= count->contentsRect().width(),
                 qPrintable(count->font().toString()));
        // The page box must take the same reduced font as the count.
        QCOMPARE(hosted.window->GetForm()->lineEditRightCurrentPage->font(), count->font());
    }

    // The document a start names is parsed on the pool before its window opens it: the window
    // takes that parse and reads the package no second time.
    void PrefetchedStartupDocumentIsNotParsedAgain()
    {
        // Start queues the prefetch parse on the global pool; waiting for the pool means the parse
        // is done before the window exists.
        StartupDocumentPrefetch::Start(InvoicePath());
        QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs));
        HostedWindow hosted;
        QVERIFY(hosted.window->OpenFile(InvoicePath()));
        QVERIFY(hosted.WaitReady());
        QVERIFY(hosted.window->GetDocument()->GetPageCount() > 0);
        const QStringList marks = TraceMarks();
        // One parse in all, finished before the window's reader opened, shows the window used the
        // prefetched result.
        QCOMPARE(marks.count(QStringLiteral("document_parse_begin")), 1);
        QVERIFY(marks.indexOf(QStringLiteral("document_parse_finished"))
                < marks.indexOf(QStringLiteral("startup_file_reader_opened")));
        // Take now returns no reader, so the prefetched parse is not handed out a second time.
        QVERIFY(!StartupDocumentPrefetch::Take(InvoicePath()).reader);
    }

    // The loading texts wait a moment: a quick parse replaces them before they are laid out, a
    // slow one (here held back behind a busy pool) shows them.
    void LoadingTextsComeOnlyForASlowParse()
    {
        // Every pool thread is parked on the semaphore, so the parse task cannot start until they
        // are released.
        HostedWindow hosted;
        QThreadPool *pool = QThreadPool::globalInstance();
        QSemaphore release;
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([&release] { release.acquire(); });
        QVERIFY(hosted.window->OpenFile(InvoicePath()));
        QCOMPARE(hosted.CurrentPage()->objectName(), QStringLiteral("ofdLoadingPage"));
        // The loading page is up at once but its texts are not; they must appear while the parse
        // is still held back.
        QVERIFY(!hosted.LoadingTextsShown());
        QTRY_VERIFY_WITH_TIMEOUT(hosted.LoadingTextsShown(), OpenTimeoutMs);
        QCOMPARE(hosted.LoadingDetail(), QStringLiteral("正在准备 ofdrw_converter_invoice_sample.ofd 的第一页。"));
        // One permit per parked task frees the whole pool for the parse.
        release.release(pool->maxThreadCount());
        QVERIFY(hosted.WaitReady());
        QCOMPARE(hosted.CurrentPage(), hosted.window->GetPageManage());
    }

    // Files OpenFile refuses itself (missing, not a zip, damaged password record) return false and
    // leave the window Empty; files that pass those checks return true and fail during the parse,
    // leaving it Failed. Each case expects exactly one warning.
    void BadInputIsRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<FormOfdView::OpenState>("state");
        // A minimal package with an encrypt.ini entry holding the given bytes.
        const auto encrypted = [](const QByteArray &record) {
            return OfdPackageBuilder::Minimal().AddEntry(QStringLiteral("encrypt.ini"), record).Build();
        };
        QTest::newRow("missing path") << QDir::tempPath() + "/absent.ofd" << false << "文件不存在！"
                                      << FormOfdView::OpenState_Empty;
        const auto failure = [](const QString &name, const QString &reason) {
            return QStringLiteral("打开文件失败！\n文件：%1\n原因：%2").arg(name, reason);
        };
        QTest::newRow("text named .ofd") << WriteFixture("text.ofd", "just some text\n") << false
                                         << failure("text.ofd", "不是OFD文件（不是ZIP文件包）")
                                         << FormOfdView::OpenState_Empty;
        QTest::newRow("zip without OFD.xml") << NoOfdXmlPackage() << true
                                             << failure("no_root.ofd", "文件包中没有OFD.xml")
                                             << FormOfdView::OpenState_Failed;
        const QByteArray noDocument =
            OfdPackageBuilder::Minimal().RemoveEntry(QStringLiteral("Doc_0/Document.xml")).Build();
        QTest::newRow("fails half-way") << WriteFixture("no_document.ofd", noDocument) << true
                                        << failure("no_document.ofd", "文档结构已损坏，无法解析")
                                        << FormOfdView::OpenState_Failed;
        // A record no typed password can match is reported, not left to lock the file silently.
        const QString damaged = QStringLiteral("文档的密码记录（encrypt.ini）为空或已损坏，无法验证密码");
        QTest::newRow("password record") << WriteFixture("locked.ofd", encrypted("0123abcd")) << false
                                         << failure("locked.ofd", damaged) << FormOfdView::OpenState_Empty;
        QTest::newRow("empty password record") << WriteFixture("locked_empty.ofd", encrypted(QByteArray(4, '\0')))
                                               << false << failure("locked_empty.ofd", damaged)
                                               << FormOfdView::OpenState_Empty;
    }
    void BadInputIsRefused()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(FormOfdView::OpenState, state);
        QVERIFY(!path.isEmpty());
        HostedWindow hosted;
        QSignalSpy opened(hosted.window.data(), &FormOfdView::SignalDocumentOpened);
        // Both password cases log a warning from the password check; the tag suffix picks them out
        // so the warning is expected instead of failing the test.
        if (QString(QTest::currentDataTag()).endsWith(QLatin1String("password record")))
            QTest::ignoreMessage(QtWarningMsg, "[FormOfdView::CheckDocumentPassword] damaged password record");
        QCOMPARE(hosted.window->OpenFile(path), accepted);
        // Failed arrives only after the pool parse, hence the waiting compare.
        QTRY_COMPARE_WITH_TIMEOUT(hosted.window->GetOpenState(), state, OpenTimeoutMs);
        const auto &messages = RecordingNotifier::Current()->messages;
        QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(messages.at(0).icon, QMessageBox::Warning);
            QCOMPARE(messages.at(0).title, QStringLiteral("警告"));
            QCOMPARE(messages.at(0).text, message);
        }
        // No case may emit SignalDocumentOpened or leave a page view behind.
        QCOMPARE(opened.count(), 0);
        QVERIFY(!hosted.window->GetPageManage());
        // A failed parse keeps the loading page with a failure detail and both texts shown; a
        // refused file leaves the stack on page_3 instead.
        if (state == FormOfdView::OpenState_Failed) {
            QCOMPARE(hosted.CurrentPage()->objectName(), QStringLiteral("ofdLoadingPage"));
            QCOMPARE(hosted.LoadingDetail(), QStringLiteral("文档打开失败"));
            QVERIFY(hosted.LoadingTextsShown());
            QVERIFY(TraceMarks().contains("document_parse_failed"));
            QVERIFY(TraceMarks().contains("document_parse_result_failed"));
        } else {
            QCOMPARE(hosted.CurrentPage()->objectName(), QStringLiteral("page_3"));
        }
    }

    // Nothing cancels the first parse: its result is simply never looked at.
    void ReopenDuringParseLandsOnlyTheSecond_data()
    {
        QTest::addColumn<bool>("firstGood");
        QTest::newRow("bad then good") << false;
        QTest::newRow("good then bad") << true;
    }
    // Opens one package and then the other before the first parse ends; only the second may land:
    // Failed with one warning when the bad one is second, Ready with one open signal when the good
    // one is second.
    void ReopenDuringParseLandsOnlyTheSecond()
    {
        QFETCH(bool, firstGood);
        const QString good = InvoicePath();
        const QString bad = NoOfdXmlPackage();
        HostedWindow hosted;
        QSignalSpy opened(hosted.window.data(), &FormOfdView::SignalDocumentOpened);
        QVERIFY(hosted.window->OpenFile(firstGood ? good : bad));
        QVERIFY(hosted.window->OpenFile(firstGood ? bad : good));
        // Once the pool is idle both parses have run.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs));
        const FormOfdView::OpenState end = firstGood ? FormOfdView::OpenState_Failed : FormOfdView::OpenState_Ready;
        QTRY_COMPARE_WITH_TIMEOUT(hosted.window->GetOpenState(), end, OpenTimeoutMs);
        // The pool is idle, so the other parse's result is already posted: delivering every
        // posted event shows that it changes nothing.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(hosted.window->GetOpenState(), end);
        QCOMPARE(opened.count(), firstGood ? 0 : 1);
        QCOMPARE(RecordingNotifier::Current()->messages.size(), firstGood ? 1 : 0);
        // Both opens queued a parse task, yet exactly one finalize mark appears in either order.
        QCOMPARE(TraceMarks().count("document_parse_task_queued"), 2);
        QCOMPARE(TraceMarks().count("document_finalize_begin"), 1);
    }

    // A second open drops the ready page view at once, goes back to Parsing and builds a new one;
    // the old widget is deleted later, which the QPointer shows by turning null.
    void ReopenAfterReadyRebuildsThePageView()
    {
        HostedWindow hosted;
        QVERIFY(hosted.window->OpenFile(InvoicePath()));
        QVERIFY(hosted.WaitReady());
        QPointer<FormPageManage> first = hosted.window->GetPageManage();
        QVERIFY(hosted.window->OpenFile(InvoicePath()));
        QCOMPARE(hosted.window->GetOpenState(), FormOfdView::OpenState_Parsing);
        QVERIFY(!hosted.window->GetPageManage());
        QVERIFY(hosted.WaitReady());
        QTRY_VERIFY(!first);
        QCOMPARE(hosted.window->GetPageManage()->GetPageCount(), hosted.window->GetDocument()->GetPageCount());
    }

    // The old page view's first-page signal, emitted after the reopen, must neither mark the
    // window Ready nor be passed on.
    void AStalePageViewCannotMarkTheReopenReady()
    {
        HostedWindow hosted;
        QVERIFY(hosted.window->OpenFile(InvoicePath()));
        QVERIFY(hosted.WaitReady());
        QPointer<FormPageManage> first = hosted.window->GetPageManage();
        QVERIFY(hosted.window->OpenFile(InvoicePath()));
        QSignalSpy ready(hosted.window, &FormOfdView::SignalFirstPageReady);
        emit first->SignalFirstPageReady();
        QCOMPARE(hosted.window->GetOpenState(), FormOfdView::OpenState_Parsing);
        QCOMPARE(ready.count(), 0);
        QVERIFY(hosted.WaitReady());
    }

    // closeAsync during a parse runs its completion synchronously, done being 1 right after the
    // call, and the parse still on the pool must then post nothing: no message and no result-ready
    // mark.
    void CloseDuringParseLeaksNoThread()
    {
        HostedWindow hosted;
        QVERIFY(hosted.window->OpenFile(InvoicePath()));
        QVERIFY(hosted.window->IsParsing());
        int done = 0;
        hosted.window->closeAsync([&] {
            ++done;
            hosted.window->deleteLater();
        });
        QCOMPARE(done, 1);
        QTRY_VERIFY(!hosted.window);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs));
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!TraceMarks().contains("document_parse_result_ready"));
    }

    // After a ready open the completion runs later, once the preloader has no pending work, which
    // the check inside the completion records.
    void CloseAfterOpenWaitsForThePageView()
    {
        HostedWindow hosted;
        QVERIFY(hosted.window->OpenFile(InvoicePath()));
        QVERIFY(hosted.WaitReady());
        auto *preloader = hosted.window->findChild<OfdPagePreloader *>();
        QVERIFY(preloader);
        int done = 0;
        bool workLeft = true;
        hosted.window->closeAsync([&] {
            ++done;
            workLeft = preloader->HasPendingWork();
            hosted.window->deleteLater();
        });
        QTRY_COMPARE(done, 1);
        QVERIFY(!workLeft);
        QTRY_VERIFY(!hosted.window);
        hosted.host.close();
        // An empty completion is allowed.
        FormOfdView empty;
        empty.closeAsync({});
    }

    // Ctrl with wheel up is accepted and moves the zoom one ladder step up; after the timer
    // settles, a wheel without Ctrl must not arm the view-change timer or change the zoom.
    void CtrlWheelZoomsAndDoesNotScroll()
    {
        HostedWindow hosted;
        FormOfdView *window = hosted.window;
        QVERIFY(window->OpenFile(InvoicePath()));
        QVERIFY(hosted.WaitReady());
        const double before = window->GetViewStatus()->GetZoom();
        QTest::keyPress(window, Qt::Key_Control);
        // A y delta of 120 is one notch upward.
        QWheelEvent up(QPointF(50, 50), window->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window, &up);
        QVERIFY(up.isAccepted());
        QTRY_COMPARE(window->GetViewStatus()->GetZoom(), OfdViewStatus::NextZoomStep(true, before));
        QTest::keyRelease(window, Qt::Key_Control);
        const QTimer *viewChange = window->findChild<QTimer *>(QStringLiteral("viewChangeTimer"));
        QVERIFY(viewChange);
        QTRY_VERIFY(!viewChange->isActive());
        const double after = window->GetViewStatus()->GetZoom();
        QWheelEvent plain(QPointF(50, 50), window->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window, &plain);
        // A zoom would be pending on the view-change timer from here on.
        QVERIFY(!viewChange->isActive());
        QCOMPARE(window->GetViewStatus()->GetZoom(), after);
    }

    // The host is made active so key clicks reach the window. The Ctrl+Shift+R sent during the
    // parse must be dropped, leaving 0 once ready; afterwards it turns to 90 and Ctrl+R brings it
    // back to 0.
    void ViewKeysReachThePageView()
    {
        HostedWindow hosted;
        FormOfdView *window = hosted.window;
        hosted.host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&hosted.host));
        QVERIFY(window->OpenFile(InvoicePath()));
        // Refused while the parse runs.
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(hosted.WaitReady());
        QCOMPARE(window->GetViewStatus()->GetRotation(), 0);
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(window->GetViewStatus()->GetRotation(), 90);
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(window->GetViewStatus()->GetRotation(), 0);
    }

    // Shots for the eye: the invoice at the first zoom, at fit width, at 200 % and turned.
    void InvoiceShowsInPlainWindow()
    {
        HostedWindow hosted;
        FormOfdView *window = hosted.window;
        QVERIFY(window->OpenFile(InvoicePath()));
        QVERIFY(hosted.WaitReady());
        // The null action keeps the first shot at the opening zoom; the rest fit width, zoom to
        // 2.0 and turn right, each on top of the last, hence the final angle of 90.
        const QList<QPair<QString, QSharedPointer<MainToolbarAction>>> steps = {
            {"window_first.png", {}},
            {"window_fit_width.png", QSharedPointer<MainToolbarAction>::create(ToolbarAction_FitWidth)},
            {"window_200.png", QSharedPointer<MainToolbarAction>::create(ToolbarAction_ZoomTo, 2.0)},
            {"window_rotated.png", QSharedPointer<MainToolbarAction>::create(ToolbarAction_RotateRight)},
        };
        const QTimer *viewChange = window->findChild<QTimer *>(QStringLiteral("viewChangeTimer"));
        QVERIFY(viewChange);
        for (const auto &step : steps) {
            if (step.second)
                window->DealMainToolbarAction(step.second);
            // The zoom or turn is applied when the view-change timer has run; the page's
            // content is then painted as its tiles come.
            QTRY_VERIFY(!viewChange->isActive());
            const FormPageManage *view = window->GetPageManage();
            // The page view's rectangle in host coordinates bounds the pixel count.
            const QRect page(view->mapTo(&hosted.host, QPoint()), view->size());
            QImage shot;
            const auto pageInk = [&] {
                shot = hosted.host.grab().toImage();
                return WindowShots::DarkPixels(shot, page);
            };
            // Grabs until more than 500 dark pixels lie inside the page, showing tiles were
            // painted, then keeps the last grab under the step's name.
            QTRY_VERIFY2(pageInk() > 500, qPrintable(step.first));
            QVERIFY(ImageDump::Keep(shot, step.first));
        }
        QCOMPARE(window->GetViewStatus()->GetRotation(), 90);
    }
};

OFD_TEST_MAIN(TestFormOfdViewOpen)
#include "tst_formofdviewopen.moc"

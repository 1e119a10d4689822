/*
 * Checks the main window's start-up order through trace marks read back from a file. Without a
 * file, the deferred steps must run after the first paint and in a fixed sequence, and the
 * font-scan and online-services timers must be armed with their intervals. A start-up file
 * argument must yield a tab with a painted first page and one post-start-up idle step, while an
 * unopenable file runs that step at once. The maximised first show, the restore button and the
 * screenshot save prompt are also covered. All tests share one process and one trace file, so
 * later tests see earlier marks; that is why once-per-process marks are counted as exactly 1.
 */
#include "app/MainWindow.h"
#include "app/UpdateNotifyBar.h"
#include "core/StartupTrace.h"
#include "docwindow/FormOfdView.h"
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"

#include <QStackedWidget>

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Wait bound in milliseconds for opening the sample document, longer than QTRY's default five
// seconds.
const int OpenTimeoutMs = 20000;

// Returns the text after "] " on each trace line, in order. Lines without the separator are
// skipped, and an unreadable file gives an empty list.
QStringList TraceMarks(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList marks;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int end = line.indexOf("] ");
        if (end > 0)
            marks << QString::fromUtf8(line.mid(end + 2));
    }
    return marks;
}

// Fires a single shot now instead of waiting for it.
void Fire(QTimer *timer)
{
    // Stopping first keeps the timer from firing again by itself. Emitting timeout through
    // invokeMethod runs same-thread slots directly, so the next check sees their effect without
    // waiting.
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}
}

// One process: the warm-up and the font scan are scheduled once per process.
class TestMainWindowStartup : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString tracePath;

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        tracePath = folder.filePath(QStringLiteral("trace.log"));
        qputenv("OFD_STARTUP_TRACE", "1");
        qputenv("OFD_STARTUP_TRACE_FILE", tracePath.toLocal8Bit());
        InitStartupTrace();
        // Fails early if tracing did not switch on, since every later assertion reads the trace
        // file.
        QVERIFY(IsStartupTraceEnabled());
    }

    void StartWithoutFileRunsTheDeferredStepsAfterTheFirstPaint()
    {
        MainWindow window;
        // Building the window alone must not paint a frame.
        QVERIFY(!TraceMarks(tracePath).contains(QStringLiteral("first_frame_painted")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(TraceMarks(tracePath).contains(QStringLiteral("deferred_startup_completed")));
        const QStringList marks = TraceMarks(tracePath);
        const QStringList order = {QStringLiteral("mainwindow_shell_ready"), QStringLiteral("first_frame_painted"),
                                   QStringLiteral("renderer_warmup_scheduled"), QStringLiteral("full_theme_begin"),
                                   QStringLiteral("full_theme_end"), QStringLiteral("font_scan_scheduled"),
                                   QStringLiteral("deferred_startup_completed")};
        // indexOf gives -1 for a missing mark, which fails "at > previous" even for the first
        // mark. So each mark must exist and follow the one before it.
        int previous = -1;
        for (const QString &mark : order) {
            const int at = marks.indexOf(mark);
            QVERIFY2(at > previous, qPrintable(mark));
            previous = at;
        }
        // Without a start-up file the post-start-up idle step never begins.
        QVERIFY(!marks.contains(QStringLiteral("post_startup_idle_begin")));
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("#centralWidget")));

        // The hidden banner sits right below the title row.
        auto *layout = qobject_cast<QVBoxLayout *>(window.GetForm()->centralWidget->layout());
        QVERIFY(window.GetUpdateBanner());
        QVERIFY(window.GetUpdateBanner()->isHidden());
        // The banner's layout index must be exactly the title area's index plus one.
        QCOMPARE(layout->indexOf(window.GetUpdateBanner()), layout->indexOf(window.GetForm()->topArea) + 1);

        // The font scan waits one second; the online services fifteen.
        QTimer *fontScan = window.findChild<QTimer *>(QStringLiteral("fontScanTimer"));
        QVERIFY(fontScan && fontScan->isActive());
        QCOMPARE(fontScan->interval(), 1000);
        // Before firing there is no dispatch mark; Fire runs the scan's slot at once, so the mark
        // is there on the next line.
        QVERIFY(!TraceMarks(tracePath).contains(QStringLiteral("font_scan_dispatched")));
        Fire(fontScan);
        QVERIFY(TraceMarks(tracePath).contains(QStringLiteral("font_scan_dispatched")));
        QTimer *online = window.findChild<QTimer *>(QStringLiteral("onlineServicesTimer"));
        QVERIFY(online && online->isActive());
        QCOMPARE(online->interval(), 15000);
        // The warm-up finishes asynchronously, so it is polled.
        QTRY_VERIFY(TraceMarks(tracePath).contains(QStringLiteral("renderer_warmup_finished")));

        // Minimising starts the online services at once, and only once.
        window.showMinimized();
        // Triggered long before the 15000 ms interval, which shows minimising started the
        // services.
        QTRY_VERIFY(window.IsOnlineServicesTriggered());
        window.showNormal();
        QCoreApplication::processEvents();
    }

    void StartWithFileRunsTheIdleStepOnceAfterTheFirstPage()
    {
        MainWindow window;
        // Clears the maximised state the window starts in (see the last-but-one test) so the
        // resize takes effect.
        window.setWindowState(Qt::WindowNoState);
        window.resize(1400, 900);
        const QString invoice = InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
        // Arguments shaped like a command line: program name first, then the file to open.
        window.SetStartupArguments({QStringLiteral("pelmoraofd"), invoice});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(TraceMarks(tracePath).contains(QStringLiteral("startup_open_dispatched")));
        QTimer *eightSeconds = window.findChild<QTimer *>(QStringLiteral("postStartupIdleTimer"));
        QVERIFY(eightSeconds && eightSeconds->interval() == 8000);
        // The idle step must run on its own after the first page is shown. Firing the timer
        // afterwards must not run it again, so its begin mark stays at 1.
        QTRY_VERIFY_WITH_TIMEOUT(window.IsPostStartupIdleDone(), OpenTimeoutMs);
        Fire(eightSeconds);
        QCOMPARE(TraceMarks(tracePath).count(QStringLiteral("post_startup_idle_begin")), 1);

        // The window shows the document's tab and its painted first page.
        QCOMPARE(window.GetForm()->fileTitleBar->Tabs().size(), 1);
        QCOMPARE(window.GetForm()->fileTitleBar->Tabs().first()->GetTabText(),
                 QStringLiteral("ofdrw_converter_invoice_sample"));
        QVERIFY(window.GetForm()->fileTitleBar->Tabs().first()->isChecked());
        // The stack has left index 0 for the document view at index 1.
        QCOMPARE(window.GetForm()->stackedWidget->currentIndex(), 1);
        const QImage shot = window.grab().toImage();
        QVERIFY(ImageDump::Keep(shot, QStringLiteral("mainwindow_startup_file.png")));
        const QWidget *stack = window.GetForm()->stackedWidget;
        // The rect maps the stack's origin into window coordinates because the grab covers the
        // whole window. More than 500 dark pixels there shows the page content was painted.
        QVERIFY(WindowShots::DarkPixels(shot, QRect(stack->mapTo(&window, QPoint()), stack->size())) > 500);
        // The late work comes after the frame that shows the first page, and the page gets its tile.
        const QStringList marks = TraceMarks(tracePath);
        const int shown = marks.indexOf(QStringLiteral("first_page_on_screen"));
        // A missing idle mark would give -1 and fail the order check.
        QVERIFY(shown >= 0 && shown < marks.indexOf(QStringLiteral("post_startup_idle_begin")));
        FormPageManage *pages = window.CurrentDocumentView()->GetPageManage();
        QVERIFY(pages && pages->GetPageScene(0));
        QTRY_VERIFY(pages->GetPageScene(0)->IsTileModeActive());
        // The warm-up and the font scan were scheduled by the first window only.
        QCOMPARE(TraceMarks(tracePath).count(QStringLiteral("renderer_warmup_scheduled")), 1);
        QCOMPARE(TraceMarks(tracePath).count(QStringLiteral("font_scan_scheduled")), 1);
    }

    void StartWithUnopenableFileRunsTheIdleStepAtOnce()
    {
        MainWindow window;
        // This file is never created in the temporary folder, so opening it fails.
        window.SetStartupArguments({QStringLiteral("pelmoraofd"), folder.filePath(QStringLiteral("absent.ofd"))});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Opening fails, so the idle step runs without waiting for a first page, and the user is
        // told the file does not exist.
        QTRY_VERIFY(window.IsPostStartupIdleDone());
        QVERIFY(TraceMarks(tracePath).contains(QStringLiteral("startup_open_dispatch_failed")));
        QCOMPARE(RecordingNotifier::Current()->messages.last().text, QStringLiteral("文件不存在！"));
    }

    // Made at the size it is maximized to, so that it is laid out and painted once at that size;
    // the title bar's button restores it to its normal size, centred, and maximizes it again.
    void OpensMaximizedAndRestoresToItsNormalSize()
    {
        MainWindow window;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        // The window is built at the available screen size, grown to the minimum size if the
        // screen is smaller.
        QCOMPARE(window.size(), area.size().expandedTo(window.minimumSize()));
        QCOMPARE(window.GetForm()->btnNormal->toolTip(), QStringLiteral("还原"));
        // Expected restored geometry: the minimum size centred on the available area. With a
        // 1920×1080 area at the origin and a 1000×600 minimum, the rect lands at (460,240).
        QRect normal(QPoint(), window.minimumSize());
        normal.moveCenter(area.center());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPushButton *button = window.GetForm()->btnNormal;
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!(window.windowState() & Qt::WindowMaximized));
        QTRY_COMPARE(window.geometry(), normal);
        // The tooltip switches with the state and switches back after the second click.
        QCOMPARE(button->toolTip(), QStringLiteral("最大化"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
        QCOMPARE(button->toolTip(), QStringLiteral("还原"));
    }

    void ScreenshotCancelSavesNothing()
    {
        MainWindow window;
        window.resize(1024, 768);
        QString proposal;
        QString answer;
        QString filterSeen;
        // Replaces the save-path dialog with a lambda that records the proposed path and filter.
        // It returns answer, which is empty at first and so works as a cancel.
        window.SetScreenshotPathAsker([&](QWidget *, const QString &proposed, const QString &filter) {
            proposal = proposed;
            filterSeen = filter;
            return answer;
        });
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // The proposal must sit in the pictures folder when it exists, otherwise in the home
        // folder.
        const QString expectedFolder = QDir(pictures).exists() ? pictures : QDir::homePath();
        const auto entries = [&] { return QDir(expectedFolder).entryList(QDir::Files); };
        const QStringList before = entries();
        // With the empty answer, nothing appears in that folder and no screenshot folder is made
        // beside the executable.
        window.CaptureScreen(&window, false);
        QCOMPARE(filterSeen, QStringLiteral("图片文件 (*.png *.jpg *.bmp)"));
        QCOMPARE(QFileInfo(proposal).absolutePath(), QFileInfo(expectedFolder).absoluteFilePath());
        QVERIFY(proposal.endsWith(QLatin1String(".png")));
        QCOMPARE(entries(), before);
        QVERIFY(!QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshot")).exists());

        // With a real path returned, the capture writes an image that loads back.
        answer = folder.filePath(QStringLiteral("shot.png"));
        window.CaptureScreen(&window, false);
        QVERIFY(!QImage(answer).isNull());
    }
};

OFD_TEST_MAIN(TestMainWindowStartup)
#include "tst_mainwindowstartup.moc"

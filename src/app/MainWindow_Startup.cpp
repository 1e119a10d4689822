/*
 * Runs the main window's startup work in stages after the first frame is painted, so the window
 * shows before theming, banners, the home page, font scanning and renderer warm-up.
 * OnFirstFramePainted posts RunDeferredStartup once. That method opens a startup file, themes a
 * plugin window, or does the full home-page setup, and outside plugin mode it arms the online
 * update and error-report check. When a file was opened, the rest waits for RunPostStartupIdle,
 * which postStartupIdleDone limits to one run. The file-level flags let renderer warm-up and the
 * font scan happen at most once per process; screenshot capture and saving also live here.
 */
#include "app/MainWindow.h"

#include "app/AppLog.h"
#include "app/UpdateNotifyBar.h"
#include "core/LaunchMode.h"
#include "core/OfdNotifier.h"
#include "core/RarEvuzurConfig.h"
#include "core/StartupTrace.h"
#include "fonts/AppFontMatcher.h"
#include "fonts/AppFontmanage.h"
#include "print/WindowSrceenShot.h"
#include "services/ErrorReporter.h"
#include "services/UpdateManager.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
// Delays are in milliseconds; a single shot of CoarseTimerFromMs or longer gets a coarse timer, so
// the 15 s online-services wait may fire slightly off while the 0 to 1000 ms steps stay precise.
const int OnlineServicesDelayMs = 15000;
const int FontScanDelayMs = 1000;
const int WarmupAfterIdleMs = 250;
const int WarmupPoolExpiryMs = 30000;
const int CoarseTimerFromMs = 2000;
const char ThemeResource[] = ":/res/theme/pelmora.qss";

// These flags are process-wide, not per window: once set, later schedule requests return at once,
// even from another MainWindow.
bool rendererWarmupScheduled = false;
bool fontScanScheduled = false;

// A single shot owned by context and named, so that it dies with context and can be found.
void StartNamedSingleShot(QObject *context, const QString &name, int delayMs, const std::function<void()> &step)
{
    auto *timer = new QTimer(context);
    timer->setObjectName(name);
    timer->setSingleShot(true);
    timer->setTimerType(delayMs >= CoarseTimerFromMs ? Qt::CoarseTimer : Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, context, [timer, step] {
        // The timer stays owned by context until it fires and is then released, so each named
        // timer exists only while its step is pending.
        timer->deleteLater();
        step();
    });
    // A negative delay is clamped to 0, which fires on the next event-loop pass.
    timer->start(qMax(delayMs, 0));
}

QThreadPool *WarmupPool()
{
    // Apart from the global pool, so the warm-up never delays a document parse.
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        // With one thread, queued warm-ups run one after another, and the idle thread is let go
        // after 30 s without work.
        created->setMaxThreadCount(1);
        created->setExpiryTimeout(WarmupPoolExpiryMs);
        return created;
    }();
    return pool;
}

void WarmUpRenderer()
{
    StartupTrace(QStringLiteral("renderer_warmup_begin"));
    // This runs on the warm-up pool's thread, not on the GUI thread.
    AppFontmanage::WarmUpFontEngine();
    AppFontMatcher::Instance()->ResolveFamily(QStringLiteral("SimSun"));
    StartupTrace(QStringLiteral("renderer_warmup_finished"));
}
}

void ScheduleRendererWarmup(QObject *context, int delayMs)
{
    // A null context leaves the flag unset, so a later call with a real window can still schedule.
    if (rendererWarmupScheduled || !context)
        return;
    rendererWarmupScheduled = true;
    StartupTrace(QStringLiteral("renderer_warmup_scheduled"));
    StartNamedSingleShot(context, QStringLiteral("rendererWarmupTimer"), delayMs, [] {
        StartupTrace(QStringLiteral("renderer_warmup_queued"));
        // The timer only queues the work; the warm-up itself runs on WarmupPool's single thread.
        WarmupPool()->start(WarmUpRenderer);
    });
}

void ScheduleFontScan(QObject *context)
{
    if (fontScanScheduled || !context)
        return;
    fontScanScheduled = true;
    StartupTrace(QStringLiteral("font_scan_scheduled"));
    StartNamedSingleShot(context, QStringLiteral("fontScanTimer"), FontScanDelayMs, [] {
        StartupTrace(QStringLiteral("font_scan_dispatched"));
        // Unlike the warm-up, AppFontmanage::Init runs on the GUI thread inside the timer's
        // callback.
        AppFontmanage::Init();
    });
}

void MainWindow::OnFirstFramePainted()
{
    // Only the first painted frame counts; later paints return here.
    if (deferredStartupPosted)
        return;
    deferredStartupPosted = true;
    // Posting with delay 0 lets the paint that called in finish before the heavier startup work
    // runs.
    QTimer::singleShot(0, this, &MainWindow::RunDeferredStartup);
}

void MainWindow::RunDeferredStartup()
{
    if (deferredStartupDone)
        return;
    deferredStartupDone = true;
    const bool plugin = GetLaunchMode() == LaunchMode::Plugin;
    // hasStartupPath with an empty path is treated as no file.
    const bool withFile = hasStartupPath && !startupPath.isEmpty();
    if (withFile) {
        // With a file, theme, banners and record flushing are left to RunPostStartupIdle, because
        // postStartupIdleDone stays false on this branch.
        OpenStartupFile();
    } else if (plugin) {
        ApplyFullTheme();
        // Marking idle done keeps a later RunPostStartupIdle from repeating the work just done.
        postStartupIdleDone = true;
    } else {
        // Delay 0 here: with no document to open the warm-up is queued at once, whereas
        // RunPostStartupIdle waits 250 ms.
        ScheduleRendererWarmup(this, 0);
        ApplyFullTheme();
        CreateBanners();
        EnsureHomePage();
        RefreshHomePage();
        EnsureDefaultConfigSavedAsync();
        ScheduleFontScan(this);
        postStartupIdleDone = true;
    }
    // Plugin windows never check for updates or offer error reports; other windows do so 15 s
    // later, unless TriggerOnlineServices has already run.
    if (!plugin) {
        onlineServicesArmed = true;
        StartNamedSingleShot(this, QStringLiteral("onlineServicesTimer"), OnlineServicesDelayMs, [this] {
            if (!onlineServicesTriggered)
                TriggerOnlineServices();
        });
    }
    StartupTrace(QStringLiteral("deferred_startup_completed"));
}

void MainWindow::SchedulePostStartupIdle(int delayMs)
{
    StartNamedSingleShot(this, QStringLiteral("postStartupIdleTimer"), delayMs, [this] { RunPostStartupIdle(); });
}

void MainWindow::RunPostStartupIdle()
{
    // Runs at most once, and does nothing if RunDeferredStartup already did the home-page or
    // plugin work.
    if (postStartupIdleDone)
        return;
    postStartupIdleDone = true;
    // Deferral ends here, before the held file records are flushed below.
    deferRecords = false;
    StartupTrace(QStringLiteral("post_startup_idle_begin"));
    ApplyFullTheme();
    if (GetLaunchMode() != LaunchMode::Plugin) {
        CreateBanners();
        FlushDeferredFileRecords();
        EnsureDefaultConfigSavedAsync();
        ScheduleRendererWarmup(this, WarmupAfterIdleMs);
        ScheduleFontScan(this);
    } else {
        FlushDeferredFileRecords();
    }
    StartupTrace(QStringLiteral("post_startup_idle_end"));
}

void MainWindow::ApplyFullTheme()
{
    // themeApplied is set even when the resource cannot be opened, so a failed load is not
    // retried.
    if (themeApplied)
        return;
    StartupTrace(QStringLiteral("full_theme_begin"));
    ApplyTitleBarStyle();
    QFile sheet(QString::fromLatin1(ThemeResource));
    if (!sheet.open(QIODevice::ReadOnly)) {
        qCDebug(lcApp) << "Error code:" << sheet.error();
    } else {
        const QByteArray bytes = sheet.readAll();
        // Only the bytes before the first NUL are used; bytes "a{}" followed by NUL and "xyz"
        // apply as "a{}".
        const int end = bytes.indexOf('\0');
        qApp->setStyleSheet(QString::fromUtf8(end < 0 ? bytes : bytes.left(end)));
        // Repolishing makes the window take the new application sheet now; the title bar style is
        // applied again afterwards so it sits on top of the polished result.
        style()->unpolish(this);
        style()->polish(this);
        ApplyTitleBarStyle();
        update();
    }
    themeApplied = true;
    StartupTrace(QStringLiteral("full_theme_end"));
}

void MainWindow::CreateBanners()
{
    // Plugin windows get no banners, and bannersCreated keeps the banner to a single instance.
    if (GetLaunchMode() == LaunchMode::Plugin || bannersCreated)
        return;
    auto *layout = qobject_cast<QVBoxLayout *>(ui->centralWidget->layout());
    // Without a QVBoxLayout nothing is created and bannersCreated stays false, so a later call
    // tries again.
    if (!layout)
        return;
    updateBanner = new UpdateNotifyBar(this);
    updateBanner->hide();
    // The banner goes right below topArea; if topArea is not in this layout, indexOf gives -1 and
    // the banner goes first.
    layout->insertWidget(layout->indexOf(ui->topArea) + 1, updateBanner);
    ConnectUpdateBanner();
    bannersCreated = true;
}

void MainWindow::ConnectUpdateBanner()
{
    UpdateManager *updates = UpdateManager::instance();
    UpdateNotifyBar *banner = updateBanner;
    // The banner is the context of each connection, so all of them drop when it is destroyed; only
    // version, size and the force flag are passed on.
    connect(updates, &UpdateManager::sigUpdateAvailable, banner, [banner](const UpdateProtocol::UpdateInfo &info) {
        banner->ShowUpdateAvailable({info.version, info.fileSize, info.forceUpdate});
    });
    connect(updates, &UpdateManager::sigDownloadProgress, banner, &UpdateNotifyBar::ShowDownloadProgress);
    connect(updates, &UpdateManager::sigDownloadComplete, banner, &UpdateNotifyBar::ShowReadyToInstall);
    connect(updates, &UpdateManager::sigDownloadFailed, banner, &UpdateNotifyBar::ShowError);
    connect(banner, &UpdateNotifyBar::sigDownloadClicked, updates, &UpdateManager::DownloadUpdate);
    // The package is installed when the program ends: closing asks about unsaved documents first.
    connect(banner, &UpdateNotifyBar::sigInstallClicked, this, &QWidget::close);
}

void MainWindow::TriggerOnlineServices()
{
    if (GetLaunchMode() == LaunchMode::Plugin)
        return;
    // Set before the calls, so the 15 s timer armed in RunDeferredStartup skips a second check.
    onlineServicesTriggered = true;
    UpdateManager::instance()->checkForUpdates();
    ErrorReporter::instance()->OfferPendingReports(this);
}

void MainWindow::EnsureDefaultConfigSavedAsync()
{
    // Defaults are written only when no config file exists yet, and the save runs on the global
    // pool, off the GUI thread.
    if (QFile::exists(RarEvuzurConfig::FilePath()))
        return;
    QtConcurrent::run(QThreadPool::globalInstance(), [] { RarEvuzurConfig::Instance()->Save(); });
}

QString MainWindow::ChooseScreenshotPath(QWidget *parent)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // An empty or missing Pictures folder falls back to the home directory.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The stamp runs down to milliseconds, so two shots taken in different milliseconds get
    // different proposed names.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const QString proposal = QDir(folder).filePath(QStringLiteral("screenshot_%1.png").arg(stamp));
    const QString filter = tr("图片文件 (*.png *.jpg *.bmp)");
    // When screenshotPathAsker is set it replaces the dialog; either way an empty result means
    // nothing is saved.
    if (screenshotPathAsker)
        return screenshotPathAsker(parent, proposal, filter);
    return QFileDialog::getSaveFileName(parent, tr("将截图保存为图片"), proposal, filter);
}

void MainWindow::CaptureScreen(QWidget *window, bool interactive)
{
    // A null window means the main window itself.
    QWidget *target = window ? window : this;
    QPixmap shot;
    if (interactive) {
        // One capture at a time: a second one would cover the first.
        static bool capturing = false;
        if (capturing)
            return;
        // The rollback clears capturing on every return from this branch, including the early one
        // below.
        QScopedValueRollback<bool> guard(capturing, true);
        WindowSrceenShot capture;
        QEventLoop loop;
        connect(&capture, &WindowSrceenShot::signal_onCaptured, &loop, &QEventLoop::quit);
        // Covering the screen also where no window manager makes it full screen.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            capture.setGeometry(screen->virtualGeometry());
        capture.showFullScreen();
        // Blocks in a nested event loop until the overlay reports a capture; other events keep
        // being processed meanwhile.
        loop.exec();
        // A null pixmap means nothing was captured, so no path is asked for.
        if (!capture.GetCapturedPixmap())
            return;
        shot = *capture.GetCapturedPixmap();
    } else {
        shot = target->grab();
    }
    const QString path = ChooseScreenshotPath(target);
    if (path.isEmpty())
        return;
    // A failed save is logged and shown to the user; a cancelled dialog already returned quietly
    // above.
    if (!shot.save(path)) {
        qCWarning(lcApp) << "[MainWindow::CaptureScreen] cannot save" << path;
        OfdNotifier::Instance()->Warning(target, tr("错误"), tr("截图保存失败：%1").arg(QDir::toNativeSeparators(path)));
    }
}

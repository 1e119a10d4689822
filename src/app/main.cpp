#include "app/AppLog.h"
#include "app/AppStartup.h"
#include "app/DiagnosticLog.h"
#include "app/MainWindow.h"
#include "app/SingleApplication.h"
#include "core/DocumentPasswordGate.h"
#include "core/LaunchMode.h"
#include "core/OfdNotifier.h"
#include "core/OfdUnits.h"
#include "core/PendingTempJournal.h"
#include "core/StartupTrace.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/PageFeatures.h"
#include "docwindow/StartupDocumentPrefetch.h"
#include "fonts/SystemFontDirectories.h"
#include "print/PrintSmokeMode.h"
#include "save/DocumentSaver.h"
#include "services/CrashHandler.h"
#include "services/UpdateManager.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {
void InstallQtTranslation(QTranslator &translator)
{
    if (translator.load(QStringLiteral(":/res/qt_zh_CN.qm")))
        QCoreApplication::installTranslator(&translator);
    else
        qCWarning(lcApp) << "[main] cannot load the Qt translation :/res/qt_zh_CN.qm";
}

// Normal and link launches: one instance per executable, then the main window.
int RunSingleInstance(int &argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    SingleApplication app(argc, argv);
    // The installed fonts are walked while the window and the document get ready, so the
    // first text does not wait for the walk; an instance that hands over and quits walks none.
    if (!app.IsRunning()) {
        // The document named goes first, so that its window finds it parsed.
        if (argc == 2)
            StartupDocumentPrefetch::Start(QCoreApplication::arguments().at(1));
        AppStartup::StartFontDatabaseLoad();
        // Without a document to open the full theme comes at once.
        if (argc != 2)
            AppStartup::StartThemeFontFallbacksLoad();
        StartSystemFontScan();
    }
    AppStartup::SaveFileRecordsOnQuit(&app);
    AppStartup::CancelChecksOnQuit(&app);
    StartupTrace(QStringLiteral("single_instance_checked"));
    AppStartup::RegisterMetaTypes();
    AppStartup::ApplyDefaultCodecAndFont();
    AppStartup::LoadApplicationFonts();
    QTranslator translator;
    InstallQtTranslation(translator);
    AppStartup::ConfigureRuntime(false);
    InitScreenDpi();
    if (app.IsRunning())
        return 0;
    StartupDocumentPrefetch::StartOpeningPicture();
    // Only the one running instance may remove what an unfinished save left.
    QStringList keptSaveFiles;
    PendingTempJournal::CleanStale(&keptSaveFiles);
    // An interrupted or unconfirmed update is rolled back before any window.
    if (!UpdateManager::instance()->runStartupHealthCheck())
        return 0;
    MainWindow window;
    StartupTrace(QStringLiteral("mainwindow_constructed"));
    app.SetMainWindow(&window);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, UpdateManager::instance(),
                     &UpdateManager::onApplicationAboutToQuit);
    // With more than one argument no document is opened at start-up.
    if (argc == 2)
        window.SetStartupArguments(QCoreApplication::arguments());
    window.show();
    StartupTrace(QStringLiteral("mainwindow_show_called"));
    if (!keptSaveFiles.isEmpty()) {
        QTimer::singleShot(0, &window, [&window, keptSaveFiles] {
            OfdNotifier::Instance()->Information(
                &window, QObject::tr("提示"),
                QObject::tr("上次保存没有完成。以下文件可能保存着文档唯一的完整内容，已保留，请检查：\n")
                    + keptSaveFiles.join(QLatin1Char('\n')));
        });
    }
    UpdateManager::instance()->scheduleHealthConfirmation(UpdateManager::HealthConfirmationMs);
    return app.exec();
}

// The print diagnostic mode: no window, no event loop, no single-instance check.
int RunPrintSmoke(int &argc, char **argv, const QStringList &arguments)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QApplication app(argc, argv);
    AppStartup::ApplyDefaultCodecAndFont();
    AppStartup::ConfigureRuntime(false);
    InitScreenDpi();
    DocumentPasswordGate::SetAsker(&FormOfdView::AskPackagePassword);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return static_cast<int>(PrintSmokeMode::Run(arguments, out, err));
}
}

int main(int argc, char *argv[])
{
    InitStartupTrace();
    AppStartup::PreferNoGlIntegration();
    // The resources live in a static library, whose linker would otherwise drop them.
    Q_INIT_RESOURCE(translations);
    CrashHandler::Install(QDir::homePath() + QStringLiteral("/.rarevuzur/crashdumps"));
    DiagnosticLog::Install(DiagnosticLog::DefaultPath());

    // Every page scene of every mode builds the same layers.
    PageFeatures::Install();
    DocumentSaver::Install();
    const QStringList arguments = AppStartup::ArgumentList(argc, argv);
    if (AppStartup::HasPrintSmokeFlag(arguments))
        return RunPrintSmoke(argc, argv, arguments);
    const LaunchMode mode = AppStartup::DetectLaunchMode(arguments);
    SetLaunchMode(mode);
    if (mode == LaunchMode::Plugin)
        return AppStartup::RunPluginMode(argc, argv);
    return RunSingleInstance(argc, argv);
}

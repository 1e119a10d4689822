/*
 * Start-up steps that the entry point calls one after another: reading the command line into a
 * launch mode, environment and codec defaults, settings and thread-pool sizing, quit hooks, and
 * font warm-ups on the global pool. RunPluginMode chains them, and every step after the
 * QApplication line runs with the application object already built. Both font warm-ups run on
 * QThreadPool::globalInstance, so they fall under the cap that ConfigureRuntime sets.
 * StartThemeFontFallbacksLoad keeps a process-wide flag, so it starts its task at most once.
 */
#include "app/AppStartup.h"

#include "app/AppFileRecord.h"
#include "app/AppLog.h"
#include "app/MainWindow.h"
#include "core/OfdUnits.h"
#include "core/RarEvuzurConfig.h"
#include "core/SharedCursors.h"
#include "core/StartupTrace.h"
#include "core/ThemeSettings.h"
#include "fonts/AppFontMatcher.h"
#include "model/SignatureCheck.h"

#include <QApplication>
#include <QAtomicInt>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextCodec>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

namespace {
const QString PrintSmokeFlag = QStringLiteral("--print-smoke-pdf");
const QString LinkPrefix = QStringLiteral("ofd://");
const QString PluginPrefix = QStringLiteral("processServerPort=");
const char GlIntegrationVariable[] = "QT_XCB_GL_INTEGRATION";
}

// argv is decoded with the local 8-bit encoding, so on a UTF-8 locale a non-ASCII path comes
// through intact.
QStringList AppStartup::ArgumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool AppStartup::HasPrintSmokeFlag(const QStringList &arguments)
{
    // Index 0 is the program path and is skipped, so an executable named like the flag does not
    // trigger it.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).compare(PrintSmokeFlag, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

LaunchMode AppStartup::DetectLaunchMode(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument.startsWith(LinkPrefix, Qt::CaseInsensitive))
            return LaunchMode::Link;
        if (argument.startsWith(PluginPrefix, Qt::CaseInsensitive))
            return LaunchMode::Plugin;
    }
    return LaunchMode::Normal;
}

int AppStartup::GlobalPoolSize(int idealThreadCount)
{
    // With 8 ideal threads this gives min(4, max(2, 7)) = 4. With 2 it gives min(4, max(2, 1)) =
    // 2, and 1 or a value of 0 or less also gives 2.
    return std::min(4, std::max(2, idealThreadCount - 1));
}

void AppStartup::PreferNoGlIntegration()
{
    // Any existing value, even an empty one, is left as the user set it.
    if (!qEnvironmentVariableIsSet(GlIntegrationVariable))
        qputenv(GlIntegrationVariable, QByteArrayLiteral("none"));
}

namespace {
QFont InterfaceFont()
{
    // This font is shared by ApplyDefaultCodecAndFont and both warm-ups, so the font they measure
    // is the one the interface uses.
    QFont font(QStringLiteral("sans-serif"), 10);
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    return font;
}
} // namespace

void AppStartup::ApplyDefaultCodecAndFont()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf-8"));
    QApplication::setFont(InterfaceFont());
}

void AppStartup::StartFontDatabaseLoad()
{
    // The family list and the fallback lists are the process's; font engines stay per thread.
    QtConcurrent::run(QThreadPool::globalInstance(), [] {
        // Building a database and measuring the interface font makes Qt do its font loading on
        // this worker. The results are thrown away.
        const QFontDatabase database;
        Q_UNUSED(database)
        QFontMetricsF(InterfaceFont()).height();
        StartupTrace(QStringLiteral("font_database_loaded"));
    });
}

void AppStartup::StartThemeFontFallbacksLoad()
{
    // This atomic is local to the function. The first caller swaps 0 to 1 and starts the task;
    // every later call, from any thread, sees 1 and returns.
    static QAtomicInt started;
    if (!started.testAndSetRelaxed(0, 1))
        return;
    // Each family the theme names that is not installed costs a fontconfig sort of every font
    // for its fallbacks, asked the first time a text in it is measured: asked here first.
    QtConcurrent::run(QThreadPool::globalInstance(), [] {
        for (const QString &family : {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei UI"),
                                      QStringLiteral("Microsoft YaHei")}) {
            QFont font = InterfaceFont();
            font.setFamily(family);
            // Each family is measured both as the interface font with that family set and as a
            // plain font of the family, over a sample that mixes CJK and Latin text.
            for (const QFont &asked : {font, QFont(family)})
                QFontMetricsF(asked).horizontalAdvance(QStringLiteral("文档 Aa"));
        }
        StartupTrace(QStringLiteral("interface_font_fallbacks_loaded"));
    });
}

void AppStartup::ConfigureRuntime(bool applyTheme)
{
    RarEvuzurConfig *config = RarEvuzurConfig::Instance();
    // The settings are loaded before the theme mode is read from them.
    config->Load();
    if (applyTheme)
        ThemeSettings::Instance()->SetMode(config->GetAppThemeType());
    InitSharedCursors();
    QThreadPool::globalInstance()->setMaxThreadCount(GlobalPoolSize(QThread::idealThreadCount()));
}

void AppStartup::RegisterMetaTypes()
{
    qRegisterMetaType<QList<QString>>("QList<QString>");
}

void AppStartup::LoadApplicationFonts()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
    AppFontMatcher::Instance()->LoadApplicationFonts(folder);
}

void AppStartup::SaveFileRecordsOnQuit(QCoreApplication *app)
{
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        // A failed save is only logged, and quitting goes on.
        if (!AppFileRecord::GetInstance()->SaveIfLoaded())
            qCWarning(lcApp) << "AppFileRecord: failed to save file records on application quit";
    });
}

void AppStartup::CancelChecksOnQuit(QCoreApplication *app)
{
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { SignatureCheck::CancelAll(); });
}

int AppStartup::RunPluginMode(int &argc, char **argv)
{
    InitStartupTrace();
    // This is set before the application object exists, so every dialog it creates uses Qt's own
    // widgets.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    // argc is taken by reference because QApplication keeps a reference to it.
    QApplication app(argc, argv);
    RegisterMetaTypes();
    ApplyDefaultCodecAndFont();
    ConfigureRuntime(true);
    InitScreenDpi();
    SaveFileRecordsOnQuit(&app);
    CancelChecksOnQuit(&app);
    StartupTrace(QStringLiteral("plugin_mode_bootstrap"));
    MainWindow window;
    // The window gets the full argument list, including the processServerPort= entry that chose
    // this mode.
    window.InitHostLink(QCoreApplication::arguments());
    window.show();
    return app.exec();
}

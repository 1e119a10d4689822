#ifndef APPSTARTUP_H
#define APPSTARTUP_H

#include "core/LaunchMode.h"

#include <QStringList>

class QCoreApplication;

// The steps of process start-up that the entry point runs in a fixed order.
class AppStartup
{
public:
    // The command line as texts, the program path first.
    static QStringList ArgumentList(int argc, char **argv);
    // An argument after the program path equal to "--print-smoke-pdf" in any case.
    static bool HasPrintSmokeFlag(const QStringList &arguments);
    // The first argument (program path included) that begins with "ofd://" or
    // "processServerPort=", in any case, decides; none gives the normal mode.
    static LaunchMode DetectLaunchMode(const QStringList &arguments);
    // Size of the global thread pool for a given ideal thread count: one core stays free for
    // the GUI thread, with at least 2 and at most 4 workers.
    static int GlobalPoolSize(int idealThreadCount);

    // Keeps Qt's X11 platform off its OpenGL integration unless the user chose one
    // (QT_XCB_GL_INTEGRATION set, even empty): no widget of the program draws with OpenGL, and
    // loading the integration delays the first frame by tens of milliseconds. Before the
    // application object exists.
    static void PreferNoGlIntegration();
    // UTF-8 locale codec and "sans-serif" at 10 points.
    static void ApplyDefaultCodecAndFont();
    // Loads the settings, optionally applies their theme mode, creates the shared cursors and
    // caps the global thread pool.
    static void ConfigureRuntime(bool applyTheme);
    // Lets QList<QString> travel through queued connections.
    static void RegisterMetaTypes();
    // The recent-file records are saved, when loaded, as the application is about to quit.
    static void SaveFileRecordsOnQuit(QCoreApplication *app);
    // Signature checks still running stop as the application is about to quit: its end
    // waits for the global pool their tasks run on.
    static void CancelChecksOnQuit(QCoreApplication *app);
    // The fonts in the "fonts" folder beside the executable.
    static void LoadApplicationFonts();
    // Starts reading the installed families into Qt's font database on the pool, with the
    // interface font, so the window's first text does not read them on the GUI thread; the GUI
    // thread's first font waits for the load if it is still under way.
    static void StartFontDatabaseLoad();
    // Starts asking on the pool, once, the fallbacks of the families the full theme names.
    // Qt holds its font lock meanwhile, which stops every other thread's new font: a window
    // that opens a document starts it once the first page is on screen, before the theme.
    static void StartThemeFontFallbacksLoad();
    // A main window without the single-instance check, application fonts, translation or
    // update work; returns the exit code of the event loop.
    static int RunPluginMode(int &argc, char **argv);
};

#endif // APPSTARTUP_H

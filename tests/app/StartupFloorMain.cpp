// The floor of the start-up benchmark: the least a Qt Widgets program does to put a frame on
// the screen (QApplication, one plain window as large as the program's, its first paint), with
// the trace mark the program writes once its first page's frame is on the screen.
#include "core/StartupFrameTrace.h"
#include "core/StartupTrace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char **argv)
{
    InitStartupTrace();
    // As the program does: no GL integration unless asked for.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", QByteArrayLiteral("none"));
    QApplication app(argc, argv);
    // At the size the program's window opens at: maximized, laid out at that size before it shows.
    QWidget window;
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.setWindowState(Qt::WindowMaximized);
    StartupFrameTrace::MarkFramePainted(&window, QStringLiteral("first_page_on_screen"));
    window.show();
    return app.exec();
}

// The page-alone reference of the start-up benchmark: the floor's bare window, plus the one
// thing a reader cannot leave out, the named document's first page drawn by the program's own
// start-up path (opened, parsed and drawn on the pool while the window shows), painted into the
// window. What it takes over the floor is the renderer's share of a start; what the program
// takes over it is the interface's.
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "core/StartupFrameTrace.h"
#include "core/StartupTrace.h"
#include "docwindow/PageFeatures.h"
#include "docwindow/StartupDocumentPrefetch.h"
#include "fonts/SystemFontDirectories.h"
#include "support/RenderedPage.h"
#include "view/OpeningPagePicture.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {
const int PageTopMargin = 100;

class PageWindow : public QWidget
{
public:
    void ShowPage(const QImage &picture)
    {
        page = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (!page.isNull())
            painter.drawImage(QPoint((width() - page.width()) / 2, PageTopMargin), page);
    }

private:
    QImage page;
};

// Once the window is on the screen, so that the pool has begun the open Take waits for.
void ShowPictureWhenDrawn(PageWindow *window, const QString &path)
{
    using Picture = QSharedPointer<const OpeningPagePicture>;
    auto *watcher = new QFutureWatcher<Picture>(window);
    QObject::connect(watcher, &QFutureWatcherBase::finished, window, [window, watcher] {
        const Picture drawn = watcher->future().resultCount() > 0 ? watcher->result() : Picture();
        // Without a document no mark is written: the benchmark reports the trace.
        if (!drawn || !drawn->page.document)
            return;
        // A page the pool declined (its fonts need the GUI thread's font database) is drawn
        // here, as the program's view then draws it.
        const DpiScope dpi(drawn->page.dpi);
        const QImage page = drawn->picture.image.isNull() ? RenderedPage(drawn->page.document, 0) : drawn->picture.image;
        if (page.isNull())
            return;
        StartupFrameTrace::MarkFramePainted(window, QStringLiteral("first_page_on_screen"));
        window->ShowPage(page);
    });
    watcher->setFuture(StartupDocumentPrefetch::Take(path).openingPicture);
}
} // namespace

int main(int argc, char **argv)
{
    InitStartupTrace();
    // As the program does: no GL integration unless asked for.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", QByteArrayLiteral("none"));
    PageFeatures::Install();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return 2;
    const QString path = arguments.at(1);
    // The program's own order: the document first, then the installed-font walk, then the page.
    StartupDocumentPrefetch::Start(path);
    StartSystemFontScan();
    InitScreenDpi();
    StartupDocumentPrefetch::StartOpeningPicture();
    PageWindow window;
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.setWindowState(Qt::WindowMaximized);
    StartupFrameTrace::MarkFramePainted(&window, QStringLiteral("first_frame_painted"));
    StartupFrameTrace::CallAfterFramePainted(&window, [&window, path] { ShowPictureWhenDrawn(&window, path); });
    window.show();
    return app.exec();
}

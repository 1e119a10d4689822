#include "docwindow/HostedDocumentWindow.h"
#include "support/BlankPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

namespace {
const int OpenTimeoutMs = 30000;
const int SettleTimeoutMs = 10000;
// Rounding of scroll positions leaves a point this many viewport pixels off at most.
const double PixelSlack = 2.0;

QString Doc1File()
{
    return InTreeCorpusFile(QStringLiteral("ofdrw_sign_doc1File.ofd"));
}

// A point of the document: a page and a place on it in zoom-1 units.
struct DocPoint
{
    int page = -1;
    QPointF offset;
};

struct ZoomWindow : HostedDocumentWindow
{
    bool Open(const QString &path) { return window->OpenFile(path) && WaitOpenReady(OpenTimeoutMs); }

    // A package of empty pages of the given sizes in millimetres, written to the temporary folder.
    bool OpenBlank(const QString &name, const QVector<QSizeF> &sizesMm)
    {
        const QString path = QDir::tempPath() + QLatin1Char('/') + name;
        return WriteFileBytes(path, BlankPagesPackage(sizesMm, 100, 200)) && Open(path);
    }

    FormPageManage *Pages() const { return window->GetPageManage(); }
    OfdDocumentView *DocView() const { return Pages()->findChild<OfdDocumentView *>(); }
    QWidget *Viewport() const { return DocView()->viewport(); }
    QPoint Centre() const { return QPoint(Viewport()->width() / 2, Viewport()->height() / 2); }
    QSharedPointer<OfdViewStatus> Status() const { return window->GetViewStatus(); }
    QString PageBox() const { return window->GetForm()->lineEditRightCurrentPage->text(); }
    QString ZoomLabel() const { return window->GetForm()->labelRightZoom->text(); }
    // The zoom as the side column should show it: its whole percent.
    QString ZoomPercent() const { return QStringLiteral("%1%").arg(int(Status()->GetZoom() * 100)); }
    QTimer *ViewChangeTimer() const { return window->findChild<QTimer *>(QStringLiteral("viewChangeTimer")); }

    // The page's rectangle as laid out, in viewport pixels.
    QRectF PageInViewport(int index) const
    {
        const FormOfdPage *page = Pages()->GetPageAt(index);
        // Layout pixels start at the scene's origin.
        const QPointF origin = DocView()->viewportTransform().map(QPointF(0, 0));
        return page ? QRectF(page->GetPageRect()).translated(origin) : QRectF();
    }

    DocPoint PointAt(const QPoint &viewportPos) const
    {
        for (int index = 0; index < Pages()->GetPageCount(); ++index) {
            const QRectF page = PageInViewport(index);
            if (page.contains(viewportPos))
                return {index, (QPointF(viewportPos) - page.topLeft()) / Status()->GetZoom()};
        }
        return {};
    }

    bool IsWhollyShown(int index) const
    {
        const QRectF page = PageInViewport(index);
        const double slack = PixelSlack;
        return !page.isEmpty() && QRectF(Viewport()->rect()).adjusted(-slack, -slack, slack, slack).contains(page);
    }

    void Wheel(const QPoint &pos, int angle) const
    {
        QWheelEvent event(pos, Viewport()->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Viewport(), &event);
    }

    void GoToPage(int number) const
    {
        QLineEdit *box = window->GetForm()->lineEditRightCurrentPage;
        box->setText(QString::number(number));
        QTest::keyClick(box, Qt::Key_Return);
    }

    QAction *MenuEntry(const QString &text) const
    {
        const QMenu *menu = window->GetForm()->btnRightSinglePage->menu();
        for (QAction *entry : menu ? menu->actions() : QList<QAction *>()) {
            if (entry->text() == text)
                return entry;
        }
        return nullptr;
    }

    // Waits until the window's coalesced zoom has reached the page view.
    bool WaitViewChange() const
    {
        return QTest::qWaitFor([this] { return !ViewChangeTimer()->isActive(); }, SettleTimeoutMs);
    }

    // Every page the view shows with its content has its picture at the zoom shown: a tile
    // of the page's size at that zoom, or its items painted directly.
    QString StalePictures() const
    {
        QStringList stale;
        const double zoom = Status()->GetZoom();
        for (const FormPageManage::VisiblePageEntry &entry : Pages()->GetVisiblePages()) {
            const QSharedPointer<OfdPageScene> scene = entry.page->GetPageScene();
            if (!scene || !scene->IsSceneBuilt() || !scene->IsTileModeActive())
                continue;
            const QSize wanted(qRound(zoom * scene->sceneRect().width()), qRound(zoom * scene->sceneRect().height()));
            const QSize tile = scene->GetTurnTile().size();
            if (tile != wanted)
                stale << QStringLiteral("page %1 tile %2x%3 wanted %4x%5")
                             .arg(entry.index + 1)
                             .arg(tile.width())
                             .arg(tile.height())
                             .arg(wanted.width())
                             .arg(wanted.height());
        }
        return stale.join(QStringLiteral("; "));
    }
};

QByteArray Describe(const DocPoint &before, const DocPoint &after)
{
    return QStringLiteral("page %1 (%2, %3) then page %4 (%5, %6)")
        .arg(before.page + 1)
        .arg(before.offset.x())
        .arg(before.offset.y())
        .arg(after.page + 1)
        .arg(after.offset.x())
        .arg(after.offset.y())
        .toLatin1();
}

// The same place of the same page, within rounding at the zoom shown.
bool SamePoint(const DocPoint &before, const DocPoint &after, double zoom)
{
    const QPointF moved = (after.offset - before.offset) * zoom;
    return before.page >= 0 && before.page == after.page && std::abs(moved.x()) <= PixelSlack
        && std::abs(moved.y()) <= PixelSlack;
}
} // namespace

// Zooming, fitting, layouts and Home/End in a document window as the user drives them.
class TestFormOfdViewZoom : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    // Ctrl+wheel keeps the point under the mouse, the buttons and keys the centre; the page
    // box follows the page shown.
    void ZoomKeepsItsAnchorAndThePage_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("page");
        QTest::newRow("wheel in") << "wheel" << 2 << "3";
        QTest::newRow("wheel out") << "wheel" << -4 << "3";
        QTest::newRow("button in") << "button" << 2 << "3";
        QTest::newRow("button out") << "button" << -4 << "3";
        QTest::newRow("keys in") << "keys" << 2 << "3";
        QTest::newRow("keys out") << "keys" << -4 << "3";
    }

    void ZoomKeepsItsAnchorAndThePage()
    {
        QFETCH(QString, input);
        QFETCH(int, steps);
        QFETCH(QString, page);
        ZoomWindow zoom;
        QVERIFY(zoom.exposed && zoom.active);
        QVERIFY(zoom.Open(Doc1File()));
        zoom.GoToPage(3);
        QTRY_COMPARE(zoom.PageBox(), QStringLiteral("3"));
        // Below the centre, on page 3; across, where the page stays when it is narrower than the viewport.
        const QPoint mouse(zoom.Viewport()->width() / 2, zoom.Viewport()->height() * 4 / 5);
        const bool wheel = input == QLatin1String("wheel");
        const DocPoint before = zoom.PointAt(wheel ? mouse : zoom.Centre());
        QCOMPARE(before.page, 2);
        const double startZoom = zoom.Status()->GetZoom();
        QCOMPARE(zoom.ZoomLabel(), zoom.ZoomPercent());
        const QString startLabel = zoom.ZoomLabel();

        for (int step = 0; step < std::abs(steps); ++step) {
            if (wheel)
                zoom.Wheel(mouse, steps > 0 ? 120 : -120);
            else if (input == QLatin1String("button"))
                (steps > 0 ? zoom.window->GetForm()->btnRightZoomIn : zoom.window->GetForm()->btnRightZoomOut)->click();
            else
                QTest::keyClick(zoom.window, steps > 0 ? Qt::Key_Equal : Qt::Key_Minus, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY_WITH_TIMEOUT(steps > 0 ? zoom.Status()->GetZoom() > startZoom * 1.3
                                           : zoom.Status()->GetZoom() < startZoom * 0.5,
                                 SettleTimeoutMs);
        QVERIFY(zoom.WaitViewChange());
        // The centre is the one of the viewport as the new zoom's scroll bars leave it.
        const auto after = [&] { return zoom.PointAt(wheel ? mouse : zoom.Centre()); };
        QTRY_VERIFY2_WITH_TIMEOUT(SamePoint(before, after(), zoom.Status()->GetZoom()), Describe(before, after()),
                                  SettleTimeoutMs);
        QTRY_COMPARE(zoom.PageBox(), page);
        QCOMPARE(zoom.Pages()->GetCurrentPageIndex(), page.toInt() - 1);
        QCOMPARE(zoom.ZoomLabel(), zoom.ZoomPercent());
        QVERIFY(zoom.ZoomLabel() != startLabel);
    }

    // "适合一页" shows the whole page in the middle of the viewport, "适合宽度" fills its width.
    void FitShowsThePage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<int>("page");
        QTest::newRow("portrait") << Doc1File() << QSizeF() << 3;
        QTest::newRow("landscape invoice") << TestSourcePath(QStringLiteral("docwindow/data/ofdrw_converter_1.ofd"))
                                           << QSizeF() << 1;
        QTest::newRow("landscape pages") << QString() << QSizeF(210, 140) << 2;
        QTest::newRow("wide A3") << QString() << QSizeF(420, 297) << 2;
        QTest::newRow("tall strip") << QString() << QSizeF(100, 600) << 2;
    }

    void FitShowsThePage()
    {
        QFETCH(QString, file);
        QFETCH(QSizeF, pageMm);
        QFETCH(int, page);
        ZoomWindow zoom;
        QVERIFY(zoom.exposed);
        QVERIFY(file.isEmpty() ? zoom.OpenBlank(QStringLiteral("fit.ofd"), QVector<QSizeF>(3, pageMm))
                               : zoom.Open(file));
        zoom.GoToPage(page);
        QTRY_COMPARE(zoom.PageBox(), QString::number(page));

        zoom.MenuEntry(QStringLiteral("适合一页"))->trigger();
        QVERIFY(zoom.WaitViewChange());
        QCOMPARE(zoom.Status()->GetEffectiveZoomMode(), int(OfdViewStatus::ZoomMode_FitPage));
        const QRectF viewport = zoom.Viewport()->rect();
        QTRY_VERIFY2_WITH_TIMEOUT(zoom.IsWhollyShown(page - 1),
                                  qPrintable(QStringLiteral("page %1,%2 %3x%4 in %5x%6")
                                                 .arg(zoom.PageInViewport(page - 1).x())
                                                 .arg(zoom.PageInViewport(page - 1).y())
                                                 .arg(zoom.PageInViewport(page - 1).width())
                                                 .arg(zoom.PageInViewport(page - 1).height())
                                                 .arg(viewport.width())
                                                 .arg(viewport.height())),
                                  SettleTimeoutMs);
        const QRectF fitted = zoom.PageInViewport(page - 1);
        QVERIFY(std::abs(fitted.center().x() - viewport.center().x()) <= PixelSlack);
        // A document shorter than the viewport stays at its top.
        if (zoom.Pages()->GetPageCount() > 1)
            QVERIFY(std::abs(fitted.center().y() - viewport.center().y()) <= PixelSlack);
        // One side fills the viewport.
        QVERIFY(fitted.width() >= viewport.width() - PixelSlack || fitted.height() >= viewport.height() - PixelSlack);
        QCOMPARE(zoom.PageBox(), QString::number(page));
        QCOMPARE(zoom.ZoomLabel(), zoom.ZoomPercent());

        zoom.MenuEntry(QStringLiteral("适合宽度"))->trigger();
        QVERIFY(zoom.WaitViewChange());
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(zoom.PageInViewport(page - 1).width() - zoom.Viewport()->width())
                                      <= PixelSlack,
                                  qPrintable(QStringLiteral("page %1 wide in %2")
                                                 .arg(zoom.PageInViewport(page - 1).width())
                                                 .arg(zoom.Viewport()->width())),
                                  SettleTimeoutMs);
        const QRectF wide = zoom.PageInViewport(page - 1);
        QVERIFY(wide.left() >= -PixelSlack && wide.right() <= zoom.Viewport()->width() + PixelSlack);
        QCOMPARE(zoom.PageBox(), QString::number(page));
    }

    // A page wider than the viewport opens fitted to the width, a narrower one at actual size.
    void WidePageOpensWhole_data()
    {
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<double>("zoom");
        QTest::newRow("wide A3") << QSizeF(420, 297) << 0.0;
        QTest::newRow("A4") << QSizeF(210, 297) << 1.0;
    }

    void WidePageOpensWhole()
    {
        QFETCH(QSizeF, pageMm);
        QFETCH(double, zoom);
        ZoomWindow window;
        QVERIFY(window.exposed);
        // The first page is drawn at the zoom it settles at, not at actual size and then again.
        double zoomAtFirstPage = -1;
        connect(window.window, &FormOfdView::SignalFirstPageReady, this,
                [&] { zoomAtFirstPage = window.Status()->GetZoom(); });
        QVERIFY(window.OpenBlank(QStringLiteral("open.ofd"), {pageMm}));
        QTRY_VERIFY_WITH_TIMEOUT(window.PageInViewport(0).width() <= window.Viewport()->width() + PixelSlack,
                                 SettleTimeoutMs);
        QVERIFY(window.PageInViewport(0).left() >= -PixelSlack);
        if (zoom > 0)
            QCOMPARE(window.Status()->GetZoom(), zoom);
        QTRY_VERIFY_WITH_TIMEOUT(zoomAtFirstPage > 0, SettleTimeoutMs);
        QCOMPARE(zoomAtFirstPage, window.Status()->GetZoom());
    }

    // A layout change while a fit is on fits the new rows: both pages of a two-page row show whole.
    void LayoutsRefitTheirRows()
    {
        ZoomWindow zoom;
        QVERIFY(zoom.exposed);
        QVERIFY(zoom.Open(Doc1File()));
        zoom.GoToPage(5);
        QTRY_COMPARE(zoom.PageBox(), QStringLiteral("5"));
        zoom.MenuEntry(QStringLiteral("适合一页"))->trigger();
        QVERIFY(zoom.WaitViewChange());

        zoom.MenuEntry(QStringLiteral("双页面视图"))->trigger();
        QTRY_COMPARE(zoom.Status()->GetPagesPerRow(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(zoom.IsWhollyShown(4) && zoom.IsWhollyShown(5), SettleTimeoutMs);
        QCOMPARE(zoom.PageBox(), QStringLiteral("5"));

        zoom.MenuEntry(QStringLiteral("滚动查看"))->trigger();
        QTRY_VERIFY(zoom.Status()->IsContinuous());
        QTRY_VERIFY_WITH_TIMEOUT(zoom.IsWhollyShown(4) && zoom.IsWhollyShown(5), SettleTimeoutMs);

        zoom.MenuEntry(QStringLiteral("单页面视图"))->trigger();
        QTRY_COMPARE(zoom.Status()->GetPagesPerRow(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(zoom.IsWhollyShown(4), SettleTimeoutMs);
        QCOMPARE(zoom.PageBox(), QStringLiteral("5"));

        // With fit width the two pages of a row share the width without a scroll bar.
        zoom.MenuEntry(QStringLiteral("适合宽度"))->trigger();
        QVERIFY(zoom.WaitViewChange());
        zoom.MenuEntry(QStringLiteral("双页面视图"))->trigger();
        QTRY_COMPARE(zoom.Status()->GetPagesPerRow(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(zoom.PageInViewport(5).right() <= zoom.Viewport()->width() + PixelSlack
                                     && zoom.PageInViewport(4).left() >= -PixelSlack,
                                 SettleTimeoutMs);
        QVERIFY(zoom.DocView()->horizontalScrollBar()->maximum() <= PixelSlack);
    }

    // End shows the bottom of the last page, Home the top of the first.
    void HomeAndEndShowTheDocumentsEdges_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("continuous") << QString();
        QTest::newRow("single page") << QStringLiteral("单页面视图");
    }

    void HomeAndEndShowTheDocumentsEdges()
    {
        QFETCH(QString, layout);
        ZoomWindow zoom;
        QVERIFY(zoom.exposed && zoom.active);
        QVERIFY(zoom.Open(Doc1File()));
        if (!layout.isEmpty()) {
            zoom.MenuEntry(layout)->trigger();
            QTRY_VERIFY(!zoom.Status()->IsContinuous());
        }
        QTest::keyClick(zoom.window, Qt::Key_End);
        QTRY_COMPARE(zoom.PageBox(), QStringLiteral("11"));
        const QRectF last = zoom.PageInViewport(10);
        QVERIFY2(last.bottom() <= zoom.Viewport()->height() + PixelSlack && last.bottom() > 0,
                 qPrintable(QString::number(last.bottom())));
        QTest::keyClick(zoom.window, Qt::Key_Home);
        QTRY_COMPARE(zoom.PageBox(), QStringLiteral("1"));
        const QRectF first = zoom.PageInViewport(0);
        QVERIFY2(first.top() >= 0 && first.top() < zoom.Viewport()->height(), qPrintable(QString::number(first.top())));
    }

    // After zooming far out and trying the fits and layouts, every page shown gets a picture
    // of the zoom it is shown at.
    void ShownPagesGetSharpAgain()
    {
        ZoomWindow zoom;
        QVERIFY(zoom.exposed);
        QVERIFY(zoom.Open(Doc1File()));
        for (int step = 0; step < 6; ++step)
            zoom.window->GetForm()->btnRightZoomOut->click();
        QVERIFY(zoom.WaitViewChange());
        QTRY_VERIFY2_WITH_TIMEOUT(zoom.StalePictures().isEmpty(), qPrintable(zoom.StalePictures()), SettleTimeoutMs);
        for (const QString &entry : {QStringLiteral("适合宽度"), QStringLiteral("适合一页"), QStringLiteral("双页面视图"),
                                     QStringLiteral("单页面视图")}) {
            zoom.MenuEntry(entry)->trigger();
            QVERIFY(zoom.WaitViewChange());
        }
        QTRY_VERIFY2_WITH_TIMEOUT(zoom.StalePictures().isEmpty(), qPrintable(zoom.StalePictures()), SettleTimeoutMs);
        // Away and back again.
        QTest::keyClick(zoom.window, Qt::Key_End);
        QTRY_COMPARE(zoom.PageBox(), QStringLiteral("11"));
        QTest::keyClick(zoom.window, Qt::Key_Home);
        QTRY_COMPARE(zoom.PageBox(), QStringLiteral("1"));
        QTRY_VERIFY2_WITH_TIMEOUT(zoom.StalePictures().isEmpty(), qPrintable(zoom.StalePictures()), SettleTimeoutMs);
    }
};

OFD_TEST_MAIN(TestFormOfdViewZoom)
#include "tst_formofdviewzoom.moc"

#include "support/BlankPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/DebugCapture.h"
#include "support/ImageDump.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdUnits.h"
#include "model/OfdBookmarkDest.h"
#include "model/OfdBookmarkItem.h"
#include "model/OfdFileManage.h"
#include "render/TileRasterizer.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/NavPerfLog.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewLifecycle.h"
#include "view/OfdViewStatus.h"
#include "view/PageLayerInfo.h"
#include "view/PageOrderMap.h"
#include "view/PageTurnProbe.h"

#include <QMutex>
#include <QScrollBar>
#include <QSet>
#include <QThread>
#include <QtTest>

namespace {
const int PageCount = 6;
// Page heights in millimetres, all 100 mm wide: pages 2 and 3 fit a 500-pixel viewport,
// the others are taller than it.
const double PageHeightsMm[PageCount] = {150, 150, 60, 60, 150, 150};

QByteArray SixPagePackage()
{
    QVector<QSizeF> sizes;
    for (double height : PageHeightsMm)
        sizes.append(QSizeF(100, height));
    return BlankPagesPackage(sizes, 30, 40);
}

QSharedPointer<MainToolbarAction> Action(int id, int param = 0)
{
    auto action = QSharedPointer<MainToolbarAction>::create(id);
    action->param = param;
    return action;
}

QSharedPointer<OfdBookmarkItem> Link(const QSharedPointer<OfdFileManage> &document, const QString &type, int pageId,
                                     double topMm, double zoom)
{
    auto link = QSharedPointer<OfdBookmarkItem>::create();
    link->SetFileManage(QSharedPointer<OfdFileManageBase>(document).toWeakRef());
    link->GetDest()->Type = type;
    link->GetDest()->PageID = pageId;
    link->GetDest()->Top = topMm;
    link->GetDest()->Zoom = zoom;
    return link;
}

// Switches the navigation timing log on for one test, so refusals can be read.
struct NavProfileOn
{
    NavProfileOn()
    {
        qputenv("PELMORAOFD_NAV_PROFILE", "1");
        ResetNavProfileSettings();
    }
    ~NavProfileOn()
    {
        qunsetenv("PELMORAOFD_NAV_PROFILE");
        ResetNavProfileSettings();
    }
};

// The threads tile jobs ran on, recorded through the rasterizer's job hook.
QSet<QThread *> &TileThreads()
{
    static QSet<QThread *> threads;
    return threads;
}

QMutex &TileThreadsMutex()
{
    static QMutex mutex;
    return mutex;
}

void RecordTileThread()
{
    QMutexLocker locker(&TileThreadsMutex());
    TileThreads().insert(QThread::currentThread());
}

// A page view in a shown window, set up as the document window does it.
struct ShownView : ShownPageView
{
    explicit ShownView(const QSharedPointer<OfdFileManage> &doc, const QSize &size = QSize(900, 500))
        : ShownPageView(doc, size)
    {
    }

    QRect Rect(int index) const { return view.GetPageAt(index)->GetPageRect(); }
    // Viewport bottom minus viewport top, edges inclusive.
    int ViewportSpan() const { return int(view.GetViewportHeight()) - 1; }

    // Lays the pages out pagesPerRow to a row, as the layout actions do.
    void SetPagesPerRow(int pagesPerRow)
    {
        status->SetPagesPerRow(pagesPerRow);
        view.SetPagesPerRow(pagesPerRow);
    }

    // Page-by-page display, showing the page's row.
    void Discrete(int page, bool forward = true)
    {
        status->SetContinuous(false);
        view.ShowDiscretePage(page, forward);
    }

    bool OverlayVisible() const
    {
        const QList<QWidget *> children = DocView()->viewport()->findChildren<QWidget *>();
        return std::any_of(children.cbegin(), children.cend(), [](QWidget *w) { return w->isVisible(); });
    }

    // The page's scene built and painting from ready tiles.
    bool TilesReady(int index)
    {
        view.GetPageAt(index)->ShowViewReal();
        return QTest::qWaitFor([this, index] {
            const auto scene = view.GetPageScene(index);
            return scene && scene->IsTileModeReady();
        });
    }
};
} // namespace

class TestFormPageManageNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(ShownPageView::Open(SixPagePackage())); }

    // A user scroll announces the page covering most of the viewport once the scroll settles.
    void CurrentPageFollowsTheScroll()
    {
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        QSignalSpy changed(&shown.view, &FormPageManage::SignalPageIndexChanged);
        shown.Bar()->setValue(shown.Rect(4).top() + 10);
        QVERIFY(changed.wait(2000));
        QCOMPARE(shown.view.GetCurrentPageIndex(), 4);
        QCOMPARE(shown.view.GetFirstVisiblePageIndex(), 4);
        // Two pages in view: the lower one covers more.
        shown.Bar()->setValue(shown.Rect(2).top() - 100);
        QVERIFY(changed.wait(2000));
        QCOMPARE(shown.view.GetCurrentPageIndex(), 2);
        QCOMPARE(shown.view.GetFirstVisiblePageIndex(), 1);
        const auto entries = shown.view.GetVisiblePages();
        QVERIFY(entries.size() >= 2);
        QCOMPARE(entries.last().index, 2);
        QVERIFY(entries.first().share < entries.last().share);
    }

    void EqualSharesPickTheLowerIndex_data()
    {
        QTest::addColumn<bool>("rowIndex");
        QTest::newRow("row index") << true;
        QTest::newRow("page walk") << false;
    }

    // Pages 0 and 1 each cover the same part of the viewport: page 0 is current.
    void EqualSharesPickTheLowerIndex()
    {
        QFETCH(bool, rowIndex);
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        // The split needs an odd viewport height: the 20-pixel gap is in between.
        if (int(shown.view.GetViewportHeight()) % 2 == 0)
            shown.view.resize(900, 501);
        QTRY_VERIFY(int(shown.view.GetViewportHeight()) % 2 == 1);
        if (!rowIndex)
            shown.view.ClearLayoutTables();
        const int height = int(shown.view.GetViewportHeight());
        const int top = shown.Rect(0).bottom() + 1 - (height - 21) / 2;
        shown.Bar()->setValue(top);
        const auto entries = shown.view.GetVisiblePages();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].share, entries[1].share);
        QCOMPARE(entries.last().index, 0);
        QCOMPARE(shown.view.GetCurrentPageFromScroll(), 0);
        // A pixel further, page 1 covers more.
        shown.Bar()->setValue(top + 1);
        QCOMPARE(shown.view.GetCurrentPageFromScroll(), 1);
    }

    // Continuous: the page's top at the viewport's top, out-of-range pages clamped.
    void MoveToPageScrollsItIntoView()
    {
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        QSignalSpy changed(&shown.view, &FormPageManage::SignalPageIndexChanged);
        shown.view.MoveToPage(2, true);
        QCOMPARE(shown.Bar()->value(), shown.Rect(2).top());
        QCOMPARE(shown.status->GetScrollValue(), shown.Rect(2).top());
        QCOMPARE(shown.view.GetCurrentPageIndex(), 2);
        QCOMPARE(changed.count(), 1);
        shown.view.MoveToPage(2, true);
        QCOMPARE(changed.count(), 1);

        // Offsets are measured from the page's corner; negative ones leave space above.
        shown.view.ScrollToPage(3, 0, -15);
        QCOMPARE(shown.Bar()->value(), shown.Rect(3).top() - 15);
        shown.view.MoveToPage(99, true);
        QCOMPARE(shown.view.GetCurrentPageIndex(), PageCount - 1);
        QCOMPARE(shown.Bar()->value(), shown.Rect(PageCount - 1).top());
        // Beyond the scroll range the value stops at its end.
        shown.view.ScrollToPage(PageCount - 1, 0, 10000);
        QCOMPARE(shown.Bar()->value(), shown.Bar()->maximum());
        shown.view.MoveToPage(-4, false);
        QCOMPARE(shown.view.GetCurrentPageIndex(), 0);
        QCOMPARE(shown.Bar()->value(), shown.Rect(0).top());
        QCOMPARE(changed.count(), 4);
    }

    void PageIndexActions_data()
    {
        QTest::addColumn<int>("perRow");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("moves");
        QTest::newRow("PageDown") << 1 << 0 << 24 << 0 << 1 << true;
        QTest::newRow("PageUp") << 1 << 3 << 23 << 0 << 2 << true;
        QTest::newRow("PageUp on the first row") << 1 << 0 << 23 << 0 << 0 << false;
        QTest::newRow("PageDown on the last row") << 1 << 5 << 24 << 0 << 5 << false;
        QTest::newRow("PageFirst") << 1 << 3 << 22 << 0 << 0 << true;
        QTest::newRow("PageFirst on the first row") << 1 << 0 << 22 << 0 << 0 << false;
        QTest::newRow("PageBottom") << 1 << 1 << 25 << 0 << 5 << true;
        QTest::newRow("PageToNum 4") << 1 << 0 << 26 << 4 << 3 << true;
        QTest::newRow("PageToNum 0") << 1 << 3 << 26 << 0 << 0 << true;
        QTest::newRow("PageToNum negative") << 1 << 3 << 26 << -2 << 0 << true;
        QTest::newRow("PageToNum beyond") << 1 << 0 << 26 << 99 << 5 << true;
        QTest::newRow("PageToNum current") << 1 << 3 << 26 << 4 << 3 << false;
        // Two per row: a step is a row, counted from the row's first page.
        QTest::newRow("PageDown two per row") << 2 << 0 << 24 << 0 << 2 << true;
        QTest::newRow("PageUp two per row") << 2 << 3 << 23 << 0 << 0 << true;
        QTest::newRow("PageDown on the last pair") << 2 << 5 << 24 << 0 << 5 << false;
    }

    // Next, previous, first, last and to-number, clamped; a move arms the page-turn probe.
    void PageIndexActions()
    {
        QFETCH(int, perRow);
        QFETCH(int, start);
        QFETCH(int, action);
        QFETCH(int, number);
        QFETCH(int, expected);
        QFETCH(bool, moves);
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        shown.SetPagesPerRow(perRow);
        shown.view.MoveToPage(start, true);
        QCOMPARE(shown.view.GetCurrentPageIndex(), start);
        if (action != 26)
            QCOMPARE(shown.view.CanDoPageAction(action), moves);
        const int sequence = PageTurnProbe::Instance().sequence;
        QSignalSpy changed(&shown.view, &FormPageManage::SignalPageIndexChanged);
        shown.view.DealPageIndexAction(Action(action, number));
        QCOMPARE(shown.view.GetCurrentPageIndex(), expected);
        QCOMPARE(PageTurnProbe::Instance().sequence, sequence + (moves ? 1 : 0));
        QCOMPARE(changed.count(), moves ? 1 : 0);
        if (moves) {
            QCOMPARE(PageTurnProbe::Instance().targetPage, expected);
            QCOMPARE(shown.Bar()->value(), std::min(shown.Rect(expected).top(), shown.Bar()->maximum()));
        }
    }

    void RefusedActionsAreLogged()
    {
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        const int sequence = PageTurnProbe::Instance().sequence;
        QTest::ignoreMessage(QtWarningMsg, "❌ Unknown action type: 30");
        shown.view.DealPageIndexAction(Action(30));
        QVERIFY(!shown.view.CanDoPageAction(30));
        QCOMPARE(PageTurnProbe::Instance().sequence, sequence);
        QCOMPARE(shown.view.GetCurrentPageIndex(), 0);

        FormPageManage bare;
        QTest::ignoreMessage(QtWarningMsg, "❌ DealPageIndexAction: _ofdViewStatus is null!");
        bare.DealPageIndexAction(Action(24));
        QTest::ignoreMessage(QtWarningMsg, "❌ MoveToPage: _ofdViewStatus is null!");
        bare.MoveToPage(1, true);
        QVERIFY(!bare.CanDoPageAction(24));
    }

    // Discrete: a fitting page centred, a tall page's top or lower end shown with 60 pixels to spare.
    void ShowDiscretePagePlacesItsRow()
    {
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        const int span = shown.ViewportSpan();
        const QRect fitting = shown.Rect(2);
        QVERIFY(fitting.height() < span);
        QSignalSpy changed(&shown.view, &FormPageManage::SignalPageIndexChanged);
        shown.Discrete(2);
        QCOMPARE(shown.status->GetCurrentPageIndex(), 2);
        QCOMPARE(shown.Bar()->value(), fitting.top() - (span - (fitting.bottom() - fitting.top())) / 2);
        QCOMPARE(shown.view.GetCurrentPageIndex(), 2);
        QCOMPARE(changed.count(), 1);

        const QRect tall = shown.Rect(4);
        QVERIFY(tall.height() > span);
        shown.view.ShowDiscretePage(4, true);
        QCOMPARE(shown.Bar()->value(), tall.top() - 60);
        shown.view.ShowDiscretePage(4, false);
        QCOMPARE(shown.Bar()->value() + span, tall.bottom() + 60);

        // Two per row: the row's first page becomes current, the row placed by its taller page.
        shown.SetPagesPerRow(2);
        shown.view.ShowDiscretePage(3, true);
        QCOMPARE(shown.status->GetCurrentPageIndex(), 2);
        QCOMPARE(shown.view.GetCurrentPageIndex(), 2);
        shown.view.DealPageIndexAction(Action(24));
        QCOMPARE(shown.status->GetCurrentPageIndex(), 4);
        QCOMPARE(shown.Bar()->value(), shown.Rect(4).top() - 60);
    }

    // A tall page scrolls by wheel steps until less than 60 pixels stay hidden, then turns.
    void DiscreteWheelOnATallPage()
    {
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        shown.Discrete(0);
        const int step = shown.DocView()->GetWheelScrollStep();
        const int span = shown.ViewportSpan();
        const QRect page = shown.Rect(0);
        int steps = 0;
        int before = shown.Bar()->value();
        while (shown.status->GetCurrentPageIndex() == 0 && steps < 100) {
            before = shown.Bar()->value();
            // Half notches add up to one step.
            shown.view.DealDiscreteWheel(-60);
            shown.view.DealDiscreteWheel(-60);
            if (shown.status->GetCurrentPageIndex() == 0) {
                QCOMPARE(shown.Bar()->value(), before + step);
                ++steps;
            }
        }
        QCOMPARE(shown.status->GetCurrentPageIndex(), 1);
        QVERIFY(steps > 0);
        QVERIFY2(page.bottom() - 60 + 1 < before + span + 1, "turned while 60 pixels were still hidden");
        QVERIFY(page.bottom() - 60 + 1 >= before - step + span + 1);
        QCOMPARE(shown.Bar()->value(), shown.Rect(1).top() - 60);

        // Backwards at the top of page 1: the previous page's lower end.
        shown.view.DealDiscreteWheel(120);
        QCOMPARE(shown.status->GetCurrentPageIndex(), 0);
        QCOMPARE(shown.Bar()->value() + span, page.bottom() + 60);
    }

    // A fitting page takes three wheel steps away from its centred place before it turns.
    void DiscreteWheelOnAFittingPage()
    {
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        shown.Discrete(2);
        const int step = shown.DocView()->GetWheelScrollStep();
        const int centred = shown.Bar()->value();
        for (int i = 1; i <= 3; ++i) {
            shown.view.DealDiscreteWheel(-120);
            QCOMPARE(shown.status->GetCurrentPageIndex(), 2);
            QCOMPARE(shown.Bar()->value(), centred + i * step);
        }
        shown.view.DealDiscreteWheel(-120);
        QCOMPARE(shown.status->GetCurrentPageIndex(), 3);
        // Backwards from the centre the same.
        const int centred3 = shown.Bar()->value();
        for (int i = 1; i <= 3; ++i)
            shown.view.DealDiscreteWheel(120);
        QCOMPARE(shown.Bar()->value(), centred3 - 3 * step);
        shown.view.DealDiscreteWheel(120);
        QCOMPARE(shown.status->GetCurrentPageIndex(), 2);
    }

    // Releasing the slider without moving it, on a fitting page, goes to the next row;
    // a user scroll past a tall page's end does the same.
    void DiscreteFollowsTheScrollBar()
    {
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        shown.Discrete(2);
        emit shown.Bar()->sliderReleased();
        QCOMPARE(shown.status->GetCurrentPageIndex(), 3);

        // Continuous mode never syncs.
        shown.status->SetContinuous(true);
        emit shown.Bar()->sliderReleased();
        QCOMPARE(shown.status->GetCurrentPageIndex(), 3);

        shown.Discrete(4);
        const QRect tall = shown.Rect(4);
        shown.Bar()->setValue(tall.bottom() + 62 - shown.ViewportSpan());
        QCOMPARE(shown.status->GetCurrentPageIndex(), 5);
        QCOMPARE(shown.Bar()->value(), std::min(shown.Rect(5).top() - 60, shown.Bar()->maximum()));
    }

    void GotoPageDestScrollsToThePoint()
    {
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        shown.view.GotoPageDest(13, 0, 30.7, 1.0);
        QCOMPARE(shown.Bar()->value(), shown.Rect(2).top() + 30);
        QCOMPARE(shown.view.GetCurrentPageIndex(), 2);
        // Not a page of the document: nothing moves.
        shown.view.GotoPageDest(99, 0, 0, 1.0);
        QCOMPARE(shown.view.GetCurrentPageIndex(), 2);
    }

    void LinkGoesToItsPageAndPosition_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("destZoom");
        QTest::addColumn<int>("fitKind");
        QTest::addColumn<bool>("keepsTop");
        QTest::newRow("XYZ") << "XYZ" << 1.5 << 0 << true;
        // The offset follows the fitted zoom, not the destination's.
        QTest::newRow("FitH") << "FitH" << 1.0 << 7 << true;
        QTest::newRow("FitV") << "FitV" << 1.0 << 8 << false;
    }

    void LinkGoesToItsPageAndPosition()
    {
        QFETCH(QString, type);
        QFETCH(double, destZoom);
        QFETCH(int, fitKind);
        QFETCH(bool, keepsTop);
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        const double zoom = fitKind ? shown.view.ComputeFitZoom(fitKind) : destZoom;
        QVERIFY(qAbs(zoom - 1.0) > 0.05);
        shown.view.DealAnnotLink(Link(shown.document, type, 15, 20, destZoom));
        QCOMPARE(shown.status->GetZoom(), zoom);
        const int offset = keepsTop ? int(int(PixelsPerMm() * 20) * zoom) : 0;
        QTRY_COMPARE(shown.view.GetCurrentPageIndex(), 4);
        QCOMPARE(shown.Bar()->value(), shown.Rect(4).top() + offset);
    }

    // "Fit" and links into other documents neither zoom nor move.
    void LinksThatDoNothing()
    {
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        shown.view.DealAnnotLink(Link(shown.document, "Fit", 15, 20, 2.0));
        shown.view.DealAnnotLink(Link(ShownPageView::Open(SixPagePackage()), "XYZ", 15, 20, 2.0));
        shown.view.DealAnnotLink({});
        QCOMPARE(shown.status->GetZoom(), 1.0);
        // A later deferred task of the same delay runs first; a pending jump would override it.
        shown.view.PostDeferredTask(FormPageManage::DeferredViewTask::SetScrollValue, 100, QStringLiteral("77"));
        QTRY_COMPARE(shown.Bar()->value(), 77);
        QCOMPARE(shown.Bar()->value(), 77);
        QCOMPARE(shown.status->GetZoom(), 1.0);
    }

    void GotoPageLayerMovesToTheEntry()
    {
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        auto info = QSharedPointer<PageLayerInfo>::create();
        info->SetDocument(shown.document);
        info->SetPageId(14);
        shown.view.GotoPageLayer(info);
        QCOMPARE(shown.view.GetCurrentPageIndex(), 3);
        info->SetDocument(ShownPageView::Open(SixPagePackage()));
        info->SetPageId(12);
        shown.view.GotoPageLayer(info);
        QCOMPARE(shown.view.GetCurrentPageIndex(), 3);
    }

    // A page turn to a page with ready tiles covers the viewport with its image for a moment.
    // The image is the part of the page's tile that the viewport shows, made on the tile pool:
    // its pixels are the tile's own, nothing is painted or copied on the GUI thread.
    void PageTurnShowsTheOverlay()
    {
        NavProfileOn profile;
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        TileRasterizer::SetJobHook(RecordTileThread);
        const bool tilesReady = shown.TilesReady(1);
        TileRasterizer::SetJobHook(nullptr);
        QVERIFY(tilesReady);
        QVERIFY(!shown.OverlayVisible());
        DebugCapture capture;
        shown.view.DealPageIndexAction(Action(24));
        QCOMPARE(shown.view.GetCurrentPageIndex(), 1);
        QVERIFY2(capture.Count("PageTurnOverlayShown") == 1, qPrintable(capture.lines.join('\n')));
        QCOMPARE(capture.Count("PageTurnOverlayPrepare"), 1);
        QVERIFY(shown.OverlayVisible());

        const QImage overlay = shown.DocView()->GetPageTurnImage();
        const QImage tile = shown.view.GetPageScene(1)->GetTurnTile();
        QVERIFY(!overlay.isNull() && !tile.isNull());
        QVERIFY(overlay.constBits() >= tile.constBits());
        QVERIFY(overlay.constBits() < tile.constBits() + tile.sizeInBytes());
        {
            QMutexLocker locker(&TileThreadsMutex());
            QVERIFY(!TileThreads().isEmpty());
            QVERIFY(!TileThreads().contains(QThread::currentThread()));
            TileThreads().clear();
        }
        QVERIFY(QTest::qWaitFor([&shown] { return !shown.OverlayVisible(); }, 2000));
    }

    // A page built while another page was being turned to waits before recording its tile;
    // turned to itself, it records at once.
    void TurnedToPageRecordsItsTileAtOnce()
    {
        qputenv("PELMORAOFD_NAV_TILE_IDLE_MS", "600000");
        ResetNavProfileSettings();
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        PageTurnProbe::Instance().Arm(0);
        shown.view.GetPageAt(1)->ShowViewReal();
        const QSharedPointer<OfdPageScene> scene = shown.view.GetPageScene(1);
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        QVERIFY(scene->IsTileComing());
        QVERIFY(!scene->IsTileModeReady());
        shown.view.DealPageIndexAction(Action(24));
        QCOMPARE(shown.view.GetCurrentPageIndex(), 1);
        const bool ready = QTest::qWaitFor([&scene] { return scene->IsTileModeReady(); });
        qunsetenv("PELMORAOFD_NAV_TILE_IDLE_MS");
        ResetNavProfileSettings();
        QVERIFY(ready);
    }

    void PageTurnOverlayRefusals_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("no click") << "targetMismatch target=-1";
        QTest::newRow("old click") << "notRecent elapsed=-1";
        QTest::newRow("rotated") << "degree=90";
        QTest::newRow("short page") << "smoothPartialTarget image=";
        QTest::newRow("item above the tile") << "noTurnTile tile=0x0";
    }

    void PageTurnOverlayRefusals()
    {
        QFETCH(QString, reason);
        NavProfileOn profile;
        ShownView shown(ShownPageView::Open(SixPagePackage()));
        QVERIFY(shown.exposed);
        const int target = reason.startsWith("smooth") ? 2 : 1;
        QVERIFY(shown.TilesReady(target));
        PageTurnProbe &probe = PageTurnProbe::Instance();
        probe.Arm(target);
        if (reason.startsWith("target"))
            probe.targetPage = -1;
        if (reason.startsWith("notRecent"))
            probe.clickTimer.invalidate();
        if (reason.startsWith("degree"))
            shown.view.GetPageAt(target)->ShowPageViewLightweight(false, 1.0, 90);
        if (reason.startsWith("noTurnTile"))
            shown.view.GetPageScene(target)->addRect(QRectF(10, 10, 20, 20));
        DebugCapture capture;
        shown.view.MoveToPage(target, true);
        QCOMPARE(shown.view.GetCurrentPageIndex(), target);
        QVERIFY2(capture.Count("PageTurnOverlaySkip") == 1 && capture.Count(reason) == 1,
                 qPrintable(capture.lines.join('\n')));
        QCOMPARE(capture.Count("PageTurnOverlayShown"), 0);
        QVERIFY(!shown.OverlayVisible());
    }

    // The real window after a jump to page 3 of a corpus document: the page-turn image
    // shown first matches the page painted after it.
    void CorpusJumpToPageThree()
    {
        const QString path = InTreeCorpusFile(QStringLiteral("ofdrw_converter_999.ofd"));
        const auto document = ShownPageView::Open(ReadFileBytes(path));
        QVERIFY2(document && document->GetPageCount() >= 3, qPrintable(path));
        ShownView shown(document, QSize(1000, 800));
        QVERIFY(shown.exposed);
        QVERIFY(shown.TilesReady(2));
        shown.view.DealPageIndexAction(Action(26, 3));
        QCOMPARE(shown.view.GetCurrentPageIndex(), 2);
        QCOMPARE(shown.Bar()->value(), shown.Rect(2).top());
        QVERIFY(shown.OverlayVisible());
        const QImage overlayShot = shown.view.grab().toImage();
        QVERIFY(QTest::qWaitFor([&shown] { return !shown.OverlayVisible(); }, 2000));
        QVERIFY(QTest::qWaitFor([&shown] { return shown.view.GetPageAt(2)->IsViewShown(); }));
        const QImage shot = shown.view.grab().toImage();
        QVERIFY(ImageDump::Keep(shot, QStringLiteral("navigation_page3.png")));
        QVERIFY(ImageDump::Keep(overlayShot, QStringLiteral("navigation_page3_overlay.png")));

        OfdDocumentView *docView = shown.DocView();
        const QRect onScreen = docView->mapFromScene(shown.view.GetCanvasItem(2)->sceneBoundingRect())
                                   .boundingRect()
                                   .translated(docView->pos());
        QVERIFY2(qAbs(onScreen.top()) <= 1, qPrintable(QString::number(onScreen.top())));
        const QRect area = onScreen.adjusted(2, 2, -2, -2).intersected(shot.rect());
        int dark = 0;
        int differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                dark += qGray(shot.pixel(x, y)) < 128;
                differing += qAbs(qGray(shot.pixel(x, y)) - qGray(overlayShot.pixel(x, y))) > 100;
            }
        }
        QVERIFY2(dark > 200, "no content on page 3");
        QVERIFY2(differing <= dark / 100, qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(dark)));
    }
};

OFD_TEST_MAIN(TestFormPageManageNavigation)
#include "tst_formpagemanage_navigation.moc"

/*
 * Tests how FormPageManage::DealAction gates and carries out toolbar actions, using a generated
 * five-page document whose third page is landscape. Action builds a MainToolbarAction from an id,
 * a value and a param, and each test passes one or more of them to DealAction. The refused-action
 * tests build the view by hand in stages, stopping at each gate, and check that nothing changed.
 * The other tests use ShownView in a real window and wait with WaitFirstPage until page 0 is
 * painted, which unlocks the actions. They then check the status, the zoom and rotation of every
 * page, the scene size, the scroll position and on-screen pixels.
 */
#include "annot/AnnotPageLayer.h"
#include "support/BlankPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/DebugCapture.h"
#include "support/ImageDump.h"
#include "support/OpenedDocument.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "annot/AnnotSelectItem.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsAnnot.h"
#include "core/OfdCommon.h"
#include "core/OfdUnits.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewLifecycle.h"
#include "view/OfdViewStatus.h"
#include "view/PageOrderMap.h"

#include <QGraphicsScene>
#include <QScrollBar>
#include <QtTest>

namespace {
// The number of generated pages; the page loops and the rotation checks iterate over it.
const int PageCount = 5;
// Page sizes of the generated document, millimetres; the third page is landscape.
QSizeF PageSizeMm(int index)
{
    // Only index 2 is landscape at 200 by 100 mm; the others are 100 by 150 mm. The rotation test
    // swaps these dimensions for quarter turns.
    return index == 2 ? QSizeF(200, 100) : QSizeF(100, 150);
}

double Px(double mm)
{
    return mm * PixelsPerMm();
}

QByteArray FivePagePackage()
{
    QVector<QSizeF> sizes;
    for (int i = 0; i < PageCount; ++i)
        sizes.append(PageSizeMm(i));
    return BlankPagesPackage(sizes, 30, 40);
}

QSharedPointer<OfdFileManage> OpenFivePages()
{
    // Each call opens a new document object from the same bytes.
    return ShownPageView::Open(FivePagePackage());
}

// The value goes to the constructor and the param is set afterwards. Both default to 0 for actions
// that use neither.
QSharedPointer<MainToolbarAction> Action(int id, double value = 0, int param = 0)
{
    auto action = QSharedPointer<MainToolbarAction>::create(id, value);
    action->param = param;
    return action;
}

// A page view in a shown window, set up as the document window does it.
struct ShownView : ShownPageView
{
    // The default window is 800 by 600. The constructor already checks exposure, because every
    // test using this type measures on screen.
    explicit ShownView(const QSharedPointer<OfdFileManage> &doc, const QSize &size = QSize(800, 600))
        : ShownPageView(doc, size)
    {
        QVERIFY(exposed);
    }

    // The preloader shows the first page; its paint unlocks the view actions.
    // The view reports its first page ready when any page has painted, and the preloader
    // may show a neighbour before page 0 on a busy machine: the tests need page 0 itself.
    bool WaitFirstPage()
    {
        // The spy is created before the lifecycle is asked, so a signal that fires between the
        // check and the wait is still recorded.
        QSignalSpy ready(&view, &FormPageManage::SignalFirstPageReady);
        // If the lifecycle is already ready, the first wait is skipped by short-circuit
        // evaluation; the second wait then polls until page 0 itself is shown.
        return (Lifecycle()->IsFirstPageReady() || ready.wait(5000))
            && QTest::qWaitFor([this] { return view.GetPageAt(0)->IsViewShown(); }, 5000);
    }

    // The page and the share of its height at the viewport's vertical centre.
    QPair<int, double> ContentAtCentre() const
    {
        // The centre in scroll coordinates is the bar value plus half the viewport height, the
        // same coordinates as the page rects. For a page with top 1000 and height 600, a centre at
        // 1150 gives {i, 0.25}.
        const double centre = Bar()->value() + view.GetViewportHeight() / 2;
        for (int i = 0; i < view.GetPageCount(); ++i) {
            const QRect rect = view.GetPageAt(i)->GetPageRect();
            // bottom() + 1 is used because QRect::bottom() is top + height - 1, so the page's last
            // pixel row is counted in full.
            if (centre >= rect.top() && centre <= rect.bottom() + 1)
                return {i, (centre - rect.top()) / rect.height()};
        }
        // A centre in a gap between pages gives -1.
        return {-1, 0};
    }
};
} // namespace

class TestFormPageManageActions : public QObject
{
    Q_OBJECT

private slots:
    // Fails the run early if the generated package cannot be opened.
    void initTestCase() { QVERIFY(OpenFivePages()); }

    void RefusedActionsAreOnlyLogged_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<int>("actionId");
        QTest::addColumn<QString>("log");
        // 0 no view status, 1 pages not built, 2 empty page list, 3 structure only,
        // 4 still initialising, 5 loading failed.
        QTest::newRow("no view status") << 0 << 27 << "❌ DealAction BLOCKED: _ofdViewStatus is null";
        QTest::newRow("not built") << 1 << 27 << "❌ DealAction BLOCKED: Document not initialized yet (_init = false)";
        QTest::newRow("no pages") << 2 << 27 << "❌ DealAction BLOCKED: Page list is empty";
        // With the structure built but no page painted, zoom, rotate and search are all refused
        // for the same reason.
        const QString firstPage = "❌ DealAction BLOCKED: Action requires first page ready, but _firstPageReady = false";
        QTest::newRow("zoom before first paint") << 3 << 3 << firstPage;
        QTest::newRow("rotate before first paint") << 3 << 10 << firstPage;
        QTest::newRow("search before first paint") << 3 << 17 << firstPage;
        // With the lifecycle forced back to Initializing, the refusal comes from the lifecycle
        // with category 1 and its reason text.
        QTest::newRow("layout while initialising")
            << 4 << 15
            << "❌ DealAction BLOCKED by lifecycle - Action: 15 | Category: 1 | Reason: Please wait for document structure to load...";
        QTest::newRow("page action while initialising")
            << 4 << 24
            << "❌ DealAction BLOCKED by lifecycle - Action: 24 | Category: 1 | Reason: Please wait for document structure to load...";
        // After an error even action 27 is refused, although AlwaysAllowedActionsRunWhileLoading
        // shows it running during loading.
        QTest::newRow("any action after an error")
            << 5 << 27 << "❌ DealAction BLOCKED by lifecycle - Action: 27 | Category: 3 | Reason: bad package";
    }

    // A refused action changes nothing, shows no message box and is not run later.
    void RefusedActionsAreOnlyLogged()
    {
        QFETCH(int, setup);
        QFETCH(int, actionId);
        QFETCH(QString, log);
        // The notifier is shared between tests, so it is cleared here and only this action's
        // messages are counted.
        RecordingNotifier::Current()->messages.clear();
        auto status = QSharedPointer<OfdViewStatus>::create();
        FormPageManage view;
        // Setup 0 leaves the status unattached, yet its defaults are still checked, so nothing
        // could have reached it.
        if (setup > 0)
            view.SetViewStatus(status);
        if (setup == 2) {
            QTest::ignoreMessage(QtWarningMsg, "FormPageManage: totalPages is 0 or negative, skip preloading");
            view.SetDocPageLists(FormPageManage::DocPageLists::create());
        } else if (setup > 2) {
            view.SetDocPageLists(ShownPageView::ListsOf(OpenFivePages()));
        }
        // Setup 1 never calls ShowPages, so the view stays unbuilt.
        if (setup >= 2)
            view.ShowPages(false);
        OfdViewLifecycle *lifecycle = view.findChild<OfdViewLifecycle *>();
        if (setup == 4) {
            lifecycle->Reset();
            lifecycle->SetState(OfdLoadingState::Initializing);
        } else if (setup == 5) {
            // The error is logged twice, once by the lifecycle and once by the view, so the view
            // reacts to the lifecycle's error.
            QTest::ignoreMessage(QtCriticalMsg, "OfdViewLifecycle: Error occurred: \"bad package\"");
            QTest::ignoreMessage(QtCriticalMsg, "FormPageManage: Loading error: \"bad package\"");
            lifecycle->SetError(QStringLiteral("bad package"));
        }
        QTest::ignoreMessage(QtWarningMsg, qPrintable(log));
        // The value 2.0 and param 7 give any action that ran something to change, which the checks
        // below would see.
        view.DealAction(Action(actionId, 2.0, 7));
        // Every field keeps its default: zoom 1, no rotation, one per row, text selection and
        // empty annotation text.
        QCOMPARE(status->GetZoom(), 1.0);
        QCOMPARE(status->GetRotation(), 0);
        QCOMPARE(status->GetPagesPerRow(), 1);
        QCOMPARE(status->GetViewType(), int(OfdViewType_TextSelect));
        QCOMPARE(status->GetAnnotText(), QString());
        // A refused action shows no message to the user.
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 0);
    }

    // Actions that need no painted page run while the document is still loading.
    void AlwaysAllowedActionsRunWhileLoading()
    {
        auto status = QSharedPointer<OfdViewStatus>::create();
        FormPageManage view;
        view.SetViewStatus(status);
        view.SetDocPageLists(ShownPageView::ListsOf(OpenFivePages()));
        view.ShowPages(false);
        // The window is never shown, so no page has painted and the lifecycle is not first-page
        // ready.
        QVERIFY(!view.findChild<OfdViewLifecycle *>()->IsFirstPageReady());
        // DebugCapture records log output, so that the final check can count any BLOCKED lines.
        DebugCapture capture;
        // Action 18 only has to pass the gate; nothing of its effect is checked.
        view.DealAction(Action(18));
        auto tool = Action(27, 0, OfdViewType_Rect);
        // The action's text becomes the status annotation text, alongside the view type taken from
        // its param.
        tool->text = QStringLiteral("批注");
        view.DealAction(tool);
        QCOMPARE(status->GetViewType(), int(OfdViewType_Rect));
        QCOMPARE(status->GetAnnotText(), QStringLiteral("批注"));
        view.DealAction(Action(1));
        QCOMPARE(status->GetViewType(), int(OfdViewType_Hand));
        // A layout needs only the page structure.
        view.DealAction(Action(16));
        QCOMPARE(status->GetPagesPerRow(), 2);
        QCOMPARE(capture.Count(QStringLiteral("BLOCKED")), 0);
    }

    void KeepsCurrentPageByAction_data()
    {
        QTest::addColumn<int>("actionId");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<bool>("keeps");
        // Actions 14 and 16 keep the current page only when they change the number of pages per
        // row; 13 and 15 keep it whatever the layout.
        QTest::newRow("13 single page always") << 13 << 1 << true;
        QTest::newRow("14 already one per row") << 14 << 1 << false;
        QTest::newRow("14 from two per row") << 14 << 2 << true;
        QTest::newRow("15 double page always") << 15 << 2 << true;
        QTest::newRow("16 already two per row") << 16 << 2 << false;
        QTest::newRow("16 from one per row") << 16 << 1 << true;
        QTest::newRow("rotation") << 11 << 1 << true;
        QTest::newRow("zoom") << 7 << 1 << false;
        QTest::newRow("page index") << 22 << 1 << false;
        // The listed ids up to 42 return false, 43 returns true and 51 returns false; an id
        // outside the listed ones returns true.
        QTest::newRow("tools up to 42") << 42 << 1 << false;
        QTest::newRow("43") << 43 << 1 << true;
        QTest::newRow("51") << 51 << 1 << false;
        QTest::newRow("unknown id") << 60 << 1 << true;
    }

    void KeepsCurrentPageByAction()
    {
        QFETCH(int, actionId);
        QFETCH(int, perRow);
        QFETCH(bool, keeps);
        auto status = QSharedPointer<OfdViewStatus>::create();
        FormPageManage view;
        view.SetViewStatus(status);
        // Pages per row are set straight on the status, with no layout run, because
        // KeepsCurrentPage only reads the value.
        status->SetPagesPerRow(perRow);
        QCOMPARE(view.KeepsCurrentPage(actionId), keeps);
    }

    void ToolActionsSwitchTheViewType()
    {
        auto status = QSharedPointer<OfdViewStatus>::create();
        FormPageManage view;
        view.SetViewStatus(status);
        // For ids 1 and 2, KeepsCurrentPage does more than answer: it also switches the status
        // view type to Hand or to TextSelect.
        QVERIFY(!view.KeepsCurrentPage(1));
        QCOMPARE(status->GetViewType(), int(OfdViewType_Hand));
        QVERIFY(!view.KeepsCurrentPage(2));
        QCOMPARE(status->GetViewType(), int(OfdViewType_TextSelect));
    }

    // A new annotation tool makes every page's selection frame follow its selection again.
    void AnnotToolRefreshesSelectionFrames()
    {
        ShownView shown(OpenFivePages());
        QVERIFY(shown.WaitFirstPage());
        // After WaitFirstPage, page 0 already has a scene to hold an annotation.
        const QSharedPointer<OfdPageScene> scene = shown.view.GetPageAt(0)->GetPageScene();
        OfdGraphicsAnnot *rect = CreateAnnotItem(AnnotKindRect);
        // The rectangle is given in page units converted with Px, then attached to the scene and
        // added to its annotation layer.
        rect->SetRectGeometry(QRectF(Px(10), Px(10), Px(20), Px(10)));
        rect->SetPageScene(scene.data());
        AnnotPageLayer::Of(scene.data())->AddAnnotItem(rect);
        QVERIFY(AnnotPageLayer::OpersOf(scene.data())->select(rect, false));
        // The frame follows the selection only when it is updated explicitly, as the next steps
        // show.
        AnnotPageLayer::Of(scene.data())->UpdateAnnotSelectFrame();
        QVERIFY(AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->isVisible());
        // Clearing the selection alone leaves the frame where it was.
        AnnotPageLayer::OpersOf(scene.data())->clearSelect();
        QVERIFY(AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->isVisible());
        // The param carries the new tool. Switching tools updates every page's frame, and with
        // nothing selected the frame hides.
        shown.view.DealAction(Action(ToolbarAction_SetViewType, 0, OfdViewType_Rect));
        QCOMPARE(shown.status->GetViewType(), int(OfdViewType_Rect));
        QVERIFY(!AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->isVisible());
    }

    // Steps along the ladder, stops at its ends; every page and the view follow.
    void ZoomStepsAlongTheLadder()
    {
        ShownView shown(OpenFivePages());
        QVERIFY(shown.WaitFirstPage());
        // The last entry repeats 4.0: a step past the top of the ladder stays at 4.
        const QVector<double> up{1.25, 1.5, 2.0, 3.0, 4.0, 4.0};
        for (double expected : up) {
            shown.view.DealAction(Action(3));
            QCOMPARE(shown.status->GetZoom(), expected);
        }
        // Stepping along the ladder leaves the status in the free zoom mode, 3.
        QCOMPARE(shown.status->GetEffectiveZoomMode(), 3);
        for (FormOfdPage *page : shown.view.GetPageList())
            QCOMPARE(page->GetZoom(), 4.0);
        QCOMPARE(shown.DocView()->transform().m11(), 4.0);
        // The page rect follows the zoom: round(4 * Px(100)) for the 100 mm page.
        QCOMPARE(shown.view.GetPageAt(0)->GetPageRect().width(), qRound(4 * Px(100)));

        // Action 6 returns to 1.0 from any zoom.
        shown.view.DealAction(Action(6));
        QCOMPARE(shown.status->GetZoom(), 1.0);
        // The expected values are the rounded ratios the status reports. The repeated 0.01 shows
        // the floor of the ladder.
        const QVector<double> down{0.75, 0.6667, 0.5, 0.3333, 0.25, 0.125, 0.0833, 0.05, 0.025, 0.01, 0.01};
        for (double expected : down) {
            shown.view.DealAction(Action(4));
            QCOMPARE(shown.status->GetZoom(), expected);
        }
        // Pages other than the first, and the view transform, follow the zoom too.
        QCOMPARE(shown.view.GetPageAt(1)->GetZoom(), 0.01);
        QCOMPARE(shown.DocView()->transform().m11(), 0.01);
    }

    void ZoomActionsSetZoomAndMode_data()
    {
        QTest::addColumn<int>("actionId");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("fitKind");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("mode");
        QTest::newRow("typed") << 5 << 1.7 << 0 << 1.7 << 3;
        // Typed values are clamped into 0.01 to 4.
        QTest::newRow("typed beyond the top") << 5 << 12.0 << 0 << 4.0 << 3;
        QTest::newRow("typed below the bottom") << 5 << 0.001 << 0 << 0.01 << 3;
        QTest::newRow("actual size") << 6 << 0.0 << 0 << 1.0 << 0;
        // For the fit rows the expected zoom is computed in the test itself, because it depends on
        // the viewport.
        QTest::newRow("fit width") << 7 << 0.0 << 7 << 0.0 << 1;
        QTest::newRow("fit page") << 8 << 0.0 << 8 << 0.0 << 2;
    }

    void ZoomActionsSetZoomAndMode()
    {
        QFETCH(int, actionId);
        QFETCH(double, value);
        QFETCH(int, fitKind);
        QFETCH(double, zoom);
        QFETCH(int, mode);
        ShownView shown(OpenFivePages());
        QVERIFY(shown.WaitFirstPage());
        // Starting from 0.5 makes each action a change, including actual size.
        shown.status->SetZoom(0.5);
        if (fitKind != 0)
            zoom = shown.view.ComputeFitZoom(fitKind);
        shown.view.DealAction(Action(actionId, value));
        QCOMPARE(shown.status->GetZoom(), zoom);
        // The effective mode is 0 whenever the zoom comes out at exactly 1.0; otherwise it is the
        // action's own mode.
        QCOMPARE(shown.status->GetEffectiveZoomMode(), zoom == 1.0 ? 0 : mode);
        QCOMPARE(shown.view.GetPageAt(0)->GetZoom(), zoom);
        const QRect first = shown.view.GetPageAt(0)->GetPageRect();
        // Fit width makes page 0 as wide as the viewport, within a pixel.
        if (fitKind == 7)
            QVERIFY(qAbs(first.width() - shown.view.GetViewportWidth()) <= 1);
        // The whole page: inside the viewport once its scroll bars have settled, and filling it
        // one way, up to the room of a scroll bar that the wide third page may or may not need.
        const int bar = shown.DocView()->horizontalScrollBar()->sizeHint().height();
        const auto inside = [&] {
            return first.width() <= shown.view.GetViewportWidth() + 1
                && first.height() <= shown.view.GetViewportHeight() + 1;
        };
        const auto fills = [&] {
            return qAbs(first.width() - shown.view.GetViewportWidth()) <= bar + 1
                || qAbs(first.height() - shown.view.GetViewportHeight()) <= bar + 1;
        };
        // Scroll bars settle after the zoom, so the whole-page condition is polled until it holds.
        if (fitKind == 8)
            QTRY_VERIFY(inside() && fills());
        // The canvas covers the page's rect on screen.
        const QRect onScreen =
            shown.DocView()->mapFromScene(shown.view.GetCanvasItem(0)->sceneBoundingRect()).boundingRect();
        // Two pixels of tolerance cover rounding between the canvas bounds on screen and the page
        // rect.
        QVERIFY2(qAbs(onScreen.width() - first.width()) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(onScreen.width()).arg(first.width())));
    }

    // In continuous mode the content under the viewport centre stays there.
    void ZoomKeepsTheContentAtTheCentre_data()
    {
        QTest::addColumn<int>("actionId");
        QTest::addColumn<double>("value");
        QTest::newRow("in") << 3 << 0.0;
        QTest::newRow("out") << 4 << 0.0;
        QTest::newRow("typed") << 5 << 2.5;
    }

    void ZoomKeepsTheContentAtTheCentre()
    {
        QFETCH(int, actionId);
        QFETCH(double, value);
        ShownView shown(OpenFivePages());
        QVERIFY(shown.WaitFirstPage());
        const QRect second = shown.view.GetPageAt(1)->GetPageRect();
        // Scrolls so that the viewport centre lies one third of the way down page 1: top + height
        // / 3, less half the viewport height.
        shown.Bar()->setValue(second.top() + second.height() / 3 - int(shown.view.GetViewportHeight() / 2));
        const QPair<int, double> before = shown.ContentAtCentre();
        QCOMPARE(before.first, 1);
        shown.view.DealAction(Action(actionId, value));
        // Guards the test: an action that left the zoom at 1.0 would prove nothing.
        QVERIFY(shown.status->GetZoom() != 1.0);
        const QPair<int, double> after = shown.ContentAtCentre();
        QCOMPARE(after.first, 1);
        // The change in share is turned back into pixels of the zoomed page's height, and may be
        // off by at most 3.
        const double pixelsOff = (after.second - before.second) * shown.view.GetPageAt(1)->GetPageRect().height();
        QVERIFY2(qAbs(pixelsOff) <= 3, qPrintable(QString::number(pixelsOff)));
    }

    // The same zoom again re-shows nothing and leaves the scroll where it was.
    void UnchangedZoomKeepsTheScroll()
    {
        ShownView shown(OpenFivePages());
        QVERIFY(shown.WaitFirstPage());
        shown.view.DealAction(Action(5, 1.5));
        shown.Bar()->setValue(400);
        // ApplyViewChange returns false when neither the zoom nor the rotation differs from the
        // current values.
        QVERIFY(!shown.view.ApplyViewChange(false, 1.5, 0));
        // ZoomTo with the same zoom leaves the scroll value untouched.
        shown.view.ZoomTo(1.5);
        QCOMPARE(shown.Bar()->value(), 400);
        // A change of rotation alone counts as a change.
        QVERIFY(shown.view.ApplyViewChange(false, 1.5, 90));
    }

    // Pages in view whose scene is not built yet still take the new size.
    void PagesWithoutSceneFollowTheChange()
    {
        ShownView shown(OpenFivePages());
        // Pages are already counted as visible even though no paint has been waited for.
        QVERIFY(!shown.view.GetVisiblePages().isEmpty());
        FormOfdPage *first = shown.view.GetPageAt(0);
        QVERIFY(!first->GetPageScene());
        QVERIFY(shown.view.ApplyViewChange(false, 1.0, 90));
        QCOMPARE(first->GetRotation(), 90.0);
        // The 100 by 150 mm page turned a quarter is 150 mm wide, and its rect is rounded to whole
        // pixels.
        QVERIFY(qAbs(first->GetViewWidth() - Px(150)) < 1e-6);
        QCOMPARE(first->GetPageRect().width(), qRound(Px(150)));
    }

    void RotationTurnsThePages_data()
    {
        QTest::addColumn<QVector<int>>("actions");
        QTest::addColumn<int>("rotation");
        QTest::newRow("right") << QVector<int>{10} << 90;
        QTest::newRow("left") << QVector<int>{11} << 270;
        // Rotation adds up modulo 360: left from 0 gives 270, and right then left gives 0.
        QTest::newRow("right twice") << QVector<int>{10, 10} << 180;
        QTest::newRow("right then left") << QVector<int>{10, 11} << 0;
    }

    // Quarter turns swap each page's width and height; the scene follows the widest page.
    void RotationTurnsThePages()
    {
        QFETCH(QVector<int>, actions);
        QFETCH(int, rotation);
        ShownView shown(OpenFivePages());
        QVERIFY(shown.WaitFirstPage());
        for (int id : actions)
            shown.view.DealAction(Action(id));
        QCOMPARE(shown.status->GetRotation(), rotation);
        // The view's own angle matches the status.
        QCOMPARE(shown.view.rotationDegree(), double(rotation));
        // Width and height swap only for angles that are not multiples of 180.
        const bool quarter = rotation % 180 != 0;
        double widest = 0;
        for (int i = 0; i < PageCount; ++i) {
            FormOfdPage *page = shown.view.GetPageAt(i);
            QCOMPARE(page->GetRotation(), double(rotation));
            const QSizeF size = quarter ? PageSizeMm(i).transposed() : PageSizeMm(i);
            QVERIFY(qAbs(page->GetViewWidth() - Px(size.width())) < 1e-6);
            QVERIFY(qAbs(page->GetViewHeight() - Px(size.height())) < 1e-6);
            const QRectF canvas = shown.view.GetCanvasItem(i)->boundingRect();
            QVERIFY(qAbs(canvas.width() - Px(size.width())) < 1e-6);
            QVERIFY(qAbs(canvas.height() - Px(size.height())) < 1e-6);
            widest = qMax(widest, Px(size.width()));
        }
        // The scene is as wide as the widest turned page. Unturned, that is the 200 mm landscape
        // page; at 90 degrees it is the 150 mm width of the turned portrait pages.
        QVERIFY(qAbs(shown.DocView()->scene()->sceneRect().width() - widest) < 1e-6);
    }

    // A rotation that yields the current angle changes nothing.
    void RotationToTheCurrentAngleDoesNothing()
    {
        ShownView shown(OpenFivePages());
        QVERIFY(shown.WaitFirstPage());
        // Action 12 sets an absolute angle taken from the param.
        shown.view.DealAction(Action(12, 0, 90));
        QCOMPARE(shown.status->GetRotation(), 90);
        // Rotating by hand behind the action's back shows whether the action re-applies it.
        shown.view.SetRotationDegree(0);
        QCOMPARE(shown.view.GetPageAt(0)->GetRotation(), 0.0);
        // The status already says 90, so the action does nothing and the pages stay at the 0 set
        // by hand.
        shown.view.DealAction(Action(12, 0, 90));
        QCOMPARE(shown.view.GetPageAt(0)->GetRotation(), 0.0);
        QCOMPARE(shown.view.rotationDegree(), 0.0);
        // 450 degrees is a quarter turn too.
        shown.view.DealAction(Action(12, 0, 450));
        // 450 is equivalent to the current 90, so again the pages are not touched.
        QCOMPARE(shown.view.GetPageAt(0)->GetRotation(), 0.0);
        // 180 differs from the status and is applied to the pages.
        shown.view.DealAction(Action(12, 0, 180));
        QCOMPARE(shown.view.GetPageAt(0)->GetRotation(), 180.0);
    }

    // Rotation keeps the current page: the view comes back to its top.
    void RotationKeepsTheCurrentPage()
    {
        ShownView shown(OpenFivePages());
        QVERIFY(shown.WaitFirstPage());
        shown.view.ScrollToPage(3, 0, 0);
        QCOMPARE(shown.view.GetCurrentPageIndex(), 3);
        shown.view.DealAction(Action(10));
        QCOMPARE(shown.view.GetCurrentPageIndex(), 3);
        // The bar stops at the top of page 3, unless that is past the bar's maximum.
        QCOMPARE(shown.Bar()->value(), qMin(shown.view.GetPageAt(3)->GetPageRect().top(), shown.Bar()->maximum()));
    }

    void LayoutActions_data()
    {
        QTest::addColumn<int>("actionId");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<bool>("continuous");
        QTest::newRow("single page") << 13 << 1 << false;
        QTest::newRow("single continuous") << 14 << 1 << true;
        QTest::newRow("double page") << 15 << 2 << false;
        QTest::newRow("double continuous") << 16 << 2 << true;
    }

    // Rows of one or two pages; page by page the wheel turns pages instead of scrolling.
    void LayoutActions()
    {
        QFETCH(int, actionId);
        QFETCH(int, perRow);
        QFETCH(bool, continuous);
        ShownView shown(OpenFivePages());
        QVERIFY(shown.WaitFirstPage());
        // Start from the other scroll mode so the wheel handler must change.
        shown.view.DealAction(Action(continuous ? 13 : 14));
        shown.view.DealAction(Action(actionId));
        QCOMPARE(shown.status->GetPagesPerRow(), perRow);
        QCOMPARE(shown.status->IsContinuous(), continuous);
        const QRect first = shown.view.GetPageAt(0)->GetPageRect();
        const QRect second = shown.view.GetPageAt(1)->GetPageRect();
        // Pages 0 and 1 share a top exactly when there are two per row.
        QCOMPARE(second.top() == first.top(), perRow == 2);
        OfdDocumentView *docView = shown.DocView();
        // Smooth scrolling is on only in continuous mode; the wheel handler exists only page by
        // page.
        QCOMPARE(docView->_smoothScrollEnabled, continuous);
        QCOMPARE(bool(docView->_wheelHandler), !continuous);
        // Page by page, the current page stays at the first.
        if (!continuous)
            QCOMPARE(shown.status->GetCurrentPageIndex(), 0);
    }

    // Page by page, wheel notches reach the navigation's page steps.
    void DiscreteWheelTurnsPages()
    {
        // A 900-pixel-tall viewport, so the wheel test starts with a page that fits.
        ShownView shown(OpenFivePages(), QSize(800, 900));
        QVERIFY(shown.WaitFirstPage());
        shown.view.DealAction(Action(13));
        QCOMPARE(shown.status->GetCurrentPageIndex(), 0);
        // One notch of -120 points down; the event carries the position in the viewport and in
        // global coordinates.
        QWheelEvent wheel(QPointF(100, 100), shown.DocView()->viewport()->mapToGlobal(QPoint(100, 100)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Up to six notches are sent, stopping as soon as the page turns, because a single notch
        // may not be enough.
        for (int i = 0; i < 6 && shown.status->GetCurrentPageIndex() == 0; ++i)
            QCoreApplication::sendEvent(shown.DocView()->viewport(), &wheel);
        // The notches that turned the page moved it by one page, not more.
        QCOMPARE(shown.status->GetCurrentPageIndex(), 1);
    }

    // Editing paints pages directly: no scene stays in tile mode.
    void EditModeLeavesTileMode()
    {
        ShownView shown(OpenFivePages());
        QVERIFY(shown.WaitFirstPage());
        QVector<QSharedPointer<OfdPageScene>> scenes;
        for (int i = 0; i < 2; ++i) {
            // ShowViewReal gives pages 0 and 1 their scenes; both are then waited on until they
            // enter tile mode.
            shown.view.GetPageAt(i)->ShowViewReal();
            scenes.append(shown.view.GetPageScene(i));
        }
        QVERIFY(QTest::qWaitFor([&scenes] {
            return scenes[0]->IsTileModeActive() && scenes[1]->IsTileModeActive();
        }));
        shown.view.ChangeModel(OfdModelType_Read);
        // Reading mode leaves tile mode as it was.
        QVERIFY(scenes[0]->IsTileModeActive());
        shown.view.ChangeModel(OfdModelType_PageEdit);
        for (const auto &scene : scenes)
            QVERIFY(!scene->IsTileModeActive());
    }

    void CorpusPageTurnsRightInTheWindow()
    {
        bool opened = false;
        const QString path = InTreeCorpusFile(QStringLiteral("ofdrw_converter_999.ofd"));
        const auto document = OpenOfdDocument(ReadFileBytes(path), 0, &opened);
        QVERIFY2(opened, qPrintable(path));
        ShownView shown(document, QSize(1000, 800));
        QVERIFY(shown.WaitFirstPage());
        OfdPageCanvasItem *canvas = shown.view.GetCanvasItem(0);
        // The page is not square, so a turn changes its proportions visibly.
        const QSizeF before = canvas->boundingRect().size();
        QVERIFY(before.width() != before.height());

        shown.view.DealAction(Action(10));
        const QSizeF after = canvas->boundingRect().size();
        // The canvas bounds swap width and height at once, before any repaint.
        QCOMPARE(after, before.transposed());
        // View updates are off while the change is applied; the test waits for them to come back
        // before grabbing.
        QTRY_VERIFY(shown.view.updatesEnabled());
        const QImage shot = shown.view.grab().toImage();
        QVERIFY(ImageDump::Keep(shot, QStringLiteral("actions_rotate_right.png")));

        OfdDocumentView *docView = shown.DocView();
        const QRect onScreen = docView->mapFromScene(canvas->sceneBoundingRect()).boundingRect().translated(docView->pos());
        QCOMPARE(onScreen.width() > onScreen.height(), after.width() > after.height());
        // The turned page is white out to its new corners and the background starts beyond them.
        const QColor background(248, 248, 248);
        // Points three pixels inside the new top-right and bottom-left corners are white; before
        // the turn these points would have been background.
        QCOMPARE(shot.pixelColor(onScreen.right() - 3, onScreen.top() + 3), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(onScreen.left() + 3, onScreen.bottom() - 3), QColor(Qt::white));
        // The turned page may run past the window's right edge, so the background beyond it is
        // checked only when it lies inside the image.
        if (onScreen.right() + 4 < shot.width())
            QCOMPARE(shot.pixelColor(onScreen.right() + 4, onScreen.top() + 3), background);
        QCOMPARE(shot.pixelColor(onScreen.left() + 3, onScreen.bottom() + 4), background);
        int dark = 0;
        // x is capped at the image width, because the turned page can extend past the window.
        for (int y = onScreen.top() + 2; y < onScreen.bottom() - 2; ++y)
            for (int x = onScreen.left() + 2; x < qMin(onScreen.right() - 2, shot.width()); ++x)
                dark += qGray(shot.pixel(x, y)) < 128;
        QVERIFY2(dark > 200, "no content on the turned page");
    }
};

OFD_TEST_MAIN(TestFormPageManageActions)
#include "tst_formpagemanage_actions.moc"

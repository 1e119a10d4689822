/*
 * Tests FormOfdPage, which sizes a page from its document's page area, builds and resizes its
 * OfdPageScene, maps displayed points back to page coordinates, and relays scene signals and mouse
 * events. SizedDocument overrides only the page area and the index lookup, so page 1 gets a chosen
 * size in millimetres and every other id gets an empty area. MakePage follows a fixed setup order:
 * usage, document, id, InitViewSize, CreatePageScene, then TryCreateScene. The result is a 200 x
 * 300 pixel scene at zoom 1. The usage values are 1 for the document view, 2 for image rendering
 * and 4 for off-screen pages.
 */
#include "support/SceneMouseRecorder.h"
#include "support/TestMain.h"

#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "render/TileRasterizer.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QGraphicsSceneMouseEvent>
#include <QtTest>

namespace {
// One page of the given size in millimetres, id 1.
class SizedDocument : public OfdFileManage
{
public:
    SizedDocument(double widthMm, double heightMm) : widthMm(widthMm), heightMm(heightMm) {}
    // Only id 1 has an area. Any other id gets a null rect.
    QRectF GetPageArea(int pageId, int) override
    {
        return pageId == 1 ? QRectF(0, 0, widthMm, heightMm) : QRectF();
    }
    // Gives index 0 for page 1 and -1 for any other id.
    int GetPageIndexById(int pageId) override { return pageId == 1 ? 0 : -1; }

private:
    double widthMm;
    double heightMm;
};
} // namespace

class TestFormOfdPage : public QObject
{
    Q_OBJECT

private:
    // A page whose scene is 200 x 300 pixels at zoom 1.
    QSharedPointer<FormOfdPage> MakePage(int usage = 1)
    {
        // The page is given in millimetres so that it comes out at exactly 200 x 300 pixels after
        // conversion at PixelsPerMm, whatever that density is.
        const double mmPerPx = 1.0 / PixelsPerMm();
        auto page = QSharedPointer<FormOfdPage>::create();
        page->SetPageUsage(usage);
        page->SetOfdFileManage(QSharedPointer<SizedDocument>::create(200 * mmPerPx, 300 * mmPerPx));
        page->SetPageId(1);
        page->InitViewSize();
        page->CreatePageScene();
        page->TryCreateScene(false);
        return page;
    }

private slots:
    // Registers the item pointer type so QSignalSpy can store signal arguments of that type.
    void initTestCase() { qRegisterMetaType<OfdGraphicsItem *>(); }

    void InitViewSizeTakesThePageArea()
    {
        const auto page = MakePage();
        QCOMPARE(page->GetPageRect().width(), 200);
        QCOMPARE(page->GetPageRect().height(), 300);
        QCOMPARE(page->GetPageLabel(), 0);
    }

    void EmptyAreaLeavesThePageWithoutSize()
    {
        FormOfdPage page;
        // A zero-wide area counts as empty, so InitViewSize logs a warning and leaves the page
        // rect null.
        page.SetOfdFileManage(QSharedPointer<SizedDocument>::create(0, 100));
        page.SetPageId(1);
        QTest::ignoreMessage(QtWarningMsg, "InitViewSize: page area is empty, pageId= 1");
        page.InitViewSize();
        QVERIFY(page.GetPageRect().isNull());
        // ShowPageViewLightweight then reports that nothing changed, yet it still records zoom
        // 2.0.
        QVERIFY(!page.ShowPageViewLightweight(false, 2.0, 0));
        QCOMPARE(page.GetZoom(), 2.0);
    }

    // Each size is the 200 x 300 page scaled by the zoom, with width and height swapped at 90 and
    // 270. For zoom 1.5 at 90, the width is 300 x 1.5 = 450 and the height is 200 x 1.5 = 300. A
    // rotation of 360 behaves like 0.
    void ShowPageViewSizesAtZoomAndRotation_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QSize>("size");
        QTest::newRow("zoom 1.5 rot 90") << 1.5 << 90.0 << QSize(450, 300);
        QTest::newRow("zoom 2 rot 0") << 2.0 << 0.0 << QSize(400, 600);
        QTest::newRow("rot 270") << 1.0 << 270.0 << QSize(300, 200);
        QTest::newRow("rot 360 like 0") << 1.0 << 360.0 << QSize(200, 300);
        QTest::newRow("rot 180") << 0.5 << 180.0 << QSize(100, 150);
    }

    void ShowPageViewSizesAtZoomAndRotation()
    {
        QFETCH(double, zoom);
        QFETCH(double, rotation);
        QFETCH(QSize, size);
        const auto page = MakePage();
        // The first call changes the view and returns true. Calling again with the same zoom and
        // rotation returns false.
        QVERIFY(page->ShowPageView(false, zoom, rotation));
        QCOMPARE(page->GetPageRect().size(), size);
        QVERIFY(!page->ShowPageView(false, zoom, rotation));
        // The view width is the displayed width divided by the zoom, so 450 / 1.5 gives 300.
        QCOMPARE(page->GetViewWidth(), double(size.width()) / zoom);
    }

    void FuzzyEqualZoomResizesButKeepsTiles()
    {
        const auto page = MakePage();
        // A zoom within 1e-13 of the current one still counts as a resize, but it must leave the
        // tile generation unchanged so the existing tiles are kept. A real change to 2.0 raises
        // the generation.
        const int generation = page->GetPageScene()->GetTileGeneration();
        QVERIFY(page->ShowPageView(false, 1.0 + 1e-13, 0));
        QCOMPARE(page->GetPageScene()->GetTileGeneration(), generation);
        QVERIFY(page->ShowPageView(false, 2.0, 0));
        QVERIFY(page->GetPageScene()->GetTileGeneration() > generation);
    }

    void MissingSceneIsLogged()
    {
        FormOfdPage page;
        // No scene was created, so both calls only log a warning that names the page id.
        page.SetPageId(7);
        QTest::ignoreMessage(QtWarningMsg, "ShowPageView: _ofdPageScene is null, pageId= 7");
        QVERIFY(!page.ShowPageView(false, 2.0, 0));
        QTest::ignoreMessage(QtWarningMsg, "TryCreateScene: _ofdPageScene is null, pageId= 7");
        page.TryCreateScene(true);
    }

    void ScaleChangeFactorFollowsRotation()
    {
        const auto page = MakePage();
        // The expected values equal (new zoom minus current zoom) times the displayed height. From
        // zoom 1 to 2 on the 300-high page that gives 300, and after rotating 90 the height is
        // 200, so it gives 200.
        QCOMPARE(page->ScaleChangeFactor(1.0), 0.0f);
        QCOMPARE(page->ScaleChangeFactor(2.0), 300.0f);
        page->ShowPageView(false, 1.0, 90);
        QCOMPARE(page->ScaleChangeFactor(2.0), 200.0f);
    }

    void ClearSceneCacheUnloadsUnlessEditing()
    {
        const auto page = MakePage();
        auto status = QSharedPointer<OfdViewStatus>::create();
        page->SetViewStatus(status);
        page->ShowViewReal();
        QVERIFY(page->IsViewShown());
        QSignalSpy unloaded(page.data(), &FormOfdPage::SignalPageUnloaded);
        // ClearSceneCache emits SignalPageUnloaded once and marks the view as not shown, but it
        // keeps the scene object. ShowViewReal then builds the scene again on that same object.
        page->ClearSceneCache();
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(!page->IsViewShown());
        QVERIFY(page->GetPageScene());
        page->ShowViewReal();
        QVERIFY(page->IsViewShown());
        QVERIFY(page->GetPageScene()->IsSceneBuilt());
    }

    // Only usage 1 relays SignalAllTextPaintOver. Usages 2 and 4 relay nothing.
    void OffScreenPagesDoNotRelayAllTextPainted_data()
    {
        QTest::addColumn<int>("usage");
        QTest::addColumn<int>("relayed");
        QTest::newRow("document view") << 1 << 1;
        QTest::newRow("image render") << 2 << 0;
        QTest::newRow("off-screen") << 4 << 0;
    }

    void OffScreenPagesDoNotRelayAllTextPainted()
    {
        QFETCH(int, usage);
        QFETCH(int, relayed);
        const auto page = MakePage(usage);
        QCOMPARE(page->GetPageUsage(), usage);
        page->CreatePageScene(); // connecting again adds nothing
        QSignalSpy spy(page.data(), &FormOfdPage::SignalAllTextPaintOver);
        // The scene signal is emitted by hand, so the spy count is exactly the number of relays
        // the page's connections make.
        emit page->GetPageScene()->SignalAllTextPaintOver(page->GetPageScene().data());
        QCOMPARE(spy.count(), relayed);
    }

    // Points are in the displayed, rotated view and map back to the unrotated 200 x 300 page. At
    // 90 the displayed page is 300 wide, and its top-right corner (300, 0) is the page origin. At
    // 270 the origin is shown at (0, 200). A rotation of -90 is treated as 270, and 45, which is
    // not a right angle, leaves points unrotated.
    void MapToPageUndoesTheDisplayRotation_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QPointF>("displayed");
        QTest::addColumn<QPointF>("page");
        QTest::newRow("0") << 0.0 << QPointF(10, 20) << QPointF(10, 20);
        QTest::newRow("90") << 90.0 << QPointF(300, 0) << QPointF(0, 0);
        QTest::newRow("90 far corner") << 90.0 << QPointF(0, 200) << QPointF(200, 300);
        QTest::newRow("180") << 180.0 << QPointF(0, 0) << QPointF(200, 300);
        QTest::newRow("270") << 270.0 << QPointF(0, 200) << QPointF(0, 0);
        QTest::newRow("-90 like 270") << -90.0 << QPointF(0, 200) << QPointF(0, 0);
        QTest::newRow("45 unrotated") << 45.0 << QPointF(5, 6) << QPointF(5, 6);
    }

    void MapToPageUndoesTheDisplayRotation()
    {
        QFETCH(double, rotation);
        QFETCH(QPointF, displayed);
        QFETCH(QPointF, page);
        const auto formPage = MakePage();
        formPage->ShowPageView(false, 1.0, rotation);
        const QPointF mapped = formPage->MapToPage(displayed);
        // Compared within 1e-9 rather than exactly. On failure, the message prints the mapped
        // point.
        QVERIFY2(qAbs(mapped.x() - page.x()) < 1e-9 && qAbs(mapped.y() - page.y()) < 1e-9,
                 qPrintable(QString("%1,%2").arg(mapped.x()).arg(mapped.y())));
    }

    void MapRectToPageIsNormalised()
    {
        const auto page = MakePage();
        page->ShowPageView(false, 1.0, 90);
        // The negative-width rect covers displayed x 200 to 300 and y 0 to 50. At 90, page x is
        // displayed y and page y is 300 minus displayed x, which gives page x 0 to 50 and y 0 to
        // 100 once normalised.
        QCOMPARE(page->MapRectToPage(QRectF(300, 0, -100, 50)), QRectF(0, 0, 50, 100));
        FormOfdPage noScene;
        // Without a scene, rects are only normalised and points come back unchanged.
        QCOMPARE(noScene.MapRectToPage(QRectF(10, 10, -5, -5)), QRectF(5, 5, 5, 5));
        QCOMPARE(noScene.MapToPage(QPointF(3, 4)), QPointF(3, 4));
    }

    void MouseEventsReachTheSceneInPageCoordinates_data()
    {
        QTest::addColumn<int>("usage");
        QTest::addColumn<int>("delivered");
        // delivered counts the events that reach the scene. Usage 1 passes the press and the move,
        // the off-screen usage passes none, and the wheel event never arrives in either case.
        QTest::newRow("document view") << 1 << 2;
        QTest::newRow("off-screen") << 4 << 0;
    }

    void MouseEventsReachTheSceneInPageCoordinates()
    {
        QFETCH(int, usage);
        QFETCH(int, delivered);
        const auto page = MakePage(usage);
        // At 180 the displayed point (0, 0) is the page's far corner, so the press must reach the
        // scene at (200, 300).
        page->ShowPageView(false, 1.0, 180);
        SceneMouseRecorder recorder;
        page->GetPageScene()->installEventFilter(&recorder);
        QSignalSpy pressed(page.data(), &FormOfdPage::SignalPageMousePress);
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setPos(QPointF(0, 0));
        press.setButton(Qt::LeftButton);
        page->HandleMouseEvent(&press, QEvent::MouseButtonPress);
        page->HandleMouseEvent(&press, QEvent::MouseMove);
        page->HandleMouseEvent(&press, QEvent::Wheel);
        // SignalPageMousePress fires once for the press, whatever the usage.
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(recorder.events.size(), delivered);
        if (delivered) {
            QCOMPARE(recorder.events.at(0).first, QEvent::GraphicsSceneMousePress);
            QCOMPARE(recorder.events.at(0).second, QPointF(200, 300));
            QCOMPARE(recorder.events.at(1).first, QEvent::GraphicsSceneMouseMove);
        }
    }

    void MouseMoveWithoutSceneIsDropped()
    {
        FormOfdPage page;
        QSignalSpy pressed(&page, &FormOfdPage::SignalPageMousePress);
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        // With no scene, the move is dropped, while the press that follows still emits
        // SignalPageMousePress.
        page.HandleMouseEvent(&move, QEvent::MouseMove);
        page.HandleMouseEvent(&move, QEvent::MouseButtonPress);
        QCOMPARE(pressed.count(), 1);
    }

    void PageImageIsRoundedUp()
    {
        const double mmPerPx = 1.0 / PixelsPerMm();
        FormOfdPage page;
        // The page is 100.2 x 50 pixels at zoom 1, so at zoom 1.5 it is 150.3 x 75, rounded up to
        // 151 x 75.
        page.SetOfdFileManage(QSharedPointer<SizedDocument>::create(100.2 * mmPerPx, 50 * mmPerPx));
        page.SetPageId(1);
        // Before a scene exists, GetPageImage logs a warning and returns a null pixmap.
        QTest::ignoreMessage(QtWarningMsg, "GetPageImage: _ofdPageScene is null, pageId= 1");
        QVERIFY(page.GetPageImage(1.5).isNull());
        page.CreatePageScene();
        page.TryCreateScene(true);
        const QPixmap image = page.GetPageImage(1.5);
        QCOMPARE(image.size(), QSize(151, 75));
        // The page has no content, so its centre pixel is white.
        QCOMPARE(image.toImage().pixelColor(75, 37), QColor(Qt::white));
    }

    void SceneSignalsAreRelayedWithThePageAsSender()
    {
        const auto page = MakePage();
        OfdPageScene *scene = page->GetPageScene().data();
        page->CreatePageScene(); // a second connect adds nothing
        QSignalSpy select(page.data(), &FormOfdPage::SignalSelectPageText);
        QSignalSpy drag(page.data(), &FormOfdPage::SignalMouseDragMove);
        QSignalSpy menu(page.data(), &FormOfdPage::SignalShowAnnotEditMenu);
        QSignalSpy copy(page.data(), &FormOfdPage::SignalCopyDoc);
        // The page re-emits each scene signal. Where a scene was the first argument, the page is
        // put in its place. Points are passed through unchanged.
        emit scene->SignalSelectPageText(scene);
        emit scene->SignalMouseDragMove(QPointF(1, 2), QPointF(3, 4));
        emit scene->SignalShowAnnotEditMenu(nullptr, QPointF(5, 6));
        emit scene->SignalCopyDoc(scene);
        QCOMPARE(select.count(), 1);
        QCOMPARE(select.at(0).at(0).value<FormOfdPage *>(), page.data());
        QCOMPARE(drag.count(), 1);
        QCOMPARE(drag.at(0).at(1).toPointF(), QPointF(3, 4));
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu.at(0).at(0).value<FormOfdPage *>(), page.data());
        QCOMPARE(menu.at(0).at(2).toPointF(), QPointF(5, 6));
        QCOMPARE(copy.count(), 1);
        // After DisconnectScene, scene signals no longer reach the page's spies.
        page->DisconnectScene();
        emit scene->SignalSelectPageText(scene);
        emit scene->SignalCopyDoc(scene);
        QCOMPARE(select.count(), 1);
        QCOMPARE(copy.count(), 1);
    }

    void PageOffsetChangeUpdatesTheSceneRect()
    {
        const auto page = MakePage();
        auto status = QSharedPointer<OfdViewStatus>::create();
        page->SetViewStatus(status);
        page->GetPageScene()->SetViewStatus(status);
        status->SetPageOffsetFlagA(true);
        // The 1 x 1 rect must be replaced by the page size widened by the status's extra page
        // width, because offset flag A is set.
        page->GetPageScene()->setSceneRect(0, 0, 1, 1);
        QVERIFY(page->ShowPageView(true, 1.0, 0));
        QCOMPARE(page->GetPageScene()->sceneRect(), QRectF(0, 0, 200 + status->GetExtraPageWidth(), 300));
    }

    void TileCapFallsBackToDirectPainting()
    {
        // An A0 page at zoom 4 would need a tile far above the cap.
        QVERIFY(!TileRasterizer::FitsTileCaps(841 * 4 * 96 / 25.4, 1189 * 4 * 96 / 25.4));
        // The same A0 page in millimetres, shown at zoom 4, needs that oversize tile.
        FormOfdPage page;
        page.SetOfdFileManage(QSharedPointer<SizedDocument>::create(841, 1189));
        page.SetPageId(1);
        page.CreatePageScene();
        auto status = QSharedPointer<OfdViewStatus>::create();
        page.SetViewStatus(status);
        page.GetPageScene()->SetViewStatus(status);
        page.GetPageScene()->TryCreateScene(true);
        page.GetPageScene()->setSceneRect(0, 0, 841 * PixelsPerMm(), 1189 * PixelsPerMm());
        status->SetZoom(4.0);
        const int generation = page.GetPageScene()->GetTileGeneration();
        // Invoked by name through the meta-object. The scene lives on this thread, so the call
        // runs at once.
        QMetaObject::invokeMethod(page.GetPageScene().data(), "ScheduleTileRender");
        // No render was started: the generation is unchanged and tile mode stays off.
        QCOMPARE(page.GetPageScene()->GetTileGeneration(), generation);
        QVERIFY(!page.GetPageScene()->IsTileModeActive());
    }
};

OFD_TEST_MAIN(TestFormOfdPage)
#include "tst_formofdpage.moc"

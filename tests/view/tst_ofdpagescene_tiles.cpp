#include "core/OfdUnits.h"
#include "model/DocumentPackages.h"
#include "render/OfdGraphicsBatchLayer.h"
#include "render/OfdGraphicsItem.h"
#include "render/OfdPageTileItem.h"
#include "render/TileRasterizer.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QGraphicsRectItem>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace DocumentPackages;

namespace {

const QColor blue(0, 0, 255);
const QColor white(255, 255, 255);

// A 100 x 100 mm page: a blue 20 mm square in the middle on a text-free Body layer
// (one batch layer) and a text on a Foreground layer (a content item).
QByteArray TilePackage()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml("Doc_0/Document.xml",
                   OfdPackageBuilder::Part("Document", "<ofd:CommonData><ofd:MaxUnitID>50</ofd:MaxUnitID>"
                                    "<ofd:PageArea><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:PageArea>"
                                    "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData><ofd:Pages>"
                                    "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"></ofd:Page></ofd:Pages>"));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml",
                   OfdPackageBuilder::Part("Page", "<ofd:Content><ofd:Layer ID=\"10\" Type=\"Body\">"
                                "<ofd:PathObject ID=\"11\" Boundary=\"40 40 20 20\" Fill=\"true\" Stroke=\"false\">"
                                "<ofd:FillColor Value=\"0 0 255\"></ofd:FillColor>"
                                "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData>"
                                "</ofd:PathObject></ofd:Layer>"
                                "<ofd:Layer ID=\"12\" Type=\"Foreground\">"
                                "<ofd:TextObject ID=\"13\" Boundary=\"5 80 50 10\" Font=\"2\" Size=\"5\">"
                                "<ofd:TextCode X=\"0\" Y=\"5\">Tile</ofd:TextCode></ofd:TextObject>"
                                "</ofd:Layer></ofd:Content>"));
    return builder.Build();
}

QPoint AtMm(double x, double y)
{
    return QPoint(int(x * PixelsPerMm()), int(y * PixelsPerMm()));
}

// Runs every zero-delay timer queued so far (and what they start synchronously).
void RunQueuedTimers()
{
    bool reached = false;
    QTimer::singleShot(0, [&reached] { reached = true; });
    QVERIFY(QTest::qWaitFor([&reached] { return reached; }));
}

QList<QGraphicsItem *> ContentItems(const OfdPageScene &scene)
{
    QList<QGraphicsItem *> content;
    for (QGraphicsItem *item : scene.items()) {
        auto *ofdItem = dynamic_cast<OfdGraphicsItem *>(item);
        if (dynamic_cast<OfdGraphicsBatchLayer *>(item) || (ofdItem && ofdItem->GetItemKind() <= 1))
            content.append(item);
    }
    return content;
}

OfdGraphicsBatchLayer *BatchLayer(const OfdPageScene &scene)
{
    for (QGraphicsItem *item : scene.items()) {
        if (auto *layer = dynamic_cast<OfdGraphicsBatchLayer *>(item))
            return layer;
    }
    return nullptr;
}

QList<OfdPageTileItem *> TileItems(const OfdPageScene &scene)
{
    QList<OfdPageTileItem *> tiles;
    for (QGraphicsItem *item : scene.items()) {
        if (auto *tile = dynamic_cast<OfdPageTileItem *>(item))
            tiles.append(tile);
    }
    return tiles;
}

// What the fast path paints of the whole page; a null image when it declined.
QImage FastPathImage(OfdPageScene &scene)
{
    QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const bool painted = scene.TileFastPath(&painter, scene.sceneRect(), 0);
    painter.end();
    return painted ? image : QImage();
}

// One page of the tile document shown by its controller, as the page view shows it.
struct ShownPage
{
    ShownPage()
    {
        status->SetZoom(1.0);
        page.SetPageUsage(1);
        page.SetOfdFileManage(Open(TilePackage()));
        page.SetPageId(1);
        page.SetViewStatus(status);
        page.InitViewSize();
        page.ShowViewReal();
    }

    OfdPageScene &Scene() const { return *page.GetPageScene(); }
    TileRasterizer *Rasterizer() const { return Scene().findChild<TileRasterizer *>(); }
    // Records the page and hands it to the rasteriser at once; the result waits for the
    // event loop.
    void StartRender() const { QMetaObject::invokeMethod(&Scene(), "ScheduleTileRender", Qt::DirectConnection); }

    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    FormOfdPage page;
};

} // namespace

class TestOfdPageSceneTiles : public QObject
{
    Q_OBJECT

private slots:
    // The first tile after the build replaces the content items; the fast path paints it,
    // with live overlay items drawn over it.
    void ActiveTilePaintsThroughFastPath()
    {
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(scene.IsSceneBuilt());
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        QVERIFY(scene.IsTileModeActive());
        const QList<QGraphicsItem *> content = ContentItems(scene);
        QCOMPARE(content.size(), 2);
        for (QGraphicsItem *item : content)
            QVERIFY(!item->isVisible());
        QCOMPARE(TileItems(scene).size(), 1);
        QVERIFY(TileItems(scene).first()->isVisible());

        QImage painted = FastPathImage(scene);
        QVERIFY(!painted.isNull());
        QCOMPARE(painted.pixelColor(AtMm(50, 50)), blue);
        QCOMPARE(painted.pixelColor(AtMm(20, 20)), white);

        // The picture is the tile's: moving the hidden content changes nothing on screen.
        BatchLayer(scene)->setPos(-30 * PixelsPerMm(), -30 * PixelsPerMm());
        auto *overlay = scene.addRect(QRectF(0, 0, 10 * PixelsPerMm(), 10 * PixelsPerMm()), Qt::NoPen, QBrush(Qt::red));
        painted = FastPathImage(scene);
        QCOMPARE(painted.pixelColor(AtMm(50, 50)), blue);
        QCOMPARE(painted.pixelColor(AtMm(5, 5)), QColor(Qt::red));
        QCOMPARE(painted.pixelColor(AtMm(15, 15)), white);
        delete overlay;

        scene.DeactivateTileMode();
        QVERIFY(!scene.IsTileModeActive());
        QVERIFY(!scene.IsTileModeReady());
        for (QGraphicsItem *item : content)
            QVERIFY(item->isVisible());
        QVERIFY(!TileItems(scene).first()->isVisible());
        QVERIFY(FastPathImage(scene).isNull());
    }

    // A render started before a refresh or a content change comes back stale: it never
    // becomes the picture, and the request made meanwhile renders the current content.
    void StaleGenerationIsIgnored_data()
    {
        QTest::addColumn<bool>("invalidate");
        QTest::newRow("content changed: InvalidateTiles") << true;
        QTest::newRow("zoom changed: RefreshTiles") << false;
    }

    void StaleGenerationIsIgnored()
    {
        QFETCH(bool, invalidate);
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        TileRasterizer *rasterizer = shown.Rasterizer();
        QVERIFY(rasterizer);

        // In flight: the square in the middle. Then the content moves away from there.
        shown.StartRender();
        QVERIFY(rasterizer->IsBusy());
        const int started = scene.GetTileGeneration();
        BatchLayer(scene)->setPos(-30 * PixelsPerMm(), -30 * PixelsPerMm());
        QSignalSpy repaints(&scene, &OfdPageScene::SignalSceneNeedsRepaint);
        if (invalidate)
            scene.InvalidateTiles();
        else
            scene.RefreshTiles();
        QVERIFY(scene.GetTileGeneration() > started);
        // The dropped picture must leave the screen at once; a refresh keeps showing it.
        QCOMPARE(repaints.count(), invalidate ? 1 : 0);

        QSignalSpy ready(rasterizer, &TileRasterizer::TileReady);
        QVERIFY(ready.wait());
        QCOMPARE(scene.IsTileModeActive(), !invalidate);
        if (!invalidate)
            QCOMPARE(FastPathImage(scene).pixelColor(AtMm(50, 50)), blue);

        QVERIFY(ready.wait());
        QVERIFY(scene.IsTileModeReady());
        const QImage painted = FastPathImage(scene);
        QCOMPARE(painted.pixelColor(AtMm(50, 50)), white);
        QCOMPARE(painted.pixelColor(AtMm(20, 20)), blue);
    }

    // Requests while the rasteriser is busy start nothing; two of them yield exactly one
    // more render once the busy one has finished.
    void OneRenderInFlight()
    {
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        TileRasterizer *rasterizer = shown.Rasterizer();
        QSignalSpy ready(rasterizer, &TileRasterizer::TileReady);

        shown.StartRender();
        const int started = scene.GetTileGeneration();
        shown.StartRender();
        QCOMPARE(scene.GetTileGeneration(), started);
        scene.RefreshTiles();
        scene.RefreshTiles();
        QCOMPARE(scene.GetTileGeneration(), started + 2);
        QVERIFY(rasterizer->IsBusy());

        QVERIFY(QTest::qWaitFor([&] { return ready.count() == 2 && !rasterizer->IsBusy(); }));
        RunQueuedTimers();
        QCOMPARE(ready.count(), 2);
        QVERIFY(!rasterizer->IsBusy());
        QCOMPARE(scene.GetTileGeneration(), started + 3);
        QVERIFY(scene.IsTileModeReady());
    }

    // A tile finishing during printing is dropped; only the last of nested resumes asks
    // for a new one.
    void SuspendedResultIsDropped()
    {
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        TileRasterizer *rasterizer = shown.Rasterizer();
        QSignalSpy ready(rasterizer, &TileRasterizer::TileReady);

        // In flight: the square moved to the top left.
        BatchLayer(scene)->setPos(-30 * PixelsPerMm(), -30 * PixelsPerMm());
        shown.StartRender();
        scene.SuspendTileMode();
        scene.SuspendTileMode();
        QVERIFY(!scene.IsTileModeActive());
        for (QGraphicsItem *item : ContentItems(scene))
            QVERIFY(item->isVisible());
        QVERIFY(ready.wait());
        QVERIFY(!scene.IsTileModeActive());

        const int generation = scene.GetTileGeneration();
        scene.ResumeTileMode();
        RunQueuedTimers();
        QVERIFY(!rasterizer->IsBusy());
        QCOMPARE(scene.GetTileGeneration(), generation);
        QVERIFY(!scene.IsTileModeReady());

        scene.ResumeTileMode();
        scene.ResumeTileMode(); // one too many: ignored
        // The next render shows the last kept picture while it runs: the one from
        // before the suspension, not the dropped one.
        shown.StartRender();
        QVERIFY(rasterizer->IsBusy());
        QCOMPARE(scene.GetTileGeneration(), generation + 1);
        QVERIFY(scene.IsTileModeReady());
        QCOMPARE(FastPathImage(scene).pixelColor(AtMm(50, 50)), blue);

        QVERIFY(ready.wait());
        QCOMPARE(FastPathImage(scene).pixelColor(AtMm(20, 20)), blue);
        QCOMPARE(FastPathImage(scene).pixelColor(AtMm(50, 50)), white);
        scene.SuspendTileMode();
        QVERIFY(!scene.IsTileModeActive()); // the count went back to 0, not below
    }

    void RotatedPageLeavesTileMode_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("tiles");
        QTest::newRow("90") << 90 << false;
        QTest::newRow("180") << 180 << false;
        QTest::newRow("-90") << -90 << false;
        QTest::newRow("-360 is upright") << -360 << true;
        QTest::newRow("720 is upright") << 720 << true;
    }

    void RotatedPageLeavesTileMode()
    {
        QFETCH(int, rotation);
        QFETCH(bool, tiles);
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        TileRasterizer *rasterizer = shown.Rasterizer();
        QSignalSpy ready(rasterizer, &TileRasterizer::TileReady);

        // The view status turns before the page controller hears of it.
        scene.DeactivateTileMode();
        shown.status->SetRotation(rotation);
        scene.ActivateTileMode();
        QCOMPARE(scene.IsTileModeActive(), tiles);
        shown.status->SetRotation(0);

        // A render in flight while the view turns.
        shown.StartRender();
        shown.status->SetRotation(rotation);
        QCOMPARE(scene.IsUnrotated(), tiles);
        QVERIFY(shown.page.ShowPageView(false, 1.0, rotation));
        QVERIFY(!scene.IsTileModeActive());
        QVERIFY(ready.wait());
        if (tiles) {
            QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
            return;
        }
        RunQueuedTimers();
        const int generation = scene.GetTileGeneration();
        scene.RefreshTiles();
        shown.StartRender();
        scene.ActivateTileMode();
        RunQueuedTimers();
        QVERIFY(!rasterizer->IsBusy());
        QCOMPARE(ready.count(), 1);
        QCOMPARE(scene.GetTileGeneration(), generation + 1);
        QVERIFY(!scene.IsTileModeActive());
        QVERIFY(FastPathImage(scene).isNull());
        for (QGraphicsItem *item : ContentItems(scene))
            QVERIFY(item->isVisible());
        for (OfdPageTileItem *tile : TileItems(scene))
            QVERIFY(!tile->isVisible());
    }

    // Unloading forgets the tile state: a render in flight comes back stale to the
    // rebuilt page, which then gets a tile of its own and no stretched old picture.
    void UnloadDropsTileState_data()
    {
        QTest::addColumn<bool>("byController");
        QTest::newRow("FormOfdPage::ClearSceneCache") << true;
        QTest::newRow("items cleared, then ResetSceneState") << false;
    }

    void UnloadDropsTileState()
    {
        QFETCH(bool, byController);
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        TileRasterizer *rasterizer = shown.Rasterizer();
        QSignalSpy ready(rasterizer, &TileRasterizer::TileReady);

        shown.StartRender();
        const int started = scene.GetTileGeneration();
        if (byController) {
            shown.page.ClearSceneCache();
        } else {
            scene.clear();
            scene.ResetSceneState();
        }
        QVERIFY(!scene.IsSceneBuilt());
        QVERIFY(!scene.IsTileModeActive());
        QVERIFY(scene.items().isEmpty());
        QVERIFY(scene.GetTileGeneration() > started);

        // The build's render request runs while the rasteriser is still busy.
        scene.TryCreateScene(true);
        QCoreApplication::sendPostedEvents(&scene, QEvent::MetaCall);
        QVERIFY(rasterizer->IsBusy());
        QVERIFY(ready.wait());
        QVERIFY(TileItems(scene).isEmpty());
        QVERIFY(!scene.IsTileModeActive());
        for (QGraphicsItem *item : ContentItems(scene))
            QVERIFY(item->isVisible());

        // The rebuilt page asks for a tile of its own.
        QVERIFY(QTest::qWaitFor([&] { return ready.count() == 2 && !rasterizer->IsBusy(); }));
        RunQueuedTimers();
        QVERIFY(!rasterizer->IsBusy());
        QVERIFY(scene.IsTileModeReady());
        QCOMPARE(TileItems(scene).size(), 1);
        QCOMPARE(FastPathImage(scene).pixelColor(AtMm(50, 50)), blue);

        // Unloaded again at rest: the next build's render shows no stretched old picture
        // while it runs.
        shown.page.ClearSceneCache();
        scene.TryCreateScene(true);
        shown.StartRender();
        QVERIFY(rasterizer->IsBusy());
        QVERIFY(!scene.IsTileModeActive());
        QVERIFY(TileItems(scene).isEmpty());
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
    }
};

OFD_TEST_MAIN(TestOfdPageSceneTiles)
#include "tst_ofdpagescene_tiles.moc"

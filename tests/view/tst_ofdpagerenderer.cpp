#include "core/OfdUnits.h"
#include "render/OfdGraphicsBatchLayer.h"
#include "render/OfdPageTileItem.h"
#include "render/TileRasterizer.h"
#include "support/ColouredPagesPackage.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageScenePool.h"
#include "view/OfdViewStatus.h"
#include "view/PageTileScheduler.h"

#include <QImage>
#include <QPainter>
#include <QtConcurrent>
#include <QtTest>

Q_DECLARE_METATYPE(OfdPageRenderer::Purpose)

namespace {
using Purpose = OfdPageRenderer::Purpose;

// Page 0 of the coloured pages, ID 11: red, a black square of a fifth of its width in its
// top-left corner.
const int PageId = 11;
const QColor red = ColouredPagesPackage::PageColour(0);
const QColor green(0, 255, 0);

QPoint AtMm(double x, double y)
{
    return QPoint(int(x * PixelsPerMm()), int(y * PixelsPerMm()));
}

bool Near(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) <= 8 && qAbs(actual.green() - expected.green()) <= 8
           && qAbs(actual.blue() - expected.blue()) <= 8;
}

QString Text(const QColor &colour)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

OfdGraphicsBatchLayer *BatchLayer(const OfdPageScene &scene)
{
    for (QGraphicsItem *item : scene.items()) {
        if (auto *layer = dynamic_cast<OfdGraphicsBatchLayer *>(item))
            return layer;
    }
    return nullptr;
}

// The content moved 30 mm right and down: what the items paint is told apart from the
// picture of a tile made before, and the background shows in the top-left corner.
void MoveContent(const OfdPageScene &scene)
{
    BatchLayer(scene)->setPos(30 * PixelsPerMm(), 30 * PixelsPerMm());
}

// The whole page painted for the purpose on green, at zoom 1; a recording is rasterised.
QImage PaintOnGreen(OfdPageScene &scene, Purpose purpose)
{
    const OfdPageRenderer renderer(scene);
    const QSize size = renderer.PageRect().size().toSize();
    if (purpose == Purpose::TileRecording)
        return TileRasterizer::RasterizeToImage(renderer.Record(size, renderer.PageRect(), purpose));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(green);
    QPainter painter(&image);
    renderer.Paint(&painter, QRectF(QPointF(0, 0), QSizeF(size)), renderer.PageRect(), purpose);
    painter.end();
    return image;
}

// What a render must leave as it found it on a page shown by its tile.
struct TileState
{
    explicit TileState(OfdPageScene &scene)
    {
        for (QGraphicsItem *item : scene.items())
            visible.append(item->isVisible());
        OfdPageTileItem *tile = scene.GetTileScheduler()->GetTileItem();
        tileSuppressed = tile && tile->IsSuppressed();
        backgroundSkipped = scene.IsBackgroundSkipped();
        tileMode = scene.IsTileModeActive();
    }
    bool operator==(const TileState &other) const
    {
        return visible == other.visible && tileSuppressed == other.tileSuppressed
               && backgroundSkipped == other.backgroundSkipped && tileMode == other.tileMode;
    }

    QList<bool> visible;
    bool tileSuppressed = false;
    bool backgroundSkipped = false;
    bool tileMode = false;
};
} // namespace

class TestOfdPageRenderer : public QObject
{
    Q_OBJECT

private slots:
    // A 100 x 50 mm page, asked for at a size, turned and in part: the probes find the black
    // corner and the red page where the document puts them.
    void PaintsThePartAskedForTurnedAndScaled_data()
    {
        QTest::addColumn<QRectF>("sourceMm");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QPoint>("blackAt");
        QTest::addColumn<QPoint>("redAt");
        QTest::newRow("whole page at 2 px a mm") << QRectF(0, 0, 100, 50) << QSize(200, 100) << 0 << QPoint(30, 30)
                                                 << QPoint(50, 10);
        QTest::newRow("90: the corner goes top right")
            << QRectF(0, 0, 100, 50) << QSize(100, 200) << 90 << QPoint(90, 10) << QPoint(10, 10);
        QTest::newRow("180: the corner goes bottom right")
            << QRectF(0, 0, 100, 50) << QSize(200, 100) << 180 << QPoint(190, 90) << QPoint(10, 10);
        QTest::newRow("270: the corner goes bottom left")
            << QRectF(0, 0, 100, 50) << QSize(100, 200) << 270 << QPoint(10, 190) << QPoint(90, 10);
        QTest::newRow("top-left quarter at 4 px a mm")
            << QRectF(0, 0, 25, 25) << QSize(100, 100) << 0 << QPoint(75, 75) << QPoint(85, 85);
        QTest::newRow("right half: no corner") << QRectF(50, 0, 50, 50) << QSize(100, 100) << 0 << QPoint(-1, -1)
                                               << QPoint(5, 5);
    }
    void PaintsThePartAskedForTurnedAndScaled()
    {
        QFETCH(QRectF, sourceMm);
        QFETCH(QSize, size);
        QFETCH(int, rotation);
        QFETCH(QPoint, blackAt);
        QFETCH(QPoint, redAt);
        const QSharedPointer<OfdPageScene> scene = OfdPageRenderer::BuildPageScene(
            OpenOfdDocument(ColouredPagesPackage::Build({QSizeF(100, 50)})), PageId, OfdPageSceneContext::ImageRenderPage);
        QVERIFY(scene->IsSceneBuilt());
        QCOMPARE(scene->GetPageUsage(), int(OfdPageSceneContext::ImageRenderPage));
        const double px = PixelsPerMm();
        const QRectF source(sourceMm.x() * px, sourceMm.y() * px, sourceMm.width() * px, sourceMm.height() * px);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        OfdPageRenderer(*scene).Paint(&painter, QRectF(QPointF(0, 0), QSizeF(size)), source, Purpose::Print, rotation);
        painter.end();
        if (blackAt.x() >= 0)
            QVERIFY2(Near(image.pixelColor(blackAt), Qt::black), qPrintable(Text(image.pixelColor(blackAt))));
        QVERIFY2(Near(image.pixelColor(redAt), red), qPrintable(Text(image.pixelColor(redAt))));
        int blackPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                blackPixels += Near(image.pixelColor(x, y), Qt::black) ? 1 : 0;
        }
        // The corner is 20 mm of the page's 100: a fifth of the width, square.
        const double scale = size.width() / (rotation % 180 == 0 ? sourceMm.width() : sourceMm.height());
        const double corner = qMax(0.0, qMin(20.0, sourceMm.right()) - sourceMm.x()) * scale;
        QVERIFY2(qAbs(blackPixels - corner * corner) <= 4 * corner + 4, qPrintable(QString::number(blackPixels)));
    }

    // The page image at a scale: the whole page, rounded up to whole pixels, on white.
    void PageImageAtAScale()
    {
        const QSharedPointer<OfdPageScene> scene = OfdPageRenderer::BuildPageScene(
            OpenOfdDocument(ColouredPagesPackage::Build({QSizeF(100, 50)})), PageId, OfdPageSceneContext::ImageRenderPage);
        const OfdPageRenderer renderer(*scene);
        const QSize size = renderer.PageImageSize(0.5, "test");
        QCOMPARE(size, QSize(qCeil(50 * PixelsPerMm()), qCeil(25 * PixelsPerMm())));
        QImage image;
        QVERIFY(renderer.PaintImage(image, size, Purpose::Image));
        QCOMPARE(image.size(), size);
        QVERIFY(Near(image.pixelColor(AtMm(5, 5)), Qt::black));
        QVERIFY(Near(image.pixelColor(AtMm(15, 5)), red));
        QVERIFY(!renderer.PaintImage(image, QSize(), Purpose::Image));
    }

    // On a page shown by its tile, each purpose paints the tile or the items, as its callers
    // always had it, and leaves the scene in the modes it found it in: a purpose that sets
    // the tile aside has it back once the tile of the current items arrives.
    void PurposesPaintTheTileOrTheItems_data()
    {
        QTest::addColumn<Purpose>("purpose");
        QTest::addColumn<QColor>("cornerColour");
        QTest::addColumn<QColor>("movedCornerColour");
        QTest::addColumn<bool>("setsTilesAside");
        const QColor white(Qt::white);
        const QColor black(Qt::black);
        QTest::newRow("view: the tile") << Purpose::View << black << red << false;
        QTest::newRow("image: the tile") << Purpose::Image << black << red << false;
        QTest::newRow("seal: the tile") << Purpose::Seal << black << red << false;
        QTest::newRow("overlay: above the tile only") << Purpose::TileOverlay << green << green << false;
        QTest::newRow("recording: the items on the background")
            << Purpose::TileRecording << white << black << false;
        QTest::newRow("thumbnail: the items") << Purpose::Thumbnail << green << black << true;
        QTest::newRow("image export: the items") << Purpose::ImageExport << green << black << true;
        QTest::newRow("print: the items on the background") << Purpose::Print << white << black << true;
        QTest::newRow("PDF: the items on the background") << Purpose::PdfExport << white << black << true;
    }
    void PurposesPaintTheTileOrTheItems()
    {
        QFETCH(Purpose, purpose);
        QFETCH(QColor, cornerColour);
        QFETCH(QColor, movedCornerColour);
        QFETCH(bool, setsTilesAside);
        auto status = QSharedPointer<OfdViewStatus>::create();
        status->SetZoom(1.0);
        FormOfdPage page;
        page.SetPageUsage(OfdPageSceneContext::DocumentViewPage);
        page.SetOfdFileManage(OpenOfdDocument(ColouredPagesPackage::Build({QSizeF(100, 100)})));
        page.SetPageId(PageId);
        page.SetViewStatus(status);
        page.InitViewSize();
        page.ShowViewReal();
        OfdPageScene &scene = *page.GetPageScene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        MoveContent(scene);
        const TileState before(scene);

        const QImage image = PaintOnGreen(scene, purpose);
        const QColor corner = image.pixelColor(AtMm(10, 10));
        const QColor moved = image.pixelColor(AtMm(40, 40));
        QVERIFY2(Near(corner, cornerColour), qPrintable(Text(corner)));
        QVERIFY2(Near(moved, movedCornerColour), qPrintable(Text(moved)));
        QCOMPARE(scene.IsTileModeActive(), !setsTilesAside);
        if (setsTilesAside)
            QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        QVERIFY(TileState(scene) == before);
    }

    // A scene told to skip its background keeps skipping it through a render that draws
    // it, and one that is not keeps drawing it.
    void BackgroundSkippedStaysSkipped_data()
    {
        QTest::addColumn<Purpose>("purpose");
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<QColor>("cornerColour");
        QTest::newRow("view, skipped") << Purpose::View << true << green;
        QTest::newRow("view, drawn") << Purpose::View << false << QColor(Qt::white);
        QTest::newRow("print, skipped") << Purpose::Print << true << green;
        QTest::newRow("image: skipped for itself only") << Purpose::Image << false << green;
    }
    void BackgroundSkippedStaysSkipped()
    {
        QFETCH(Purpose, purpose);
        QFETCH(bool, skipped);
        QFETCH(QColor, cornerColour);
        const QSharedPointer<OfdPageScene> scene = OfdPageRenderer::BuildPageScene(
            OpenOfdDocument(ColouredPagesPackage::Build({QSizeF(100, 100)})), PageId, OfdPageSceneContext::ImageRenderPage);
        MoveContent(*scene);
        scene->SetBackgroundSkipped(skipped);
        const QImage image = PaintOnGreen(*scene, purpose);
        QVERIFY2(Near(image.pixelColor(AtMm(10, 10)), cornerColour), qPrintable(Text(image.pixelColor(AtMm(10, 10)))));
        QVERIFY(Near(image.pixelColor(AtMm(40, 40)), Qt::black));
        QCOMPARE(scene->IsBackgroundSkipped(), skipped);
    }

    // A pool thread records the page from its document as the page's items paint it; a
    // recording whose job was cancelled gives nothing.
    void RecordsOffscreenUnlessCancelled_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("recorded") << false;
        QTest::newRow("cancelled") << true;
    }
    void RecordsOffscreenUnlessCancelled()
    {
        QFETCH(bool, cancelled);
        OfdPageRenderer::OffscreenPage page;
        page.document = OpenOfdDocument(ColouredPagesPackage::Build({QSizeF(100, 100)}));
        page.pageId = PageId;
        OfdPageScenePool::Reserve(1);
        const std::atomic<bool> flag{cancelled};
        TileRenderCmdBuffer buffer;
        const QFuture<bool> recorded = QtConcurrent::run([&page, &flag, &buffer] {
            return OfdPageRenderer::RecordOffscreen(
                page, [](const OfdPageRenderer &renderer) { return renderer.PageRect().size().toSize(); },
                Purpose::TileRecording, buffer, nullptr, &flag);
        });
        QTRY_VERIFY(recorded.isFinished());
        QCOMPARE(recorded.result(), !cancelled);
        if (cancelled) {
            QCOMPARE(buffer.width, 0);
            return;
        }
        const QImage image = TileRasterizer::RasterizeToImage(buffer);
        QVERIFY(Near(image.pixelColor(AtMm(10, 10)), Qt::black));
        QVERIFY(Near(image.pixelColor(AtMm(60, 60)), red));
    }
};

OFD_TEST_MAIN(TestOfdPageRenderer)
#include "tst_ofdpagerenderer.moc"

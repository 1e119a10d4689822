/*
 * Tests ComputePrintPlacement, which fits a scene page into a printable area, and
 * DrawSceneRotated, which paints part of a scene into a device rectangle with a quarter turn. The
 * placement gets the area in millimetres and device pixels, and the page in millimetres and scene
 * units. It also gets a rotation, an auto-rotate flag, a scale, a margin and a centring flag. The
 * table checks the chosen turn, the target rectangle in device pixels and the source rectangle in
 * scene units. RotatedSize is checked on its own and as the basis of the reported sizes. The
 * drawing tests paint a half red, half blue scene into a white image and probe single pixels.
 */
#include "print/PrintPlacement.h"
#include "support/TestMain.h"
#include "view/PageRotation.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

Q_DECLARE_METATYPE(QRectF)

namespace {
// Device pixels and scene units per millimetre of the table below.
const double Px = 10;
// With these densities a 210 mm width becomes 2100 device pixels and 420 scene units, which is how
// the table's rectangles are reckoned.
const double Scene = 2;

// Compares x, y, width and height each to within 1e-6, so small floating point rounding in a
// computed rectangle does not fail a row.
bool FuzzyRect(const QRectF &a, const QRectF &b)
{
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6 && qAbs(a.width() - b.width()) < 1e-6
           && qAbs(a.height() - b.height()) < 1e-6;
}

QString Text(const QRectF &r)
{
    // Formats a rectangle for the QVERIFY2 failure message, so a mismatch shows the actual value.
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A 40 x 20 scene: red on the left half, blue on the right.
void FillHalves(QGraphicsScene &scene)
{
    // Red covers scene x 0 to 20 and blue covers 20 to 40, so any probe tells which half landed
    // there.
    scene.setSceneRect(0, 0, 40, 20);
    scene.addRect(0, 0, 20, 20, Qt::NoPen, Qt::red);
    scene.addRect(20, 0, 20, 20, Qt::NoPen, Qt::blue);
}

QColor At(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}
} // namespace

class TestPrintPlacement : public QObject
{
    Q_OBJECT
private slots:
    // Areas and pages in millimetres; the area has 10 px/mm, the page 2 scene units/mm.
    void Placement_data()
    {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("autoRotate");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("margin");
        QTest::addColumn<bool>("centre");
        QTest::addColumn<int>("turn");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<QRectF>("source");
        const QSizeF a4(210, 297);
        const QSizeF a4Landscape(297, 210);
        const QSizeF a3(297, 420);
        // At scale 1 with no margin, an A4 page fills an A4 area: 210 x 297 mm becomes 2100 x 2970
        // pixels and shows the whole 420 x 594 scene.
        QTest::newRow("A4 on A4") << a4 << 0 << true << a4 << 1.0 << 0.0 << true << 0
                                  << QRectF(0, 0, 2100, 2970) << QRectF(0, 0, 420, 594);
        // With auto-rotate, a landscape page on a portrait area turns 270. Its 297 x 210 mm then
        // fill the area, while the source stays the whole unturned scene.
        QTest::newRow("landscape page turned") << a4 << 0 << true << a4Landscape << 1.0 << 0.0 << true << 270
                                               << QRectF(0, 0, 2100, 2970) << QRectF(0, 0, 594, 420);
        // Unturned, the 297 mm width is cut to the 210 mm area. The target is 2100 x 2100 px, 43.5
        // mm = 435 px down, since (297 - 210) / 2 = 43.5. The source starts 43.5 mm = 87 scene
        // units in.
        QTest::newRow("landscape page unturned, centred: the middle 210 mm, 43.5 mm down")
            << a4 << 0 << false << a4Landscape << 1.0 << 0.0 << true << 0 << QRectF(0, 435, 2100, 2100)
            << QRectF(87, 0, 420, 420);
        // Without centring, the same cut keeps the top left corner both on paper and in the scene.
        QTest::newRow("landscape page unturned, not centred: the left 210 mm at the top")
            << a4 << 0 << false << a4Landscape << 1.0 << 0.0 << false << 0 << QRectF(0, 0, 2100, 2100)
            << QRectF(0, 0, 420, 420);
        // The portrait page turned 270 is 297 x 210 mm on a 420 x 297 area. Centred, it starts
        // (420 - 297) / 2 = 61.5 mm = 615 px across and (297 - 210) / 2 = 43.5 mm = 435 px down.
        QTest::newRow("portrait page on landscape A3 turned")
            << QSizeF(420, 297) << 0 << true << a4 << 1.0 << 0.0 << true << 270
            << QRectF(615, 435, 2970, 2100) << QRectF(0, 0, 420, 594);
        QTest::newRow("A4 page centred on A3") << a3 << 0 << true << a4 << 1.0 << 0.0 << true << 0
                                               << QRectF(435, 615, 2100, 2970) << QRectF(0, 0, 420, 594);
        // Auto-rotate turns only when page and area each have an orientation. A square on either
        // side keeps turn 0.
        QTest::newRow("square page never turns") << a4Landscape << 0 << true << QSizeF(200, 200) << 1.0 << 0.0
                                                 << false << 0 << QRectF(0, 0, 2000, 2000)
                                                 << QRectF(0, 0, 400, 400);
        QTest::newRow("square area never turns") << QSizeF(300, 300) << 0 << true << a4Landscape << 1.0 << 0.0
                                                 << false << 0 << QRectF(0, 0, 2970, 2100)
                                                 << QRectF(0, 0, 594, 420);
        // Scale 2 makes the page 420 x 594 mm, so half of each side fits. The source is 210 x 297
        // scene units, starting a quarter in at 105 and 148.5.
        QTest::newRow("scale 2 shows the central half") << a4 << 0 << true << a4 << 2.0 << 0.0 << true << 0
                                                        << QRectF(0, 0, 2100, 2970)
                                                        << QRectF(105, 148.5, 210, 297);
        // Scale 0.5 makes the page 105 x 148.5 mm, which is 1050 x 1485 px. Centring puts it (210
        // - 105) / 2 = 52.5 mm = 525 px across and (297 - 148.5) / 2 = 74.25 mm = 742.5 px down.
        QTest::newRow("scale 0.5 centred") << a4 << 0 << true << a4 << 0.5 << 0.0 << true << 0
                                           << QRectF(525, 742.5, 1050, 1485) << QRectF(0, 0, 420, 594);
        QTest::newRow("scale 0.5 in the corner") << a4 << 0 << true << a4 << 0.5 << 0.0 << false << 0
                                                 << QRectF(0, 0, 1050, 1485) << QRectF(0, 0, 420, 594);
        // A scale of 0 falls back to 1, and the turn is still chosen as at scale 1.
        QTest::newRow("scale 0 prints at 1 and still turns")
            << a4 << 0 << true << a4Landscape << 0.0 << 0.0 << true << 270 << QRectF(0, 0, 2100, 2970)
            << QRectF(0, 0, 594, 420);
        // A 10 mm margin moves the target 100 px in, and the 180 x 267 page exactly fills the 200
        // x 287 area less both margins.
        QTest::newRow("margin 10 mm") << QSizeF(200, 287) << 0 << true << QSizeF(180, 267) << 1.0 << 10.0 << true
                                      << 0 << QRectF(100, 100, 1800, 2670) << QRectF(0, 0, 360, 534);
        // A 200 mm margin would leave a negative area, so the area is clamped to 1 mm and 1 px at
        // 2000 px in. Centred, the source is the middle 1 mm of the page: (210 - 1) / 2 = 104.5 mm
        // = 209 scene units across.
        QTest::newRow("margin beyond half the area: 1 mm left")
            << a4 << 0 << true << a4 << 1.0 << 200.0 << true << 0 << QRectF(2000, 2000, 1, 1)
            << QRectF(209, 296, 2, 2);
        // Without auto-rotate the given rotation is used after normalising: -90 becomes 270 and
        // 450 becomes 90.
        QTest::newRow("rotation -90 is 270") << a4 << -90 << false << a4Landscape << 1.0 << 0.0 << true << 270
                                             << QRectF(0, 0, 2100, 2970) << QRectF(0, 0, 594, 420);
        QTest::newRow("rotation 450 is 90") << a4 << 450 << false << a4Landscape << 1.0 << 0.0 << true << 90
                                            << QRectF(0, 0, 2100, 2970) << QRectF(0, 0, 594, 420);
        // With a 180 turn and no centring, the source is the far end of the 400-unit-wide scene,
        // 200 to 400, because the turn brings that end to the top left of the area.
        QTest::newRow("rotation 180 keeps the far corner in view")
            << QSizeF(100, 100) << 180 << false << QSizeF(200, 100) << 1.0 << 0.0 << false << 180
            << QRectF(0, 0, 1000, 1000) << QRectF(200, 0, 200, 200);
    }
    void Placement()
    {
        QFETCH(QSizeF, area);
        QFETCH(int, rotation);
        QFETCH(bool, autoRotate);
        QFETCH(QSizeF, page);
        QFETCH(double, scale);
        QFETCH(double, margin);
        QFETCH(bool, centre);
        QFETCH(int, turn);
        QFETCH(QRectF, target);
        QFETCH(QRectF, source);
        // Device and scene sizes come from the millimetre sizes through the fixed densities, so
        // each row only states millimetres.
        const PrintPlacement p =
            ComputePrintPlacement(area.width(), area.height(), area.width() * Px, area.height() * Px, rotation,
                                  autoRotate, page.width(), page.height(), page.width() * Scene,
                                  page.height() * Scene, scale, margin, centre);
        QVERIFY(p.valid);
        QCOMPARE(p.rotation, turn);
        QVERIFY2(FuzzyRect(p.targetRect, target), qPrintable(Text(p.targetRect)));
        QVERIFY2(FuzzyRect(p.sourceRect, source), qPrintable(Text(p.sourceRect)));
        // A scale of zero or below is reported as 1.
        QCOMPARE(p.scale, scale > 0 ? scale : 1.0);
        // rotatedPageMm is the page after the chosen turn, and scaledMm is that size times the
        // effective scale.
        QCOMPARE(p.rotatedPageMm, RotatedSize(page, turn));
        QCOMPARE(p.scaledMm, RotatedSize(page, turn) * p.scale);
        QCOMPARE(p.scenePxPerMm, QPointF(Scene, Scene));
    }

    void UsableAreaLessTheMargins()
    {
        // The usable area loses a margin on each side: 200 - 2 * 10 = 180 mm, 1800 px, still 10 px
        // per mm.
        const PrintPlacement p = ComputePrintPlacement(200, 287, 2000, 2870, 0, true, 100, 100, 200, 200, 1, 10, true);
        QCOMPARE(p.areaMm, QSizeF(180, 267));
        QCOMPARE(p.areaPx, QSizeF(1800, 2670));
        QCOMPARE(p.areaPxPerMm, QPointF(10, 10));
        // A 30 mm margin on a 20 mm area would go negative. Both sizes clamp to 1, and the target
        // width and height stay non-negative.
        const PrintPlacement tight = ComputePrintPlacement(20, 20, 200, 200, 0, true, 10, 10, 20, 20, 1, 30, true);
        QCOMPARE(tight.areaMm, QSizeF(1, 1));
        QCOMPARE(tight.areaPx, QSizeF(1, 1));
        QVERIFY(tight.targetRect.width() >= 0 && tight.targetRect.height() >= 0);
    }

    // A zero scene size, a zero page width or a negative area gives an invalid placement. It has
    // turn 0, scale 1, sizes of -1 and null rectangles, even though rotation 90 and auto-rotate
    // are asked for.
    void MissingSizesGiveTheFreshPlacement_data()
    {
        QTest::addColumn<QSizeF>("areaMm");
        QTest::addColumn<QSizeF>("areaPx");
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<QSizeF>("pagePx");
        QTest::newRow("scene without size") << QSizeF(210, 297) << QSizeF(2100, 2970) << QSizeF(210, 297)
                                            << QSizeF(0, 0);
        QTest::newRow("page without size") << QSizeF(210, 297) << QSizeF(2100, 2970) << QSizeF(0, 297)
                                           << QSizeF(420, 594);
        QTest::newRow("no printable area") << QSizeF(-1, -1) << QSizeF(-1, -1) << QSizeF(210, 297)
                                           << QSizeF(420, 594);
    }
    void MissingSizesGiveTheFreshPlacement()
    {
        QFETCH(QSizeF, areaMm);
        QFETCH(QSizeF, areaPx);
        QFETCH(QSizeF, pageMm);
        QFETCH(QSizeF, pagePx);
        const PrintPlacement p =
            ComputePrintPlacement(areaMm.width(), areaMm.height(), areaPx.width(), areaPx.height(), 90, true,
                                  pageMm.width(), pageMm.height(), pagePx.width(), pagePx.height(), 1, 0, true);
        QVERIFY(!p.valid);
        QCOMPARE(p.rotation, 0);
        QCOMPARE(p.scale, 1.0);
        QCOMPARE(p.areaMm, QSizeF(-1, -1));
        QCOMPARE(p.rotatedScenePx, QSizeF(-1, -1));
        QVERIFY(p.targetRect.isNull() && p.sourceRect.isNull());
    }

    void RotatedSizeSwapsAtQuarterTurns()
    {
        // Width and height swap only for 90 and 270 after normalising. 180 keeps them, 630 counts
        // as 270 and swaps, and 45 leaves the size as it is.
        QCOMPARE(RotatedSize(QSizeF(2, 5), 90), QSizeF(5, 2));
        QCOMPARE(RotatedSize(QSizeF(2, 5), -90), QSizeF(5, 2));
        QCOMPARE(RotatedSize(QSizeF(2, 5), 180), QSizeF(2, 5));
        QCOMPARE(RotatedSize(QSizeF(2, 5), 630), QSizeF(5, 2));
        QCOMPARE(RotatedSize(QSizeF(2, 5), 45), QSizeF(2, 5));
    }

    // The red left half of the scene lands where the turn takes it, and nothing is
    // painted outside the target.
    void DrawSceneRotated_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<QPoint>("redAt");
        QTest::addColumn<QPoint>("blueAt");
        // The target has the scene's size after the turn: 40 x 20 at 0 and 180, 20 x 40 at 90 and
        // 270. The probes sit 5 px inside each end.
        QTest::newRow("0") << 0 << QRectF(10, 10, 40, 20) << QPoint(15, 20) << QPoint(45, 20);
        QTest::newRow("90: left goes to the top") << 90 << QRectF(10, 10, 20, 40) << QPoint(20, 15)
                                                  << QPoint(20, 45);
        QTest::newRow("180: left goes right") << 180 << QRectF(10, 10, 40, 20) << QPoint(45, 20) << QPoint(15, 20);
        QTest::newRow("270: left goes to the bottom") << 270 << QRectF(10, 10, 20, 40) << QPoint(20, 45)
                                                      << QPoint(20, 15);
        QTest::newRow("-90 as 270") << -90 << QRectF(10, 10, 20, 40) << QPoint(20, 45) << QPoint(20, 15);
    }
    void DrawSceneRotated()
    {
        QFETCH(int, rotation);
        QFETCH(QRectF, target);
        QFETCH(QPoint, redAt);
        QFETCH(QPoint, blueAt);
        QGraphicsScene scene;
        FillHalves(scene);
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The whole 40 x 20 scene is drawn into the target, turned by the row's rotation.
        QPainter painter(&image);
        ::DrawSceneRotated(&painter, &scene, target, QRectF(0, 0, 40, 20), rotation);
        painter.end();
        QCOMPARE(At(image, redAt.x(), redAt.y()), QColor(Qt::red));
        QCOMPARE(At(image, blueAt.x(), blueAt.y()), QColor(Qt::blue));
        // The probes at 5,5 and 55,55 lie outside the 10 to 50 target square, so white there shows
        // nothing was drawn beyond the target.
        QCOMPARE(At(image, 5, 5), QColor(Qt::white));
        QCOMPARE(At(image, 55, 55), QColor(Qt::white));
    }

    // The source rectangle picks the part of the scene: its right half fills the target.
    void DrawSceneRotatedShowsOnlyTheSource()
    {
        QGraphicsScene scene;
        FillHalves(scene);
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The first call draws the blue right half, source 20,0 20 x 20, stretched over the whole
        // 40 x 40 image. The second has a zero-width target and the third has no scene, so neither
        // may paint the red half.
        QPainter painter(&image);
        ::DrawSceneRotated(&painter, &scene, QRectF(0, 0, 40, 40), QRectF(20, 0, 20, 20), 0);
        ::DrawSceneRotated(&painter, &scene, QRectF(0, 0, 0, 40), QRectF(0, 0, 20, 20), 0);
        ::DrawSceneRotated(&painter, nullptr, QRectF(0, 0, 40, 40), QRectF(0, 0, 20, 20), 0);
        painter.end();
        // Blue at opposite corners shows the image came wholly from the source and the later calls
        // painted nothing.
        QCOMPARE(At(image, 2, 2), QColor(Qt::blue));
        QCOMPARE(At(image, 37, 37), QColor(Qt::blue));
    }
};

OFD_TEST_MAIN(TestPrintPlacement)
#include "tst_printplacement.moc"

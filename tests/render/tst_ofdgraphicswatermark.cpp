/*
 * Paints a page watermark item off-screen and compares where its ink lands with boxes computed
 * from font metrics, rotations, alignments and tile spaces. The WatermarkPage helpers build the
 * page and scene, assemble WatermarkTemplate values from text and picture items, show a template
 * on the page's item, paint it, and measure ink with InkRect and InkOutside. A template change
 * takes effect once it is passed to Show again, as offsetsMoveTheGroup does after setting its
 * offsets. ComputeTileLayout is a static method, so gridTileLayout calls it directly with fixed
 * sizes and no page at all.
 */
#include "WatermarkPage.h"

#include "core/DpiScope.h"
#include "support/DebugCapture.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QtMath>
#include <QtTest>

#include <memory>

using namespace WatermarkPage;

// The page watermark item painted off-screen on a blank A4 page: where single, tiled and
// picture watermarks leave ink, and that degenerate tile spaces end quickly.
class TestOfdGraphicsWatermark : public QObject
{
    Q_OBJECT

private slots:
    void singleTextLiesInItsAlignedBox_data();
    void singleTextLiesInItsAlignedBox();
    void offsetsMoveTheGroup();
    void tiledTextRepeatsAtSpacePlusTurnedSize();
    void gridTileLayout_data();
    void gridTileLayout();
    void pictureFillsItsDrawnSize_data();
    void pictureFillsItsDrawnSize();
    void degenerateSpacesEndQuicklyWithFewCopies_data();
    void degenerateSpacesEndQuicklyWithFewCopies();
    void singleCopyModeAndPageSizeChange();
    void paintedAlikeUnderAnotherDpi();
    void emptyTemplatePaintsNothing();
};

// Alignment codes are 0 for start, 1 for centre and 2 for end; the last row checks that other
// values on both axes fall back to start.
void TestOfdGraphicsWatermark::singleTextLiesInItsAlignedBox_data()
{
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<float>("itemRotation");
    QTest::newRow("centred") << 1 << 1 << 0.0f;
    // The item's own turn is part of the group the page centres.
    QTest::newRow("centred, item turned -45") << 1 << 1 << -45.0f;
    QTest::newRow("top left, item turned -45") << 0 << 0 << -45.0f;
    QTest::newRow("bottom right, item turned 30") << 2 << 2 << 30.0f;
    QTest::newRow("unknown alignment acts as start") << 7 << -3 << 0.0f;
}

// The expected box is the text's advance and line height, turned by the item's rotation and placed
// on the page by the alignment.
void TestOfdGraphicsWatermark::singleTextLiesInItsAlignedBox()
{
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(float, itemRotation);
    Page page;
    const QString text = QStringLiteral("CONFIDENTIAL");
    // One text item of size 12 turned by the row's rotation; the template itself is not turned.
    const QSharedPointer<WatermarkTemplate> watermark = Template({Text(text, 12, itemRotation)});
    watermark->AlginHor = horizontal;
    watermark->AlginVert = vertical;
    page.Show(watermark);
    const QImage painted = page.Paint();
    const QRect ink = InkRect(painted);
    QVERIFY(!ink.isEmpty());
    // The painted page is kept under the row's tag, and keeping it must succeed.
    QVERIFY(ImageDump::Keep(painted, QStringLiteral("watermark_single_%1").arg(QTest::currentDataTag())));

    // The text's box turned by the item's rotation, placed as the alignment says.
    const QFontMetricsF metrics = Metrics(ItemFont(12));
    const QRectF textBox(0, 0, metrics.horizontalAdvance(text), metrics.height());
    // mapRect gives the axis-aligned bounds of the turned box; at -45 degrees a w x h box becomes
    // (w + h) / sqrt(2) on each side.
    const QSizeF turned = QTransform().rotate(itemRotation).mapRect(textBox).size();
    // Centre puts the box at (pageLength - length) / 2 and end at pageLength - length; any other
    // code gives 0. For example, a page of 800 and a box of 200 start at 300 centred and at 600 at
    // the end.
    const auto start = [](int alignment, double pageLength, double length) {
        return alignment == 1 ? (pageLength - length) / 2 : alignment == 2 ? pageLength - length : 0;
    };
    const QRectF expected(start(horizontal, page.scene.pageWidth, turned.width()),
                          start(vertical, page.scene.pageHeight, turned.height()), turned.width(), turned.height());
    // A margin of one pixel allows for antialiasing at the box's edges.
    QCOMPARE(InkOutside(painted, {expected.adjusted(-1, -1, 1, 1)}), 0);
    // The ink fills the box but for the glyphs' side bearings and the line's leading.
    QVERIFY2(ink.width() > expected.width() * 0.85, qPrintable(QStringLiteral("%1 of %2").arg(ink.width()).arg(expected.width())));
    QVERIFY(ink.height() > expected.height() * 0.6);
}

void TestOfdGraphicsWatermark::offsetsMoveTheGroup()
{
    Page page;
    const QSharedPointer<WatermarkTemplate> watermark = Template({Text(QStringLiteral("DRAFT"), 15)});
    page.Show(watermark);
    // Shows and paints at the default alignment first, so the offsets can be measured against it.
    const QRect before = InkRect(page.Paint());
    watermark->HorAlignOffset = 20;
    watermark->VertAlignOffset = -10;
    page.Show(watermark);
    const QRect after = InkRect(page.Paint());
    QVERIFY(!before.isEmpty());
    // Offsets move the group without changing its painted size.
    QCOMPARE(after.size(), before.size());
    // Offsets are in millimetres: 20 moves the ink 20 mm right and -10 moves it 10 mm up, within a
    // pixel.
    QVERIFY(qAbs(after.left() - before.left() - 20 * PixelsPerMm()) <= 1);
    QVERIFY(qAbs(after.top() - before.top() + 10 * PixelsPerMm()) <= 1);
}

void TestOfdGraphicsWatermark::tiledTextRepeatsAtSpacePlusTurnedSize()
{
    Page page;
    const QString text = QStringLiteral("COPY");
    // The second argument turns the group by 30 degrees, the angle the expected step uses below.
    const QSharedPointer<WatermarkTemplate> watermark = Template({Text(text, 8)}, 30);
    watermark->IsTile = true;
    watermark->TileHorSpace = 6;
    watermark->TileVertSpace = 4;
    page.Show(watermark);
    const QImage painted = page.Paint();

    // One copy's box turned by 30 degrees, then the space between copies.
    const QFontMetricsF metrics = Metrics(ItemFont(8));
    const QSizeF turned =
        QTransform().rotate(30).mapRect(QRectF(0, 0, metrics.horizontalAdvance(text), metrics.height())).size();
    // The step from one copy to the next is the turned copy's size plus the spaces converted from
    // millimetres, within 1.5 px.
    const QSizeF step = page.item->GetTileStep();
    QVERIFY(qAbs(step.width() - (turned.width() + 6 * PixelsPerMm())) < 1.5);
    QVERIFY(qAbs(step.height() - (turned.height() + 4 * PixelsPerMm())) < 1.5);

    // Ink in every part of the page, and only inside the copies' boxes.
    const QRectF first = page.item->GetLayoutRect();
    QList<QRectF> copies;
    for (int column = -30; column <= 30; ++column) {
        for (int row = -30; row <= 30; ++row)
            copies.append(first.translated(column * step.width(), row * step.height()).adjusted(-1.5, -1.5, 1.5, 1.5));
    }
    QCOMPARE(InkOutside(painted, copies), 0);
    // The page is cut into 4 x 5 parts, and each part must hold some ink.
    const int columns = 4;
    const int rows = 5;
    for (int i = 0; i < columns * rows; ++i) {
        const QRect part(i % columns * painted.width() / columns, i / columns * painted.height() / rows,
                         painted.width() / columns, painted.height() / rows);
        QVERIFY2(!InkRect(painted.copy(part)).isEmpty(), qPrintable(QStringLiteral("part %1").arg(i)));
    }
    QVERIFY(ImageDump::Keep(painted, QStringLiteral("watermark_tiled_a4")));
    // At least as many copies as whole steps fit in each direction, and at most one more plus one
    // copy past each edge. For a step of 100 on an 800 x 1100 page that is between 8 x 11 = 88 and
    // 10 x 13 = 130 copies.
    const int expected = qFloor(page.scene.pageWidth / step.width()) * qFloor(page.scene.pageHeight / step.height());
    QVERIFY(page.item->GetPaintedCopyCount() >= expected);
    QVERIFY(page.item->GetPaintedCopyCount() <= (qCeil(page.scene.pageWidth / step.width()) + 2)
                                                   * (qCeil(page.scene.pageHeight / step.height()) + 2));
}

void TestOfdGraphicsWatermark::gridTileLayout_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSizeF>("turned");
    QTest::addColumn<bool>("laidOut");
    QTest::addColumn<double>("column");
    QTest::addColumn<double>("row");
    QTest::addColumn<double>("left");
    // A page of 800 x 1100 pixels and a group of 180 x 100 pixels, centred in its cell.
    QTest::newRow("two rows") << 0 << QSizeF(200, 150) << true << 400.0 << 550.0 << 110.0;
    // Three rows give three columns of 800 / 3 and rows of 1100 / 3; the group starts at the
    // cell's centre 800 / 6 less half its width, 90.
    QTest::newRow("three rows") << 1 << QSizeF(200, 150) << true << 800 / 3.0 << 1100 / 3.0 << 800 / 6.0 - 90;
    // Four rows keep three columns and make rows of 1100 / 4 = 275.
    QTest::newRow("four rows") << 2 << QSizeF(200, 150) << true << 800 / 3.0 << 275.0 << 800 / 6.0 - 90;
    // Wider than a third of the page: two columns.
    QTest::newRow("three rows, wide copy") << 1 << QSizeF(390, 150) << true << 400.0 << 1100 / 3.0 << 110.0;
    // Spaced and unknown modes, and a turned size not yet known, give no grid layout, and the
    // outputs read as 0.
    QTest::newRow("spaced mode") << -1 << QSizeF(200, 150) << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("unknown mode acts as spaced") << 9 << QSizeF(200, 150) << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("no turned size yet") << 1 << QSizeF(-1, -1) << false << 0.0 << 0.0 << 0.0;
}

void TestOfdGraphicsWatermark::gridTileLayout()
{
    QFETCH(int, mode);
    QFETCH(QSizeF, turned);
    QFETCH(bool, laidOut);
    QFETCH(double, column);
    QFETCH(double, row);
    QFETCH(double, left);
    WatermarkTemplate watermark;
    watermark.TileMode = mode;
    QPointF origin;
    double columnWidth = 0;
    double rowHeight = 0;
    // The outputs start at zero, so rows that are not laid out also check that they come back
    // zero.
    QCOMPARE(OfdGraphicsWatermark::ComputeTileLayout(watermark, QSizeF(800, 1100), QSizeF(180, 100), turned, false,
                                                     &origin, &columnWidth, &rowHeight),
             laidOut);
    QVERIFY(qAbs(columnWidth - column) < 1e-6);
    QVERIFY(qAbs(rowHeight - row) < 1e-6);
    QVERIFY(qAbs(origin.x() - left) < 1e-6);
}

void TestOfdGraphicsWatermark::pictureFillsItsDrawnSize_data()
{
    QTest::addColumn<float>("itemRotation");
    QTest::addColumn<float>("transparency");
    QTest::addColumn<QSize>("inkSize");
    QTest::addColumn<int>("alpha");
    // Transparency is a percentage: 0 paints opaque, and 50 gives alpha of about half of 255, 128
    // within 2.
    QTest::newRow("upright, opaque") << 0.0f << 0.0f << QSize(200, 100) << 255;
    // A quarter turn swaps the 200 x 100 picture to 100 x 200.
    QTest::newRow("turned 90, half transparent") << 90.0f << 50.0f << QSize(100, 200) << 128;
}

void TestOfdGraphicsWatermark::pictureFillsItsDrawnSize()
{
    QFETCH(float, itemRotation);
    QFETCH(float, transparency);
    QFETCH(QSize, inkSize);
    QFETCH(int, alpha);
    Page page;
    const QSharedPointer<WartermarkImageInfo> picture = Picture(QSizeF(200, 100), QColor(0, 0, 255));
    picture->RotationDegree = itemRotation;
    const QSharedPointer<WatermarkTemplate> watermark = Template({picture});
    watermark->Transparency = transparency;
    page.Show(watermark);
    const QImage painted = page.Paint();
    QVERIFY(ImageDump::Keep(painted, QStringLiteral("watermark_picture_%1").arg(QTest::currentDataTag())));

    // The template's default alignment centres the picture on the page.
    const QRectF expected(QPointF(page.Centre().x() - inkSize.width() / 2.0, page.Centre().y() - inkSize.height() / 2.0),
                          QSizeF(inkSize));
    QCOMPARE(InkOutside(painted, {expected.adjusted(-1, -1, 1, 1)}), 0);
    const QRect ink = InkRect(painted);
    QVERIFY(qAbs(ink.width() - inkSize.width()) <= 2);
    QVERIFY(qAbs(ink.height() - inkSize.height()) <= 2);
    const QColor centre = painted.pixelColor(page.Centre().toPoint());
    QVERIFY(qAbs(centre.alpha() - alpha) <= 2);
    // Only blue shows at the centre, so the picture's own colour is drawn and nothing else.
    QCOMPARE(centre.red(), 0);
    QCOMPARE(centre.green(), 0);
}

void TestOfdGraphicsWatermark::degenerateSpacesEndQuicklyWithFewCopies_data()
{
    QTest::addColumn<float>("space");
    QTest::addColumn<float>("fontSize");
    // Zero, negative, huge negative and NaN spaces, plus a tiny font, would each step by nothing
    // or a tiny length without a floor.
    QTest::newRow("spaces 0") << 0.0f << 8.0f;
    QTest::newRow("spaces -5") << -5.0f << 8.0f;
    QTest::newRow("spaces far below 0") << -1e6f << 8.0f;
    QTest::newRow("spaces not a number") << float(qQNaN()) << 8.0f;
    // A copy far below 1 mm would cover the page tens of thousands of times.
    QTest::newRow("spaces 0, tiny text") << 0.0f << 0.2f;
}

void TestOfdGraphicsWatermark::degenerateSpacesEndQuicklyWithFewCopies()
{
    QFETCH(float, space);
    QFETCH(float, fontSize);
    Page page;
    // A single letter in a group turned by -45 degrees, tiled with the same space across and down.
    const QSharedPointer<WatermarkTemplate> watermark = Template({Text(QStringLiteral("W"), fontSize)}, -45);
    watermark->IsTile = true;
    watermark->TileHorSpace = space;
    watermark->TileVertSpace = space;
    page.Show(watermark);
    QElapsedTimer timer;
    timer.start();
    const QImage painted = page.Paint();
    // Painting must finish within a second, even for these spaces.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!InkRect(painted).isEmpty());
    // Tiling still happens: more than one copy, but never more than MaxTileCopies.
    QVERIFY(page.item->GetPaintedCopyCount() > 1);
    QVERIFY(page.item->GetPaintedCopyCount() <= OfdGraphicsWatermark::MaxTileCopies);
    const QSizeF step = page.item->GetTileStep();
    // The step is at least 1 mm in each direction.
    QVERIFY(step.width() >= PixelsPerMm() && step.height() >= PixelsPerMm());
    // Copies do not overlap: a step is at least the turned copy.
    QVERIFY(step.width() >= page.item->GetLayoutRect().width() - 1);
    QVERIFY(step.height() >= page.item->GetLayoutRect().height() - 1);
}

void TestOfdGraphicsWatermark::singleCopyModeAndPageSizeChange()
{
    Page page;
    const QSharedPointer<WatermarkTemplate> watermark = Template({Text(QStringLiteral("X"), 10)});
    watermark->IsTile = true;
    // The single-copy draw mode overrides IsTile, so exactly one copy is painted, centred within 3
    // px.
    page.item->SetDrawMode(OfdGraphicsWatermark::DrawMode_SingleCopy);
    page.Show(watermark);
    QRect ink = InkRect(page.Paint());
    QCOMPARE(page.item->GetPaintedCopyCount(), 1);
    QVERIFY(qAbs(ink.center().x() - page.Centre().x()) <= 3);

    // A new page size lays the copy out again, centred on the new page.
    page.item->SetPageSize(page.scene.pageWidth / 2, page.scene.pageHeight / 2);
    ink = InkRect(page.Paint());
    QVERIFY(qAbs(ink.center().x() - page.Centre().x() / 2) <= 3);
    QVERIFY(qAbs(ink.center().y() - page.Centre().y() / 2) <= 6);
}

void TestOfdGraphicsWatermark::paintedAlikeUnderAnotherDpi()
{
    // A page laid out at 72 dpi (as printing builds its scenes) keeps that dpi's lengths
    // when a repaint runs at the screen's.
    const QSharedPointer<WatermarkTemplate> watermark = Template({Text(QStringLiteral("PRINT"), 12, -45)});
    // The DpiScope is held by a pointer so that it can be ended in the middle of the test with
    // reset.
    std::unique_ptr<DpiScope> printDpi(new DpiScope(72));
    Page page;
    page.Show(watermark);
    const QImage atPrintDpi = page.Paint();
    // Both Show calls run at 72 dpi; only the last paint runs at the default dpi, and it must
    // match the first pixel for pixel.
    page.Show(watermark);
    printDpi.reset();
    const QImage atScreenDpi = page.Paint();
    QVERIFY(!InkRect(atPrintDpi).isEmpty());
    QCOMPARE(atScreenDpi, atPrintDpi);
}

void TestOfdGraphicsWatermark::emptyTemplatePaintsNothing()
{
    Page page;
    // Captures warning messages so that the skip message can be counted.
    DebugCapture warnings(QtWarningMsg);
    page.Show(Template({}));
    QVERIFY(InkRect(page.Paint()).isEmpty());
    // An empty group paints nothing and logs the skip warning at least once.
    QVERIFY(warnings.Count(QStringLiteral("[WM] paint skipped: watermark group is empty")) > 0);
    // A text of line breaks only draws nothing either.
    page.Show(Template({Text(QStringLiteral("\r\n"), 10)}));
    QVERIFY(InkRect(page.Paint()).isEmpty());
}

OFD_TEST_MAIN(TestOfdGraphicsWatermark)
#include "tst_ofdgraphicswatermark.moc"

/*
 * Tests OfdPageTileItem, an item drawn behind the page that paints a tile image over a fallback
 * image within its tile rectangle. Drawing is limited to the exposed rectangle and is skipped
 * while the item is suppressed. The tests cover the item's flags, rounding-sized tile rectangle
 * changes that are ignored, where the fallback shows through, PaintImages reporting whether
 * anything was drawn, and a whole tile copied pixel for pixel at the device's size. PaintItem
 * paints onto a white 100 x 100 image the same size as TileRect, so item units are pixels.
 */
#include "TileCompare.h"

#include "render/OfdPageTileItem.h"
#include "support/TestMain.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

namespace {

const QRectF TileRect(0, 0, 100, 100);

QImage Solid(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage PaintItem(OfdPageTileItem &item, const QStyleOptionGraphicsItem *option)
{
    QImage image = TileCompare::WhiteImage(QSize(100, 100));
    QPainter painter(&image);
    // The style option may be null, which the test for the fallback uses; no widget is passed.
    item.paint(&painter, option, nullptr);
    return image;
}

} // namespace

class TstOfdPageTileItem : public QObject
{
    Q_OBJECT

private slots:
    void startsBehindThePage();
    void tileRectChangesOnlyBeyondRounding();
    void fallbackShowsWhereTheTileDoesNotReach_data();
    void fallbackShowsWhereTheTileDoesNotReach();
    void onlyTheExposedPartIsDrawn();
    void nothingToDrawReportsFalse();
    void wholeTileOfTheDeviceSizeIsCopiedPixelForPixel();
};

void TstOfdPageTileItem::startsBehindThePage()
{
    OfdPageTileItem item(TileRect);
    // The item starts at z -1, behind page content, takes no mouse buttons or hover, and is not
    // suppressed.
    QCOMPARE(item.zValue(), -1.0);
    QCOMPARE(item.boundingRect(), TileRect);
    QVERIFY(!(item.flags() & QGraphicsItem::ItemHasNoContents));
    QCOMPARE(item.acceptedMouseButtons(), Qt::NoButton);
    QVERIFY(!item.acceptHoverEvents());
    QVERIFY(!item.IsSuppressed());
}

void TstOfdPageTileItem::tileRectChangesOnlyBeyondRounding()
{
    const QRectF rect(10, 20, 300, 400);
    OfdPageTileItem item(rect);
    // A relative change of 1e-13 is taken as rounding and leaves the rectangle as it was.
    item.SetTileRect(QRectF(10 * (1 + 1e-13), 20, 300, 400 * (1 - 1e-13)));
    QCOMPARE(item.boundingRect().x(), 10.0);
    QCOMPARE(item.boundingRect().height(), 400.0);
    // A change of half a unit replaces the rectangle.
    item.SetTileRect(QRectF(10.5, 20, 300, 400));
    QCOMPARE(item.boundingRect(), QRectF(10.5, 20, 300, 400));
}

void TstOfdPageTileItem::fallbackShowsWhereTheTileDoesNotReach_data()
{
    QTest::addColumn<bool>("hasTile");
    QTest::addColumn<QRectF>("tileImageRect");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("expected");
    // An empty tile image rectangle makes the tile cover the whole item.
    QTest::newRow("whole tile") << true << QRectF() << QPoint(50, 50) << QColor(Qt::red);
    // An inset of one pixel leaves the border column white, with no fallback drawn there.
    QTest::newRow("border of one pixel stays bare") << true << QRectF(1, 1, 98, 98) << QPoint(0, 50)
                                                     << QColor(Qt::white);
    // An inset of three pixels shows the blue fallback in the border, while the red tile covers
    // the inside.
    QTest::newRow("wider border shows the fallback") << true << QRectF(3, 3, 94, 94) << QPoint(1, 50)
                                                     << QColor(Qt::blue);
    QTest::newRow("tile over the fallback") << true << QRectF(3, 3, 94, 94) << QPoint(50, 50)
                                            << QColor(Qt::red);
    // With no tile image, the fallback shows at the centre.
    QTest::newRow("no tile") << false << QRectF() << QPoint(50, 50) << QColor(Qt::blue);
}

void TstOfdPageTileItem::fallbackShowsWhereTheTileDoesNotReach()
{
    QFETCH(bool, hasTile);
    QFETCH(QRectF, tileImageRect);
    QFETCH(QPoint, probe);
    QFETCH(QColor, expected);
    OfdPageTileItem item(TileRect);
    item.SetFallbackImage(Solid(QSize(50, 50), Qt::blue));
    item.SetTileImage(hasTile ? Solid(QSize(100, 100), Qt::red) : QImage(), tileImageRect);
    const QImage painted = PaintItem(item, nullptr);
    QCOMPARE(painted.pixelColor(probe), expected);
}

void TstOfdPageTileItem::onlyTheExposedPartIsDrawn()
{
    // A tile of twice the resolution: left half red, right half green.
    QImage tile = Solid(QSize(200, 200), Qt::red);
    QPainter(&tile).fillRect(100, 0, 100, 200, Qt::green);
    OfdPageTileItem item(TileRect);
    item.SetTileImageFull(tile);

    QStyleOptionGraphicsItem option;
    // Exposing only the right half draws green there and leaves the left half white.
    option.exposedRect = QRectF(50, 0, 50, 100);
    const QImage right = PaintItem(item, &option);
    QCOMPARE(right.pixelColor(75, 50), QColor(Qt::green));
    QCOMPARE(right.pixelColor(52, 50), QColor(Qt::green));
    QCOMPARE(right.pixelColor(25, 50), QColor(Qt::white));

    // An exposed rectangle entirely outside the item draws nothing.
    option.exposedRect = QRectF(200, 200, 10, 10);
    QCOMPARE(TileCompare::CountNonWhitePixels(PaintItem(item, &option)), 0);

    // An empty exposed rectangle does not limit drawing: unsuppressed, the red left half appears
    // again, while suppressed nothing is drawn.
    option.exposedRect = QRectF();
    item.SetSuppressed(true);
    QCOMPARE(TileCompare::CountNonWhitePixels(PaintItem(item, &option)), 0);
    item.SetSuppressed(false);
    QCOMPARE(PaintItem(item, &option).pixelColor(25, 50), QColor(Qt::red));
}

void TstOfdPageTileItem::nothingToDrawReportsFalse()
{
    OfdPageTileItem item(TileRect);
    QImage image = TileCompare::WhiteImage(QSize(100, 100));
    QPainter painter(&image);
    // With no images PaintImages returns false, and with a null painter it returns false as well.
    QVERIFY(!item.PaintImages(&painter, TileRect));
    QVERIFY(!item.PaintImages(nullptr, TileRect));
    item.SetTileImageFull(Solid(QSize(10, 10), Qt::red));
    QVERIFY(item.PaintImages(&painter, TileRect));
    // Cleared with a null image, the tile is gone again.
    item.SetTileImageFull(QImage());
    QVERIFY(!item.PaintImages(&painter, TileRect));
}

// A picture of the page made at the view's zoom, a fraction of a pixel off the page's size on the
// screen, is copied as it is rather than resampled.
void TstOfdPageTileItem::wholeTileOfTheDeviceSizeIsCopiedPixelForPixel()
{
    // Columns alternating black and white: resampling greys or repeats one of them.
    QImage tile(100, 100, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < tile.width(); ++x)
        QPainter(&tile).fillRect(x, 0, 1, tile.height(), x % 2 ? Qt::black : Qt::white);
    OfdPageTileItem item(TileRect);
    item.SetTileImageFull(tile);
    QImage target = TileCompare::WhiteImage(QSize(120, 120));
    QPainter painter(&target);
    // Smooth transforms would blend neighbouring columns if the tile were resampled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The offset of (2.4, 3.3) and the scale of 1.009 put the 100 px tile on 100.9 device pixels,
    // starting between whole pixels.
    painter.translate(2.4, 3.3);
    painter.scale(1.009, 1.009);
    QVERIFY(item.PaintImages(&painter, TileRect));
    painter.end();
    // Where the tile rectangle lies, rounded to whole pixels; the columns it covers in part are paper.
    for (int x = 1; x < tile.width(); ++x)
        QCOMPARE(target.pixelColor(2 + x, 50), tile.pixelColor(x, 50));
    QCOMPARE(target.pixelColor(2, 50), QColor(Qt::white));
}

OFD_TEST_MAIN(TstOfdPageTileItem)
#include "tst_ofdpagetileitem.moc"

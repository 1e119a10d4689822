/*
 * Tests EditGraphicsPath, the item that shows and edits an EditPathInfo record. The DPI is held at
 * 25.4, so one millimetre is one pixel and the path data's numbers are scene units. Record builds
 * a record with a blue pen of a given width and a brush that defaults to red. SetPathInfo(record,
 * dx, dy) places the path shifted by that offset. The tests check the path rectangle, the
 * selection rectangle grown by a pen-dependent margin, painted pixels, and that alpha, colour,
 * width and deletion reach the record.
 */
#include "core/DpiScope.h"
#include "edit/EditGraphicsPath.h"
#include "render/EditPathInfo.h"
#include "support/TestMain.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

namespace {

// A 40 x 20 rectangle whose own origin is 10, 20 mm away from its top-left corner.
const QString Box = QStringLiteral("M 10 20 L 50 20 L 50 40 L 10 40 C");
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
// Colour of the selection frame, read at the left edge of the bounding rectangle once the item is
// selected.
const QColor FrameColour(77, 86, 151);

QSharedPointer<EditPathInfo> Record(const QString &data, double penWidth, const QBrush &brush = QBrush(Red))
{
    auto info = QSharedPointer<EditPathInfo>::create();
    info->SetPathData(data);
    // Only the pen width varies between records; the stroke is always blue.
    info->SetPen(QSharedPointer<QPen>::create(QBrush(Blue), penWidth));
    info->SetBrush(QSharedPointer<QBrush>::create(brush));
    return info;
}

// The item painted alone onto white, scene coordinates as image pixels.
QImage Paint(EditGraphicsPath &item, const QSize &size = QSize(200, 160))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    item.paint(&painter, nullptr, nullptr);
    return image;
}

bool Near(double a, double b)
{
    return qAbs(a - b) < 1e-6;
}

} // namespace

class TestEditGraphicsPath : public QObject
{
    Q_OBJECT

private:
    // A millimetre is one pixel, so the fixture's numbers are the scene's.
    DpiScope onePixelPerMm{25.4};

private slots:
    void FrameAndSelectionRectangle_data()
    {
        QTest::addColumn<double>("penWidth");
        QTest::addColumn<double>("margin");
        // In these rows a 9-wide pen grows the rectangle by 5 and a 3.6-wide pen by 2, while a
        // 1-wide pen still grows it by 2.
        QTest::newRow("9 wide grows 5") << 9.0 << 5.0;
        QTest::newRow("3.6 wide grows 2") << 3.6 << 2.0;
        QTest::newRow("1 wide grows 2") << 1.0 << 2.0;
    }
    void FrameAndSelectionRectangle()
    {
        QFETCH(double, penWidth);
        QFETCH(double, margin);
        EditGraphicsPath item;
        item.SetPathInfo(Record(Box, penWidth), 100, 30);
        // The box spans x 10 to 50 and y 20 to 40; the offset (100, 30) moves it to (110, 50, 40,
        // 20).
        QCOMPARE(item.GetPathRect(), QRectF(110, 50, 40, 20));
        // The selection rectangle is the path rectangle grown by the margin on each side.
        QCOMPARE(item.boundingRect(), QRectF(110, 50, 40, 20).adjusted(-margin, -margin, margin, margin));
        QCOMPARE(item.GetX(), 110.0);
        QCOMPARE(item.GetHeight(), 20.0);
        // The painted transform reaches the record that the save writes.
        QCOMPARE(item.GetPathInfo()->GetTransform(), QTransform::fromTranslate(100, 30));
    }

    void PaintDrawsWhereTheFrameSays()
    {
        EditGraphicsPath item;
        item.SetPathInfo(Record(Box, 1), 100, 30);
        QImage image = Paint(item);
        // (130, 60) lies inside the fill, (90, 60) left of the frame; while unselected, the
        // selection edge stays white.
        QCOMPARE(image.pixelColor(130, 60), Red);
        QCOMPARE(image.pixelColor(90, 60), QColor(Qt::white));
        QCOMPARE(image.pixelColor(SelectionEdge(item)), QColor(Qt::white));

        // x goes from 110 - 60 to 50 and y from 50 + 40 to 90.
        item.MoveBy(-60, 40);
        QCOMPARE(item.GetPathRect(), QRectF(50, 90, 40, 20));
        image = Paint(item);
        QCOMPARE(image.pixelColor(130, 60), QColor(Qt::white));
        QCOMPARE(image.pixelColor(70, 100), Red);

        item.SetSelected(true);
        QVERIFY(item.IsSelected());
        image = Paint(item);
        QCOMPARE(image.pixelColor(SelectionEdge(item)), FrameColour);
    }

    void OpacityMakesThePaintTranslucentAndReachesTheRecord_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<int>("recordAlpha");
        // The record stores 255 x alpha rounded: 127.5 becomes 128 and 51.0 stays 51.
        QTest::newRow("half rounds up") << 0.5 << 128;
        QTest::newRow("a fifth") << 0.2 << 51;
        QTest::newRow("none") << 0.0 << 0;
    }
    void OpacityMakesThePaintTranslucentAndReachesTheRecord()
    {
        QFETCH(double, alpha);
        QFETCH(int, recordAlpha);
        EditGraphicsPath item;
        item.SetPathInfo(Record(Box, 1), 0, 0);
        QVERIFY(item.SetAlpha(alpha));
        QCOMPARE(item.GetAlpha(), alpha);
        QCOMPARE(item.GetPathInfo()->GetAlpha(), recordAlpha);
        // The same alpha a second time reports no change.
        QVERIFY(!item.SetAlpha(alpha));
        // (30, 30) is inside the fill. Red over white keeps red at 255, and green becomes 255 x (1
        // - alpha) within 2, so alpha 0.2 gives about 204.
        const QColor centre = Paint(item).pixelColor(30, 30);
        QVERIFY2(qAbs(centre.green() - qRound(255 * (1 - alpha))) <= 2, qPrintable(centre.name()));
        QCOMPARE(centre.red(), 255);
    }

    void ColourGoesIntoTheRecordsPen()
    {
        EditGraphicsPath item;
        item.SetPathInfo(Record(Box, 4, Qt::NoBrush), 0, 0);
        const QColor green(0, 160, 0);
        QVERIFY(item.SetColor(green));
        QVERIFY(!item.GetColor());
        QCOMPARE(item.GetPathInfo()->GetPen()->color(), green);
        QVERIFY(!item.SetColor(green));
        // The stroke on the top edge shows the new colour.
        QCOMPARE(Paint(item).pixelColor(30, 20), green);
    }

    void LineWidthRegrowsTheSelectionRectangle()
    {
        EditGraphicsPath item;
        item.SetPathInfo(Record(Box, 1), 0, 0);
        // A 9-wide pen gives margin 5, so the selection grows from (10, 20, 40, 20) to (5, 15, 50,
        // 30) while the path rectangle stays.
        item.SetLineWidth(9);
        QCOMPARE(item.GetLineWidth(), 9.0);
        QCOMPARE(item.boundingRect(), QRectF(5, 15, 50, 30));
        QCOMPARE(item.GetPathRect(), QRectF(10, 20, 40, 20));
    }

    void PositionSettersPlaceTheFrameEdge_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::newRow("unrotated") << 0.0;
        QTest::newRow("rotated") << 30.0;
    }
    void PositionSettersPlaceTheFrameEdge()
    {
        QFETCH(double, rotation);
        EditGraphicsPath item;
        item.SetPathInfo(Record(Box, 1), 0, 0);
        // Under rotation the setters still place the frame edge exactly, and the width is
        // unchanged.
        item.SetRotation(rotation);
        QCOMPARE(item.GetRotation(), rotation);
        const QSizeF size = item.GetPathRect().size();
        item.SetX(7.25);
        item.SetY(-3.5);
        QVERIFY(Near(item.GetX(), 7.25));
        QVERIFY(Near(item.GetY(), -3.5));
        QVERIFY(Near(item.GetWidth(), size.width()));
        // The current edge set again moves nothing.
        item.SetX(item.GetX());
        QVERIFY(Near(item.GetX(), 7.25));
    }

    void SizingScalesAndKeepRatioEqualisesTheScales()
    {
        EditGraphicsPath item;
        item.SetPathInfo(Record(Box, 1), 0, 0);
        // Without keep-ratio only the height scales, 20 to 60, and the width stays 40.
        item.SetHeight(60, false);
        QVERIFY(Near(item.GetHeight(), 60));
        QVERIFY(Near(item.GetWidth(), 40));
        // With keep-ratio the scale becomes 2 on both axes, so 40 x 20 becomes 80 x 40.
        item.SetWidth(80, true);
        QVERIFY(Near(item.GetWidth(), 80));
        // Both scales are equal again: the unscaled 2 : 1 shape at the new width.
        QVERIFY(Near(item.GetHeight(), 40));
        // Height 10 is scale 0.5 on both axes, giving width 20.
        item.SetHeight(10, true);
        QVERIFY(Near(item.GetWidth(), 20));
    }

    void AnEmptyPathIsAPoint()
    {
        EditGraphicsPath item;
        // An empty path is a zero-size rectangle at the offset; the selection still grows 2 each
        // way to (10, 32, 4, 4), and sizing changes nothing.
        item.SetPathInfo(Record(QString(), 1), 12, 34);
        QCOMPARE(item.GetPathRect(), QRectF(12, 34, 0, 0));
        QCOMPARE(item.boundingRect(), QRectF(10, 32, 4, 4));
        item.SetWidth(50, true);
        item.SetHeight(50, false);
        QCOMPARE(item.GetPathRect(), QRectF(12, 34, 0, 0));
        // A straight line has no height: only its width can be set.
        EditGraphicsPath line;
        // A horizontal line's height cannot be set, but its width can, even without keep-ratio.
        line.SetPathInfo(Record(QStringLiteral("M 0 0 L 30 0"), 1), 0, 0);
        line.SetHeight(20, true);
        QCOMPARE(line.GetPathRect(), QRectF(0, 0, 30, 0));
        line.SetWidth(60, false);
        QCOMPARE(line.GetPathRect(), QRectF(0, 0, 60, 0));
    }

    void DeletionHidesAndRestoresUnchanged()
    {
        QGraphicsScene scene;
        auto *item = new EditGraphicsPath;
        const QSharedPointer<EditPathInfo> record = Record(Box, 2);
        // The record arrives already marked deleted, and SetPathInfo clears that flag.
        record->SetDeleted(true);
        item->SetPathInfo(record, 5, 5);
        QVERIFY(!record->IsDeleted());
        scene.addItem(item);
        // The colour and the move made before deletion must survive the round trip.
        item->SetColor(Qt::green);
        item->MoveBy(3, 4);
        const QRectF frame = item->GetPathRect();
        item->SetDeleted(true);
        QVERIFY(!item->isVisible());
        QVERIFY(record->IsDeleted());
        item->SetDeleted(false);
        QVERIFY(item->isVisible());
        QVERIFY(!record->IsDeleted());
        QCOMPARE(item->GetPathRect(), frame);
        QCOMPARE(record->GetPen()->color(), QColor(Qt::green));
    }

private:
    // A point on the left edge of the selection rectangle, clear of the path.
    static QPoint SelectionEdge(const EditGraphicsPath &item)
    {
        // The selection rectangle's left edge at mid-height lies left of the path by the margin,
        // clear of fill and stroke.
        const QRectF rect = item.boundingRect();
        return QPoint(qRound(rect.left()), qRound(rect.center().y()));
    }
};

OFD_TEST_MAIN(TestEditGraphicsPath)
#include "tst_editgraphicspath.moc"

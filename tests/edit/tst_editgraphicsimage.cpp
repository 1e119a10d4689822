/*
 * Tests EditGraphicsImage, the item for an inserted picture, with the DPI held at 96 for the whole
 * test object. Each test builds an item the way Place does: picture, then position, then
 * UpdateFrame. It then checks the frame rectangle, the EditImageInfo record behind it, or pixels
 * from painting the item directly through a scaled QPainter. The picture from TwoHalves is green
 * on the left and yellow on the right, so one or two pixels show whether a flip or turn took
 * effect. VERIFY_PIXEL and COMPARE_RECT report the actual values on failure.
 */
#include "core/DpiScope.h"
#include "edit/EditGraphicsImage.h"
#include "model/ImageDecoding.h"
#include "render/EditImageInfo.h"
#include "support/TestMain.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>

namespace {

// Green left half, yellow right half: mirroring and turning show where the picture went.
QImage TwoHalves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter painter(&image);
    // The yellow half starts at width / 2 and takes the remainder, so an odd width gives yellow
    // the extra column: width 5 is green in columns 0 to 1 and yellow in columns 2 to 4.
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::yellow);
    return image;
}

bool Near(QRgb pixel, const QColor &colour, int tolerance = 40)
{
    // Alpha is ignored; each colour channel may differ by up to the tolerance.
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
        && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

QByteArray Describe(const QImage &image, int x, int y)
{
    return QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(QColor(image.pixel(x, y)).name()).toUtf8();
}

#define VERIFY_PIXEL(image, x, y, colour) QVERIFY2(Near((image).pixel(x, y), colour), Describe(image, x, y))

bool SameRect(const QRectF &a, const QRectF &b)
{
    // Geometry goes through transform arithmetic in doubles, so rectangles are compared within
    // 1e-6 rather than exactly.
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6 && qAbs(a.width() - b.width()) < 1e-6
        && qAbs(a.height() - b.height()) < 1e-6;
}

QByteArray Show(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8();
}

#define COMPARE_RECT(actual, expected) QVERIFY2(SameRect(actual, expected), Show(actual) + " != " + Show(expected))

// An item as the image manager makes it: picture, position, frame.
void Place(EditGraphicsImage &item, const QImage &image, double x, double y)
{
    item.SetImage(image);
    item.SetPosition(x, y);
    item.UpdateFrame();
}

// The item painted as a view at the zoom would paint it.
QImage Paint(EditGraphicsImage &item, double zoom, const QSize &size)
{
    // The canvas matches the zoomed size; scaling the painter by the zoom makes scene units come
    // out as zoom device pixels.
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.scale(zoom, zoom);
    // The item is painted on its own, with no style option and no widget, so only its own drawing
    // reaches the canvas.
    item.paint(&painter, nullptr, nullptr);
    return canvas;
}

} // namespace

class TestEditGraphicsImage : public QObject
{
    Q_OBJECT

private:
    // Holds 96 DPI for the object's life; DisplaySize derives its pixels-per-millimetre square
    // from this value.
    DpiScope dpi{96};

private slots:
    void DisplaySize_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("shown");
        // The longer side is scaled to 200 and the other side in proportion: 1000 x 500 uses a
        // factor of 0.2 and gives 200 x 100.
        QTest::newRow("wide above the bound") << QSize(1000, 500) << QSizeF(200, 100);
        // 301 becomes 200, and the width 300 x 200 / 301 is about 199.34, which truncates to 199.
        QTest::newRow("tall above the bound, truncated") << QSize(300, 301) << QSizeF(199, 200);
        QTest::newRow("within the bound") << QSize(150, 100) << QSizeF(150, 100);
        QTest::newRow("square above the bound") << QSize(400, 400) << QSizeF(200, 200);
        // 500 x 200 / 999 is about 100.1, which truncates to 100.
        QTest::newRow("wide, truncated") << QSize(999, 500) << QSizeF(200, 100);
    }

    // A new picture occupies its pixel size, the longer side at most 200 units.
    void DisplaySize()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, shown);
        EditGraphicsImage item;
        Place(item, TwoHalves(pixels.width(), pixels.height()), 30, 40);
        COMPARE_RECT(item.GetRect(), QRectF(QPointF(30, 40), shown));
        // The bounding rectangle reaches 20 units beyond the frame on every side.
        QCOMPARE(item.boundingRect(), item.GetRect().adjusted(-20, -20, 20, 20));
        // The record holds the picture to save and the transform from its square to the page.
        const QSharedPointer<EditImageInfo> info = item.GetImageInfo();
        QCOMPARE(DecodeImageBytes(info->GetImageData(), QString()).size(), pixels);
        // At 96 DPI this is about 3.78 pixels per millimetre; the record's transform maps a square
        // of that side onto the frame.
        const double side = 96 / 25.4;
        COMPARE_RECT(info->GetTransform().mapRect(QRectF(0, 0, side, side)), item.GetRect());
    }

    void PaintsThePictureInItsFrame()
    {
        EditGraphicsImage item;
        Place(item, TwoHalves(40, 20), 10, 10);
        QImage canvas = Paint(item, 1, QSize(80, 60));
        // The picture is 40 x 20 at (10, 10): green over x 10 to 30, yellow over 30 to 50, and
        // white beyond 50.
        VERIFY_PIXEL(canvas, 15, 20, Qt::green);
        VERIFY_PIXEL(canvas, 45, 20, Qt::yellow);
        VERIFY_PIXEL(canvas, 55, 20, Qt::white);

        // A horizontal flip keeps the frame and swaps the halves.
        item.FlipHorizontal();
        COMPARE_RECT(item.GetRect(), QRectF(10, 10, 40, 20));
        canvas = Paint(item, 1, QSize(80, 60));
        VERIFY_PIXEL(canvas, 15, 20, Qt::yellow);
        VERIFY_PIXEL(canvas, 45, 20, Qt::green);

        item.SetAlpha(0.5);
        canvas = Paint(item, 1, QSize(80, 60));
        // At alpha 0.5, green (0, 255, 0) over white blends to about (127, 255, 127).
        VERIFY_PIXEL(canvas, 45, 20, QColor(127, 255, 127));
    }

    void FrameAndHandlesKeepTheirScreenSize_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
    }

    // The red frame is 2 device pixels wide and the blue handles 6 at every zoom.
    void FrameAndHandlesKeepTheirScreenSize()
    {
        QFETCH(double, zoom);
        QGraphicsScene scene;
        auto *item = new EditGraphicsImage;
        Place(*item, TwoHalves(40, 20), 20, 20);
        scene.addItem(item);
        QGraphicsView view(&scene);
        // Only the view is scaled here; Paint applies the same zoom to its own painter.
        view.scale(zoom, zoom);
        item->SetSelected(true);
        const QImage canvas = Paint(*item, zoom, QSize(int(80 * zoom), int(60 * zoom)));
        const int left = int(20 * zoom);
        const int middle = int(30 * zoom);
        // With the frame edge at x = 20 x zoom, red at left - 1 and left but white at left - 3 and
        // green at left + 2 gives a 2-pixel line straddling the edge at either zoom.
        VERIFY_PIXEL(canvas, left - 1, middle, Qt::red);
        VERIFY_PIXEL(canvas, left, middle, Qt::red);
        VERIFY_PIXEL(canvas, left - 3, middle, Qt::white);
        VERIFY_PIXEL(canvas, left + 2, middle, Qt::green);
        const QColor handle(0, 120, 215);
        const int top = int(20 * zoom);
        // The handle covers left - 3 to left + 2, six device pixels, with white at - 5 and picture
        // at + 4.
        VERIFY_PIXEL(canvas, left - 3, top - 3, handle);
        VERIFY_PIXEL(canvas, left + 2, top + 2, handle);
        VERIFY_PIXEL(canvas, left - 5, top - 5, Qt::white);
        VERIFY_PIXEL(canvas, left + 4, top + 4, Qt::green);

        // Once deselected, the item paints neither frame nor handles.
        item->SetSelected(false);
        const QImage plain = Paint(*item, zoom, canvas.size());
        VERIFY_PIXEL(plain, left - 1, middle, Qt::white);
        VERIFY_PIXEL(plain, left - 3, top - 3, Qt::white);
    }

    void HitResizeHandle_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("corner");
        const QRectF frame(20, 20, 40, 20);
        // Corners are numbered 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right; a point
        // 4 units off a corner diagonally hits, and 6 units off misses.
        QTest::newRow("4 units off the top-left") << frame << QPointF(16, 16) << 0;
        QTest::newRow("6 units off the top-left") << frame << QPointF(14, 14) << -1;
        QTest::newRow("top-right") << frame << QPointF(62, 18) << 1;
        QTest::newRow("bottom-left") << frame << QPointF(20, 40) << 2;
        QTest::newRow("bottom-right") << frame << QPointF(64, 44) << 3;
        QTest::newRow("inside, off the corners") << frame << QPointF(40, 30) << -1;
        // Handles of a tiny frame overlap: the lower corner number wins.
        QTest::newRow("overlap of all four") << QRectF(20, 20, 4, 4) << QPointF(22, 22) << 0;
        // In a 4 x 4 frame, (22, 28) is 2 across and 4 down from both bottom corners (20, 24) and
        // (24, 24), so both reach it and 2 wins.
        QTest::newRow("overlap of the lower two") << QRectF(20, 20, 4, 4) << QPointF(22, 28) << 2;
    }

    void HitResizeHandle()
    {
        QFETCH(QRectF, frame);
        QFETCH(QPointF, point);
        QFETCH(int, corner);
        EditGraphicsImage item;
        Place(item, TwoHalves(int(frame.width()), int(frame.height())), frame.x(), frame.y());
        int hit = -1;
        // An unselected item reports no hit, even on its very corner; hit starts at -1, the value
        // the missing rows expect afterwards.
        QVERIFY(!item.HitResizeHandle(frame.topLeft(), hit));
        item.SetSelected(true);
        QCOMPARE(item.HitResizeHandle(point, hit), corner >= 0);
        QCOMPARE(hit, corner);
    }

    // The picture turns about its own centre (the square it is drawn into is PixelsPerMm
    // wide, not one unit).
    void RotatesAboutItsCentre()
    {
        EditGraphicsImage item;
        Place(item, TwoHalves(40, 20), 20, 20);
        // SetRotation reports a change; setting the same angle again returns false.
        QVERIFY(item.SetRotation(90));
        QVERIFY(!item.SetRotation(90));
        // The centre stays at (40, 30): a 40 x 20 frame turned 90 degrees becomes 20 x 40, from
        // (30, 10).
        COMPARE_RECT(item.GetRect(), QRectF(30, 10, 20, 40));
        // Clockwise: the green left half turns to the top.
        const QImage canvas = Paint(item, 1, QSize(80, 60));
        VERIFY_PIXEL(canvas, 40, 15, Qt::green);
        VERIFY_PIXEL(canvas, 40, 45, Qt::yellow);
    }

    void GeometrySetters()
    {
        EditGraphicsImage item;
        Place(item, TwoHalves(40, 20), 20, 20);
        // Setting x to its current value moves nothing.
        item.SetX(20);
        COMPARE_RECT(item.GetRect(), QRectF(20, 20, 40, 20));
        item.SetX(5);
        item.SetY(50);
        COMPARE_RECT(item.GetRect(), QRectF(5, 50, 40, 20));
        item.MoveBy(10, -5);
        COMPARE_RECT(item.GetRect(), QRectF(15, 45, 40, 20));
        // Without keep-ratio only the height stretches, giving 40 x 60.
        item.SetHeight(60, false);
        QCOMPARE(item.GetRect().size(), QSizeF(40, 60));
        // Keeping the ratio makes both scales equal: the picture's own shape comes back.
        item.SetWidth(80, true);
        // The picture is 40 x 20 at scale 1; width 80 with ratio kept means scale 2 on both axes,
        // so the height is 40, not 120.
        QCOMPARE(item.GetRect().size(), QSizeF(80, 40));
        QCOMPARE(item.GetImageInfo()->GetScaleX(), item.GetImageInfo()->GetScaleY());
    }

    // A replacement of another shape fills the old frame; bytes that are no picture keep it.
    void ReplaceImage()
    {
        EditGraphicsImage item;
        Place(item, TwoHalves(40, 20), 10, 10);
        QImage blue(10, 30, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        // The 10 x 30 replacement keeps the 40 x 20 frame and is stretched to fill it; the record
        // keeps the new bytes as replaced data.
        item.ReplaceImage(ImageToPngBytes(blue));
        COMPARE_RECT(item.GetRect(), QRectF(10, 10, 40, 20));
        QCOMPARE(item.GetImage().size(), QSize(10, 30));
        QCOMPARE(DecodeImageBytes(item.GetImageInfo()->GetReplacedData(), QString()).size(), QSize(10, 30));
        QImage canvas = Paint(item, 1, QSize(80, 60));
        VERIFY_PIXEL(canvas, 15, 15, Qt::blue);
        // Blue at both (15, 15) and (45, 25) shows the replacement spans the whole frame, not just
        // its own aspect.
        VERIFY_PIXEL(canvas, 45, 25, Qt::blue);

        // ignoreMessage declares the warning as expected, and the test fails if it is not emitted.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[EditGraphicsImage::ReplaceImage\\] Not an image"));
        item.ReplaceImage("no picture");
        QCOMPARE(item.GetImage().size(), QSize(10, 30));
        canvas = Paint(item, 1, QSize(80, 60));
        VERIFY_PIXEL(canvas, 15, 15, Qt::blue);
        // The PNG data given back matches the current picture encoded afresh.
        QCOMPARE(item.GetPngData(), ImageToPngBytes(item.GetImage()));
    }

    void DeletionHidesAndRestores()
    {
        EditGraphicsImage item;
        Place(item, TwoHalves(40, 20), 10, 10);
        item.MoveBy(3, 4);
        // Deletion only hides the item and marks the record, so the earlier move to (13, 14)
        // survives a restore.
        item.SetDeleted(true);
        QVERIFY(!item.isVisible());
        QVERIFY(item.GetImageInfo()->IsDeleted());
        item.SetDeleted(false);
        QVERIFY(item.isVisible());
        COMPARE_RECT(item.GetRect(), QRectF(13, 14, 40, 20));
    }
};

OFD_TEST_MAIN(TestEditGraphicsImage)
#include "tst_editgraphicsimage.moc"

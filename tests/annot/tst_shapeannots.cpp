/*
 * Tests for the annotation shapes and their helpers. The factory's kind numbers are checked
 * against their type and subtype strings, and tool types against annotation kinds. Hit distance is
 * tested for segments, rectangles and ellipses, including degenerate ellipses, along with
 * arrow-head geometry, resizing into a new rectangle, and painting with the item's pen. Every
 * shape is built through Draw, which runs the begin, update and finish steps in that order.
 */
#include "annot/AnnotGeometry.h"
#include "annot/OfdGraphicsAnnotArrow.h"
#include "annot/OfdGraphicsAnnotEllipse.h"
#include "annot/OfdGraphicsAnnotLine.h"
#include "annot/OfdGraphicsAnnotRect.h"
#include "support/TestMain.h"

#include <QGraphicsScene>
#include <QPainter>

#include <memory>

namespace {

// Simulates one press-drag-release from the first point to the second on a fresh item.
void Draw(OfdGraphicsAnnot &annot, const QPointF &from, const QPointF &to)
{
    annot.BeginDraw(from);
    annot.UpdateDraw(true, to);
    annot.FinishDraw(to);
}

} // namespace

class TestShapeAnnots : public QObject
{
    Q_OBJECT

private slots:
    // Kind 6 has no row here; the pen kind 5 is a Stamp/Tablet, and kinds 10 to 13 are text
    // markup.
    void FactoryKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("subtype");
        QTest::newRow("line") << 1 << "Path" << "Line";
        QTest::newRow("arrow") << 2 << "Path" << "Arrow";
        QTest::newRow("rectangle") << 3 << "Path" << "Rectangle";
        QTest::newRow("ellipse") << 4 << "Path" << "Ellipse";
        QTest::newRow("pen") << 5 << "Stamp" << "Tablet";
        QTest::newRow("polyline") << 7 << "Path" << "Polyline";
        QTest::newRow("polygon") << 8 << "Path" << "Polygon";
        QTest::newRow("cloud") << 9 << "Path" << "Cloud";
        QTest::newRow("highlight") << 10 << "Highlight" << "Highlight";
        QTest::newRow("squiggly") << 11 << "Highlight" << "Squiggly";
        QTest::newRow("underline") << 12 << "Highlight" << "Underline";
        QTest::newRow("strike-out") << 13 << "Highlight" << "Strikeout";
    }

    void FactoryKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, type);
        QFETCH(QString, subtype);
        std::unique_ptr<OfdGraphicsAnnot> annot(CreateAnnotItem(kind));
        QVERIFY(annot);
        QCOMPARE(annot->GetAnnotKind(), kind);
        QCOMPARE(annot->GetType(), type);
        QCOMPARE(annot->GetSubtype(), subtype);
        // Kinds 1 to 9 can be resized and the markup kinds 10 to 13 cannot.
        QCOMPARE(annot->IsResizable(), kind <= 9);
        QCOMPARE(annot->GetItemKind(), 3);
    }

    void UnknownKinds()
    {
        // Zero, negative and out-of-range kinds all return null instead of an item.
        for (const int kind : {0, -1, 25, 100})
            QVERIFY(!CreateAnnotItem(kind));
    }

    void ToolTypes()
    {
        // Tool types 4, 16 and 30 give 0, the same kind value the factory rejects.
        QCOMPARE(AnnotKindFromToolType(4), 0);
        QCOMPARE(AnnotKindFromToolType(16), 0);
        QCOMPARE(AnnotKindFromToolType(30), 0);
        QCOMPARE(AnnotKindFromToolType(5), 1);
        QCOMPARE(AnnotKindFromToolType(10), 9);
        QCOMPARE(AnnotKindFromToolType(13), 11);
        QCOMPARE(AnnotKindFromToolType(17), 6);
        QCOMPARE(AnnotKindFromToolType(18), 10);
        QCOMPARE(AnnotKindFromToolType(29), 24);
    }

    void SegmentDistance()
    {
        // The foot of the perpendicular from (5, 3) falls inside the segment, so the distance is
        // just the 3 units in y.
        QCOMPARE(DistanceToSegment(QPointF(5, 3), QPointF(0, 0), QPointF(10, 0)), 3.0);
        // The foot from (13, 4) falls past the end at (10, 0), so the distance is to that end
        // point: sqrt(3² + 4²) = 5.
        QCOMPARE(DistanceToSegment(QPointF(13, 4), QPointF(0, 0), QPointF(10, 0)), 5.0);
        // A segment of no length measures to its point.
        QCOMPARE(DistanceToSegment(QPointF(3, 4), QPointF(0, 0), QPointF(0, 0)), 5.0);
    }

    void RectDistance()
    {
        OfdGraphicsAnnotRect rect;
        // Dragging from (30, 30) back to (10, 10) still gives a normalised 20 by 20 rectangle.
        Draw(rect, QPointF(30, 30), QPointF(10, 10));
        QCOMPARE(rect.GetBoundaryRect(), QRectF(10, 10, 20, 20));
        // A point inside the rectangle counts as distance 0, and (35, 20) is 5 past the right edge
        // at x = 30.
        QCOMPARE(rect.DistanceTo(QPointF(20, 20)), 0.0);
        QCOMPARE(rect.DistanceTo(QPointF(35, 20)), 5.0);
        rect.setPos(100, 0);
        // DistanceTo works in scene coordinates: after setPos(100, 0), the point (120, 20) maps to
        // the inside point (20, 20).
        QCOMPARE(rect.DistanceTo(QPointF(120, 20)), 0.0);
    }

    void EllipseDistance()
    {
        OfdGraphicsAnnotEllipse ellipse;
        // The bounding box (0,0)-(40,20) gives centre (20, 10) and semi-axes a = 20 and b = 10.
        Draw(ellipse, QPointF(0, 0), QPointF(40, 20));
        QCOMPARE(ellipse.DistanceTo(QPointF(20, 10)), 0.0);
        // Straight above the centre: |b - |dy||.
        QCOMPARE(ellipse.DistanceTo(QPointF(20, -5)), 5.0);
        // Level with the centre, the same holds on the x axis: |25 − a| = 5.
        QCOMPARE(ellipse.DistanceTo(QPointF(45, 10)), 5.0);
    }

    // A degenerate ellipse gives a large finite distance, never NaN, so it never wins a pick.
    void DegenerateEllipse_data()
    {
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPointF>("probe");
        // A zero-size ellipse at (10, 10) sits 5 units from (14, 13), yet the test demands more
        // than 8, so the distance reported is inflated, not geometric.
        QTest::newRow("point, off centre") << QPointF(10, 10) << QPointF(14, 13);
        // A flat ellipse from (10, 10) to (30, 10), probed 10 units past its end.
        QTest::newRow("flat, level with centre") << QPointF(30, 10) << QPointF(40, 10);
    }

    void DegenerateEllipse()
    {
        QFETCH(QPointF, to);
        QFETCH(QPointF, probe);
        OfdGraphicsAnnotEllipse ellipse;
        Draw(ellipse, QPointF(10, 10), to);
        const double distance = ellipse.DistanceTo(probe);
        QVERIFY(std::isfinite(distance));
        QVERIFY(distance > 8);
    }

    void ArrowHead()
    {
        OfdGraphicsAnnotArrow arrow;
        // The tip is at (0, 0); each barb sits 28 units back along the shaft and 14 units to one
        // side.
        Draw(arrow, QPointF(100, 0), QPointF(0, 0));
        // Drawn right to left: the barbs reach back towards the start.
        QCOMPARE(arrow.HeadPoint1(), QPointF(28, 14));
        QCOMPARE(arrow.HeadPoint2(), QPointF(28, -14));
        OfdGraphicsAnnotArrow click;
        // A zero-length arrow has no direction, so both barbs collapse onto the point.
        Draw(click, QPointF(5, 5), QPointF(5, 5));
        QCOMPARE(click.HeadPoint1(), QPointF(5, 5));
        QCOMPARE(click.HeadPoint2(), QPointF(5, 5));
    }

    // Resizing keeps the direction: an arrow drawn right to left and a rising line
    // still point the same way afterwards.
    void ResizeKeepsDirection()
    {
        OfdGraphicsAnnotArrow arrow;
        // The arrow is drawn from bottom-right to top-left; after the box is stretched to 200 by
        // 100, the start takes the new bottom-right corner and the tip stays top-left.
        Draw(arrow, QPointF(100, 50), QPointF(0, 0));
        arrow.SetGeometryFromRect(QRectF(0, 0, 200, 100));
        QCOMPARE(arrow.StartPoint(), QPointF(200, 100));
        QCOMPARE(arrow.EndPoint(), QPointF(0, 0));
        QVERIFY(arrow.HeadPoint1().x() > 0 && arrow.HeadPoint1().y() > 0);

        OfdGraphicsAnnotLine line;
        // The line rises from bottom-left to top-right, and fitted into (10,10,20,20) it runs from
        // (10, 30) to (30, 10).
        Draw(line, QPointF(0, 40), QPointF(40, 0));
        line.SetGeometryFromRect(QRectF(10, 10, 20, 20));
        QCOMPARE(line.StartPoint(), QPointF(10, 30));
        QCOMPARE(line.EndPoint(), QPointF(30, 10));

        OfdGraphicsAnnotRect rect;
        Draw(rect, QPointF(0, 0), QPointF(40, 40));
        rect.SetGeometryFromRect(QRectF(10, 10, 20, 20));
        QCOMPARE(rect.GetBoundaryRect(), QRectF(10, 10, 20, 20));
    }

    void PaintsWithItsPen()
    {
        QGraphicsScene scene;
        // Created with new because the scene owns the item once it is added and deletes it with
        // the scene.
        auto *rect = new OfdGraphicsAnnotRect;
        scene.addItem(rect);
        Draw(*rect, QPointF(10, 10), QPointF(30, 30));
        rect->SetColor(QColor(0, 0, 255));
        rect->SetLineWidth(3);
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 40, 40), QRectF(0, 0, 40, 40));
        painter.end();
        // With width 3, the left edge at x = 10 paints the pixel blue, while the centre stays
        // white because the rectangle is not filled.
        QCOMPARE(image.pixelColor(10, 20), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(20, 20), QColor(Qt::white));
    }
};

OFD_TEST_MAIN(TestShapeAnnots)
#include "tst_shapeannots.moc"

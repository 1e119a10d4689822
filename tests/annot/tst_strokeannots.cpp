/*
 * Checks the drawn stroke annotations, which are pen, polyline, polygon and cloud, in pixel units
 * at 96 dpi. It covers how the BeginDraw, UpdateDraw, FinishDraw and CloseDraw calls turn into
 * vertices, what each kind's painter path looks like, and how DistanceTo measures a probe point.
 * It also covers how SetGeometryFromRect rescales the points and what a scene actually paints.
 * Most tests make an annotation through the Build, ClickVertices or DragPen helpers and read its
 * stroke data through Strokes, so one vertex list can run through every kind by its row's kind
 * number. Each data-driven test pairs a _data slot that fills the table with a slot of the same
 * name that fetches one row at a time.
 */
#include "annot/OfdGraphicsAnnotCloud.h"
#include "annot/OfdGraphicsAnnotPen.h"
#include "annot/OfdGraphicsAnnotPolygon.h"
#include "annot/OfdGraphicsAnnotPolyline.h"
#include "annot/StrokeDrawing.h"
#include "core/DpiScope.h"
#include "support/TestMain.h"

#include <QGraphicsScene>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

using namespace StrokeDrawing;

// Counts the path's elements of one type. Qt stores a cubic in a QPainterPath as one
// CurveToElement followed by two CurveToDataElement entries, so counting CurveToElement gives the
// number of Bezier segments, which the cloud tests use as their scallop count.
int CountElements(const QPainterPath &path, QPainterPath::ElementType type)
{
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        count += path.elementAt(i).type == type ? 1 : 0;
    return count;
}

// Shared vertex sets in pixels. The square's 120-pixel edges each take four 30-pixel scallops. The
// triangle's edge from (100, 100) back to (0, 0) is the one that only the closed kinds add.
const Points square120{QPointF(0, 0), QPointF(120, 0), QPointF(120, 120), QPointF(0, 120)};
const Points triangle{QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)};

} // namespace

class TestStrokeAnnots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fixes the DPI before any annotation exists, so every pixel figure below is measured at
        // 96 dpi.
        DpiScope::SetScreenDpi(96);
    }

    // Presses add vertices, a release at the press point adds nothing, a drag adds its
    // end; only the double-click finishes.
    void ClickedVertices()
    {
        OfdGraphicsAnnotPolyline polyline;
        polyline.BeginDraw(QPointF(10, 10));
        polyline.FinishDraw(QPointF(10, 10));
        QVERIFY(!polyline.IsFinished());
        // A move without the button held only sets the pending rubber-band point. It already shows
        // in the draw points and the boundary: (10, 10) to (50, 10) gives width 40 and height 0.
        polyline.UpdateDraw(false, QPointF(50, 10));
        QCOMPARE(polyline.GetStrokes().first()->GetDrawPoints(), (Points{QPointF(10, 10), QPointF(50, 10)}));
        QCOMPARE(polyline.GetBoundaryRect(), QRectF(10, 10, 40, 0));
        polyline.BeginDraw(QPointF(50, 10));
        // Press at the pending point (50, 10), then release at (60, 20): the drag adds its end as
        // a vertex.
        polyline.FinishDraw(QPointF(60, 20));
        // This press lands on the vertex the drag just added, and the final list below holds (60,
        // 20) only once.
        polyline.BeginDraw(QPointF(60, 20));
        QVERIFY(!polyline.IsFinished());
        polyline.CloseDraw(QPointF(60, 20));
        QVERIFY(polyline.IsFinished());
        polyline.ClearPendingPoint();
        // All the placed vertices stay in a single stroke.
        QCOMPARE(polyline.GetStrokes().size(), 1);
        const Points placed{QPointF(10, 10), QPointF(50, 10), QPointF(60, 20)};
        QCOMPARE(polyline.GetStrokes().first()->GetDrawPoints(), placed);
        // The rubber band is gone from the finished outline too.
        QCOMPARE(polyline.GetBoundaryRect(), QRectF(10, 10, 50, 10));
    }

    void OneVertex_data()
    {
        // insideMark is the distance expected for a probe inside the vertex's circle. The open
        // polyline reports the 1e10 miss value there, while the closed polygon and cloud report 0.
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("insideMark");
        QTest::newRow("polyline") << 7 << 1e10;
        QTest::newRow("polygon") << 8 << 0.0;
        QTest::newRow("cloud") << 9 << 0.0;
    }

    // A single vertex is a 5 x 5 circle hanging from it; only the closed kinds can be hit in it.
    void OneVertex()
    {
        QFETCH(int, kind);
        QFETCH(double, insideMark);
        const auto annot = ClickVertices(kind, {QPointF(10, 10)});
        // All three kinds give the same bounds, from (4, 4) to (21, 21), around the vertex at (10,
        // 10).
        QCOMPARE(annot->boundingRect(), QRectF(4, 4, 17, 17));
        QCOMPARE(annot->DistanceTo(QPointF(12.5, 12.5)), insideMark);
        // (10, 30) lies 20 below the vertex, well outside the circle, so it is a miss for every
        // kind.
        QCOMPARE(annot->DistanceTo(QPointF(10, 30)), 1e10);
    }

    void Distance_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Points>("points");
        QTest::addColumn<QPointF>("probe");
        QTest::addColumn<double>("expected");
        // (20, 30) is 30 below the segment (0,0)-(100,0) and 80 left of (100,0)-(100,100), so the
        // open polyline gives 30. The polygon's closing edge y = x lies |20 - 30| / √2 = √50 away,
        // which is nearer.
        QTest::newRow("polyline, near a segment") << 7 << triangle << QPointF(20, 30) << 30.0;
        QTest::newRow("polygon, near the closing edge") << 8 << triangle << QPointF(20, 30) << std::sqrt(50.0);
        // (60, 20) lies inside the triangle, so the filled area of a polygon counts as a hit.
        QTest::newRow("polygon, inside") << 8 << triangle << QPointF(60, 20) << 0.0;
        // (105, -4) sits 4 above the square's top edge but within a scallop's bulge, so it is a
        // hit.
        QTest::newRow("cloud, inside a scallop") << 9 << square120 << QPointF(105, -4) << 0.0;
        // The top edge runs back from (120, 0): its first scallop's control points stand at
        // (110, -9) and (100, -9), 30-pixel scallops as painted.
        QTest::newRow("cloud, beyond a scallop tip") << 9 << square120 << QPointF(105, -14) << std::sqrt(50.0);
        // Unlike the polygon, the cloud's interior is not a hit. The centre (60, 60) is 60 from
        // every edge, and that is the distance reported.
        QTest::newRow("cloud, interior") << 9 << square120 << QPointF(60, 60) << 60.0;
        // (20, 5) is 5 above the recorded point (20, 0) on the straight run.
        QTest::newRow("pen, along the recorded points")
            << 5 << Points{QPointF(0, 0), QPointF(10, 0), QPointF(20, 0), QPointF(30, 0), QPointF(40, 10)}
            << QPointF(20, 5) << 5.0;
        // A click repeated at one point: (13, 14) is 3 across and 4 down from (10, 10), a distance
        // of 5.
        QTest::newRow("pen, one point") << 5 << Points{QPointF(10, 10), QPointF(10, 10)} << QPointF(13, 14) << 5.0;
    }

    void Distance()
    {
        QFETCH(int, kind);
        QFETCH(Points, points);
        QFETCH(QPointF, probe);
        QFETCH(double, expected);
        const auto annot = Build(kind, points);
        QVERIFY(std::abs(annot->DistanceTo(probe) - expected) < 1e-6);
        // The item position counts.
        annot->setPos(300, 200);
        // The probe moves by the same (300, 200) as the item, so the measured distance must not
        // change.
        QVERIFY(std::abs(annot->DistanceTo(probe + QPointF(300, 200)) - expected) < 1e-6);
    }

    void CloudScallops_data()
    {
        // The scallop count is the edge length over 30, rounded up. 75 gives 2.5 and so 3, 60
        // gives exactly 2, and 20 gives a single short scallop.
        QTest::addColumn<double>("length");
        QTest::addColumn<int>("scallops");
        QTest::newRow("75") << 75.0 << 3;
        QTest::newRow("60") << 60.0 << 2;
        QTest::newRow("20") << 20.0 << 1;
    }

    // Two vertices make one chain of 30-pixel scallops from the second back to the first,
    // bulging to its positive-y side.
    void CloudScallops()
    {
        QFETCH(double, length);
        QFETCH(int, scallops);
        const auto cloud = ClickVertices(AnnotKindCloud, {QPointF(0, 50), QPointF(length, 50)});
        const QPainterPath path = Strokes(cloud)->GetPath();
        QCOMPARE(CountElements(path, QPainterPath::CurveToElement), scallops);
        QCOMPARE(QPointF(path.elementAt(0)), QPointF(length, 50));
        // The tip stands 0.225 of min(30, length) from the edge. The 20-pixel edge gives 4.5, and
        // the 60 and 75 edges give 6.75.
        const double fullTip = 0.225 * std::min(30.0, length);
        QVERIFY(std::abs(path.boundingRect().top() - (50 - fullTip)) < 0.01);
        // The other side of the chain stays flat on the edge line at y 50.
        QCOMPARE(path.boundingRect().bottom(), 50.0);
    }

    // Every edge of a closed cloud bulges away from the middle.
    void CloudBulgesOutward()
    {
        // Each 120-pixel edge takes four full scallops, so every side bulges the full 0.225 × 30 =
        // 6.75 outward. The bounds grow from 0..120 to -6.75..126.75 on both axes.
        const auto cloud = ClickVertices(AnnotKindCloud, square120);
        const QRectF bounds = Strokes(cloud)->GetPath().boundingRect();
        QVERIFY(std::abs(bounds.left() + 6.75) < 0.01);
        QVERIFY(std::abs(bounds.top() + 6.75) < 0.01);
        QVERIFY(std::abs(bounds.right() - 126.75) < 0.01);
        QVERIFY(std::abs(bounds.bottom() - 126.75) < 0.01);
    }

    void PenStrokes()
    {
        OfdGraphicsAnnotPen pen;
        pen.BeginDraw(QPointF(0, 0));
        pen.UpdateDraw(true, QPointF(10, 10));
        // The second move to (10, 10) repeats the last point and is not recorded.
        pen.UpdateDraw(true, QPointF(10, 10));
        // A move without the button held adds nothing to the pen stroke.
        pen.UpdateDraw(false, QPointF(15, 15));
        pen.UpdateDraw(true, QPointF(20, 10));
        QVERIFY(!pen.IsFinished());
        // The release adds its point (30, 0) and finishes the pen.
        pen.FinishDraw(QPointF(30, 0));
        QVERIFY(pen.IsFinished());
        // After finishing, the pen holds the recorded stroke plus a second, empty one.
        QCOMPARE(pen.GetStrokes().size(), 2);
        QCOMPARE(pen.GetStrokes().first()->points,
                 (Points{QPointF(0, 0), QPointF(10, 10), QPointF(20, 10), QPointF(30, 0)}));
        QVERIFY(pen.GetStrokes().last()->points.isEmpty());
        // Four points are one Bezier through the first and the fourth.
        const QPainterPath path = pen.GetPath();
        // The four elements are one MoveTo plus a cubic's CurveToElement and its two
        // CurveToDataElement entries.
        QCOMPARE(path.elementCount(), 4);
        QCOMPARE(path.elementAt(1).type, QPainterPath::CurveToElement);
        // Line width 2: the bounds reach 4 beyond the control points.
        QCOMPARE(pen.boundingRect(), QRectF(-4, -4, 38, 18));

        // Three recorded points are drawn as two straight segments instead of a curve.
        const auto three = DragPen({QPointF(0, 0), QPointF(10, 10), QPointF(20, 0)});
        QCOMPARE(CountElements(Strokes(three)->GetPath(), QPainterPath::LineToElement), 2);
    }

    // A click draws nothing and has no bounds, yet measures to its point.
    void PenClick()
    {
        const auto click = DragPen({QPointF(5, 5), QPointF(5, 5)});
        // The press and the release at (5, 5) are kept as a single point.
        QCOMPARE(Strokes(click)->GetStrokes().first()->points, Points{QPointF(5, 5)});
        QVERIFY(Strokes(click)->GetPath().isEmpty());
        QVERIFY(click->boundingRect().isEmpty());
        // (8, 9) is 3 across and 4 down from (5, 5), so the distance is 5.
        QCOMPARE(click->DistanceTo(QPointF(8, 9)), 5.0);
    }

    void Resize_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("pen") << 5;
        QTest::newRow("polyline") << 7;
        QTest::newRow("polygon") << 8;
    }

    // The points are mapped from the outline's bounds onto the new rectangle.
    void Resize()
    {
        QFETCH(int, kind);
        const auto annot = Build(kind, {QPointF(10, 10), QPointF(50, 30), QPointF(90, 10)});
        QCOMPARE(annot->GetBoundaryRect(), QRectF(10, 10, 80, 20));
        // Scale is 2 on both axes, since the 80 x 20 bounds become 160 x 40. So (50, 30) maps to
        // (0 + 40 × 2, 100 + 20 × 2) = (80, 140).
        annot->SetGeometryFromRect(QRectF(0, 100, 160, 40));
        QCOMPARE(Strokes(annot)->GetStrokes().first()->points,
                 (Points{QPointF(0, 100), QPointF(80, 140), QPointF(160, 100)}));
        QCOMPARE(annot->GetBoundaryRect(), QRectF(0, 100, 160, 40));
        // The mapped middle vertex lies on the outline, so the distance to it is 0.
        QVERIFY(annot->DistanceTo(QPointF(80, 140)) < 1e-9);
    }

    // Without height or width the outline gives no scale: nothing changes.
    void ResizeFlatPolyline()
    {
        // Both vertices sit at y 10, so the boundary has height 0.
        const auto flat = ClickVertices(AnnotKindPolyline, {QPointF(0, 10), QPointF(50, 10)});
        flat->SetGeometryFromRect(QRectF(0, 0, 100, 100));
        QCOMPARE(Strokes(flat)->GetStrokes().first()->points, (Points{QPointF(0, 10), QPointF(50, 10)}));
    }

    // Stretched, a cloud keeps 30-pixel scallops and gets more of them.
    void ResizeCloud()
    {
        const auto cloud = ClickVertices(AnnotKindCloud, {QPointF(0, 50), QPointF(60, 50)});
        QCOMPARE(CountElements(Strokes(cloud)->GetPath(), QPainterPath::CurveToElement), 2);
        const QRectF bounds = cloud->GetBoundaryRect();
        // Only the width changes, from 60 to 120. The second vertex moves to (120, 50), and the
        // doubled edge takes ceil(120 / 30) = 4 scallops.
        cloud->SetGeometryFromRect(QRectF(bounds.x(), bounds.y(), 120, bounds.height()));
        QCOMPARE(Strokes(cloud)->GetStrokes().first()->points.last(), QPointF(120, 50));
        QCOMPARE(CountElements(Strokes(cloud)->GetPath(), QPainterPath::CurveToElement), 4);
    }

    void Paint_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Points>("points");
        QTest::addColumn<Points>("onOutline");
        QTest::addColumn<Points>("offOutline");
        const Points corner{QPointF(10, 10), QPointF(90, 10), QPointF(90, 90)};
        // (50, 10) and (90, 50) sit on the polyline's two segments. (50, 50) would be on a closing
        // edge it does not have, and (70, 30) is inside the corner.
        QTest::newRow("polyline") << 7 << corner << Points{QPointF(50, 10), QPointF(90, 50)}
                                  << Points{QPointF(50, 50), QPointF(70, 30)};
        // Closed, but not filled.
        QTest::newRow("polygon") << 8 << corner << Points{QPointF(50, 10), QPointF(50, 50)}
                                 << Points{QPointF(70, 30), QPointF(30, 70)};
        // Edges of 60: the top edge's scallops peak 6.75 above it at x 65 and 35 and meet at x 50.
        QTest::newRow("cloud") << 9 << Points{QPointF(20, 20), QPointF(80, 20), QPointF(80, 80), QPointF(20, 80)}
                               << Points{QPointF(65, 13), QPointF(35, 13), QPointF(50, 20)}
                               << Points{QPointF(65, 20), QPointF(50, 50)};
        // Three pen points draw two straight segments. (69, 50) is just short of the end at (70,
        // 50), (80, 50) lies past it, and (40, 60) lies 10 below the line.
        QTest::newRow("pen") << 5 << Points{QPointF(10, 50), QPointF(40, 50), QPointF(70, 50)}
                             << Points{QPointF(40, 50), QPointF(69, 50)} << Points{QPointF(40, 60), QPointF(80, 50)};
    }

    void Paint()
    {
        QFETCH(int, kind);
        QFETCH(Points, points);
        QFETCH(Points, onOutline);
        QFETCH(Points, offOutline);
        QGraphicsScene scene;
        auto annot = Build(kind, points);
        annot->SetColor(QColor(0, 0, 255));
        annot->SetLineWidth(3);
        scene.addItem(annot.get());
        // One image pixel per scene unit, so the table's scene points index pixels directly.
        QImage image(100, 100, QImage::Format_RGB32);
        const auto render = [&] {
            // Each render starts from a white image, so a pixel is blue only if this pass painted
            // it.
            image.fill(Qt::white);
            QPainter painter(&image);
            scene.render(&painter, QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100));
        };
        render();
        for (const QPointF &point : onOutline)
            QCOMPARE(image.pixelColor(point.toPoint()), QColor(0, 0, 255));
        for (const QPointF &point : offOutline)
            QCOMPARE(image.pixelColor(point.toPoint()), QColor(Qt::white));
        // Hidden, the annotation paints nothing, and the same points come out white.
        annot->SetAnnotVisible(false);
        render();
        for (const QPointF &point : onOutline)
            QCOMPARE(image.pixelColor(point.toPoint()), QColor(Qt::white));
        // The scene gives the item back before the unique_ptr deletes it at the end of the test.
        scene.removeItem(annot.get());
    }
};

OFD_TEST_MAIN(TestStrokeAnnots)
#include "tst_strokeannots.moc"

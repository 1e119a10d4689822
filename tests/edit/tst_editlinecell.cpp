#include "edit/EditLineCell.h"
#include "itemedit/EditPageLines.h"

#include <QtTest>

namespace {

using Segment = QSharedPointer<EditLineSegment>;

// A grid of long ruling lines: verticals at x = 0, 100, 200 from y 0 to 100, horizontals
// at y = 0, 50, 100 from x 0 to 200; two cells per row, two rows.
EditPageLines Grid()
{
    EditPageLines lines;
    for (double x : {200.0, 0.0, 100.0})
        AddPageLine(lines.allLines, x, 0, x, 100, 1);
    for (double y : {100.0, 0.0, 50.0})
        AddPageLine(lines.allLines, 200, y, 0, y, 1);
    lines.ClassifyLines();
    return lines;
}

// The rectangle (10, 10)-(60, 40) drawn as four separate strokes.
EditPageLines Box()
{
    EditPageLines lines;
    AddPageLine(lines.allLines, 10, 10, 60, 10, 1);
    AddPageLine(lines.allLines, 60, 10, 60, 40, 1);
    AddPageLine(lines.allLines, 60, 40, 10, 40, 1);
    AddPageLine(lines.allLines, 10, 40, 10, 10, 1);
    lines.ClassifyLines();
    return lines;
}

} // namespace

class TestEditLineCell : public QObject
{
    Q_OBJECT

private slots:
    void EmptyIndexGivesAnIncompleteCell()
    {
        EditPageLines lines;
        lines.ClassifyLines();
        const auto cell = FindLineCell(lines, 5, 5);
        QVERIFY(cell);
        QCOMPARE(cell->SegmentCount(), 0);
        QCOMPARE(cell->Compare(FindLineCell(lines, 5, 5)), int(EditLineCell::Incomplete));
    }

    void ClassifyFilesAndSortsStrokes()
    {
        EditPageLines lines;
        AddPageLine(lines.allLines, 0, 0, 10, 10, 1); // diagonal: dropped
        AddPageLine(lines.allLines, 5, 5, 5, 5, 1);   // dot: horizontal
        AddPageLine(lines.allLines, 0, 30, 10, 30, 1);
        AddPageLine(lines.allLines, 0, 20, 10, 20, 1);
        AddPageLine(lines.allLines, 8, 0, 8, 10, 1);
        lines.ClassifyLines();
        QCOMPARE(lines.allLines.size(), 4);
        QCOMPARE(lines.horizontalLines.size(), 3);
        QCOMPARE(lines.horizontalLines[0]->y1, 5.0);
        QCOMPARE(lines.horizontalLines[1]->y1, 20.0);
        QCOMPARE(lines.horizontalLines[2]->y1, 30.0);
        QCOMPARE(lines.verticalLines.size(), 1);
        // A second run files nothing twice.
        lines.ClassifyLines();
        QCOMPARE(lines.horizontalLines.size(), 3);
    }

    void OnlyDiagonalsLeaveAnEmptyIndex()
    {
        EditPageLines lines;
        AddPageLine(lines.allLines, 0, 0, 10, 10, 1);
        QVERIFY(!lines.IsEmpty());
        lines.ClassifyLines();
        QVERIFY(lines.IsEmpty());
    }

    void PointInsideABoxSeesItsFourStrokes()
    {
        const EditPageLines lines = Box();
        const auto cell = FindLineCell(lines, 30, 20);
        QCOMPARE(cell->SegmentCount(), 4);
        QCOMPARE(cell->GetTop()->y1, 10.0);
        QCOMPARE(cell->GetBottom()->y1, 40.0);
        QCOMPARE(cell->GetLeft()->x1, 10.0);
        QCOMPARE(cell->GetRight()->x1, 60.0);
        QCOMPARE(cell->Compare(FindLineCell(lines, 55, 35)), int(EditLineCell::SameCell));
    }

    // Points by where they lie in the grid, compared with the point (50, 25) of the upper left cell.
    void GridCells_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("expected");
        QTest::newRow("same cell") << QPointF(90, 45) << int(EditLineCell::SameCell);
        QTest::newRow("cell to the right") << QPointF(150, 25) << int(EditLineCell::OtherCell);
        QTest::newRow("cell below") << QPointF(50, 75) << int(EditLineCell::OtherCell);
        // A border through the point is its bottom (right): the point stays in the cell above
        // (to the left).
        QTest::newRow("on the middle horizontal") << QPointF(50, 50) << int(EditLineCell::SameCell);
        QTest::newRow("on the middle vertical") << QPointF(100, 25) << int(EditLineCell::SameCell);
        QTest::newRow("just below the middle horizontal") << QPointF(50, 50.5) << int(EditLineCell::OtherCell);
    }
    void GridCells()
    {
        QFETCH(QPointF, point);
        QFETCH(int, expected);
        const EditPageLines lines = Grid();
        const auto reference = FindLineCell(lines, 50, 25);
        QCOMPARE(reference->Compare(FindLineCell(lines, point.x(), point.y())), expected);
    }

    void BorderThroughThePointIsBottomAndRight()
    {
        const EditPageLines lines = Grid();
        const auto cell = FindLineCell(lines, 100, 50);
        QCOMPARE(cell->GetBottom()->y1, 50.0);
        QCOMPARE(cell->GetTop()->y1, 0.0);
        QCOMPARE(cell->GetRight()->x1, 100.0);
        QCOMPARE(cell->GetLeft()->x1, 0.0);
    }

    // Spans are strict: a point level with a stroke's end does not see it, whichever way it
    // was drawn.
    void StrokeEndsAreNotSpanned_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("seen");
        QTest::newRow("at the left end") << 10.0 << false;
        QTest::newRow("at the right end") << 60.0 << false;
        QTest::newRow("just inside") << 10.5 << true;
        QTest::newRow("outside") << 70.0 << false;
    }
    void StrokeEndsAreNotSpanned()
    {
        QFETCH(double, x);
        QFETCH(bool, seen);
        for (const bool rightToLeft : {false, true}) {
            EditPageLines lines;
            AddPageLine(lines.allLines, rightToLeft ? 60 : 10, 30, rightToLeft ? 10 : 60, 30, 1);
            lines.ClassifyLines();
            QCOMPARE(!FindLineCell(lines, x, 20)->GetBottom().isNull(), seen);
        }
    }

    // Two path items drawing the same border give two segment objects with equal keys; every
    // point must pick the same one, in the order of adding, or one cell splits in two.
    void BorderDrawnTwiceKeepsOneCell()
    {
        EditPageLines lines;
        AppendPageLines(lines.allLines, Box().allLines);
        const EditLineSegmentList twin = Box().allLines;
        AppendPageLines(lines.allLines, twin);
        lines.ClassifyLines();
        const auto a = FindLineCell(lines, 20, 20);
        const auto b = FindLineCell(lines, 50, 30);
        QCOMPARE(a->Compare(b), int(EditLineCell::SameCell));
        // The later of two equal strokes above the point is the nearest (last wins), the
        // earlier of two below (first wins).
        QVERIFY(twin.contains(a->GetTop()));
        QVERIFY(!twin.contains(a->GetBottom()));
    }

    void CellsKeepTheirStrokesAfterTheIndex()
    {
        QSharedPointer<EditLineCell> cell;
        {
            const EditPageLines lines = Box();
            cell = FindLineCell(lines, 30, 20);
        }
        QCOMPARE(cell->SegmentCount(), 4);
        QCOMPARE(cell->GetRight()->x1, 60.0);
        QCOMPARE(cell->Compare(QSharedPointer<EditLineCell>()), int(EditLineCell::OtherCell));
    }
};

QTEST_GUILESS_MAIN(TestEditLineCell)
#include "tst_editlinecell.moc"

/*
 * Tests EditCursorInfo, the caret model, and EditDragRange through their public calls only. Each
 * slot builds a fresh caret, sets up a state and compares getters with values worked out by hand.
 * The checks cover relative moves stopping at zero, choosing the nearer neighbouring char with the
 * char before winning ties, and taking style and height from neighbours. They also check that
 * Clone followed by CopyFrom brings back every field. FakeEditChar::Make supplies neighbours as
 * (x, y, width, height) boxes.
 */
#include "edit/EditCursorInfo.h"
#include "edit/EditDragRange.h"
#include "support/FakeEditChar.h"
#include "support/TestMain.h"

#include <QFontMetricsF>

namespace {

// The two neighbours get different colours, so GetColor shows which one the caret copied.
const QColor BeforeColour(200, 0, 0);
const QColor AfterColour(0, 0, 200);

} // namespace

class TestEditCursorInfo : public QObject
{
    Q_OBJECT

private slots:
    void RelativeMovesNeverGoNegative()
    {
        EditCursorInfo caret;
        QFont font;
        font.setPointSizeF(12);
        caret.SetFont(font);
        // A step of one CJK width to the left from x 3 has to land below zero; otherwise the clamp
        // checked next would prove nothing.
        QVERIFY(caret.GetCjkWidth() > 3);
        caret.SetPos(3, 5);
        caret.MoveLeft(0);
        QCOMPARE(caret.GetX(), 0.0);
        caret.MoveRight(0);
        QCOMPARE(caret.GetX(), double(caret.GetCjkWidth()));
        caret.MoveUp(7);
        QCOMPARE(caret.GetY(), 0.0);
        caret.GoToPreviousLineStart();
        QCOMPARE(caret.GetPos(), QPointF(0, 0));
        caret.GoToNextLineStart(0);
        QCOMPARE(caret.GetY(), double(caret.GetLineSpacing()));
        QVERIFY(caret.IsAtLineStart());
        // SetPos stores negative values as given and only the relative move clamps, so (-4, -2)
        // moved by (1, 1) would be (-3, -1) and is held at (0, 0).
        caret.SetPos(-4, -2);
        QCOMPARE(caret.GetPos(), QPointF(-4, -2));
        caret.MoveBy(1, 1);
        QCOMPARE(caret.GetPos(), QPointF(0, 0));
    }

    void NearestCharacterPrefersTheCharBeforeOnATie()
    {
        EditCursorInfo caret;
        double distance = 0;
        // With no neighbours there is no nearest char, yet the distance is still written, as 1000.
        QVERIFY(!caret.GetNearestCharDistance(&distance));
        QCOMPARE(distance, 1000.0);
        // before spans x 0 to 10 and after spans x 20 to 30. At x 15 both are 5 away and the char
        // before wins; at x 16 the distances are 6 and 4 and the char after wins.
        const auto before = FakeEditChar::Make(0, 0, 10, 20);
        const auto after = FakeEditChar::Make(20, 0, 10, 20);
        caret.SetCharBefore(before);
        caret.SetCharAfter(after);
        caret.SetPos(15, 0);
        QCOMPARE(caret.GetNearestCharDistance(&distance), QSharedPointer<EditCharInfo>(before));
        QCOMPARE(distance, 5.0);
        caret.SetPos(16, 0);
        QCOMPARE(caret.GetNearestCharDistance(&distance), QSharedPointer<EditCharInfo>(after));
        QCOMPARE(distance, 4.0);
        // With only the char before left, both the nearest char and the anchor char fall back to
        // it.
        caret.SetCharAfter({});
        QCOMPARE(caret.GetNearestChar(), QSharedPointer<EditCharInfo>(before));
        QCOMPARE(caret.GetAnchorChar(), QSharedPointer<EditCharInfo>(before));
    }

    void StyleComesFromACloseNeighbour_data()
    {
        QTest::addColumn<double>("gapBefore");
        QTest::addColumn<double>("gapAfter");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QColor>("colour");
        // Caret height 20; a negative gap means no such neighbour.
        QTest::newRow("only before, close") << 10.0 << -1.0 << true << BeforeColour;
        // A gap of 25 is more than the caret height of 20, so the neighbour counts as too far and
        // the colour stays the default black.
        QTest::newRow("only before, far") << 25.0 << -1.0 << false << QColor(Qt::black);
        QTest::newRow("only after, close") << -1.0 << 10.0 << true << AfterColour;
        QTest::newRow("both far") << 25.0 << 25.0 << false << QColor(Qt::black);
        QTest::newRow("before under 5 wins over a nearer after") << 4.0 << 2.0 << true << BeforeColour;
        // 9 is within 1.2 × 8 = 9.6, so the char before is kept; in the next row 10 is more than
        // 9.6 and the char after is taken.
        QTest::newRow("before within 1.2 times after") << 9.0 << 8.0 << true << BeforeColour;
        QTest::newRow("before beyond 1.2 times after") << 10.0 << 8.0 << true << AfterColour;
        QTest::newRow("one far, one close") << 30.0 << 8.0 << true << AfterColour;
    }

    void StyleComesFromACloseNeighbour()
    {
        QFETCH(double, gapBefore);
        QFETCH(double, gapAfter);
        QFETCH(bool, picked);
        QFETCH(QColor, colour);
        EditCursorInfo caret;
        caret.SetPos(100, 0);
        caret.SetHeight(20);
        QFont beforeFont(QStringLiteral("DejaVu Sans"));
        if (gapBefore >= 0) {
            // The box is placed so its right edge is gapBefore to the left of the caret at x 100;
            // a gap of 10 gives a box from 80 to 90.
            const auto before = FakeEditChar::Make(100 - gapBefore - 10, 0, 10, 30);
            before->SetColor(BeforeColour);
            before->SetFont(beforeFont);
            caret.SetCharBefore(before);
        }
        if (gapAfter >= 0) {
            // A height of 40 differs from the 30 of the char before, so GetHeight shows which
            // neighbour UpdateFromNeighbours used.
            const auto after = FakeEditChar::Make(100 + gapAfter, 0, 10, 40);
            after->SetColor(AfterColour);
            caret.SetCharAfter(after);
        }
        QCOMPARE(caret.PickStyleFromNeighbours(), picked);
        QCOMPARE(caret.GetColor(), colour);
        if (colour == BeforeColour)
            QCOMPARE(caret.GetFont(), beforeFont);
        // After a key the caret also takes the box height of the char before, else after.
        caret.UpdateFromNeighbours();
        QCOMPARE(caret.GetHeight(), gapBefore >= 0 ? 30.0 : 40.0);
    }

    void CloneAndCopyFromRestoreEveryField()
    {
        auto caret = QSharedPointer<EditCursorInfo>::create();
        const auto before = FakeEditChar::Make(0, 0, 10, 20);
        const auto after = FakeEditChar::Make(10, 0, 10, 20);
        caret->SetPos(10, 4);
        caret->SetHeight(18);
        caret->SetColor(Qt::red);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        caret->SetFont(font);
        caret->SetCharBefore(before);
        caret->SetCharAfter(after);
        caret->SetKeyMode();
        // Every field is changed after the clone, so each comparison below proves that CopyFrom
        // restored it and that the clone kept the earlier values.
        const QSharedPointer<EditCursorInfo> saved = caret->Clone();
        caret->SetPos(0, 0);
        caret->SetHeight(1);
        caret->SetColor(Qt::blue);
        caret->SetFont(QFont());
        caret->ClearChars();
        caret->SetPointMode();
        caret->CopyFrom(*saved);
        QCOMPARE(caret->GetPos(), QPointF(10, 4));
        QCOMPARE(caret->GetHeight(), 18.0);
        QCOMPARE(caret->GetColor(), QColor(Qt::red));
        QCOMPARE(caret->GetFont(), font);
        QCOMPARE(caret->GetCharBefore(), QSharedPointer<EditCharInfo>(before));
        QCOMPARE(caret->GetCharAfter(), QSharedPointer<EditCharInfo>(after));
        QVERIFY(caret->IsKeyMode());
    }

    void DragRangeEnds_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("topX");
        QTest::addColumn<double>("bottomX");
        QTest::newRow("downwards") << QPointF(10, 5) << QPointF(40, 25) << QRectF(10, 5, 30, 20) << 10.0 << 40.0;
        // GetRect is normalised whatever the drag direction, and the top X is the x of the higher
        // end, here the end point (10, 5).
        QTest::newRow("upwards") << QPointF(40, 25) << QPointF(10, 5) << QRectF(10, 5, 30, 20) << 10.0 << 40.0;
        // With both ends level, the top X comes out as 10, the end point's x, and the bottom X as
        // 40.
        QTest::newRow("level") << QPointF(40, 5) << QPointF(10, 5) << QRectF(10, 5, 30, 0) << 10.0 << 40.0;
    }

    void DragRangeEnds()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(QRectF, rect);
        QFETCH(double, topX);
        QFETCH(double, bottomX);
        EditDragRange drag{{}, start, end};
        QCOMPARE(drag.GetRect(), rect);
        QCOMPARE(drag.GetTopX(), topX);
        QCOMPARE(drag.GetBottomX(), bottomX);
    }
};

OFD_TEST_MAIN(TestEditCursorInfo)
#include "tst_editcursorinfo.moc"

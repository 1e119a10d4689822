/*
 * Checks EditTextLine on lines of fake characters placed at chosen x values. It covers neighbour
 * lookup, insertion, deletion, joining and cloning, selection by position, measures and alignment.
 * It also covers end kinds, respacing from a spacing snapshot, coverage tests, and placing a caret
 * or probe against the characters. LineAt gives every character the same box, 10 by 20 unless set
 * otherwise, so the expected numbers follow from box edges at x and x + width.
 */
#include "edit/CharSpacing.h"
#include "edit/EditCaretProbe.h"
#include "edit/EditCharHit.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditTextLine.h"
#include "support/FakeEditChar.h"
#include "support/TestMain.h"

namespace {

// Lists each character's x in line order, for comparing layouts.
QVector<double> XsOf(const EditCharList &chars)
{
    QVector<double> xs;
    for (const QSharedPointer<EditCharInfo> &c : chars)
        xs.append(c->GetX());
    return xs;
}

// The characters keep the order of xs, which need not be reading order.
QSharedPointer<EditTextLine> LineAt(const QVector<double> &xs, int width = 10, int height = 20)
{
    return QSharedPointer<EditTextLine>::create(FakeEditChars(xs, width, height));
}

} // namespace

class TestEditTextLine : public QObject
{
    Q_OBJECT

private slots:
    void NeighboursFollowLineOrderAndPointers()
    {
        const auto line = LineAt({0, 10, 20});
        const EditCharList chars = line->GetChars();
        const auto stranger = FakeEditChar::Make(5, 0, 10, 20);
        // A character that is not in the line has nothing after it, just like the last one.
        QVERIFY(line->CharsAfter(chars.last())->IsEmpty());
        QVERIFY(line->CharsAfter(stranger)->IsEmpty());
        QVERIFY(!line->CharAfter(chars.last()));
        QVERIFY(!line->CharAfter(stranger));
        // Inside the line, neighbours come from line order.
        QCOMPARE(line->CharAfter(chars.first()), chars.at(1));
        QCOMPARE(line->CharsAfter(chars.first())->GetChars(), chars.mid(1));
        QCOMPARE(line->CharBefore(chars.at(2)), chars.at(1));
        // Not in the line: all characters left of it count, not its place in the line.
        QCOMPARE(line->CharsBefore(stranger)->GetChars(), chars.mid(0, 1));
    }

    void CharBeforeIsTheLastCharacterInFrontWithASmallerX()
    {
        // Out of reading order: the first in line order has the largest x.
        const auto line = LineAt({30, 0, 10});
        const EditCharList chars = line->GetChars();
        // The character at 0 has only the one at 30 in front of it, and that one lies further
        // right, so it has nothing before it. The character at 10 gets the one at 0.
        QVERIFY(!line->CharBefore(chars.at(1)));
        QCOMPARE(line->CharBefore(chars.at(2)), chars.at(1));
        QVERIFY(line->CharsBefore(chars.at(1))->IsEmpty());
    }

    void InsertingKeepsTheOrder()
    {
        const auto line = LineAt({30});
        const EditCharList run = FakeEditChars({0, 10, 20});
        const auto d = line->FirstChar();
        // The run of three goes in front of d in its own order.
        line->PrependAll(run);
        QCOMPARE(line->GetChars(), run + EditCharList{d});
        const auto stranger = FakeEditChar::Make(0, 0, 10, 20);
        const auto inserted = FakeEditChar::Make(0, 0, 10, 20);
        // Inserting after a character the line does not hold puts the new one at the very front.
        line->InsertAfter(stranger, inserted);
        QCOMPARE(line->FirstChar(), inserted);
        const auto beforeD = FakeEditChar::Make(0, 0, 10, 20);
        line->InsertBefore(d, beforeD);
        QCOMPARE(line->CharAfter(beforeD), d);
        // Inserting after d, now the last character, appends.
        line->InsertAfter(d, stranger);
        QCOMPARE(line->LastChar(), stranger);
    }

    void DeleteRunClosesTheGapAndNotifiesEveryCharacter()
    {
        const auto line = LineAt({0, 10, 20, 30});
        const EditCharList chars = line->GetChars();
        // Removing the characters at 10 and 20 moves the one at 30 left by the 20 they took, to
        // 10.
        line->DeleteRun(chars.mid(1, 2));
        QCOMPARE(XsOf(line->GetChars()), QVector<double>({0, 10}));
        QCOMPARE(line->LastChar(), chars.at(3));
        // Each removed character is told once, and a kept one is not told.
        QCOMPARE(chars.at(1).staticCast<FakeEditChar>()->deletes, 1);
        QCOMPARE(chars.at(2).staticCast<FakeEditChar>()->deletes, 1);
        QCOMPARE(chars.at(0).staticCast<FakeEditChar>()->deletes, 0);
        // A character that is not in the line is still told it is deleted.
        const auto stranger = FakeEditChar::Make(0, 0, 10, 20);
        line->RemoveAndDelete(stranger);
        QCOMPARE(stranger->deletes, 1);
        QCOMPARE(line->CharCount(), 2);
    }

    void JoinPutsTheOtherLineRightAfterTheLastCharacter()
    {
        const auto line = LineAt({0, 10});
        const auto other = QSharedPointer<EditTextLine>::create(EditCharList{FakeEditChar::Make(50, 40, 10, 20),
                                                                             FakeEditChar::Make(62, 41, 10, 20)});
        // The other line's first character moves from (50, 40) to x 20, the end of this line's
        // last box, at y 0. Join returns -40, the vertical shift. The second character keeps its
        // offset and lands at (32, 1), and other still holds both characters.
        QCOMPARE(line->Join(*other), -40.0);
        QCOMPARE(XsOf(line->GetChars()), QVector<double>({0, 10, 20, 32}));
        QCOMPARE(line->GetChars().at(3)->GetY(), 1.0);
        QCOMPARE(other->CharCount(), 2);
    }

    void CloneCopiesCharactersKeepingTheirSerials()
    {
        const auto line = LineAt({0, 10});
        line->SetEndKind(EditTextLine::StartsParagraph);
        // The copy keeps the end kind but not the spacing snapshot.
        line->SnapshotSpacing();
        const auto copy = line->Clone();
        QCOMPARE(copy->GetEndKind(), EditTextLine::StartsParagraph);
        QVERIFY(!copy->GetSpacingSnapshot());
        QCOMPARE(copy->CharCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const QSharedPointer<EditCharInfo> original = line->GetChars().at(i);
            const QSharedPointer<EditCharInfo> cloned = copy->GetChars().at(i);
            QVERIFY(cloned != original);
            QCOMPARE(cloned->GetSerial(), original->GetSerial());
            // Each clone hands out a shared pointer to itself. The original line counts it as
            // contained although it is a different object, and FindBySerial finds it by the
            // original's serial.
            QCOMPARE(cloned->GetSharedSelf(), cloned);
            QVERIFY(line->Contains(cloned));
            QCOMPARE(copy->FindBySerial(original->GetSerial()), cloned);
        }
    }

    void SelectionByPositionUsesItsTolerances_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QVector<double>>("xs");
        QTest::addColumn<QVector<double>>("expected");
        // Box width 10; the last character's box ends at 93.5 and 93.
        QTest::newRow("overflow by more than 3") << "overflow" << 90.0 << QVector<double>{0, 83.5} << QVector<double>{83.5};
        QTest::newRow("overflow by exactly 3") << "overflow" << 90.0 << QVector<double>{0, 83} << QVector<double>{};
        // CharsLeftOf takes characters whose x lies more than 2 left of 12: 9.5 is 2.5 away, but
        // 10 is only 2 away. CharsRightOf, with boxes ending at 10, 12 and 12.5, takes only the
        // one ending 2.5 past 10.
        QTest::newRow("left of, 2 apart") << "left" << 12.0 << QVector<double>{0, 9.5, 10} << QVector<double>{0, 9.5};
        QTest::newRow("right of, 2 apart") << "right" << 10.0 << QVector<double>{0, 2, 2.5} << QVector<double>{2.5};
    }

    void SelectionByPositionUsesItsTolerances()
    {
        QFETCH(QString, routine);
        QFETCH(double, limit);
        QFETCH(QVector<double>, xs);
        QFETCH(QVector<double>, expected);
        const auto line = LineAt(xs);
        const EditCharList found = routine == "overflow" ? line->OverflowChars(limit)
            : routine == "left"                          ? line->CharsLeftOf(limit)
                                                         : line->CharsRightOf(limit);
        QCOMPARE(XsOf(found), expected);
    }

    void MeasuresOfALine()
    {
        const auto line = QSharedPointer<EditTextLine>::create(
            EditCharList{FakeEditChar::Make(5, 10, 10, 20), FakeEditChar::Make(17, 4, 8, 30)});
        // The rectangle spans both boxes, from x 5 to 25 and from y 4 to 34.
        QCOMPARE(line->GetLocalRect(), QRectF(5, 4, 20, 30));
        QCOMPARE(line->LineHeight(), 30.0);
        // LowestBottom is 4 + 30, and BoxExtent is 25 - 5.
        QCOMPARE(line->LowestBottom(), 34.0);
        QCOMPARE(line->BoxExtent(), 20.0);
        // The next pen position lies 4 beyond the last box's right edge at 25.
        QCOMPARE(line->NextPenX(1.5), 17 + 8 + 4.0);
        QCOMPARE(line->CompareTop(4), 1);
        QCOMPARE(line->CompareTop(5), 0);
        QCOMPARE(line->CompareTop(3), 2);
        // SetCharsOrigin moves only the page rectangle, by the origin (100, 200); local
        // coordinates stay.
        line->SetCharsOrigin(100, 200);
        QCOMPARE(line->GetPageRect(), QRectF(105, 204, 20, 30));
        QCOMPARE(line->GetLocalRect(), QRectF(5, 4, 20, 30));
        // SetCharsOriginKeepPos keeps the page positions, so with origin (0, 0) the local
        // rectangle takes on the former page values.
        line->SetCharsOriginKeepPos(0, 0);
        QCOMPARE(line->GetLocalRect(), QRectF(105, 204, 20, 30));
        const EditTextLine empty;
        // An empty line measures zero and has no first or last character.
        QCOMPARE(empty.GetLocalRect(), QRectF(0, 0, 0, 0));
        QCOMPARE(empty.LineHeight(), 0.0);
        QCOMPARE(empty.BoxExtent(), 0.0);
        QVERIFY(!empty.FirstChar());
        QVERIFY(!empty.LastChar());
    }

    void StartAndAlignmentMoveTheWholeLine()
    {
        const auto line = LineAt({12, 22, 42});
        // AlignLeft moves the whole line by -12 and keeps its gaps: 0, 10, 30, an extent of 40.
        line->AlignLeft();
        QCOMPARE(XsOf(line->GetChars()), QVector<double>({0, 10, 30}));
        // Centred in 100, the line starts at (100 - 40) / 2 = 30. Right-aligned, the last box ends
        // at 100, so the line starts at 60.
        line->AlignCentre(100);
        QCOMPARE(line->FirstChar()->GetX(), 30.0);
        line->AlignRight(100);
        QCOMPARE(line->LastChar()->GetBoxRight(), 100.0);
        // IndentFirstChar moves the whole line so it starts at 40, giving 40, 50 and 70. Shifting
        // the characters after the first by 5 then gives 55 and 75.
        line->IndentFirstChar();
        QCOMPARE(line->FirstChar()->GetX(), 40.0);
        line->ShiftCharsAfter(line->FirstChar(), 5);
        QCOMPARE(XsOf(line->GetChars()), QVector<double>({40, 55, 75}));
    }

    void EndKindFromTheFirstAndLastCharacter_data()
    {
        QTest::addColumn<QVector<double>>("xs");
        QTest::addColumn<uint>("firstCode");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("kind");
        // The indent rows test the 0.8 box limit: 8.5 is past 8, and 8 is not. A blank first
        // character starts a paragraph even at x 0. With boxes ending at 20, a width of 25 still
        // runs on, but 30.5 ends early.
        QTest::newRow("runs on") << QVector<double>{0, 10} << uint('a') << 25.0 << int(EditTextLine::RunsOn);
        QTest::newRow("indented past 0.8 box") << QVector<double>{8.5, 18.5} << uint('a') << 30.0
                                               << int(EditTextLine::StartsParagraph);
        QTest::newRow("indented to 0.8 box") << QVector<double>{8, 18} << uint('a') << 30.0 << int(EditTextLine::RunsOn);
        QTest::newRow("starts with a blank") << QVector<double>{0, 10} << uint(' ') << 20.0
                                             << int(EditTextLine::StartsParagraph);
        QTest::newRow("ends early") << QVector<double>{0, 10} << uint('a') << 30.5 << int(EditTextLine::EndsEarly);
    }

    void EndKindFromTheFirstAndLastCharacter()
    {
        QFETCH(QVector<double>, xs);
        QFETCH(uint, firstCode);
        QFETCH(double, width);
        QFETCH(int, kind);
        const auto line = LineAt(xs);
        line->FirstChar()->SetCharCode(firstCode);
        line->UpdateEndKind(width);
        QCOMPARE(int(line->GetEndKind()), kind);
        // An empty line keeps whatever end kind it had.
        EditTextLine empty;
        empty.SetEndKind(EditTextLine::EndsEarly);
        empty.UpdateEndKind(width);
        QCOMPARE(empty.GetEndKind(), EditTextLine::EndsEarly);
    }

    void RespaceFollowsTheBoxWidthOfThePreviousCharacter()
    {
        const auto line = LineAt({0, 12, 24});
        // The snapshot records each character's distance and box width. The first box then grows
        // from 10 to 20.
        line->SnapshotSpacing();
        line->FirstChar()->SetBoxSize(20, 20);
        // Respace doubles the distance after the widened box, from 12 to 24. It keeps the 12 after
        // the unchanged second box, giving 0, 24 and 36.
        line->Respace();
        QCOMPARE(XsOf(line->GetChars()), QVector<double>({0, 24, 36}));
        // A fresh snapshot replaces the records of the last one.
        const auto added = FakeEditChar::Make(50, 0, 10, 20);
        line->Append(added);
        // The new snapshot covers all four characters. The added one at 50 lies 14 after the one
        // at 36, and the first records its new width of 20.
        line->SnapshotSpacing();
        QCOMPARE(line->GetSpacingSnapshot()->size(), 4);
        QCOMPARE(line->FindSpacing(added)->dx, 14.0);
        QCOMPARE(line->FindSpacing(line->FirstChar())->boxWidth, 20.0);
    }

    void RespaceKeepsTheDistanceAfterABoxRecordedWithoutWidth()
    {
        // These boxes are 0 wide, so the snapshot records a width of 0.
        const auto line = LineAt({0, 12}, 0);
        line->SnapshotSpacing();
        line->FirstChar()->SetBoxSize(10, 20);
        // With a recorded width of 0 there is nothing to scale from, and the 12 after the first
        // character stays as it was.
        line->Respace();
        QCOMPARE(XsOf(line->GetChars()), QVector<double>({0, 12}));
    }

    void LineTestsOnCoverage()
    {
        const auto line = LineAt({0, 10});
        // The boxes span y 0 to 20; the bottom edge at 20 counts, but 20.5 does not.
        QVERIFY(line->AnyCharCoversY(20));
        QVERIFY(!line->AnyCharCoversY(20.5f));
        QVERIFY(line->AnyCharCoversSpan(-10, 30));
        QVERIFY(!line->AnyCharCoversSpan(-30, -10));
        const auto below = LineAt({0}, 10, 20);
        below->ShiftY(15);
        // A line shifted to 15..35 overlaps 0..20. Shifted on to 20..40, it only touches and does
        // not overlap.
        QVERIFY(line->OverlapsLine(*below));
        below->ShiftY(5);
        QVERIFY(!line->OverlapsLine(*below));
    }

    void CharsAroundComparesWithTheIntegerHalfBox_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // Characters of box width 7 at 0, 7 and 14; the middle one's right edge is 14.
        QTest::newRow("left of the first") << -1.0 << -1 << 0;
        // The half box is 7 / 2 cut to 3, so a character counts as before x once x is within 3 of
        // its right edge. That makes 11, which is 3 from 14, take the middle character. 10.5,
        // which is 3.5 away, only gets the first.
        QTest::newRow("3.5 before the right edge") << 10.5 << 0 << 1;
        QTest::newRow("3 before the right edge") << 11.0 << 1 << 2;
        QTest::newRow("beyond the last") << 30.0 << 2 << -1;
    }

    void CharsAroundComparesWithTheIntegerHalfBox()
    {
        QFETCH(double, x);
        QFETCH(int, before);
        QFETCH(int, after);
        const auto line = LineAt({0, 7, 14}, 7, 20);
        const EditCharList chars = line->GetChars();
        QSharedPointer<EditCharInfo> foundBefore;
        QSharedPointer<EditCharInfo> foundAfter;
        line->CharsAround(float(x), &foundBefore, &foundAfter);
        QCOMPARE(foundBefore, before < 0 ? QSharedPointer<EditCharInfo>() : chars.at(before));
        QCOMPARE(foundAfter, after < 0 ? QSharedPointer<EditCharInfo>() : chars.at(after));
    }

    void PlacingTheCaretSnapsItToTheLine()
    {
        const auto line = LineAt({0, 10, 20});
        line->ShiftY(30);
        EditCursorInfo caret;
        caret.SetPos(17, 0);
        // The caret at 17 lies in the second box, 10..20, and snaps to its right edge, between the
        // second and third characters. It takes the line's top of 30 and height of 20.
        QVERIFY(line->PlaceCaretInLine(caret));
        QCOMPARE(caret.GetCharBefore(), line->GetChars().at(1));
        QCOMPARE(caret.GetCharAfter(), line->GetChars().at(2));
        QCOMPARE(caret.GetPos(), QPointF(20, 30));
        QCOMPARE(caret.GetHeight(), 20.0);
        // An empty line leaves the caret where it is.
        EditCursorInfo lost;
        lost.SetPos(3, 4);
        lost.SetCharBefore(line->FirstChar());
        // The call still returns true and clears the caret's neighbours.
        QVERIFY(EditTextLine().PlaceCaretInLine(lost));
        QVERIFY(lost.HasNoChars());
        QCOMPARE(lost.GetPos(), QPointF(3, 4));
    }

    void CaretOverlapIsTheShareOfTheCaretInTheLine_data()
    {
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("overlap");
        // The line spans 10..30.
        QTest::newRow("above") << -20.0 << 20.0 << 0.0;
        // A caret spanning 0..20 has 10 of its 20 inside 10..30, giving 0.5. One spanning 25..45
        // has 5 of 20 inside, giving 0.25. One starting at 31 lies wholly below the line.
        QTest::newRow("half, from above") << 0.0 << 20.0 << 0.5;
        QTest::newRow("inside") << 12.0 << 10.0 << 1.8;
        QTest::newRow("quarter, from below") << 25.0 << 20.0 << 0.25;
        QTest::newRow("below") << 31.0 << 20.0 << 0.0;
    }

    void CaretOverlapIsTheShareOfTheCaretInTheLine()
    {
        QFETCH(double, y);
        QFETCH(double, height);
        QFETCH(double, overlap);
        const auto line = LineAt({0});
        line->ShiftY(10);
        EditCursorInfo caret;
        caret.SetPos(0, y);
        caret.SetHeight(height);
        QCOMPARE(line->CaretOverlap(caret), overlap);
    }

    void NearestCharInTheBandMustBeCloserThanTheCaretHeight()
    {
        const auto line = LineAt({0, 30, 60});
        EditCaretProbe probe;
        probe.caret = QSharedPointer<EditCursorInfo>::create();
        probe.caret->SetKeyMode();
        probe.x = 45;
        probe.y = 0;
        probe.height = 20;
        // 30..40 and 60..70 lie 5 and 15 away; at 50 both lie 10 away and line order wins.
        QSharedPointer<EditCharHit> hit = line->NearestCharInBand(probe);
        QVERIFY(hit);
        QCOMPARE(hit->hitChar, line->GetChars().at(1));
        QCOMPARE(hit->distance, 5.0);
        probe.x = 50;
        QCOMPARE(line->NearestCharInBand(probe)->hitChar, line->GetChars().at(1));
        // With a caret height of 5, the nearest box edge from x 52 is 8 away at 60, not closer
        // than 5, so nothing is found.
        probe.height = 5;
        probe.x = 52;
        QVERIFY(!line->NearestCharInBand(probe));
        // The key-mode point test needs the probe inside the character.
        probe.height = 20;
        probe.x = 65;
        // x 65 lies inside the third box, 60..70, while x 55 falls between boxes.
        QCOMPARE(line->FirstCharHitAtPoint(probe)->hitChar, line->GetChars().at(2));
        probe.x = 55;
        QVERIFY(!line->FirstCharHitAtPoint(probe));
    }

    void LineHitByRectangle()
    {
        const auto line = LineAt({0, 10});
        line->ShiftY(10);
        // The line spans y 10..30, and a 2 by 2 rectangle inside the first box hits it.
        QVERIFY(line->HitByRect(QRectF(5, 15, 2, 2)));
        // Enclosing the line's height hits wherever the rectangle lies across.
        QVERIFY(line->HitByRect(QRectF(50, 5, 10, 30)));
        // A rectangle spanning 15..45 does not enclose 10..30 and lies right of the characters, so
        // it misses. A 0.5 by 1 rectangle inside the first box misses too.
        QVERIFY(!line->HitByRect(QRectF(50, 15, 10, 30)));
        QVERIFY(!line->HitByRect(QRectF(5, 15, 0.5, 1)));
    }
};

OFD_TEST_MAIN(TestEditTextLine)
#include "tst_edittextline.moc"

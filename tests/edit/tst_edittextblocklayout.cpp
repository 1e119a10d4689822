/*
 * Checks how a text block rewraps, sorts and classifies its lines, follows width and caret
 * changes, derives line spacing and aligns lines and characters. Every block is built by the
 * fixture from rows of fake characters, given as text, left x, top y and box size. Most blocks are
 * 100 wide, so a ten-character row of 10-wide boxes just fits. The tests call Rewrap,
 * UpdateLineKinds, DeriveLineSpacing, SortLines and the alignment calls directly. They read the
 * results back through BlockText, which joins the lines with a bar, and through line tops and
 * character x values.
 */
#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"
#include "support/EditBlockFixture.h"
#include "support/FakeEditChar.h"
#include "support/TestMain.h"

using namespace EditBlockFixture;

namespace {

using LineList = QVector<QSharedPointer<EditTextLine>>;

// Ten characters of box 10 x 20 side by side: the row's box end is x + 100.
QSharedPointer<EditTextLine> TenChars(double x, double y, const QString &text = QStringLiteral("abcdefghij"))
{
    return MakeRow(text, x, y, 10, 20, 10);
}

} // namespace

class TestEditTextBlockLayout : public QObject
{
    Q_OBJECT

private slots:
    void RewrapBreaksPastTolerance_data();
    void RewrapBreaksPastTolerance();
    void OverflowGoesInFrontOfParagraphLineOrToNewLine_data();
    void OverflowGoesInFrontOfParagraphLineOrToNewLine();
    void PullUpStopsAtParagraphStart();
    void TooWideFirstCharacterStopsRewrap();
    void EndKinds_data();
    void EndKinds();
    void WidthNotFixedRewrapsOnlyWhenNarrower();
    void RelayoutFollowsCaretButNotBelowRequestedWidth();
    void DerivedLineSpacing_data();
    void DerivedLineSpacing();
    void NewLinePitch_data();
    void NewLinePitch();
    void SortingKeepsOrderOfEqualTops();
    void EmptyBlockGeometry();
    void CharacterAndLineAlignmentArithmetic();
    void LineSpacingPutsGapUnderLine();
};

void TestEditTextBlockLayout::RewrapBreaksPastTolerance_data()
{
    QTest::addColumn<double>("startX");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("secondLineTop");
    // With a width of 100, a row starting at x 2 or 3 overruns by 2 or 3 and stays whole. At x 4
    // it overruns by 4, so j moves to a second line at top 20. A secondLineTop of -1 marks the
    // rows that must not wrap.
    QTest::newRow("box end 102 stays") << 2.0 << "abcdefghij" << -1.0;
    QTest::newRow("box end 103 stays") << 3.0 << "abcdefghij" << -1.0;
    QTest::newRow("box end 104 wraps") << 4.0 << "abcdefghi|j" << 20.0;
}

void TestEditTextBlockLayout::RewrapBreaksPastTolerance()
{
    QFETCH(double, startX);
    QFETCH(QString, text);
    QFETCH(double, secondLineTop);
    // A line below the paragraph must make room for a new line.
    QSharedPointer<EditTextLine> below = MakeRow(QStringLiteral("z"), 20, 60, 10, 20, 10);
    // Row coordinates are local to the block, so placing its rectangle at (50, 50) does not enter
    // the tops checked below.
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(50, 50, 100, 80), {TenChars(startX, 0), below});

    block->Rewrap(true, 100);

    QCOMPARE(BlockText(*block), text + QStringLiteral("|z"));
    // Without a wrap the row below keeps its top of 60.
    if (secondLineTop < 0) {
        QCOMPARE(below->Top(), 60.0);
        return;
    }
    const QSharedPointer<EditTextLine> wrapped = block->GetLines().at(1);
    // The wrapped j starts at x 0, one line height under the first row, and the row below moves
    // down by that same 20.
    QCOMPARE(wrapped->FirstChar()->GetX(), 0.0);
    QCOMPARE(wrapped->Top(), secondLineTop);
    QCOMPARE(below->Top(), 60.0 + 20.0);
}

void TestEditTextBlockLayout::OverflowGoesInFrontOfParagraphLineOrToNewLine_data()
{
    QTest::addColumn<double>("nextX");
    QTest::addColumn<double>("nextY");
    QTest::addColumn<QString>("text");
    // The eleven characters end at box 110, past the width, so k overflows. A next row at x 0 and
    // top 20 runs on, so k joins its front. At x 9 the row is indented more than 0.8 of a 10 box
    // and starts a paragraph. At top 41 it no longer sits right under the first row, which ends at
    // 20. In both of these cases k gets a line of its own.
    QTest::newRow("next line continues the paragraph") << 0.0 << 20.0 << "abcdefghij|kxy";
    QTest::newRow("next line starts a paragraph") << 9.0 << 20.0 << "abcdefghij|k|xy";
    QTest::newRow("next line too far below") << 0.0 << 41.0 << "abcdefghij|k|xy";
}

void TestEditTextBlockLayout::OverflowGoesInFrontOfParagraphLineOrToNewLine()
{
    QFETCH(double, nextX);
    QFETCH(double, nextY);
    QFETCH(QString, text);
    QSharedPointer<EditTextLine> next = MakeRow(QStringLiteral("xy"), nextX, nextY, 10, 20, 10);
    QSharedPointer<EditTextBlock> block =
        MakeBlock(QRectF(0, 0, 100, 80), {TenChars(0, 0, QStringLiteral("abcdefghijk")), next});

    block->Rewrap(true, 100);

    QCOMPARE(BlockText(*block), text);
    // k is the eleventh character in block order, index 10, and in every case it lands at x 0.
    const QSharedPointer<EditCharInfo> k = block->GetChars().at(10);
    QCOMPARE(k->GetX(), 0.0);
    if (block->GetLines().size() == 2) {
        // Prepended: the line moved right by the overflow's width and keeps its top.
        QCOMPARE(LineXs(*next), (QVector<double>{0, 10, 20}));
        QCOMPARE(next->Top(), nextY);
    } else {
        // Here k took its own line at top 20, and the next row was pushed down one line height
        // while keeping its indent.
        QCOMPARE(k->GetY(), 20.0);
        QCOMPARE(next->Top(), nextY + 20);
        QCOMPARE(next->FirstChar()->GetX(), nextX);
    }
}

void TestEditTextBlockLayout::PullUpStopsAtParagraphStart()
{
    QSharedPointer<EditTextLine> first = MakeRow(QStringLiteral("abc"), 0, 0, 10, 20, 10);
    QSharedPointer<EditTextLine> second = MakeRow(QStringLiteral("defg"), 0, 20, 10, 20, 12);
    // defg is built with 12 as its last argument instead of 10. zz is indented by 9 and starts 5
    // below the second row's bottom at 40.
    QSharedPointer<EditTextLine> paragraph = MakeRow(QStringLiteral("zz"), 9, 45, 10, 20, 10);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 80), {first, second, paragraph});

    block->Rewrap(true, 100);

    // defg fits after abc and moves up whole. zz starts a paragraph, so the pull-up stops in front
    // of it.
    QCOMPARE(BlockText(*block), QStringLiteral("abcdefg|zz"));
    // Pulled-up characters go to the pen position, one advance apart.
    QCOMPARE(LineXs(*first), (QVector<double>{0, 10, 20, 30, 40, 50, 60}));
    QCOMPARE(first->Top(), 0.0);
    // The emptied line's room is taken back from the lines below.
    QCOMPARE(paragraph->Top(), 25.0);
    QCOMPARE(paragraph->GetEndKind(), EditTextLine::StartsParagraph);
}

void TestEditTextBlockLayout::TooWideFirstCharacterStopsRewrap()
{
    auto wide = QSharedPointer<EditTextLine>::create();
    // A single box 150 wide cannot fit into 100 on any line.
    wide->Append(FakeEditChar::Make(0, 0, 150, 20));
    QSharedPointer<EditTextLine> later = TenChars(0, 20, QStringLiteral("abcdefghijkl"));
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 40), {wide, later});

    block->Rewrap(true, 100);

    // Rewrap stops at it: the later row, whose box ends at 120, is left unsplit with all 12
    // characters.
    QCOMPARE(block->GetLines().size(), 2);
    QCOMPARE(later->CharCount(), 12);
}

void TestEditTextBlockLayout::EndKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("kind");
    // The indent limit is 0.8 of the 10 box, that is 8: 8.5 starts a paragraph and 8.0 runs on.
    // Nine characters from 8.0 end at 98 and run on, while eight from 0 end at 80 and end early.
    QTest::newRow("full line runs on") << "abcdefghij" << 0.0 << int(EditTextLine::RunsOn);
    QTest::newRow("leading space") << " bcdefghij" << 0.0 << int(EditTextLine::StartsParagraph);
    QTest::newRow("indented past 0.8 box") << "abcdefghi" << 8.5 << int(EditTextLine::StartsParagraph);
    QTest::newRow("indent within 0.8 box") << "abcdefghi" << 8.0 << int(EditTextLine::RunsOn);
    QTest::newRow("short line ends early") << "abcdefgh" << 0.0 << int(EditTextLine::EndsEarly);
}

void TestEditTextBlockLayout::EndKinds()
{
    QFETCH(QString, text);
    QFETCH(double, x);
    QFETCH(int, kind);
    // The first line sets the text width to 100.
    QSharedPointer<EditTextLine> line = TenChars(x, 20, text);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 40), {TenChars(0, 0), line});

    block->UpdateLineKinds();

    QCOMPARE(int(line->GetEndKind()), kind);
}

void TestEditTextBlockLayout::WidthNotFixedRewrapsOnlyWhenNarrower()
{
    QSharedPointer<EditTextBlock> block =
        MakeBlock(QRectF(0, 0, 100, 40), {TenChars(0, 0), MakeRow(QStringLiteral("klm"), 0, 20, 10, 20, 10)});
    // With the width not fixed, SetWidth resizes the rectangle and rewraps only what no longer
    // fits.
    block->SetWidthFixed(false);

    // Widening to 200 keeps both lines and the height of 40; only the rectangle grows.
    block->SetWidth(200);
    QCOMPARE(BlockText(*block), QStringLiteral("abcdefghij|klm"));
    QCOMPARE(block->GetBlockRect().width(), 200.0);
    QCOMPARE(block->GetBlockRect().height(), 40.0);

    // At 50 each line holds five 10-wide characters. The first row splits in two and klm fits, so
    // three lines of 20 give a height of 60.
    block->SetWidth(50);
    QCOMPARE(BlockText(*block), QStringLiteral("abcde|fghij|klm"));
    QCOMPARE(block->GetBlockRect(), QRectF(0, 0, 50, 60));
    for (const auto &line : block->GetLines())
        QCOMPARE(line->FirstChar()->GetX(), 0.0);
    // Each of the two width changes left one undo step.
    QCOMPARE(block->GetUndoCount(), 2);
}

void TestEditTextBlockLayout::RelayoutFollowsCaretButNotBelowRequestedWidth()
{
    // The block is already 80 wide, so setting 80 adds no undo step but still records 80 as the
    // requested width.
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 80, 20), {TenChars(0, 0, QStringLiteral("abcdef"))});
    block->SetWidthFixed(false);
    block->SetWidth(80);
    QCOMPARE(block->GetUndoCount(), 0);
    QCOMPARE(block->GetRequestedWidth(), 80.0);

    // A caret at x 120 widens the block to 125, 5 past the caret.
    block->Relayout(MakeCaret(120, 0, 20), {false, false, true});
    QCOMPARE(block->GetBlockRect().width(), 125.0);

    // With the caret back at 10 the block narrows again but stops at the requested 80, and its
    // single line keeps the height at 20.
    block->Relayout(MakeCaret(10, 0, 20), {false, false, true});
    QCOMPARE(block->GetBlockRect().width(), 80.0);
    QCOMPARE(block->GetBlockRect().height(), 20.0);
}

void TestEditTextBlockLayout::DerivedLineSpacing_data()
{
    QTest::addColumn<QVector<double>>("tops");
    QTest::addColumn<double>("spacing");
    QTest::newRow("lines touch") << QVector<double>{0, 20} << 1.0;
    QTest::newRow("half a line apart") << QVector<double>{0, 30} << 1.5;
    QTest::newRow("two heights apart") << QVector<double>{0, 60} << 1.0;
    QTest::newRow("first close pair counts") << QVector<double>{0, 60, 85} << 1.25;
    QTest::newRow("unsorted lines") << QVector<double>{30, 0} << 1.5;
}

void TestEditTextBlockLayout::DerivedLineSpacing()
{
    QFETCH(QVector<double>, tops);
    QFETCH(double, spacing);
    LineList lines;
    for (double top : tops)
        lines << MakeRow(QStringLiteral("ab"), 0, top, 10, 20, 10);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 100), lines);

    block->DeriveLineSpacing();

    QCOMPARE(block->GetLineSpacing(), spacing);
}

void TestEditTextBlockLayout::NewLinePitch_data()
{
    QTest::addColumn<QVector<double>>("tops");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("pitch");
    QTest::newRow("alone") << QVector<double>{0} << 0 << 20.0;
    QTest::newRow("close line below") << QVector<double>{0, 25} << 0 << 25.0;
    QTest::newRow("far line below") << QVector<double>{0, 50} << 0 << 20.0;
    QTest::newRow("touching line below, line above") << QVector<double>{0, 30, 50} << 1 << 30.0;
    QTest::newRow("close line above") << QVector<double>{0, 28} << 1 << 28.0;
}

void TestEditTextBlockLayout::NewLinePitch()
{
    QFETCH(QVector<double>, tops);
    QFETCH(int, index);
    QFETCH(double, pitch);
    LineList lines;
    for (double top : tops)
        lines << MakeRow(QStringLiteral("ab"), 0, top, 10, 20, 10);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 100), lines);

    QCOMPARE(block->NewLinePitch(lines.at(index)), pitch);
}

void TestEditTextBlockLayout::SortingKeepsOrderOfEqualTops()
{
    // Two runs on one row and one above: equal tops keep their order, every time.
    LineList lines{MakeRow(QStringLiteral("b"), 50, 20, 10, 20, 10), MakeRow(QStringLiteral("a"), 0, 20, 10, 20, 10),
                   MakeRow(QStringLiteral("c"), 0, 0, 10, 20, 10)};
    // Each run sorts a fresh block built from the same list. b at x 50 stays ahead of a at x 0, so
    // only the top decides.
    for (int run = 0; run < 3; ++run) {
        QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 40), lines);
        block->SortLines();
        QCOMPARE(BlockText(*block), QStringLiteral("c|b|a"));
    }
}

void TestEditTextBlockLayout::EmptyBlockGeometry()
{
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(10, 10, 100, 50), {});
    QCOMPARE(block->MinLineHeight(), 20.0);
    // An empty block has no text rectangle, and rewrap leaves it without lines. Relayout keeps its
    // left, top and width while the height drops to 0.
    QVERIFY(block->GetTextRect().isEmpty());
    block->Rewrap(true, 100);
    QVERIFY(block->GetLines().isEmpty());
    block->RelayoutNoCaret({true, true, true});
    QCOMPARE(block->GetBlockRect(), QRectF(10, 10, 100, 0));

    // A caret in an empty block gets a line to type into.
    QSharedPointer<EditTextLine> line = block->CaretLine(MakeCaret());
    QVERIFY(line);
    QCOMPARE(block->GetLines().size(), 1);
    // Looking up the line of a null character finds none.
    QVERIFY(!block->FindLineOfChar({}));
}

void TestEditTextBlockLayout::CharacterAndLineAlignmentArithmetic()
{
    const QRectF box(0, 10, 50, 30);
    // A 20-tall character in a box from y 10 to 40: mode 0 puts it at the box top 10, mode 1
    // centres it at 10 + (30 - 20) / 2 = 15, and mode 2 sets it on the bottom at 40 - 20 = 20.
    QCOMPARE(EditTextBlock::AlignedCharTop(0, 20, box), 10.0);
    QCOMPARE(EditTextBlock::AlignedCharTop(1, 20, box), 15.0);
    QCOMPARE(EditTextBlock::AlignedCharTop(2, 20, box), 20.0);

    QSharedPointer<EditTextLine> line = MakeRow(QStringLiteral("abcd"), 7, 0, 10, 20, 10);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 20), {line});
    // abcd spans 40 from x 7. Mode 1 centres it in the 100-wide block at (100 - 40) / 2 = 30, mode
    // 2 ends it at 100 so it starts at 60, and mode 0 moves it to 0. The gaps of 10 stay
    // throughout.
    block->AlignLine(line, 1);
    QCOMPARE(LineXs(*line), (QVector<double>{30, 40, 50, 60}));
    block->AlignLine(line, 2);
    QCOMPARE(line->FirstChar()->GetX(), 60.0);
    block->AlignLine(line, 0);
    QCOMPARE(line->FirstChar()->GetX(), 0.0);
}

void TestEditTextBlockLayout::LineSpacingPutsGapUnderLine()
{
    QSharedPointer<EditTextLine> first = MakeRow(QStringLiteral("ab"), 0, 0, 10, 20, 10);
    QSharedPointer<EditTextLine> second = MakeRow(QStringLiteral("cd"), 0, 25, 10, 20, 10);
    QSharedPointer<EditTextLine> third = MakeRow(QStringLiteral("ef"), 0, 50, 10, 20, 10);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 70), {first, second, third});

    // Spacing 1.5 on the 20-tall first line puts the second at 0 + 20 times 1.5 = 30. The third
    // moves by the same 5, from 50 to 55.
    QVERIFY(block->ApplyLineSpacingToLine(first, 1.5));
    QCOMPARE(second->Top(), 30.0);
    QCOMPARE(third->Top(), 55.0);
    // The last line has no line below it to move, so the call reports false.
    QVERIFY(!block->ApplyLineSpacingToLine(third, 1.5));
}

OFD_TEST_MAIN(TestEditTextBlockLayout)
#include "tst_edittextblocklayout.moc"

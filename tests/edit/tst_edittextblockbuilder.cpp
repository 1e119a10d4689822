/*
 * Checks how loose page characters are grouped into lines, runs and text blocks: mode 0 collects
 * lines into paragraph blocks, mode 1 gives one block per run, and the other modes tried give
 * none. Helpers fake table cells by giving characters cell objects that share segment borders,
 * build blocks from a character list with a locally owned EditCharBlockLists, and describe the
 * result as text. The tests pin the thresholds for gaps, height, vertical overlap and cells, and
 * check that building keeps every absolute position while moving origins to the block corner. They
 * also check that rebuilding after ResetCharOrigins groups characters as fresh ones do, and that
 * equal positions keep page order.
 */
#include "render/TextItemFixture.h"

#include "edit/EditCharBlockLists.h"
#include "edit/EditCharInfoExist.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditKeyInput.h"
#include "edit/EditLineCell.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextBlockBuilder.h"
#include "edit/EditTextLine.h"
#include "itemedit/EditLineSegment.h"
#include "render/OfdGraphicsTextInfo.h"
#include "support/EditCharRows.h"
#include "support/TestMain.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

using Blocks = QVector<QSharedPointer<EditTextBlock>>;

// Cell relations a pair of characters is given.
enum class Cells
{
    None,      // no cells: not comparable
    Same,      // one complete cell
    Neighbour, // two complete cells sharing a border
};

QSharedPointer<EditLineSegment> Segment()
{
    // Each call makes a new segment object; cells count as neighbours by holding the same segment
    // object as a border, as GiveCells does with b.
    return QSharedPointer<EditLineSegment>::create(0, 0, 0, 0, 1);
}

QSharedPointer<EditLineCell> CompleteCell(const QSharedPointer<EditLineSegment> &left,
                                          const QSharedPointer<EditLineSegment> &right)
{
    auto cell = QSharedPointer<EditLineCell>::create();
    // Static, so every complete cell made here shares the same top and bottom borders.
    static const QSharedPointer<EditLineSegment> top = Segment();
    static const QSharedPointer<EditLineSegment> bottom = Segment();
    cell->SetLeft(left);
    cell->SetRight(right);
    cell->SetTop(top);
    cell->SetBottom(bottom);
    return cell;
}

void GiveCells(const EditCharList &first, const EditCharList &second, Cells cells)
{
    // None leaves the characters with no cell at all.
    if (cells == Cells::None)
        return;
    const auto a = Segment();
    const auto b = Segment();
    const auto c = Segment();
    const auto firstCell = CompleteCell(a, b);
    // Same gives both lists the one cell; Neighbour gives the second list a cell whose left border
    // b is the first cell's right border.
    const auto secondCell = cells == Cells::Same ? firstCell : CompleteCell(b, c);
    for (const auto &ch : first)
        ch->SetLineCell(firstCell);
    for (const auto &ch : second)
        ch->SetLineCell(secondCell);
}

// The mode is passed straight through, so the tests can try out-of-range values.
Blocks Build(const EditCharList &chars, int mode)
{
    EditCharBlockLists lists;
    AppendChars(lists.chars, chars);
    return BuildTextBlocks(lists, mode);
}

// Each block's lines as text, lines joined by '|', blocks by ' / '.
QString Describe(const Blocks &blocks)
{
    QStringList parts;
    for (const auto &block : blocks) {
        QStringList lines;
        for (const auto &line : block->GetLines())
            lines << EditCharsText(line->GetChars());
        parts << lines.join(QLatin1Char('|'));
    }
    return parts.join(QStringLiteral(" / "));
}

QVector<QPointF> AbsolutePositions(const EditCharList &chars)
{
    QVector<QPointF> positions;
    for (const auto &c : chars)
        positions << c->GetAbsolutePos();
    return positions;
}

} // namespace

class TestEditTextBlockBuilder : public QObject
{
    Q_OBJECT

private slots:
    void NoCharactersGiveNoBlocksAndOneEmptyBlock()
    {
        // An empty list gives no blocks in either mode, but BuildTextBlock still returns a block
        // with no lines, an empty rect and a selection.
        QVERIFY(Build({}, 0).isEmpty());
        QVERIFY(Build({}, 1).isEmpty());
        EditCharBlockLists lists;
        const auto block = BuildTextBlock(lists, {});
        QVERIFY(block);
        QVERIFY(block->GetLines().isEmpty());
        QVERIFY(block->GetBlockRect().isEmpty());
        QVERIFY(block->GetSelection());
    }

    void OtherModesBuildNoBlocks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("select") << 2;
        QTest::newRow("negative") << -1;
        QTest::newRow("unknown") << 7;
    }

    void OtherModesBuildNoBlocks()
    {
        QFETCH(int, mode);
        QVERIFY(Build(EditCharRow(0, 0, 3, 12, 12), mode).isEmpty());
    }

    void RunsSplitByGapHeightAndCell_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("cells");
        QTest::addColumn<bool>("oneRun");
        // Gap is the space between the left character's right edge and the right one's left edge;
        // the row names give the gap to height ratio that decides each case, and smaller
        // characters are held to different ratios.
        QTest::newRow("gap 19, no cells") << 19.0 << 12 << int(Cells::None) << true;
        QTest::newRow("gap 40, same cell: 40/12 < 5") << 40.0 << 12 << int(Cells::Same) << true;
        QTest::newRow("gap 70, same cell: 70/12 >= 5") << 70.0 << 12 << int(Cells::Same) << false;
        QTest::newRow("gap 40, no cells: 40/12 >= 1.5") << 40.0 << 12 << int(Cells::None) << false;
        QTest::newRow("gap 17, no cells: small absolute gap") << 17.0 << 12 << int(Cells::None) << true;
        // Neighbouring cells split a run even when the characters touch or overlap.
        QTest::newRow("touching, neighbouring cells") << 0.0 << 12 << int(Cells::Neighbour) << false;
        QTest::newRow("overlapping, no cells") << -4.0 << 12 << int(Cells::None) << true;
        QTest::newRow("overlapping, neighbouring cells") << -4.0 << 12 << int(Cells::Neighbour) << false;
        QTest::newRow("small: gap 60, same cell: 60/8 < 8") << 60.0 << 8 << int(Cells::Same) << true;
        QTest::newRow("small: gap 66, same cell: 66/8 >= 8") << 66.0 << 8 << int(Cells::Same) << false;
        QTest::newRow("small: gap 20, no cells: 20/8 >= 2") << 20.0 << 8 << int(Cells::None) << false;
    }

    void RunsSplitByGapHeightAndCell()
    {
        QFETCH(double, gap);
        QFETCH(int, height);
        QFETCH(int, cells);
        QFETCH(bool, oneRun);
        const auto left = FakeEditChar::Make(100, 50, height, height, U'a');
        // The right character starts at 100 + height + gap, so the edge gap is exactly gap; for
        // height 12 and gap 40 it starts at x 152.
        const auto right = FakeEditChar::Make(100 + height + gap, 50, height, height, U'b');
        // The int column is cast back to the enum.
        GiveCells({left}, {right}, Cells(cells));
        QCOMPARE(CharsAdjacentInLine(left, right), oneRun);
        // Line mode makes one block per run.
        QCOMPARE(Describe(Build({right, left}, 1)), oneRun ? QStringLiteral("ab") : QStringLiteral("a / b"));
    }

    void CharactersJoinALineByVerticalOverlap_data()
    {
        QTest::addColumn<double>("secondTop");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("lines");
        // Tall characters need more than 0.85 of the smaller height in common.
        QTest::newRow("tall, overlap 11/12") << 1.0 << 12 << 1;
        // Overlap is the height minus the shift: 12 - 2 = 10, and 10/12 is about 0.83, below 0.85,
        // so two lines.
        QTest::newRow("tall, overlap 10/12") << 2.0 << 12 << 2;
        QTest::newRow("superscript, overlap 8/12") << -4.0 << 12 << 2;
        // Small characters (10 or less) need more than half.
        QTest::newRow("small, overlap 6/10") << 4.0 << 10 << 1;
        QTest::newRow("small, overlap 5/10") << 5.0 << 10 << 2;
    }

    void CharactersJoinALineByVerticalOverlap()
    {
        QFETCH(double, secondTop);
        QFETCH(int, height);
        QFETCH(int, lines);
        // The second character sits just right of the first, moved down by secondTop, so the
        // overlap is height - |secondTop|.
        const EditCharList chars = {FakeEditChar::Make(0, 0, height, height, U'a'),
                                    FakeEditChar::Make(height, secondTop, height, height, U'b')};
        QCOMPARE(GroupCharsIntoLines(chars, false)->size(), lines);
    }

    void LineModeKeepsUnsplitLinesFirst()
    {
        // A label and its value far apart on the top line, a whole line below it.
        EditCharList chars = EditCharRow(0, 0, 2, 12, 12, 0, U'a');
        chars += EditCharRow(300, 0, 2, 12, 12, 0, U'x');
        chars += EditCharRow(0, 40, 3, 12, 12, 0, U'm');
        // The unbroken line mno comes first, then the top line's runs in order.
        QCOMPARE(Describe(Build(chars, 1)), QStringLiteral("mno / ab / xy"));
    }

    void ParagraphsCollectLinesByGapAndIndent_data()
    {
        QTest::addColumn<double>("secondTop");
        QTest::addColumn<double>("secondLeft");
        QTest::addColumn<bool>("sameCell");
        QTest::addColumn<QString>("blocks");
        // Lines 12 high; the first line spans x 0..60, y 0..12.
        QTest::newRow("cell: gap 2 heights joins") << 36.0 << 0.0 << true << "abcde|mnopq";
        QTest::newRow("cell: gap above 2 heights ends") << 37.0 << 0.0 << true << "abcde / mnopq";
        QTest::newRow("no cells: gap 1 height joins") << 24.0 << 0.0 << false << "abcde|mnopq";
        QTest::newRow("no cells: gap above 1 height ends") << 25.0 << 0.0 << false << "abcde / mnopq";
        QTest::newRow("no cells: indent above 1 height ends") << 14.0 << 13.0 << false << "abcde / mnopq";
        QTest::newRow("cell: indent is not tested") << 14.0 << 13.0 << true << "abcde|mnopq";
        QTest::newRow("cell: side gap below 3 heights joins") << 14.0 << 95.0 << true << "abcde|mnopq";
        QTest::newRow("cell: side gap of 3 heights is skipped") << 14.0 << 96.0 << true << "abcde / mnopq";
    }

    void ParagraphsCollectLinesByGapAndIndent()
    {
        QFETCH(double, secondTop);
        QFETCH(double, secondLeft);
        QFETCH(bool, sameCell);
        QFETCH(QString, blocks);
        // Five 12 by 12 characters span x 0..60 and y 0..12, so the vertical gap is secondTop -
        // 12: 36 gives 24, two heights; 24 gives 12, one height.
        const EditCharList first = EditCharRow(0, 0, 5, 12, 12, 0, U'a');
        // The side gap is secondLeft - 60: 95 gives 35, under three heights (36), and 96 gives
        // exactly 36.
        const EditCharList second = EditCharRow(secondLeft, secondTop, 5, 12, 12, 0, U'm');
        // Puts both lines into one cell; the second list is empty.
        if (sameCell)
            GiveCells(first + second, {}, Cells::Same);
        QCOMPARE(Describe(Build(first + second, 0)), blocks);
    }

    void ASkippedLineStartsItsOwnParagraphLater()
    {
        // The right-hand line is skipped by the left paragraph (too far sideways), which
        // still collects the line below it.
        const EditCharList left = EditCharRow(0, 0, 3, 12, 12, 0, U'a');
        // The side row starts at x 200, far more than three heights past the left row's end at 36;
        // the row below is only 4 under the left row's bottom.
        const EditCharList side = EditCharRow(200, 14, 3, 12, 12, 0, U'x');
        const EditCharList below = EditCharRow(0, 16, 3, 12, 12, 0, U'm');
        GiveCells(left + side + below, {}, Cells::Same);
        // The skipped line becomes its own block after the paragraph that skipped it.
        QCOMPARE(Describe(Build(left + side + below, 0)), QStringLiteral("abc|mno / xyz"));
    }

    void ABlockKeepsPagePositionsAndTakesItsCornerAsOrigin()
    {
        // Rows of width 10 and height 14 span x 30..60 and y 40..72 (58 + 14), giving the rect 30,
        // 40, 30, 32.
        const EditCharList chars = EditCharRow(30, 40, 3, 10, 14) + EditCharRow(34, 58, 2, 10, 14, 0, U'x');
        const QVector<QPointF> before = AbsolutePositions(chars);
        EditCharBlockLists lists;
        const auto block = BuildTextBlock(lists, chars);
        QCOMPARE(block->GetBlockRect(), QRectF(30, 40, 30, 32));
        QCOMPARE(block->GetLines().size(), 2);
        for (const auto &c : chars) {
            // Each character's origin becomes the block corner while its absolute position stays
            // put, so the first character's relative position is 0, 0.
            QCOMPARE(c->GetOrigin(), QPointF(30, 40));
        }
        QCOMPARE(AbsolutePositions(chars), before);
        QCOMPARE(chars.first()->GetPos(), QPointF(0, 0));
    }

    // A paragraph read from the page keeps its lines through edits: deleting in the short
    // first line pulls nothing up, typing past the block's edge wraps nothing down; the block
    // widens instead.
    void EditsInABuiltParagraphLeaveItsOtherLines_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstLine");
        // Backspace after c leaves "ab"; eight x presses lengthen the first line past the block's
        // edge.
        QTest::newRow("deleting") << int(Qt::Key_Backspace) << QString() << "ab";
        QTest::newRow("typing past the edge") << int(Qt::Key_X) << "xxxxxxxx" << "abcxxxxxxxx";
    }

    void EditsInABuiltParagraphLeaveItsOtherLines()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, firstLine);
        const EditCharList first = EditCharRow(0, 0, 3, 12, 12, 0, U'a');
        const EditCharList second = EditCharRow(0, 14, 5, 12, 12, 0, U'm');
        const Blocks blocks = Build(first + second, 0);
        QCOMPARE(Describe(blocks), QStringLiteral("abc|mnopq"));
        const QSharedPointer<EditTextBlock> block = blocks.first();
        // The second line's absolute positions before the edits; they must not move.
        const QVector<QPointF> kept = AbsolutePositions(second);
        auto caret = QSharedPointer<EditCursorInfo>::create();
        // Puts the caret at c's right edge on the first line; PlaceCaret must snap it to just
        // after c.
        caret->SetPos(first.last()->GetRight(), 0);
        block->PlaceCaret(caret);
        QCOMPARE(caret->GetCharBefore(), first.last());
        // The Backspace row has no text, so it presses once; the typing row presses once per
        // character, each event carrying one character of text.
        const int presses = text.isEmpty() ? 1 : text.size();
        for (int i = 0; i < presses; ++i) {
            const QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text.mid(i, 1));
            block->DealKeyInput(caret, EditKeyInput::FromKeyEvent(press));
        }
        QCOMPARE(Describe(blocks), firstLine + QStringLiteral("|mnopq"));
        QCOMPARE(AbsolutePositions(block->GetLines().last()->GetChars()), kept);
        // The block widens to cover the first line's new last character instead of wrapping it.
        QVERIFY(block->GetBlockRect().right() >= block->GetLines().first()->LastChar()->GetAbsoluteRect().right());
    }

    void RebuiltBlocksGroupLikeFreshCharacters()
    {
        // Makes a fresh, equal set of characters on each call, to compare against the reused ones.
        const auto page = [] {
            EditCharList chars = EditCharRow(0, 0, 4, 12, 12, 0, U'a');
            chars += EditCharRow(0, 16, 4, 12, 12, 0, U'e');
            chars += EditCharRow(200, 0, 3, 12, 12, 0, U'x');
            chars += EditCharRow(0, 120, 2, 12, 12, 0, U'm');
            return chars;
        };
        const EditCharList chars = page();
        const QVector<QPointF> positions = AbsolutePositions(chars);
        EditCharList taken;
        for (const auto &block : Build(chars, 0))
            AppendChars(taken, block->GetChars());
        QCOMPARE(taken.size(), chars.size());
        // Building moved some origins off zero; ResetCharOrigins must make each position equal its
        // absolute position again.
        QVERIFY(std::any_of(taken.cbegin(), taken.cend(), [](const auto &c) { return c->GetOrigin() != QPointF(); }));
        for (int mode : {0, 1}) {
            ResetCharOrigins(taken);
            for (const auto &c : taken)
                QCOMPARE(c->GetPos(), c->GetAbsolutePos());
            QCOMPARE(AbsolutePositions(chars), positions);
            // Characters taken from built blocks must group, in each mode, exactly like fresh
            // ones.
            QCOMPARE(Describe(Build(taken, mode)), Describe(Build(page(), mode)));
        }
    }

    void PageCharactersBuildParagraphAndLineBlocks()
    {
        // Two lines of one paragraph, and a word far below them.
        using namespace TextItemFixture;
        const QString font = QStringLiteral("Font=\"2\" Size=\"9\"");
        const Page page = OpenPage(TextObject(font, QStringLiteral("ABCD"), QString(), QStringLiteral("10 10 60 20"))
                                   + TextObject(font, QStringLiteral("EFGH"), QString(), QStringLiteral("10 19 60 20"))
                                   + TextObject(font, QStringLiteral("XY"), QString(), QStringLiteral("150 100 60 20")));
        QCOMPARE(page.objects.size(), 3);
        std::vector<std::unique_ptr<OfdGraphicsText>> items;
        EditCharList chars;
        for (const auto &object : page.objects) {
            // items holds every text item until the test ends, while characters are made from each
            // item's char infos.
            items.push_back(MakeItem(object));
            for (const auto &info : items.back()->GetCharInfos())
                chars << EditCharInfoExist::Create(info);
        }
        // 4 + 4 + 2 characters from the three text objects.
        QCOMPARE(chars.size(), 10);
        const QVector<QPointF> positions = AbsolutePositions(chars);
        // ABCD and EFGH, 9 apart vertically, join one paragraph in mode 0, while XY far below
        // becomes its own block.
        QCOMPARE(Describe(Build(chars, 0)), QStringLiteral("ABCD|EFGH / XY"));
        QCOMPARE(AbsolutePositions(chars), positions);
        // Resets origins so that mode 1 starts again from page positions; it then keeps each line
        // as its own block.
        ResetCharOrigins(chars);
        QCOMPARE(Describe(Build(chars, 1)), QStringLiteral("ABCD / EFGH / XY"));
    }

    void BuildingKeepsThePageOrderOfEqualPositions()
    {
        // Text drawn twice: pairs of characters at identical places. The same page must
        // give the same blocks every time, so equal keys keep the page's order.
        EditCharList chars;
        for (int i = 0; i < 60; ++i) {
            // 60 pairs, each a lowercase and an uppercase letter at the same spot; i % 26 cycles
            // through the letters.
            chars << FakeEditChar::Make(i * 12, 0, 12, 12, U'a' + char32_t(i % 26));
            chars << FakeEditChar::Make(i * 12, 0, 12, 12, U'A' + char32_t(i % 26));
        }
        QString expected;
        for (const auto &c : chars)
            expected += c->GetText();
        for (int mode : {0, 1}) {
            const Blocks blocks = Build(chars, mode);
            QCOMPARE(blocks.size(), 1);
            QCOMPARE(EditCharsText(blocks.first()->GetChars()), expected);
            // Resets the origins the build changed before the next mode runs.
            ResetCharOrigins(chars);
        }
    }
};

OFD_TEST_MAIN(TestEditTextBlockBuilder)
#include "tst_edittextblockbuilder.moc"

/*
 * Tests MergeOverlappingBlocks, which folds blocks of an EditBlockMerger that lie mostly inside
 * another block into it. Each case builds one-character blocks from boxes with BoxBlock, runs
 * Merge, and checks the result by block pointer identity or through Contents. Contents sorts each
 * block's text, so character order inside a merged block does not matter. The data rows pin the
 * coverage threshold and edge cases of BlockCovers. Other cases check that merging never drops or
 * duplicates a character, and that a merged block regroups its characters into lines and a new
 * block rectangle.
 */
#include "edit/EditBlockMerger.h"
#include "edit/EditCharBlockLists.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextBlockBuilder.h"
#include "edit/EditTextLine.h"
#include "support/EditCharRows.h"
#include "support/TestMain.h"

#include <QSet>

namespace {

using BlockPtr = QSharedPointer<EditTextBlock>;
using Blocks = QVector<BlockPtr>;

// A block of one character of the given box, its text rectangle the box.
BlockPtr BoxBlock(const QRectF &box, char32_t code)
{
    // A fresh EditCharBlockLists for every block; the box's width and height are truncated to int,
    // so a width of 10.5 becomes 10.
    EditCharBlockLists lists;
    return BuildTextBlock(lists, {FakeEditChar::Make(box.x(), box.y(), int(box.width()), int(box.height()), code)});
}

Blocks Merge(const Blocks &blocks)
{
    EditBlockMerger merger;
    merger.blocks = blocks;
    return MergeOverlappingBlocks(merger);
}

// Every block's characters sorted by text, blocks joined by ' / '.
QString Contents(const Blocks &blocks)
{
    QStringList parts;
    for (const BlockPtr &block : blocks) {
        QString text = EditCharsText(block->GetChars());
        // Sorting removes the order of characters within a block: a block holding b then a reads
        // "ab".
        std::sort(text.begin(), text.end());
        parts << text;
    }
    return parts.join(QStringLiteral(" / "));
}

// Counts a character once for each block that holds it, so a character kept in two blocks raises
// the total.
int CharOccurrences(const Blocks &blocks)
{
    int count = 0;
    for (const BlockPtr &block : blocks)
        count += block->GetCharCount();
    return count;
}

} // namespace

class TestEditBlockMerger : public QObject
{
    Q_OBJECT

private slots:
    void BlocksThatDoNotOverlapPassThroughInOrder()
    {
        const Blocks blocks = {BoxBlock(QRectF(0, 0, 50, 20), U'a'), BoxBlock(QRectF(100, 0, 50, 20), U'b'),
                               BoxBlock(QRectF(0, 50, 50, 20), U'c'), BoxBlock(QRectF(), U'e')};
        // Same pointers in the same order: blocks that merge with nothing come back as they are,
        // not rebuilt.
        QCOMPARE(Merge(blocks), blocks);
    }

    void CoveredBlocksMergeIntoTheirCover_data()
    {
        QTest::addColumn<QRectF>("small");
        QTest::addColumn<bool>("merged");
        // The large block covers (0, 0, 100, 100).
        QTest::newRow("95 % inside") << QRectF(90.5, 0, 10, 100) << true;
        // x 91 to 101 puts 9 of 10 inside, exactly 90 %, which does not merge: the share must be
        // above 90 %.
        QTest::newRow("exactly 90 % inside") << QRectF(91, 0, 10, 100) << false;
        QTest::newRow("wholly inside") << QRectF(10, 10, 20, 20) << true;
        // Shares only the edge x = 100 and no area.
        QTest::newRow("touching") << QRectF(100, 0, 10, 100) << false;
        // Lies within the large box but has no area to be covered, and stays separate.
        QTest::newRow("zero area") << QRectF(10, 10, 0, 0) << false;
    }

    void CoveredBlocksMergeIntoTheirCover()
    {
        QFETCH(QRectF, small);
        QFETCH(bool, merged);
        const BlockPtr large = BoxBlock(QRectF(0, 0, 100, 100), U'L');
        const BlockPtr other = BoxBlock(QRectF(300, 0, 20, 20), U'o');
        const BlockPtr inner = BoxBlock(small, U's');
        QCOMPARE(BlockCovers(large, inner), merged);
        // Covering runs one way: the small block never covers the large one, whatever the case.
        QVERIFY(!BlockCovers(inner, large));
        const Blocks result = Merge({large, other, inner});
        if (!merged) {
            QCOMPARE(result, Blocks({large, other, inner}));
            return;
        }
        // Untouched blocks first, the merged block last, though its cover came first.
        QCOMPARE(result.size(), 2);
        QCOMPARE(result.first(), other);
        QCOMPARE(Contents({result.last()}), QStringLiteral("Ls"));
        // The merged block is a new block, not the large one with the small one's character added.
        QVERIFY(result.last() != large);
    }

    void IdenticalBlocksMergeOnce()
    {
        // Text printed twice: the first block takes the second in, not the other way too.
        const Blocks result = Merge({BoxBlock(QRectF(0, 0, 40, 20), U'a'), BoxBlock(QRectF(0, 0, 40, 20), U'b')});
        // Two identical boxes each cover the other; one block holding both characters shows the
        // pair merged once, with no character kept twice.
        QCOMPARE(result.size(), 1);
        QCOMPARE(Contents(result), QStringLiteral("ab"));
    }

    void MergingPutsEveryCharacterIntoExactlyOneBlock_data()
    {
        QTest::addColumn<QVector<QRectF>>("boxes");
        QTest::addColumn<QString>("contents");
        QTest::newRow("nested three")
            << QVector<QRectF>{QRectF(0, 0, 100, 100), QRectF(10, 10, 60, 60), QRectF(20, 20, 10, 10)}
            << QStringLiteral("abc");
        QTest::newRow("nested three, smallest first")
            << QVector<QRectF>{QRectF(20, 20, 10, 10), QRectF(10, 10, 60, 60), QRectF(0, 0, 100, 100)}
            << QStringLiteral("abc");
        // The small block lies inside two blocks neither of which covers the other.
        QTest::newRow("inside two") << QVector<QRectF>{QRectF(0, 0, 60, 60), QRectF(20, 0, 60, 60), QRectF(30, 10, 10, 10)}
                                    << QStringLiteral("abc");
        // The result must not depend on input order: the small block listed first still ends with
        // both covers in one block.
        QTest::newRow("inside two, listed first")
            << QVector<QRectF>{QRectF(30, 10, 10, 10), QRectF(0, 0, 60, 60), QRectF(20, 0, 60, 60)}
            << QStringLiteral("abc");
        // Two independent pairs stay in separate blocks, "ab" and "cd".
        QTest::newRow("two separate covers")
            << QVector<QRectF>{QRectF(0, 0, 50, 50), QRectF(10, 10, 5, 5), QRectF(200, 0, 50, 50), QRectF(210, 10, 5, 5)}
            << QStringLiteral("ab / cd");
    }

    void MergingPutsEveryCharacterIntoExactlyOneBlock()
    {
        QFETCH(QVector<QRectF>, boxes);
        QFETCH(QString, contents);
        Blocks blocks;
        // Characters a, b, c and so on follow box order, so the expected contents name boxes by
        // position.
        for (int i = 0; i < boxes.size(); ++i)
            blocks << BoxBlock(boxes.at(i), U'a' + char32_t(i));
        const Blocks result = Merge(blocks);
        // The total equals the input count, so no character is dropped; the loop below also
        // rejects any character held by two blocks.
        QCOMPARE(CharOccurrences(result), boxes.size());
        QCOMPARE(Contents(result), contents);
        QSet<EditCharInfo *> seen;
        for (const BlockPtr &block : result) {
            for (const auto &c : block->GetChars()) {
                QVERIFY(!seen.contains(c.data()));
                seen.insert(c.data());
            }
        }
    }

    void AMergedBlockGroupsItsCharactersIntoLinesAnew()
    {
        // A paragraph and a line of the same text drawn over its first line.
        EditCharBlockLists lists;
        // Two rows of five characters, each 12 wide and 12 high: a to e at y 50 and f to j at y
        // 66.
        const EditCharList paragraph = EditCharRow(100, 50, 5, 12, 12, 0, U'a')
            + EditCharRow(100, 66, 5, 12, 12, 0, U'f');
        const BlockPtr large = BuildTextBlock(lists, paragraph);
        // Two characters at x 112 and 124, y 50, drawn over b and c; their block, 112 to 136 by 50
        // to 62, lies wholly inside the paragraph.
        const BlockPtr copy = BuildTextBlock(lists, EditCharRow(112, 50, 2, 12, 12, 0, U'x'));
        const Blocks result = Merge({large, copy});
        QCOMPARE(result.size(), 1);
        QCOMPARE(result.first()->GetLines().size(), 2);
        // x 100 to 160 is five 12-wide characters; y 50 to 78 runs from the first row to the
        // second row's 66 plus 12. The copy adds nothing outside.
        QCOMPARE(result.first()->GetBlockRect(), QRectF(100, 50, 60, 28));
        for (const auto &c : result.first()->GetChars())
            QCOMPARE(c->GetOrigin(), QPointF(100, 50));
        // 5 + 2 = 7: the copy's characters join the line at y 50 instead of forming a third line.
        QCOMPARE(result.first()->GetLines().first()->GetChars().size(), 7);
    }
};

OFD_TEST_MAIN(TestEditBlockMerger)
#include "tst_editblockmerger.moc"

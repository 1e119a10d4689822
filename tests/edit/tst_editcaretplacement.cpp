#include "edit/EditCharBlockLists.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditKeyInput.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextBlockBuilder.h"
#include "edit/EditTextLine.h"
#include "support/EditCharRows.h"
#include "support/TestMain.h"

namespace {

using BlockPtr = QSharedPointer<EditTextBlock>;
using CaretPtr = QSharedPointer<EditCursorInfo>;

// A block at (100, 200) of three lines of 10 x 20 characters, block-local:
//   abcd at y 0, x 0..40;  efgh at y 30, x 15..55;  ij at y 60, x 0..20.
BlockPtr ThreeLineBlock()
{
    const EditCharList chars = EditCharRow(100, 200, 4, 10, 20, 0, U'a') + EditCharRow(115, 230, 4, 10, 20, 0, U'e')
        + EditCharRow(100, 260, 2, 10, 20, 0, U'i');
    EditCharBlockLists lists;
    return BuildTextBlock(lists, chars);
}

QSharedPointer<EditCharInfo> CharOf(const BlockPtr &block, QChar letter)
{
    for (const auto &c : block->GetChars()) {
        if (c->GetText() == QString(letter))
            return c;
    }
    return {};
}

QString Text(const QSharedPointer<EditCharInfo> &c)
{
    return c ? c->GetText() : QStringLiteral("-");
}

// "before|after @ x,y h height"
QString Describe(const CaretPtr &caret)
{
    return QStringLiteral("%1|%2 @ %3,%4 h %5")
        .arg(Text(caret->GetCharBefore()), Text(caret->GetCharAfter()))
        .arg(caret->GetX())
        .arg(caret->GetY())
        .arg(caret->GetHeight());
}

QSharedPointer<EditKeyInput> Key(int key)
{
    auto input = QSharedPointer<EditKeyInput>::create(0);
    input->SetKey(key);
    return input;
}

CaretPtr Caret(double x, double y, double height = 0)
{
    auto caret = CaretPtr::create();
    caret->SetPos(x, y);
    caret->SetHeight(height);
    return caret;
}

} // namespace

class TestEditCaretPlacement : public QObject
{
    Q_OBJECT

private slots:
    void AClickPlacesTheCaret_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("caret");
        // On a character: its left half puts the caret before it, its right half after it.
        QTest::newRow("left half of b") << QPointF(12, 5) << "a|b @ 10,0 h 20";
        QTest::newRow("right half of b") << QPointF(17, 5) << "b|c @ 20,0 h 20";
        QTest::newRow("right edge of d") << QPointF(40, 19) << "d|- @ 40,0 h 20";
        QTest::newRow("left half of e") << QPointF(16, 45) << "-|e @ 15,30 h 20";
        // Beside the lines: into the vertically nearest line, between the characters around x.
        QTest::newRow("left of the first character") << QPointF(5, 35) << "-|e @ 15,30 h 20";
        QTest::newRow("right of the last character") << QPointF(70, 10) << "d|- @ 40,0 h 20";
        QTest::newRow("between lines, nearer the lower") << QPointF(20, 26) << "e|f @ 25,30 h 20";
        QTest::newRow("below the block") << QPointF(13, 300) << "i|j @ 10,60 h 20";
    }

    void AClickPlacesTheCaret()
    {
        QFETCH(QPointF, point);
        QFETCH(QString, caret);
        const BlockPtr block = ThreeLineBlock();
        const CaretPtr placed = Caret(point.x(), point.y());
        block->PlaceCaret(placed);
        QCOMPARE(Describe(placed), caret);
    }

    void OverlappingGlyphsGiveTheCaretToTheLastFound()
    {
        // Two lines whose characters overlap vertically (ratio 12/20): both contain the point.
        EditCharBlockLists lists;
        const BlockPtr block = BuildTextBlock(
            lists, EditCharRow(0, 0, 2, 10, 20, 0, U'a') + EditCharRow(0, 8, 2, 10, 20, 0, U'x'));
        QCOMPARE(block->GetLines().size(), 2);
        const CaretPtr caret = Caret(3, 15);
        block->PlaceCaret(caret);
        QCOMPARE(Describe(caret), QStringLiteral("-|x @ 0,8 h 20"));
    }

    void ArrowKeysMoveTheCaretBetweenLines_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QChar>("anchor");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("caret");
        // The band 42..62 overlaps the caret's own line efgh by 0.4 and ij by 0.1: Down
        // never stays in its own line.
        QTest::newRow("down leaves its line") << int(Qt::Key_Down) << QChar('f') << QPointF(13, 42) << "i|j @ 10,60 h 20";
        QTest::newRow("up leaves its line") << int(Qt::Key_Up) << QChar('j') << QPointF(13, 42) << "-|e @ 15,30 h 20";
        // Another key keeps the line with the larger overlap.
        QTest::newRow("right keeps the larger overlap") << int(Qt::Key_Right) << QChar('f') << QPointF(27, 42)
                                                       << "e|f @ 25,30 h 20";
        // Nearest band character farther than the caret height: between the characters around x.
        QTest::newRow("far from the characters") << int(Qt::Key_Down) << QChar('f') << QPointF(52, 42)
                                                  << "j|- @ 20,60 h 20";
        // No other line in the band: the caret loses its characters and takes the smallest line height.
        QTest::newRow("no line below") << int(Qt::Key_Down) << QChar('j') << QPointF(5, 70) << "-|- @ 5,70 h 20";
    }

    void ArrowKeysMoveTheCaretBetweenLines()
    {
        QFETCH(int, key);
        QFETCH(QChar, anchor);
        QFETCH(QPointF, point);
        QFETCH(QString, caret);
        const BlockPtr block = ThreeLineBlock();
        const CaretPtr moved = Caret(point.x(), point.y(), 20);
        moved->SetKeyMode();
        moved->SetCharBefore(CharOf(block, anchor));
        block->LocateCaret(moved, Key(key));
        QCOMPARE(Describe(moved), caret);
    }

    void ABlockWithoutLinesClearsTheCaret()
    {
        EditCharBlockLists lists;
        const BlockPtr block = BuildTextBlock(lists, {});
        for (bool keyMode : {false, true}) {
            const CaretPtr caret = Caret(7, 9, 3);
            caret->SetCharBefore(FakeEditChar::Make(0, 0, 10, 10));
            if (keyMode)
                caret->SetKeyMode();
            block->LocateCaret(caret, Key(Qt::Key_Down));
            QCOMPARE(Describe(caret), QStringLiteral("-|- @ 7,9 h 20"));
        }
    }

    void CharsAroundSplitsACharacterAtItsIntegerHalf_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<QString>("around");
        // A character 7 wide at x 10 (right edge 17) compares the distance to 17 with 3.
        QTest::newRow("3.5 from the right edge") << 13.5f << "a|b";
        QTest::newRow("3 from the right edge") << 14.0f << "b|c";
        QTest::newRow("left of the first") << 2.0f << "-|a";
        QTest::newRow("on the first's left edge") << 0.0f << "-|a";
        QTest::newRow("right of the last") << 40.0f << "c|-";
    }

    void CharsAroundSplitsACharacterAtItsIntegerHalf()
    {
        QFETCH(float, x);
        QFETCH(QString, around);
        EditTextLine line;
        line.AppendAll({FakeEditChar::Make(0, 0, 10, 10, U'a'), FakeEditChar::Make(10, 0, 7, 10, U'b'),
                        FakeEditChar::Make(17, 0, 10, 10, U'c')});
        QSharedPointer<EditCharInfo> before;
        QSharedPointer<EditCharInfo> after;
        line.CharsAround(x, &before, &after);
        QCOMPARE(Text(before) + QLatin1Char('|') + Text(after), around);
    }

    void ReanchoringPlacesTheCaretAtItsAnchor()
    {
        const BlockPtr block = ThreeLineBlock();
        const CaretPtr lost = Caret(33, 44, 5);
        block->ReanchorCaret(lost);
        QCOMPARE(Describe(lost), QStringLiteral("-|- @ 33,44 h 5"));

        // The anchor moved (a rewrap): the caret follows it.
        const CaretPtr caret = Caret(0, 0, 20);
        caret->SetCharBefore(CharOf(block, 'g'));
        CharOf(block, 'g')->SetPos(60, 30);
        block->ReanchorCaret(caret);
        QCOMPARE(Describe(caret), QStringLiteral("g|h @ 70,30 h 20"));
    }
};

OFD_TEST_MAIN(TestEditCaretPlacement)
#include "tst_editcaretplacement.moc"

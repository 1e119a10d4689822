/*
 * Checks a text block's undo and redo: snapshots pushed before each change, the cap on stored
 * steps and how the caret is matched to restored characters. It also checks what undo leaves
 * alone, what Clone copies, the move-following undo and the delete notices a page character
 * receives. Undo puts copies of the characters back, so the tests compare characters by serial
 * rather than by pointer. TypeChar edits the way a key command does, and CountingPageChar counts
 * delete notices across its clones.
 */
#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"
#include "edit/EditTextSelection.h"
#include "support/EditBlockFixture.h"
#include "support/FakeEditChar.h"
#include "support/TestMain.h"

using namespace EditBlockFixture;

namespace {

// A page character that counts the delete notifications sent to its text item; its
// clones count into the same counter.
class CountingPageChar : public EditCharInfo
{
public:
    // The counter is shared, so a clone made by undo or redo adds to the same count as the
    // original.
    explicit CountingPageChar(const QSharedPointer<int> &deletes) : deletes(deletes) {}

    int GetType() const override { return ExistChar; }
    QSharedPointer<EditCharInfo> Clone() const override
    {
        QSharedPointer<EditCharInfo> clone = QSharedPointer<CountingPageChar>::create(deletes);
        // CopyFrom takes over the character's state, and SetWeakSelf lets the clone hand out a
        // shared pointer to itself.
        clone->CopyFrom(*this);
        clone->SetWeakSelf(clone);
        return clone;
    }
    void OnDelete() override { ++*deletes; }
    void Draw(QPainter *) override {}
    void SetSelectionBrush(const QSharedPointer<QBrush> &) override {}
    void ClearSelectionBrush() override {}

private:
    QSharedPointer<int> deletes;
};

// Types one character at the end of the block the way a key command does: snapshot first.
void TypeChar(EditTextBlock &block, const QSharedPointer<EditCursorInfo> &caret, char32_t code)
{
    // The snapshot comes before the change, so one Undo removes exactly this character. Pushing it
    // also empties the redo stack, as NewChangeClearsRedo expects.
    block.PushUndoSnapshot(caret);
    // In an empty block, CaretLine supplies a new line to type into.
    QSharedPointer<EditTextLine> line = block.CaretLine(caret);
    QSharedPointer<EditCharInfo> ch = FakeEditChar::Make(caret->GetX(), 0, 10, 20, code);
    line->Append(ch);
    caret->SetCharBefore(ch);
    // The caret moves one 10-wide box to the right, just after the new character.
    caret->SetPos(caret->GetX() + 10, 0);
}

} // namespace

class TestEditTextBlockUndo : public QObject
{
    Q_OBJECT

private slots:
    void UndoAndRedoThreeSteps();
    void NewChangeClearsRedo();
    void UndoStackIsCapped();
    void CaretCopyFindsRestoredCharacters();
    void UndoRestoresRectangleButKeepsRequestedWidthAndFactors();
    void CloneCopiesTextNotEditingState();
    void FollowMoveAndFollowUndo();
    void RedoHidesDeletedPageCharacterAgain();
};

void TestEditTextBlockUndo::UndoAndRedoThreeSteps()
{
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 200, 40), {});
    QSharedPointer<EditCursorInfo> caret = MakeCaret(0, 0, 20);
    for (char32_t code : QStringLiteral("abc").toUcs4())
        TypeChar(*block, caret, code);
    QCOMPARE(BlockText(*block), QStringLiteral("abc"));

    // Each of the three snapshots is undone. A fourth Undo finds nothing and returns false,
    // leaving three redo steps.
    for (int i = 0; i < 3; ++i)
        QVERIFY(block->Undo(caret));
    QVERIFY(!block->HasChars());
    // The caret is restored too: no neighbours and x 0.
    QVERIFY(caret->HasNoChars());
    QCOMPARE(caret->GetX(), 0.0);
    QVERIFY(!block->Undo(caret));
    QCOMPARE(block->GetRedoCount(), 3);

    // After three redos the caret is at 30 and points at the last character of the restored lines.
    for (int i = 0; i < 3; ++i)
        block->Redo(caret);
    QCOMPARE(BlockText(*block), QStringLiteral("abc"));
    QCOMPARE(caret->GetX(), 30.0);
    QCOMPARE(caret->GetCharBefore(), block->GetChars().last());
    QCOMPARE(block->GetUndoCount(), 3);
    QCOMPARE(block->GetRedoCount(), 0);
}

void TestEditTextBlockUndo::NewChangeClearsRedo()
{
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 200, 40), {});
    QSharedPointer<EditCursorInfo> caret = MakeCaret(0, 0, 20);
    TypeChar(*block, caret, U'a');
    TypeChar(*block, caret, U'b');
    // Undoing b leaves one redo step, which typing c discards, so the later Redo changes nothing.
    QVERIFY(block->Undo(caret));
    QCOMPARE(block->GetRedoCount(), 1);

    TypeChar(*block, caret, U'c');

    QCOMPARE(block->GetRedoCount(), 0);
    block->Redo(caret);
    QCOMPARE(BlockText(*block), QStringLiteral("ac"));
}

void TestEditTextBlockUndo::UndoStackIsCapped()
{
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 5000, 40), {});
    QSharedPointer<EditCursorInfo> caret = MakeCaret(0, 0, 20);
    // Each typed character pushes a step, but only UndoLimit steps are kept.
    for (int i = 0; i < 150; ++i)
        TypeChar(*block, caret, U'x');
    QCOMPARE(block->GetUndoCount(), EditTextBlock::UndoLimit);

    int undone = 0;
    while (block->Undo(caret))
        ++undone;
    // Undo succeeds exactly UndoLimit times. 150 typed characters with 50 left means the test
    // expects a cap of 100.
    QCOMPARE(undone, EditTextBlock::UndoLimit);
    // The oldest steps were dropped: the text goes back only as far as the cap allows.
    QCOMPARE(block->GetCharCount(), 50);
    QCOMPARE(block->GetRedoCount(), EditTextBlock::UndoLimit);
}

void TestEditTextBlockUndo::CaretCopyFindsRestoredCharacters()
{
    QSharedPointer<EditTextLine> line = MakeRow(QStringLiteral("abc"), 0, 0, 10, 20, 10);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 20), {line});
    const QSharedPointer<EditCharInfo> a = line->GetChars().at(0);
    const QSharedPointer<EditCharInfo> b = line->GetChars().at(1);
    const QSharedPointer<EditCharInfo> c = line->GetChars().at(2);
    QSharedPointer<EditCursorInfo> caret = MakeCaret(20, 0, 20);
    caret->SetCharBefore(b);
    caret->SetCharAfter(c);

    // The snapshot records the caret between b and c at x 20. Then b is deleted and the caret is
    // moved to just after a at 10.
    block->PushUndoSnapshot(caret);
    line->DeleteRun({b});
    caret->SetCharBefore(a);
    caret->SetPos(10, 0);
    // Undo restores both the text and the recorded caret position.
    QVERIFY(block->Undo(caret));

    QCOMPARE(BlockText(*block), QStringLiteral("abc"));
    QCOMPARE(caret->GetX(), 20.0);
    const QSharedPointer<EditCharInfo> before = caret->GetCharBefore();
    const QSharedPointer<EditCharInfo> after = caret->GetCharAfter();
    QVERIFY(before && after);
    // The caret's neighbours are found again by serial.
    QCOMPARE(before->GetSerial(), b->GetSerial());
    QCOMPARE(after->GetSerial(), c->GetSerial());
    // The caret points into the restored lines, not at the characters it had before.
    const EditCharList restored = block->GetChars();
    QVERIFY(restored.contains(before));
    QVERIFY(restored.contains(after));
    QVERIFY(before != b);
}

void TestEditTextBlockUndo::UndoRestoresRectangleButKeepsRequestedWidthAndFactors()
{
    // Full lines: the relayouts pull nothing up.
    QSharedPointer<EditTextLine> first = MakeRow(QStringLiteral("abcdefghij"), 0, 0, 10, 20, 10);
    QSharedPointer<EditTextLine> second = MakeRow(QStringLiteral("klmnopqrst"), 0, 20, 10, 20, 10);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(5, 5, 100, 40), {first, second});

    // SetWidth narrows the rectangle to 25 and records 25 as the requested width.
    block->SetWidth(25);
    QCOMPARE(block->GetBlockRect().width(), 25.0);
    // Undo with a null caret restores the rectangle and the lines but keeps the requested width.
    QVERIFY(block->Undo({}));
    QCOMPARE(block->GetBlockRect(), QRectF(5, 5, 100, 40));
    QCOMPARE(BlockText(*block), QStringLiteral("abcdefghij|klmnopqrst"));
    QCOMPARE(block->GetRequestedWidth(), 25.0);

    QVERIFY(block->GetSelection()->SelectAll());
    QVERIFY(block->SetLineSpacing(2.0));
    QCOMPARE(block->GetLines().at(1)->Top(), 40.0);
    // Undo moves the line back to 20, but the block keeps 2.0 as its spacing factor.
    QVERIFY(block->Undo({}));
    QCOMPARE(block->GetLines().at(1)->Top(), 20.0);
    QCOMPARE(block->GetLineSpacing(), 2.0);
}

void TestEditTextBlockUndo::CloneCopiesTextNotEditingState()
{
    // The middle character lies outside the Basic Multilingual Plane. QString stores it as a
    // surrogate pair, but the line holds it as one character, so the block has three.
    QSharedPointer<EditTextLine> line = MakeRow(QStringLiteral("a\U00020BB7b"), 0, 0, 10, 20, 10);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(3, 4, 100, 20), {line});
    block->SetSelected(true);
    block->SetWidthFixed(false);
    block->SetWidth(90);
    line->SetEndKind(EditTextLine::StartsParagraph);
    QVERIFY(block->GetSelection()->SelectAll());

    // The clone receives the text, rectangle, end kinds and the not-fixed width.
    QSharedPointer<EditTextBlock> clone = block->Clone();

    QCOMPARE(BlockText(*clone), QStringLiteral("a\U00020BB7b"));
    QCOMPARE(uint(clone->GetChars().at(1)->GetCharCode()), 0x20BB7u);
    QCOMPARE(clone->GetBlockRect(), block->GetBlockRect());
    QCOMPARE(clone->GetLines().first()->GetEndKind(), EditTextLine::StartsParagraph);
    QVERIFY(!clone->IsWidthFixed());
    // Each cloned character is a new object with its source's serial and position.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(clone->GetChars().at(i)->GetSerial(), block->GetChars().at(i)->GetSerial());
        QVERIFY(clone->GetChars().at(i) != block->GetChars().at(i));
        QCOMPARE(clone->GetChars().at(i)->GetPos(), block->GetChars().at(i)->GetPos());
    }
    // Selection state, requested width, undo steps and the selection object are not carried over.
    QVERIFY(!clone->IsSelected());
    QCOMPARE(clone->GetRequestedWidth(), 0.0);
    QCOMPARE(clone->GetUndoCount(), 0);
    QVERIFY(!clone->GetSelection());
}

void TestEditTextBlockUndo::FollowMoveAndFollowUndo()
{
    QSharedPointer<EditTextLine> line = MakeRow(QStringLiteral("ab"), 0, 0, 10, 20, 10);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(10, 10, 100, 20), {line});

    // FollowMove shifts the block's rectangle, and the move counts as one undo step. The
    // characters keep their local position (0, 0), and only their page position follows.
    block->FollowMove(5, -2);
    QCOMPARE(block->GetBlockRect().topLeft(), QPointF(15, 8));
    QCOMPARE(line->FirstChar()->GetAbsolutePos(), QPointF(15, 8));
    QCOMPARE(line->FirstChar()->GetPos(), QPointF(0, 0));
    QCOMPARE(block->GetUndoCount(), 1);

    // FollowUndo puts the block back at (10, 10). A second call, with no steps left, leaves it
    // there.
    block->FollowUndo();
    QCOMPARE(block->GetBlockRect().topLeft(), QPointF(10, 10));
    QCOMPARE(block->GetChars().first()->GetAbsolutePos(), QPointF(10, 10));
    // A followed undo is not redoable.
    QCOMPARE(block->GetUndoCount(), 0);
    QCOMPARE(block->GetRedoCount(), 0);
    block->FollowUndo();
    QCOMPARE(block->GetBlockRect().topLeft(), QPointF(10, 10));
}

void TestEditTextBlockUndo::RedoHidesDeletedPageCharacterAgain()
{
    auto deletes = QSharedPointer<int>::create(0);
    QSharedPointer<EditCharInfo> page = QSharedPointer<CountingPageChar>::create(deletes);
    page->SetWeakSelf(page);
    // Only the box size is set on the page character; the fake character follows it at x 10.
    page->SetBoxSize(10, 20);
    auto line = QSharedPointer<EditTextLine>::create();
    line->Append(page);
    line->Append(FakeEditChar::Make(10, 0, 10, 20));
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 20), {line});

    block->PushUndoSnapshot({});
    // Removing the page character from the line sends one delete notice.
    line->RemoveAndDelete(page);
    QCOMPARE(*deletes, 1);
    // Undo brings it back as a copy without sending another notice.
    QVERIFY(block->Undo({}));
    QCOMPARE(block->GetCharCount(), 2);
    QCOMPARE(*deletes, 1);

    // Redo deletes it again, and the restored copy sends its own notice into the shared counter.
    block->Redo({});

    QCOMPARE(block->GetCharCount(), 1);
    QCOMPARE(*deletes, 2);
}

OFD_TEST_MAIN(TestEditTextBlockUndo)
#include "tst_edittextblockundo.moc"

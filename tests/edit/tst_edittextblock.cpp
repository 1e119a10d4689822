/*
 * Tests the text block editor on blocks built by the fixture from rows of characters. Formatting
 * commands act only on the selection. Without one, each returns false and leaves characters,
 * spacing, undo stack and signals untouched. With one, each takes an undo snapshot, changes the
 * selected characters, re-lays them out where needed and reports through SignalViewStatus. Further
 * tests cover positions kept local to the block origin, queries over lines and characters, and the
 * life of the frame graphics item in a page scene, which relays its property and edit signals
 * through the block.
 */
#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditDragRange.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"
#include "edit/EditTextSelection.h"
#include "edit/EditViewStatus_Text.h"
#include "edit/TextBlockEditInfo.h"
#include "support/EditBlockFixture.h"
#include "support/FakeEditChar.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>

using namespace EditBlockFixture;

namespace {

using Command = std::function<bool(EditTextBlock &)>;

// Builds a one-row block of the given width and selects every character, so formatting commands
// have a selection to act on.
QSharedPointer<EditTextBlock> SelectedRow(const QString &text, double pitch = 10, double width = 200)
{
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, width, 20), {MakeRow(text, 0, 0, 10, 20, pitch)});
    block->GetSelection()->SelectAll();
    return block;
}

} // namespace

// Command must be a metatype to serve as a QTest data column; the two shared pointers are
// registered so spies can hold signal arguments.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(QSharedPointer<EditViewStatus>)
Q_DECLARE_METATYPE(QSharedPointer<TextBlockEditInfo>)

class TestEditTextBlock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void FormattingNeedsSelection_data();
    void FormattingNeedsSelection();
    void FormattingSnapshotsAndReports();
    void ToggleBoldMakesMixedSelectionBold();
    void ColourOfFirstSelectedCharacter();
    void LetterSpacingSetsGapAfterCharacters_data();
    void LetterSpacingSetsGapAfterCharacters();
    void FontSizeIsClamped_data();
    void FontSizeIsClamped();
    void FontSizeRespacesInProportion();
    void CharAndLineAlignment();
    void MovingKeepsLocalPositions();
    void ContentQueries();
    void FrameItemLifecycle();
    void FrameItemRelays();
};

void TestEditTextBlock::initTestCase()
{
    qRegisterMetaType<QSharedPointer<EditViewStatus>>();
    qRegisterMetaType<QSharedPointer<TextBlockEditInfo>>();
}

// One row per formatting command; every one must refuse to act on a block with no selection.
void TestEditTextBlock::FormattingNeedsSelection_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("colour") << Command([](EditTextBlock &b) { return b.SetColor(Qt::red); });
    QTest::newRow("font") << Command([](EditTextBlock &b) { return b.SetFont(QFont(QStringLiteral("Serif"))); });
    QTest::newRow("bold") << Command([](EditTextBlock &b) { return b.ToggleBold(); });
    QTest::newRow("italic") << Command([](EditTextBlock &b) { return b.ToggleItalic(); });
    QTest::newRow("size") << Command([](EditTextBlock &b) { return b.SetFontSize(20); });
    QTest::newRow("line spacing") << Command([](EditTextBlock &b) { return b.SetLineSpacing(2); });
    QTest::newRow("letter spacing") << Command([](EditTextBlock &b) { return b.SetLetterSpacing(2); });
    QTest::newRow("char align") << Command([](EditTextBlock &b) { return b.SetCharAlign(1); });
    QTest::newRow("line align") << Command([](EditTextBlock &b) { return b.SetLineAlign(2); });
}

void TestEditTextBlock::FormattingNeedsSelection()
{
    QFETCH(Command, command);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 200, 20), {MakeRow(QStringLiteral("ab"), 7, 0, 10, 20, 15)});
    // The characters' x positions before the command, so the check after it can prove nothing was
    // re-laid out.
    const QVector<double> xs = LineXs(*block->GetLines().first());
    QSignalSpy status(block.data(), &EditTextBlock::SignalViewStatus);

    QVERIFY(!command(*block));

    QCOMPARE(status.count(), 0);
    QCOMPARE(block->GetUndoCount(), 0);
    QCOMPARE(LineXs(*block->GetLines().first()), xs);
    QCOMPARE(block->GetLineSpacing(), 1.0);
    QCOMPARE(block->GetLetterSpacing(), 1.0);
    QCOMPARE(block->GetChars().first()->GetColor(), QColor(Qt::black));
}

void TestEditTextBlock::FormattingSnapshotsAndReports()
{
    QSharedPointer<EditTextBlock> block = SelectedRow(QStringLiteral("abc"));
    QSignalSpy status(block.data(), &EditTextBlock::SignalViewStatus);

    // A successful command emits one view status with the block as first argument and pushes one
    // undo step, and an empty Undo call restores black.
    QVERIFY(block->SetColor(Qt::red));

    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first().at(0).value<EditTextBlock *>(), block.data());
    QCOMPARE(block->GetUndoCount(), 1);
    for (const auto &ch : block->GetChars())
        QCOMPARE(ch->GetColor(), QColor(Qt::red));
    QVERIFY(block->Undo({}));
    QCOMPARE(block->GetChars().first()->GetColor(), QColor(Qt::black));
}

// With only the middle character bold, the first toggle makes all three bold rather than flipping
// each one; the next toggle clears them all.
void TestEditTextBlock::ToggleBoldMakesMixedSelectionBold()
{
    QSharedPointer<EditTextBlock> block = SelectedRow(QStringLiteral("abc"));
    block->GetChars().at(1)->SetBold(true);

    QVERIFY(block->ToggleBold());
    for (const auto &ch : block->GetChars())
        QVERIFY(ch->IsBold());

    QVERIFY(block->ToggleBold());
    for (const auto &ch : block->GetChars())
        QVERIFY(!ch->IsBold());

    QVERIFY(block->ToggleItalic());
    for (const auto &ch : block->GetChars())
        QVERIFY(ch->IsItalic());
}

// The block's colour is that of the first selected character, even when later ones differ.
void TestEditTextBlock::ColourOfFirstSelectedCharacter()
{
    QSharedPointer<EditTextBlock> block = SelectedRow(QStringLiteral("abc"));
    block->GetChars().at(0)->SetColor(Qt::red);
    block->GetChars().at(1)->SetColor(Qt::blue);
    QCOMPARE(block->GetColor(), QColor(Qt::red));

    // Without a selection and without a frame item there is no caret colour to show.
    block->GetSelection()->Clear();
    QVERIFY(!block->GetColor().isValid());
}

void TestEditTextBlock::LetterSpacingSetsGapAfterCharacters_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QVector<double>>("xs");
    QTest::newRow("1.0 closes the gaps") << 1.0 << QVector<double>{0, 10, 20};
    QTest::newRow("2.0 leaves a box width") << 2.0 << QVector<double>{0, 20, 40};
    QTest::newRow("1.5 leaves half a box") << 1.5 << QVector<double>{0, 15, 30};
}

void TestEditTextBlock::LetterSpacingSetsGapAfterCharacters()
{
    QFETCH(double, factor);
    QFETCH(QVector<double>, xs);
    QSharedPointer<EditTextBlock> block = SelectedRow(QStringLiteral("abc"), 13);

    QVERIFY(block->SetLetterSpacing(factor));

    QCOMPARE(LineXs(*block->GetLines().first()), xs);
    QCOMPARE(block->GetLetterSpacing(), factor);
}

// Sizes are clamped to 1 to 500 points; zero, negative and not-a-number all end at 1.
void TestEditTextBlock::FontSizeIsClamped_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("points");
    QTest::newRow("zero") << 0.0 << 1.0;
    QTest::newRow("negative") << -4.0 << 1.0;
    QTest::newRow("not a number") << std::nan("") << 1.0;
    QTest::newRow("huge") << 5000.0 << 500.0;
    QTest::newRow("ordinary") << 12.0 << 12.0;
}

void TestEditTextBlock::FontSizeIsClamped()
{
    QFETCH(double, size);
    QFETCH(double, points);
    QSharedPointer<EditTextBlock> block = SelectedRow(QStringLiteral("ab"), 10, 100000);
    // A box recorded without width gives no proportion to re-space by.
    block->GetChars().first()->SetBoxSize(0, 20);

    // The command still succeeds on clamped input. Every character, including the one with a
    // zero-width box, keeps a non-negative box width and a finite x.
    QVERIFY(block->SetFontSize(size));

    for (const auto &ch : block->GetChars()) {
        QCOMPARE(ch->GetFont().pointSizeF(), points);
        QVERIFY(ch->GetBoxWidth() >= 0);
        QVERIFY(std::isfinite(ch->GetX()));
    }
}

// The first row has pitch 12 on boxes 10 wide. After growing to size 40, the second character sits
// 12/10 of the new box width after the first: a box of 40 would put it 48 further on. The row
// grows taller, and the row below moves down by exactly that growth.
void TestEditTextBlock::FontSizeRespacesInProportion()
{
    QSharedPointer<EditTextLine> row = MakeRow(QStringLiteral("ab"), 0, 0, 10, 20, 12);
    // A paragraph start, so that the relayout pulls nothing up from it.
    QSharedPointer<EditTextLine> below = MakeRow(QStringLiteral("c"), 9, 20, 10, 20, 10);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 1000, 40), {row, below});
    // Only the first line is selected.
    block->GetSelection()->SelectByRange(EditDragRange{MakeCaret(), QPointF(0, 5), QPointF(30, 5)});
    QCOMPARE(block->GetSelection()->GetChars().size(), 2);
    const double heightBefore = row->Height();

    QVERIFY(block->SetFontSize(40));

    const QSharedPointer<EditCharInfo> a = row->GetChars().at(0);
    const QSharedPointer<EditCharInfo> b = row->GetChars().at(1);
    QVERIFY(a->GetBoxWidth() > 10);
    QVERIFY(qAbs(b->GetX() - a->GetX() - 12 * a->GetBoxWidth() / 10) < 0.01);
    QVERIFY(row->Height() > heightBefore);
    // The lower row started at top 20, so its new top is 20 plus the first row's growth.
    QVERIFY(qAbs(below->Top() - (20 + row->Height() - heightBefore)) < 0.01);
}

void TestEditTextBlock::CharAndLineAlignment()
{
    // Two characters 40 and 20 high give the line a height of 40 for vertical alignment.
    auto line = QSharedPointer<EditTextLine>::create();
    line->Append(FakeEditChar::Make(10, 0, 10, 40));
    line->Append(FakeEditChar::Make(20, 0, 10, 20));
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 40), {line});
    block->GetSelection()->SelectAll();

    // Align 1 centres the shorter character, putting it at (40 - 20) / 2 = 10, and align 2 puts it
    // at the bottom, at 40 - 20 = 20.
    QVERIFY(block->SetCharAlign(1));
    QCOMPARE(line->GetChars().at(0)->GetPos(), QPointF(10, 0));
    QCOMPARE(line->GetChars().at(1)->GetPos(), QPointF(20, 10));

    QVERIFY(block->SetCharAlign(2));
    QCOMPARE(line->GetChars().at(1)->GetY(), 20.0);

    // Box extent 20 in a width of 100.
    QVERIFY(block->SetLineAlign(1));
    QCOMPARE(LineXs(*line), (QVector<double>{40, 50}));
    QCOMPARE(block->GetUndoCount(), 3);
}

// Moving the block shifts its rect and every character's absolute position, while the characters'
// positions inside the block stay the same.
void TestEditTextBlock::MovingKeepsLocalPositions()
{
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(10, 20, 100, 20), {MakeRow(QStringLiteral("ab"), 0, 0, 10, 20, 10)});
    const QSharedPointer<EditCharInfo> b = block->GetChars().at(1);

    block->MoveBy(5, 5);
    QCOMPARE(block->GetBlockRect().topLeft(), QPointF(15, 25));
    // The second character's local x of 10 plus the block's new left of 15 gives 25.
    QCOMPARE(b->GetAbsolutePos(), QPointF(25, 25));

    block->SetPosX(100);
    block->SetPosY(200);
    QCOMPARE(b->GetPos(), QPointF(10, 0));
    QCOMPARE(b->GetAbsolutePos(), QPointF(110, 200));
    QCOMPARE(block->GetTextRect().topLeft(), QPointF(100, 200));
    // Moves by position fields are not undo steps.
    QCOMPARE(block->GetUndoCount(), 0);
}

// The second row is a single character outside the basic plane, and it still counts as one
// character, so the block holds 3.
void TestEditTextBlock::ContentQueries()
{
    QSharedPointer<EditTextLine> first = MakeRow(QStringLiteral("ab"), 0, 0, 10, 20, 10);
    QSharedPointer<EditTextLine> second = MakeRow(QStringLiteral("\U00020BB7"), 0, 20, 10, 20, 10);
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 40), {first, second});

    QCOMPARE(block->GetCharCount(), 3);
    QVERIFY(block->HasChars());
    QCOMPARE(block->GetChars().at(2), second->FirstChar());
    QCOMPARE(block->FindLineOfChar(second->FirstChar()), second);
    // A clone of a character is found by its serial.
    QCOMPARE(block->FindLineOfChar(first->LastChar()->Clone()), first);
    QCOMPARE(block->FindCharBySerial(second->FirstChar()->GetSerial()), second->FirstChar());
    QCOMPARE(block->GetLineHeightAt(first->FirstChar()), 20.0);
    QCOMPARE(block->LinesBelow(first->FirstChar()), (EditTextBlock::LineList{second}));
    QCOMPARE(block->LinesAbove(second->FirstChar()), (EditTextBlock::LineList{first}));
    QCOMPARE(block->LineBelow(first), second);
    QCOMPARE(block->LineAbove(second), first);
    QVERIFY(!block->LineAbove(first));
    // With nothing selected and no frame item, the block's font is a default QFont.
    QCOMPARE(block->GetFont(), QFont());
}

void TestEditTextBlock::FrameItemLifecycle()
{
    // Without a scene, CreateGraphicsBlock makes nothing. With one, it places the item at z 11000,
    // reports the first placement, and later returns the same item.
    auto scene = QSharedPointer<OfdPageScene>::create();
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(10, 20, 5, 5), {});
    QVERIFY(!block->GetGraphicsBlock());
    QCOMPARE(block->GetFramePos(), QPointF(10, 20));
    block->CreateGraphicsBlock();
    QVERIFY(!block->GetGraphicsBlock());

    block->SetPageScene(scene);
    QSignalSpy status(block.data(), &EditTextBlock::SignalViewStatus);
    block->CreateGraphicsBlock();
    QPointer<EditGraphicsBlock> item = block->GetGraphicsBlock();
    QVERIFY(item);
    QCOMPARE(item->scene(), scene.data());
    QCOMPARE(item->zValue(), 11000.0);
    // The frame is never smaller than 20 x 20; its first placement is reported.
    QCOMPARE(item->GetFrameRect(), QRectF(10, 20, 20, 20));
    QCOMPARE(status.count(), 1);
    // The frame already has this rect after the 20 x 20 minimum, so no new status is emitted; a
    // real move by 5 emits one.
    block->UpdateFrameRect(QRectF(10, 20, 5, 5));
    QCOMPARE(status.count(), 1);
    block->MoveBy(5, 0);
    QCOMPARE(status.count(), 2);
    QCOMPARE(block->GetFramePos(), QPointF(15, 20));
    block->CreateGraphicsBlock();
    QCOMPARE(block->GetGraphicsBlock(), item.data());

    // Remove destroys the item and Delete does the same, while Release only forgets it.
    block->RemoveGraphicsBlock();
    QVERIFY(!item);
    QVERIFY(!block->GetGraphicsBlock());

    block->EnsureGraphicsBlock();
    item = block->GetGraphicsBlock();
    QVERIFY(item);
    block->ReleaseGraphicsBlock();
    QVERIFY(!block->GetGraphicsBlock());
    // Released, the scene still holds and deletes the item.
    QVERIFY(item);
    QCOMPARE(item->scene(), scene.data());

    block->EnsureGraphicsBlock();
    QPointer<EditGraphicsBlock> second = block->GetGraphicsBlock();
    QVERIFY(second && second != item);
    block->DeleteGraphicsBlock();
    QVERIFY(!second);
    QVERIFY(!block->GetGraphicsBlock());

    // An undo clone shares the frame item and leaves it alone; the block takes it along.
    block->EnsureGraphicsBlock();
    QPointer<EditGraphicsBlock> third = block->GetGraphicsBlock();
    block->Clone().reset();
    QVERIFY(third);
    block.reset();
    QVERIFY(!third);
}

// The frame item's property request comes out of the block as a text view status in the properties
// state. Its edit status is re-emitted with the block as first argument and the same info object.
void TestEditTextBlock::FrameItemRelays()
{
    auto scene = QSharedPointer<OfdPageScene>::create();
    QSharedPointer<EditTextBlock> block = MakeBlock(QRectF(0, 0, 100, 40), {});
    block->SetPageScene(scene);
    block->CreateGraphicsBlock();
    EditGraphicsBlock *item = block->GetGraphicsBlock();
    QVERIFY(item);
    QSignalSpy status(block.data(), &EditTextBlock::SignalViewStatus);
    QSignalSpy edit(block.data(), &EditTextBlock::SignalEditStatus);

    emit item->SignalShowProperty(item);
    auto info = QSharedPointer<TextBlockEditInfo>::create(TextBlockEditInfo::KindFocusLost, int(Qt::ShiftModifier));
    emit item->SignalEditStatus(item, info);

    QCOMPARE(status.count(), 1);
    const auto shown = status.first().at(1).value<QSharedPointer<EditViewStatus>>().dynamicCast<EditViewStatus_Text>();
    QVERIFY(shown);
    QCOMPARE(shown->state, int(EditViewStatus::ShowProperties));
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.first().at(0).value<EditTextBlock *>(), block.data());
    QCOMPARE(edit.first().at(1).value<QSharedPointer<TextBlockEditInfo>>(), info);

    // The caret's style is what a block without selection shows.
    QFont font(QStringLiteral("Serif"));
    font.setPointSizeF(17);
    // With no selection, the block reports the frame item's caret font and colour.
    block->SetCaretFont(font);
    QCOMPARE(item->GetCaretFont().pointSizeF(), block->GetFont().pointSizeF());
    QCOMPARE(block->GetColor(), item->GetCaretColor());
}

OFD_TEST_MAIN(TestEditTextBlock)
#include "tst_edittextblock.moc"

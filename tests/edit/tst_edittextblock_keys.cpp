/*
 * Drives a text block through a rig that clicks, types, presses keys and sends toolbar commands,
 * then checks the resulting line texts, character geometry, caret neighbours, selection, clipboard
 * and undo and redo counts. Each test builds a fresh rig and clicks at the origin first, because
 * typing and keys act at the caret that click places. The clipboard is shared by all tests, so
 * init empties it before each one. The tests pin down line layout rules: characters sit edge to
 * edge, Return starts a paragraph indented by twice the character height, and Backspace first eats
 * blank space or indent before it deletes.
 */
#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"
#include "edit/EditTextSelection.h"
#include "support/EditBlockRig.h"
#include "support/TestMain.h"

#include <QClipboard>

namespace {

// A single code point above U+FFFF, so a QString holds it as two UTF-16 units; the block must
// still treat it as one character.
const QString nonBmp = QString::fromUcs4(U"\U00020BB7");

// Finds the line of the charIndex-th character in the rig's flat character list; at() requires the
// index to be in range.
QSharedPointer<EditTextLine> LineOf(const EditBlockRig &rig, int charIndex)
{
    return rig.block->FindLineOfChar(rig.Chars().at(charIndex));
}

} // namespace

class TestEditTextBlockKeys : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before every test function, so the clipboard checks, above all the empty paste, do
        // not see text left by an earlier test.
        QGuiApplication::clipboard()->clear();
    }

    void TypingIntoAnEmptyBlockMakesOneLineOfNewCharacters()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("ab"));
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("ab")});
        const auto chars = rig.Chars();
        QVERIFY(chars[0]->IsNewChar() && chars[1]->IsNewChar());
        // Typed characters are laid edge to edge with no gap: b starts where a ends.
        QCOMPARE(chars[1]->GetX(), chars[0]->GetX() + chars[0]->GetWidth());
        QCOMPARE(rig.Caret()->GetCharBefore(), chars[1]);
        QCOMPARE(rig.Caret()->GetX(), chars[1]->GetRight());
        // Character positions are relative to the block, so the first character's origin is the
        // block's top-left corner.
        QCOMPARE(chars[0]->GetOrigin(), rig.block->GetBlockRect().topLeft());
    }

    void TypingBetweenCharactersMovesTheRestOfTheLine()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("ac"));
        // c's x before the insert; inserting b must push c right by exactly b's width.
        const double cBefore = rig.Chars()[1]->GetX();
        rig.Key(Qt::Key_Left);
        rig.Type(QStringLiteral("b"));
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("abc")});
        const auto chars = rig.Chars();
        QCOMPARE(chars[2]->GetX(), cBefore + chars[1]->GetWidth());
        QCOMPARE(rig.Caret()->GetCharBefore(), chars[1]);
    }

    void ReturnSplitsTheLineIntoAnIndentedParagraph()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abcd"));
        const double top = LineOf(rig, 0)->Top();
        // Two Lefts from the end put the caret between b and c, so Return moves "cd" down.
        rig.Keys(Qt::Key_Left, 2);
        rig.Key(Qt::Key_Return);
        QCOMPARE(rig.LineTexts(), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
        const auto chars = rig.Chars();
        const auto second = rig.block->FindLineOfChar(chars[2]);
        QCOMPARE(second->FirstChar(), chars[2]);
        // A split line starts a paragraph indented by twice the character height, for example x 24
        // for characters 12 high.
        QCOMPARE(chars[2]->GetX(), 2 * chars[2]->GetHeight());
        QVERIFY(second->Top() > top);
        QCOMPARE(second->GetEndKind(), EditTextLine::StartsParagraph);
        // The caret goes with the moved text, before its first character.
        QCOMPARE(rig.Caret()->GetCharAfter(), chars[2]);
    }

    // In a wrapped paragraph, Return in its first line puts the rest in front of the next
    // line, which becomes an indented paragraph start.
    void ReturnInAParagraphsEarlierLineJoinsTheRestToTheNextLine()
    {
        // A 90 wide block makes the 16 letters wrap over at least two lines.
        EditBlockRig rig(QRectF(10, 10, 90, 40));
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abcdefghijklmnop"));
        QVERIFY(rig.LineTexts().size() >= 2);
        const QString firstLine = rig.LineTexts().first();
        const auto chars = rig.Chars();
        // One unit right of c's left edge and two below its top lands the caret just before c, as
        // the next check confirms.
        rig.ClickAt(chars[2]->GetX() + 1, chars[2]->GetY() + 2);
        QCOMPARE(rig.Caret()->GetCharAfter(), chars[2]);
        rig.Key(Qt::Key_Return);
        const QStringList lines = rig.LineTexts();
        QCOMPARE(lines.first(), QStringLiteral("ab"));
        QVERIFY(lines.at(1).startsWith(QLatin1Char('c')));
        // The first line held more than "ab" before Return, so the split really moved text onto
        // the next line.
        QVERIFY(firstLine.size() > 2);
        QCOMPARE(chars[2]->GetX(), 2 * chars[2]->GetHeight());
        // Joining the rest to the next line loses and duplicates no character.
        QCOMPARE(lines.join(QString()), QStringLiteral("abcdefghijklmnop"));
    }

    // The opened line starts a paragraph, indented as a split line is; what is typed there
    // stays on it.
    void ReturnAtTheEndOfALineOpensAParagraphBelow()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("ab"));
        const double y = rig.Caret()->GetY();
        // Twice the height of an existing character is the indent that the new empty line must
        // get.
        const double indent = 2 * rig.Chars()[1]->GetHeight();
        rig.Key(Qt::Key_Return);
        QCOMPARE(rig.Caret()->GetX(), indent);
        QVERIFY(rig.Caret()->GetY() > y);
        rig.Type(QStringLiteral("cd"));
        QCOMPARE(rig.LineTexts(), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
        QCOMPARE(rig.Chars()[2]->GetX(), indent);
    }

    void BackspaceEatsWhiteSpaceBeforeItDeletes()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("ab"));
        const auto b = rig.Chars()[1];
        // Puts the caret 8 units past b's right edge, in blank space on the same line.
        const double start = b->GetRight() + 8;
        rig.Caret()->SetPos(start, rig.Caret()->GetY());
        rig.Key(Qt::Key_Backspace);
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("ab")});
        // The first Backspace deletes nothing and only pulls the caret left by at most 8 or b's
        // box width, whichever is smaller; with a box width of 6 the caret ends no further right
        // than start - 6.
        QVERIFY(rig.Caret()->GetX() <= start - qMin(8.0, b->GetBoxWidth()) + 1e-6);
        rig.Key(Qt::Key_Backspace);
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("a")});
    }

    void BackspaceAtAnIndentedLineStartReducesTheIndent()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abcd"));
        rig.Keys(Qt::Key_Left, 2);
        rig.Key(Qt::Key_Return);
        const auto c = rig.Chars()[2];
        const double indent = c->GetX();
        QVERIFY(indent > 0);
        // After Return the caret sits before c at the start of the indented line.
        rig.Key(Qt::Key_Backspace);
        QCOMPARE(rig.Chars().size(), 4);
        // The indent shrinks by c's width but not below zero: with an indent of 24 and a width of
        // 7, c moves to x 17.
        QCOMPARE(c->GetX(), indent - qMin<double>(indent, c->GetWidth()));
    }

    void DeleteRemovesTheCharacterAfterTheCaretAndClosesTheGap()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abc"));
        const double bX = rig.Chars()[1]->GetX();
        // The caret is now between a and b, so Delete removes b.
        rig.Keys(Qt::Key_Left, 2);
        rig.Key(Qt::Key_Delete);
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("ac")});
        // c closes the gap and takes b's old x.
        QCOMPARE(rig.Chars()[1]->GetX(), bX);
        // At the end of the last line Delete changes nothing.
        rig.Keys(Qt::Key_Right, 3);
        rig.Key(Qt::Key_Delete);
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("ac")});
    }

    // Redo has no key in this test, so it is sent as a toolbar action; the same action object is
    // reused for all three steps.
    void ThreeUndosAfterThreeCharactersEmptyTheBlockAndRedoBringsThemBack()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abc"));
        // Each typed character is its own undo step.
        QCOMPARE(rig.block->GetUndoCount(), 3);
        rig.Keys(Qt::Key_Z, 3, Qt::ControlModifier);
        QVERIFY(rig.Chars().isEmpty());
        auto redo = QSharedPointer<EditActionEvent_Toolbar>::create();
        redo->command = EditActionEvent_Toolbar::Redo;
        for (int i = 0; i < 3; ++i)
            rig.block->DealToolbarAction(redo);
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("abc")});
        // A new change after an undo clears the redo steps.
        rig.Key(Qt::Key_Z, Qt::ControlModifier);
        rig.Type(QStringLiteral("x"));
        QCOMPARE(rig.block->GetRedoCount(), 0);
    }

    void CaretKeysTakeNoUndoStep()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abc"));
        const int steps = rig.block->GetUndoCount();
        rig.Keys(Qt::Key_Left, 2);
        QCOMPARE(rig.Caret()->GetCharAfter(), rig.Chars()[1]);
        rig.Key(Qt::Key_Right);
        QCOMPARE(rig.Caret()->GetCharAfter(), rig.Chars()[2]);
        // Plain caret moves make no selection.
        QVERIFY(rig.block->IsSelectionEmpty());
        QCOMPARE(rig.block->GetUndoCount(), steps);
    }

    // Shift with the caret keys selects from where the shifted moves began; any other key ends it.
    void ShiftWithTheCaretKeysSelects()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abcd"));
        rig.Key(Qt::Key_Left);
        // From between c and d, Shift+Left selects c; a later Shift+Left extends the selection to
        // "bc" and Shift+Right shrinks it back to "c".
        rig.Key(Qt::Key_Left, Qt::ShiftModifier);
        // Shift pressed again on its own keeps the selection going.
        rig.Key(Qt::Key_Shift, Qt::ShiftModifier);
        rig.Key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(rig.block->GetSelection()->GetText(), QStringLiteral("bc"));
        rig.Key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(rig.block->GetSelection()->GetText(), QStringLiteral("c"));
        // A plain Left clears the selection and leaves the caret between a and b, so the next
        // Shift+Left selects "a".
        rig.Key(Qt::Key_Left);
        QVERIFY(rig.block->IsSelectionEmpty());
        rig.Key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(rig.block->GetSelection()->GetText(), QStringLiteral("a"));
        rig.Type(QStringLiteral("x"));
        // Typing inserts at the caret; it does not replace the selection.
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("xabcd")});
    }

    void CtrlArrowMovesTheBlockOneUnitAndUndoMovesItBack()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("ab"));
        const QRectF rect = rig.block->GetBlockRect();
        const QPointF absolute = rig.Chars()[0]->GetAbsolutePos();
        // Ctrl+Right and Ctrl+Down each move the whole block one unit; the characters' absolute
        // positions and the rig's frame follow it.
        rig.Key(Qt::Key_Right, Qt::ControlModifier);
        rig.Key(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(rig.block->GetBlockRect().topLeft(), rect.topLeft() + QPointF(1, 1));
        QCOMPARE(rig.Chars()[0]->GetAbsolutePos(), absolute + QPointF(1, 1));
        QCOMPARE(rig.Frame()->pos(), rect.topLeft() + QPointF(1, 1));
        // Two undo steps, one for each move.
        rig.Keys(Qt::Key_Z, 2, Qt::ControlModifier);
        QCOMPARE(rig.block->GetBlockRect().topLeft(), rect.topLeft());
    }

    void CopyingChangesNothingButTheClipboard()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abc"));
        // Fills the clipboard first so that copying with nothing selected can be seen to leave it
        // alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Cleared so that only the reports made by the copy are recorded; a copy with an empty
        // selection records a single 0.
        rig.viewStates.clear();
        const int steps = rig.block->GetUndoCount();
        rig.Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(rig.viewStates, QVector<int>{0});
        rig.Key(Qt::Key_A, Qt::ControlModifier);
        // Select-all counts as one undo step, while copying adds none.
        QCOMPARE(rig.block->GetUndoCount(), steps + 1);
        QVERIFY(!rig.block->IsSelectionEmpty());
        rig.Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QCOMPARE(rig.block->GetUndoCount(), steps + 1);
        // Copying is no edit: the selection stays.
        QVERIFY(!rig.block->IsSelectionEmpty());
    }

    void CutMovesTheSelectionToTheClipboardAsOneUndoStep()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abc"));
        rig.Key(Qt::Key_A, Qt::ControlModifier);
        // Cut empties the block, and one Ctrl+Z brings all three characters back.
        rig.Key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QVERIFY(rig.Chars().isEmpty());
        rig.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("abc")});
    }

    void PasteWithAnEmptyClipboardKeepsTheSelection()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abc"));
        rig.Key(Qt::Key_A, Qt::ControlModifier);
        const int steps = rig.block->GetUndoCount();
        // init left the clipboard empty, so pasting changes nothing and records no undo step.
        rig.Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("abc")});
        QCOMPARE(rig.block->GetUndoCount(), steps);
    }

    // Runs the same check twice: once pasting with Ctrl+V and once calling InsertText directly.
    void PastedTextDropsItsEmptyLines_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Ctrl+V") << true;
        QTest::newRow("inserted by the page editor") << false;
    }

    void PastedTextDropsItsEmptyLines()
    {
        QFETCH(bool, byKey);
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        // The CRLF pair around an empty line: the empty line is dropped and y starts an indented
        // paragraph below x.
        const QString text = QStringLiteral("x\r\n\r\ny");
        if (byKey) {
            QGuiApplication::clipboard()->setText(text);
            rig.Key(Qt::Key_V, Qt::ControlModifier);
        } else {
            rig.block->InsertText(text);
        }
        QCOMPARE(rig.LineTexts(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
        const auto chars = rig.Chars();
        // y is indented by twice the height of x, like a line split by Return.
        QCOMPARE(chars[1]->GetX(), 2 * chars[0]->GetHeight());
        QVERIFY(chars[1]->GetY() > chars[0]->GetY());
    }

    void PastingReplacesTheSelection()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abc"));
        rig.Key(Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("yz"));
        // Unlike typing, pasting replaces the selected "abc".
        rig.Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("yz")});
        rig.Key(Qt::Key_Z, Qt::ControlModifier);
        // The replacement undoes as a single step.
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("abc")});
    }

    // One character is one code point: typed, committed, copied, pasted and deleted whole.
    void ACharacterOutsideTheBmpStaysOneCharacter()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        // Commits input-method text and then sends a key event whose key and text are the same
        // code point, so both input paths are covered.
        rig.Commit(nonBmp + QStringLiteral("a"));
        rig.Key(0x20BB7, 0, nonBmp);
        // Three characters, not the five UTF-16 units the text takes.
        QCOMPARE(rig.Chars().size(), 3);
        QCOMPARE(rig.Chars()[0]->GetCharCode(), U'\U00020BB7');
        QCOMPARE(rig.Chars()[2]->GetText(), nonBmp);
        rig.Key(Qt::Key_A, Qt::ControlModifier);
        rig.Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), nonBmp + QStringLiteral("a") + nonBmp);
        // Select-all from before is still active, so the paste replaces all three characters with
        // the same text.
        rig.Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(rig.LineTexts(), QStringList{nonBmp + QStringLiteral("a") + nonBmp});
        // Backspace removes the last code point whole, not half of its surrogate pair.
        rig.Key(Qt::Key_Backspace);
        QCOMPARE(rig.LineTexts(), QStringList{nonBmp + QStringLiteral("a")});
        for (const auto &c : rig.Chars())
            QVERIFY(!QChar::isSurrogate(c->GetCharCode()));
    }

    void ControlCharactersTypeNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        // Each row gives a key event whose text is a control character, or no text at all for a
        // lone Shift.
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << QStringLiteral("\x02");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << QStringLiteral("\t");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << QStringLiteral("\x1b");
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << QString();
    }

    void ControlCharactersTypeNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("a"));
        rig.Key(key, modifiers, text);
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("a")});
        // Only the typed a is an undo step; the control keys add none.
        QCOMPARE(rig.block->GetUndoCount(), 1);
    }

    void UpAndDownLeaveTheCaretLine()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abc"));
        rig.Key(Qt::Key_Return);
        rig.Type(QStringLiteral("def"));
        const auto chars = rig.Chars();
        rig.Key(Qt::Key_Up);
        // Up moves the caret's anchor character onto the first line, and Down moves it back to the
        // second.
        QCOMPARE(rig.block->FindLineOfChar(rig.Caret()->GetAnchorChar()), rig.block->FindLineOfChar(chars[0]));
        rig.Key(Qt::Key_Down);
        QCOMPARE(rig.block->FindLineOfChar(rig.Caret()->GetAnchorChar()), rig.block->FindLineOfChar(chars[3]));
    }

    // Home and End go to the ends of the caret's own line; with Shift they select up to there.
    void HomeAndEndGoToTheEndsOfTheLine()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("abc"));
        rig.Key(Qt::Key_Return);
        rig.Type(QStringLiteral("def"));
        const auto chars = rig.Chars();
        rig.Key(Qt::Key_Up);
        rig.Key(Qt::Key_Home);
        QCOMPARE(rig.Caret()->GetCharAfter(), chars[0]);
        // At the start of a line there is no character before the caret.
        QVERIFY(!rig.Caret()->GetCharBefore());
        QCOMPARE(rig.Caret()->GetX(), chars[0]->GetX());
        rig.Key(Qt::Key_End);
        QCOMPARE(rig.Caret()->GetCharBefore(), chars[2]);
        QVERIFY(!rig.Caret()->GetCharAfter());
        QCOMPARE(rig.Caret()->GetX(), chars[2]->GetRight());
        rig.Key(Qt::Key_Left);
        // The caret is between b and c, so Shift+Home selects "ab".
        rig.Key(Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(rig.block->GetSelection()->GetText(), QStringLiteral("ab"));
        // End without Shift clears the selection and moves to the end of the first line, where x
        // is appended.
        rig.Key(Qt::Key_End);
        QVERIFY(rig.block->IsSelectionEmpty());
        rig.Type(QStringLiteral("x"));
        QCOMPARE(rig.LineTexts(), (QStringList{QStringLiteral("abcx"), QStringLiteral("def")}));
    }

    void ToolbarCommandsRunAsTheirKeys()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        rig.Type(QStringLiteral("ab"));
        const QPointF topLeft = rig.block->GetBlockRect().topLeft();
        // One action object is reused, with only its command changed between calls.
        auto command = QSharedPointer<EditActionEvent_Toolbar>::create();
        command->command = EditActionEvent_Toolbar::MoveLeft;
        rig.block->DealToolbarAction(command);
        // MoveLeft shifts the block one unit left, as Ctrl+Left does, and Undo restores it without
        // touching the text.
        QCOMPARE(rig.block->GetBlockRect().topLeft(), topLeft - QPointF(1, 0));
        command->command = EditActionEvent_Toolbar::Undo;
        rig.block->DealToolbarAction(command);
        QCOMPARE(rig.block->GetBlockRect().topLeft(), topLeft);
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("ab")});
    }
};

// The test class is declared with Q_OBJECT in this .cpp, so the moc output for this file is
// included right after it.
OFD_TEST_MAIN(TestEditTextBlockKeys)
#include "tst_edittextblock_keys.moc"

/*
 * Checks how EditKeyInput classifies input built two ways: from a key press event through
 * FromKeyEvent, and from committed input-method text through FromInputText. A data-driven table
 * pairs each input with a pointer to one const predicate and the expected result, and a single
 * test calls the predicate through that pointer. Further tests check which fields each kind of
 * input carries, that GetFirstChar yields whole code points, and that the Create factories give
 * key presses with no text.
 */
#include "edit/EditKeyInput.h"

#include <QKeyEvent>
#include <QtTest>

namespace {

using Test = bool (EditKeyInput::*)() const;

// The QKeyEvent is a temporary that dies at the end of the return statement, so every later read
// of key, modifiers or text relies on FromKeyEvent keeping its own values.
QSharedPointer<EditKeyInput> Press(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    return EditKeyInput::FromKeyEvent(QKeyEvent(QEvent::KeyPress, key, modifiers, text));
}

} // namespace

// QTest data columns only accept registered metatypes, so both the shared pointer and the
// member-function pointer type must be declared before addColumn can use them.
Q_DECLARE_METATYPE(QSharedPointer<EditKeyInput>)
Q_DECLARE_METATYPE(Test)

class TestEditKeyInput : public QObject
{
    Q_OBJECT

private slots:
    void Classification_data()
    {
        QTest::addColumn<QSharedPointer<EditKeyInput>>("input");
        QTest::addColumn<Test>("test");
        QTest::addColumn<bool>("expected");

        // One "\r" text input serves two rows: although its text matches what Return produces, it
        // has no key, so neither IsReturn nor IsArrow may match it.
        const auto imeReturn = EditKeyInput::FromInputText(QStringLiteral("\r"));
        QTest::newRow("input text is printable") << EditKeyInput::FromInputText(QStringLiteral("中")) << Test(&EditKeyInput::HasPrintableText) << true;
        QTest::newRow("input text is never Return") << imeReturn << Test(&EditKeyInput::IsReturn) << false;
        QTest::newRow("input text is never an arrow") << imeReturn << Test(&EditKeyInput::IsArrow) << false;
        // Typed text "v" carries no key or modifiers, so it never matches a clipboard shortcut.
        QTest::newRow("input text is never Ctrl+V") << EditKeyInput::FromInputText(QStringLiteral("v")) << Test(&EditKeyInput::IsClipboardShortcut) << false;
        QTest::newRow("Shift alone has no text") << Press(Qt::Key_Shift, Qt::ShiftModifier, {}) << Test(&EditKeyInput::HasPrintableText) << false;
        QTest::newRow("F1 has no text") << Press(Qt::Key_F1, Qt::NoModifier, {}) << Test(&EditKeyInput::HasPrintableText) << false;
        QTest::newRow("Tab is not printable") << Press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")) << Test(&EditKeyInput::HasPrintableText) << false;
        QTest::newRow("Escape is not printable") << Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")) << Test(&EditKeyInput::HasPrintableText) << false;
        // Rows from Tab to the key above ASCII show that printability follows the key code, not
        // the text. Ctrl+B passes although its text is a control character, while key 0xE9 fails
        // although its text is a letter.
        QTest::newRow("Ctrl+B counts as printable by its key") << Press(Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02")) << Test(&EditKeyInput::HasPrintableText) << true;
        QTest::newRow("tilde is printable") << Press(Qt::Key_AsciiTilde, Qt::NoModifier, QStringLiteral("~")) << Test(&EditKeyInput::HasPrintableText) << true;
        QTest::newRow("key above ASCII is not printable") << Press(0xE9, Qt::NoModifier, QStringLiteral("é")) << Test(&EditKeyInput::HasPrintableText) << false;
        QTest::newRow("bare Z is no undo") << Press(Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")) << Test(&EditKeyInput::IsCtrlZ) << false;
        QTest::newRow("Alt+Z is no undo") << Press(Qt::Key_Z, Qt::AltModifier, QStringLiteral("z")) << Test(&EditKeyInput::IsCtrlZ) << false;
        // Shift alongside Control still counts as undo. The Alt+Z row fails only because Control
        // is missing.
        QTest::newRow("Ctrl+Shift+Z is undo") << Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, {}) << Test(&EditKeyInput::IsCtrlZ) << true;
        QTest::newRow("Ctrl+Shift+C is copy") << Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, {}) << Test(&EditKeyInput::IsCtrlC) << true;
        QTest::newRow("Ctrl+A is a clipboard shortcut") << Press(Qt::Key_A, Qt::ControlModifier, {}) << Test(&EditKeyInput::IsClipboardShortcut) << true;
        // Ctrl+A counts as a clipboard shortcut but Ctrl+Z does not, so undo is kept apart from
        // the clipboard group.
        QTest::newRow("Ctrl+Z is no clipboard shortcut") << Press(Qt::Key_Z, Qt::ControlModifier, {}) << Test(&EditKeyInput::IsClipboardShortcut) << false;
        QTest::newRow("Shift+Return is Return") << Press(Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r")) << Test(&EditKeyInput::IsReturn) << true;
        // Keypad Enter produces the same "\r" text as Return but has a different key code, and
        // IsReturn goes by the key.
        QTest::newRow("keypad Enter is not Return") << Press(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")) << Test(&EditKeyInput::IsReturn) << false;
        QTest::newRow("Down is an arrow") << Press(Qt::Key_Down, Qt::NoModifier, {}) << Test(&EditKeyInput::IsArrow) << true;
        QTest::newRow("PageUp is no arrow") << Press(Qt::Key_PageUp, Qt::NoModifier, {}) << Test(&EditKeyInput::IsArrow) << false;
        QTest::newRow("9 is a digit") << Press(Qt::Key_9, Qt::NoModifier, QStringLiteral("9")) << Test(&EditKeyInput::IsDigitKey) << true;
        QTest::newRow("colon is no digit") << Press(Qt::Key_Colon, Qt::NoModifier, QStringLiteral(":")) << Test(&EditKeyInput::IsDigitKey) << false;
        QTest::newRow("Z is a letter") << Press(Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")) << Test(&EditKeyInput::IsLetterKey) << true;
        QTest::newRow("bracket is no letter") << Press(Qt::Key_BracketLeft, Qt::NoModifier, QStringLiteral("[")) << Test(&EditKeyInput::IsLetterKey) << false;
        QTest::newRow("Shift bit") << Press(Qt::Key_Left, Qt::ShiftModifier, {}) << Test(&EditKeyInput::IsShift) << true;
        QTest::newRow("Alt bit") << Press(Qt::Key_Left, Qt::AltModifier, {}) << Test(&EditKeyInput::IsAlt) << true;
        QTest::newRow("no Control bit") << Press(Qt::Key_Left, Qt::ShiftModifier, {}) << Test(&EditKeyInput::IsCtrl) << false;
    }
    void Classification()
    {
        QFETCH(QSharedPointer<EditKeyInput>, input);
        QFETCH(Test, test);
        QFETCH(bool, expected);
        // QSharedPointer has no ->* operator, so the predicate is called on the raw object from
        // data().
        QCOMPARE((input.data()->*test)(), expected);
    }

    void InputTextCarriesOnlyItsText()
    {
        const auto input = EditKeyInput::FromInputText(QStringLiteral("输入"));
        QVERIFY(input->IsInputText());
        QVERIFY(!input->IsKeyPress());
        QCOMPARE(input->GetText(), QStringLiteral("输入"));
        // Input text has no key, so key and modifiers both read as zero.
        QCOMPARE(input->GetKey(), 0);
        QCOMPARE(input->GetModifiers(), 0);
    }

    void KeyPressCopiesTheEvent()
    {
        const auto input = Press(Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
        QVERIFY(input->IsKeyPress());
        QCOMPARE(input->GetText(), QStringLiteral("A"));
        QCOMPARE(input->GetKey(), int(Qt::Key_A));
        QCOMPARE(input->GetModifiers(), int(Qt::ShiftModifier));
    }

    // A character outside the BMP is one character, never half a surrogate pair.
    void FirstCharIsAWholeCodePoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("expected");
        QTest::newRow("empty") << QString() << 0u;
        QTest::newRow("ASCII") << QStringLiteral("ab") << uint('a');
        QTest::newRow("CJK") << QStringLiteral("中文") << 0x4E2Du;
        // U+20BB7 takes two UTF-16 units, and GetFirstChar must combine them into one value
        // instead of returning the high surrogate.
        QTest::newRow("non-BMP") << QString::fromUcs4(U"\U00020BB7x") << 0x20BB7u;
        // A high surrogate with no low half after it is returned unchanged rather than dropped or
        // replaced.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD842)) << 0xD842u;
    }
    void FirstCharIsAWholeCodePoint()
    {
        QFETCH(QString, text);
        QFETCH(uint, expected);
        QCOMPARE(uint(EditKeyInput::FromInputText(text)->GetFirstChar()), expected);
    }

    void SyntheticPresses_data()
    {
        QTest::addColumn<QSharedPointer<EditKeyInput>>("input");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The modifiers column is typed int, so the flag is converted once here to compare
        // directly with GetModifiers.
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+Z") << EditKeyInput::CreateCtrlZ() << int(Qt::Key_Z) << ctrl;
        QTest::newRow("Ctrl+C") << EditKeyInput::CreateCtrlC() << int(Qt::Key_C) << ctrl;
        QTest::newRow("Ctrl+X") << EditKeyInput::CreateCtrlX() << int(Qt::Key_X) << ctrl;
        QTest::newRow("Ctrl+V") << EditKeyInput::CreateCtrlV() << int(Qt::Key_V) << ctrl;
        // Delete is the only synthetic press that carries no modifiers.
        QTest::newRow("Delete") << EditKeyInput::CreateDelete() << int(Qt::Key_Delete) << 0;
        QTest::newRow("Ctrl+A") << EditKeyInput::CreateCtrlA() << int(Qt::Key_A) << ctrl;
        QTest::newRow("Ctrl+Left") << EditKeyInput::CreateCtrlLeft() << int(Qt::Key_Left) << ctrl;
        QTest::newRow("Ctrl+Right") << EditKeyInput::CreateCtrlRight() << int(Qt::Key_Right) << ctrl;
        QTest::newRow("Ctrl+Up") << EditKeyInput::CreateCtrlUp() << int(Qt::Key_Up) << ctrl;
        QTest::newRow("Ctrl+Down") << EditKeyInput::CreateCtrlDown() << int(Qt::Key_Down) << ctrl;
    }
    void SyntheticPresses()
    {
        QFETCH(QSharedPointer<EditKeyInput>, input);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(input->IsKeyPress());
        QCOMPARE(input->GetKey(), key);
        QCOMPARE(input->GetModifiers(), modifiers);
        QVERIFY(input->GetText().isEmpty());
        // The text is empty, so HasPrintableText is false even for Ctrl+A, whose letter key would
        // otherwise count as printable (as Ctrl+B does above). Printability needs both text and a
        // printable key.
        QVERIFY(!input->HasPrintableText());
    }
};

QTEST_MAIN(TestEditKeyInput)
#include "tst_editkeyinput.moc"

/*
 * Builds the key inputs a text block handles and answers questions about them. FromKeyEvent copies
 * a real press. FromInputText carries committed input-method text. The Create helpers build
 * presses with a key and modifiers but no text, so menus and tool bars send what a shortcut would.
 * The Is* tests compare only the stored key code and modifier bits, while HasPrintableText and
 * GetFirstChar look at the text.
 */
#include "edit/EditKeyInput.h"

#include <QKeyEvent>

EditKeyInput::EditKeyInput(int type) : type(type)
{
}

QSharedPointer<EditKeyInput> EditKeyInput::FromKeyEvent(const QKeyEvent &event)
{
    // The modifiers are kept as a plain int of Qt modifier bits, which the Is* tests mask.
    auto input = QSharedPointer<EditKeyInput>::create(KeyPress);
    input->SetText(event.text());
    input->SetKey(event.key());
    input->SetModifiers(int(event.modifiers()));
    return input;
}

QSharedPointer<EditKeyInput> EditKeyInput::FromInputText(const QString &text)
{
    auto input = QSharedPointer<EditKeyInput>::create(InputText);
    input->SetText(text);
    return input;
}

// No text is set, so every press built here fails HasPrintableText and gives 0 from GetFirstChar.
QSharedPointer<EditKeyInput> EditKeyInput::CreatePress(int key, int modifiers)
{
    auto input = QSharedPointer<EditKeyInput>::create(KeyPress);
    input->SetKey(key);
    input->SetModifiers(modifiers);
    return input;
}

QSharedPointer<EditKeyInput> EditKeyInput::CreateCtrlZ() { return CreatePress(Qt::Key_Z, Qt::ControlModifier); }
QSharedPointer<EditKeyInput> EditKeyInput::CreateCtrlC() { return CreatePress(Qt::Key_C, Qt::ControlModifier); }
QSharedPointer<EditKeyInput> EditKeyInput::CreateCtrlX() { return CreatePress(Qt::Key_X, Qt::ControlModifier); }
QSharedPointer<EditKeyInput> EditKeyInput::CreateCtrlV() { return CreatePress(Qt::Key_V, Qt::ControlModifier); }
QSharedPointer<EditKeyInput> EditKeyInput::CreateDelete() { return CreatePress(Qt::Key_Delete, Qt::NoModifier); }
QSharedPointer<EditKeyInput> EditKeyInput::CreateCtrlA() { return CreatePress(Qt::Key_A, Qt::ControlModifier); }
QSharedPointer<EditKeyInput> EditKeyInput::CreateCtrlLeft() { return CreatePress(Qt::Key_Left, Qt::ControlModifier); }
QSharedPointer<EditKeyInput> EditKeyInput::CreateCtrlRight() { return CreatePress(Qt::Key_Right, Qt::ControlModifier); }
QSharedPointer<EditKeyInput> EditKeyInput::CreateCtrlUp() { return CreatePress(Qt::Key_Up, Qt::ControlModifier); }
QSharedPointer<EditKeyInput> EditKeyInput::CreateCtrlDown() { return CreatePress(Qt::Key_Down, Qt::ControlModifier); }

char32_t EditKeyInput::GetFirstChar() const
{
    if (text.isEmpty())
        return 0;
    const QChar first = text.at(0);
    // A high surrogate followed by a low one forms one code point above U+FFFF. A lone high
    // surrogate, or one at the end of the text, is returned as its own 16-bit value.
    if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(1));
    return first.unicode();
}

bool EditKeyInput::HasPrintableText() const
{
    if (text.isEmpty())
        return false;
    // Qt key codes for printable ASCII equal the character codes, so Key_A (0x41) and Key_Space
    // (0x20) count. Keys such as Key_Return, whose codes lie far above 0x7E, do not count even
    // when they carry text.
    return type == InputText || (key >= 0x20 && key <= 0x7E);
}

bool EditKeyInput::IsDigitKey() const { return key >= Qt::Key_0 && key <= Qt::Key_9; }
bool EditKeyInput::IsLetterKey() const { return key >= Qt::Key_A && key <= Qt::Key_Z; }
bool EditKeyInput::IsReturn() const { return key == Qt::Key_Return; }
bool EditKeyInput::IsBackspace() const { return key == Qt::Key_Backspace; }
bool EditKeyInput::IsDelete() const { return key == Qt::Key_Delete; }
bool EditKeyInput::IsEscape() const { return key == Qt::Key_Escape; }
bool EditKeyInput::IsClear() const { return key == Qt::Key_Clear; }
// Qt numbers Left, Up, Right and Down consecutively, so this range covers exactly the four arrows.
bool EditKeyInput::IsArrow() const { return key >= Qt::Key_Left && key <= Qt::Key_Down; }
bool EditKeyInput::IsLeft() const { return key == Qt::Key_Left; }
bool EditKeyInput::IsLineEdge() const { return key == Qt::Key_Home || key == Qt::Key_End; }
bool EditKeyInput::IsEnd() const { return key == Qt::Key_End; }
bool EditKeyInput::IsUp() const { return key == Qt::Key_Up; }
bool EditKeyInput::IsRight() const { return key == Qt::Key_Right; }
bool EditKeyInput::IsDown() const { return key == Qt::Key_Down; }
bool EditKeyInput::IsSpace() const { return key == Qt::Key_Space; }
// The bit test converts to bool, so a press with several modifiers still reports each of them.
bool EditKeyInput::IsShift() const { return modifiers & Qt::ShiftModifier; }
bool EditKeyInput::IsCtrl() const { return modifiers & Qt::ControlModifier; }
bool EditKeyInput::IsAlt() const { return modifiers & Qt::AltModifier; }
bool EditKeyInput::IsCtrlZ() const { return IsCtrl() && key == Qt::Key_Z; }
bool EditKeyInput::IsCtrlA() const { return IsCtrl() && key == Qt::Key_A; }
bool EditKeyInput::IsCtrlC() const { return IsCtrl() && key == Qt::Key_C; }
bool EditKeyInput::IsCtrlX() const { return IsCtrl() && key == Qt::Key_X; }
bool EditKeyInput::IsCtrlV() const { return IsCtrl() && key == Qt::Key_V; }

bool EditKeyInput::IsClipboardShortcut() const
{
    // Ctrl+A counts with the clipboard keys here. Any of the four is matched by key and Control
    // alone.
    return IsCtrlC() || IsCtrlX() || IsCtrlV() || IsCtrlA();
}

#ifndef EDITKEYINPUT_H
#define EDITKEYINPUT_H

#include <QSharedPointer>
#include <QString>

class QKeyEvent;

// One key press or one committed input-method string for a text block. Real keys, input
// text and the synthetic presses of menus and tool bars all reach the block as one of these,
// so a command behaves the same whichever way it came. Never changed once handed on.
class EditKeyInput
{
public:
    enum InputType { KeyPress = 0, InputText = 1 };

    explicit EditKeyInput(int type);

    // A press with the event's text, key and modifiers.
    static QSharedPointer<EditKeyInput> FromKeyEvent(const QKeyEvent &event);
    // Committed input-method text: only the text is set.
    static QSharedPointer<EditKeyInput> FromInputText(const QString &text);

    // The presses that the shortcuts give, for menus and tool bars: empty text, Control
    // (Delete: no modifier).
    static QSharedPointer<EditKeyInput> CreateCtrlZ();
    static QSharedPointer<EditKeyInput> CreateCtrlC();
    static QSharedPointer<EditKeyInput> CreateCtrlX();
    static QSharedPointer<EditKeyInput> CreateCtrlV();
    static QSharedPointer<EditKeyInput> CreateDelete();
    static QSharedPointer<EditKeyInput> CreateCtrlA();
    static QSharedPointer<EditKeyInput> CreateCtrlLeft();
    static QSharedPointer<EditKeyInput> CreateCtrlRight();
    static QSharedPointer<EditKeyInput> CreateCtrlUp();
    static QSharedPointer<EditKeyInput> CreateCtrlDown();

    int GetType() const { return type; }
    void SetText(const QString &value) { text = value; }
    QString GetText() const { return text; }
    void SetKey(int value) { key = value; }
    int GetKey() const { return key; }
    void SetModifiers(int value) { modifiers = value; }
    int GetModifiers() const { return modifiers; }
    // The first character of the text as a whole code point (a surrogate pair is one
    // character); 0 when the text is empty.
    char32_t GetFirstChar() const;

    bool IsKeyPress() const { return type == KeyPress; }
    bool IsInputText() const { return type == InputText; }
    // Input text, or a press whose key code is printable ASCII (0x20..0x7E), with text.
    bool HasPrintableText() const;
    bool IsDigitKey() const;
    bool IsLetterKey() const;
    // The keypad's Enter does not count.
    bool IsReturn() const;
    bool IsBackspace() const;
    bool IsDelete() const;
    bool IsEscape() const;
    bool IsClear() const;
    bool IsArrow() const;
    bool IsLeft() const;
    bool IsUp() const;
    bool IsRight() const;
    bool IsDown() const;
    // Home or End: the caret goes to its line's start or end.
    bool IsLineEdge() const;
    bool IsEnd() const;
    bool IsSpace() const;
    bool IsShift() const;
    // Looks at the Control bit only: Ctrl+Shift+C is Ctrl+C too.
    bool IsCtrl() const;
    bool IsAlt() const;
    bool IsCtrlZ() const;
    bool IsCtrlA() const;
    bool IsCtrlC() const;
    bool IsCtrlX() const;
    bool IsCtrlV() const;
    bool IsClipboardShortcut() const;

private:
    static QSharedPointer<EditKeyInput> CreatePress(int key, int modifiers);

    int type;
    QString text;
    int key = 0;
    int modifiers = 0;
};

#endif // EDITKEYINPUT_H

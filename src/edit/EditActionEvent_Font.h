/*
 * Holds optional formatting values for the selected text. Each font, size, spacing and alignment
 * value sits in a shared pointer that stays null until its setter runs, so a receiver can tell an
 * unset value from a zero. Each setter creates a new pointer, so a pointer returned by an earlier
 * getter keeps the old value. The two toggles are plain flags that default to false, and
 * GetActionType reports TypeFont for dispatch.
 */
#ifndef EDITACTIONEVENT_FONT_H
#define EDITACTIONEVENT_FONT_H

#include "edit/EditActionEvent.h"

#include <QFont>
#include <QSharedPointer>

// Character and paragraph formatting of the selected text. Receivers apply the present
// values in declaration order.
class EditActionEvent_Font : public EditActionEvent
{
public:
    enum CharAlign { CharAlignTop = 0, CharAlignCenter = 1, CharAlignBottom = 2 };
    enum LineAlign { LineAlignLeft = 0, LineAlignCenter = 1, LineAlignRight = 2 };

    int GetActionType() const override { return TypeFont; }

    QSharedPointer<QFont> GetFont() const { return font; }
    // Stores a copy of the font in a new shared pointer.
    void SetFont(const QFont &value) { font = QSharedPointer<QFont>::create(value); }
    bool IsToggleBold() const { return toggleBold; }
    void SetToggleBold(bool value) { toggleBold = value; }
    bool IsToggleItalic() const { return toggleItalic; }
    void SetToggleItalic(bool value) { toggleItalic = value; }
    // Point size.
    QSharedPointer<double> GetFontSize() const { return fontSize; }
    void SetFontSize(double value) { fontSize = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetLineSpacing() const { return lineSpacing; }
    void SetLineSpacing(double value) { lineSpacing = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetLetterSpacing() const { return letterSpacing; }
    void SetLetterSpacing(double value) { letterSpacing = QSharedPointer<double>::create(value); }
    // CharAlign: within the line.
    QSharedPointer<int> GetCharAlign() const { return charAlign; }
    // Any int is stored as given; the CharAlign values run from 0 to 2.
    void SetCharAlign(int value) { charAlign = QSharedPointer<int>::create(value); }
    // LineAlign: lines within the block.
    QSharedPointer<int> GetLineAlign() const { return lineAlign; }
    // Any int is stored as given; the LineAlign values run from 0 to 2.
    void SetLineAlign(int value) { lineAlign = QSharedPointer<int>::create(value); }

private:
    QSharedPointer<QFont> font;
    // False means the event asks for no toggle, not that the text is upright or regular.
    bool toggleBold = false;
    bool toggleItalic = false;
    QSharedPointer<double> fontSize;
    QSharedPointer<double> lineSpacing;
    QSharedPointer<double> letterSpacing;
    QSharedPointer<int> charAlign;
    QSharedPointer<int> lineAlign;
};

#endif // EDITACTIONEVENT_FONT_H

#ifndef EDITCHARINFONEW_H
#define EDITCHARINFONEW_H

#include "edit/EditCharInfo.h"

class EditCursorInfo;
class EditKeyInput;

// A character typed or pasted by the user; it paints itself in block-local coordinates.
class EditCharInfoNew : public EditCharInfo
{
public:
    // Takes the caret's font, colour, embedded font and position; keyInput may be empty.
    static QSharedPointer<EditCharInfo> Create(const QSharedPointer<EditCursorInfo> &caret,
                                               const QSharedPointer<EditKeyInput> &keyInput, char32_t code);

    int GetType() const override { return NewChar; }
    QSharedPointer<EditCharInfo> Clone() const override;
    void Draw(QPainter *painter) override;
    void SetSelectionBrush(const QSharedPointer<QBrush> &brush) override { selectionBrush = brush; }
    void ClearSelectionBrush() override { selectionBrush.reset(); }
    QSharedPointer<OfdTypeFont> GetEmbeddedFontRef() const override { return embeddedFontRef; }

    // The existing character the new one was typed next to; its font is the one to write.
    QSharedPointer<EditCharInfo> GetRefChar() const { return refChar; }
    void SetRefChar(const QSharedPointer<EditCharInfo> &value) { refChar = value; }
    // What the last Draw covered, in block-local coordinates.
    QRectF GetDrawnRect() const { return drawnRect; }
    QSharedPointer<EditKeyInput> GetKeyInput() const { return keyInput; }
    void SetKeyInput(const QSharedPointer<EditKeyInput> &value) { keyInput = value; }
    void SetEmbeddedFontRef(const QSharedPointer<OfdTypeFont> &value) { embeddedFontRef = value; }

private:
    QSharedPointer<QBrush> selectionBrush;
    QSharedPointer<EditKeyInput> keyInput;
    QRectF drawnRect;
    QSharedPointer<OfdTypeFont> embeddedFontRef;
    QSharedPointer<EditCharInfo> refChar;
};

#endif // EDITCHARINFONEW_H

/*
 * Creates and paints characters the user types. Create copies the caret's font, colour, embedded
 * font and position, remembers an existing character just before the caret as refChar, and sizes
 * the box from the font. Draw paints the glyph with QPainter and keeps the rectangle it covered.
 */
#include "edit/EditCharInfoNew.h"

#include "edit/EditCursorInfo.h"
#include "edit/EditLog.h"

#include <QPainter>

QSharedPointer<EditCharInfo> EditCharInfoNew::Create(const QSharedPointer<EditCursorInfo> &caret,
                                                     const QSharedPointer<EditKeyInput> &keyInput, char32_t code)
{
    // A null caret gives an empty pointer after a warning.
    if (!caret) {
        qCWarning(lcEdit) << "[EditCharInfoNew::Create] no caret";
        return {};
    }
    QSharedPointer<EditCharInfoNew> c(new EditCharInfoNew);
    c->SetWeakSelf(c);
    c->keyInput = keyInput;
    c->code = code;
    c->SetFont(caret->GetFont());
    c->color = caret->GetColor();
    c->embeddedFontRef = caret->GetEmbeddedFontRef();
    const QSharedPointer<EditCharInfo> before = caret->GetCharBefore();
    // Only an existing page character becomes refChar; a new character before the caret leaves
    // refChar empty.
    if (before && before->IsExistChar())
        c->refChar = before;
    c->UpdateBoxFromFont();
    c->SetPos(caret->GetX(), caret->GetY());
    return c;
}

QSharedPointer<EditCharInfo> EditCharInfoNew::Clone() const
{
    QSharedPointer<EditCharInfoNew> copy(new EditCharInfoNew);
    // keyInput, the embedded font and refChar are shared with the source.
    copy->keyInput = keyInput;
    copy->embeddedFontRef = embeddedFontRef;
    copy->refChar = refChar;
    copy->CopyFrom(*this);
    copy->SetWeakSelf(copy);
    return copy;
}

void EditCharInfoNew::Draw(QPainter *painter)
{
    painter->setPen(color);
    painter->setFont(font);
    // The 1000 x 1000 rect only gives the text room. Flags 0 means top-left alignment, and
    // drawnRect receives the bounds actually used.
    painter->drawText(QRectF(x, y, 1000, 1000), 0, GetText(), &drawnRect);
}

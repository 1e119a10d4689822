/*
 * Test characters whose size is their box: Make and Clone each hand out a shared pointer told
 * about itself through SetWeakSelf, Row lays out a run of them, and two helpers read text and
 * selection brush back.
 */
#include "BoxEditChar.h"

QSharedPointer<EditCharInfo> BoxEditChar::Make(double x, double y, int width, int height, char32_t code)
{
    QSharedPointer<EditCharInfo> c(new BoxEditChar);
    c->SetWeakSelf(c);
    c->SetCharCode(code);
    c->SetPos(x, y);
    c->SetBoxSize(width, height);
    return c;
}

EditCharList BoxEditChar::Row(double x, double y, int count, int width, int height, double gap, char32_t first)
{
    EditCharList chars;
    for (int i = 0; i < count; ++i)
        chars.append(Make(x + i * (width + gap), y, width, height, first + char32_t(i)));
    return chars;
}

QSharedPointer<EditCharInfo> BoxEditChar::Clone() const
{
    QSharedPointer<EditCharInfo> copy(new BoxEditChar);
    copy->CopyFrom(*this);
    copy->SetWeakSelf(copy);
    return copy;
}

QString CharsText(const EditCharList &chars)
{
    QString text;
    for (const QSharedPointer<EditCharInfo> &c : chars)
        text += c->GetText();
    return text;
}

QSharedPointer<QBrush> SelectionBrushOf(const QSharedPointer<EditCharInfo> &c)
{
    const auto box = c.dynamicCast<BoxEditChar>();
    return box ? box->GetSelectionBrush() : QSharedPointer<QBrush>();
}

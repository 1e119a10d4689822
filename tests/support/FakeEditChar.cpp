/*
 * Creates fake edit characters and their clones, each holding a weak reference to its own shared
 * pointer.
 */
#include "support/FakeEditChar.h"

QSharedPointer<FakeEditChar> FakeEditChar::Make(double x, double y, int width, int height, char32_t code)
{
    QSharedPointer<FakeEditChar> c(new FakeEditChar);
    c->SetWeakSelf(c);
    c->SetCharCode(code);
    c->SetPos(x, y);
    c->SetBoxSize(width, height);
    return c;
}

QSharedPointer<EditCharInfo> FakeEditChar::Clone() const
{
    QSharedPointer<FakeEditChar> copy(new FakeEditChar);
    copy->CopyFrom(*this);
    // The weak self is set again after CopyFrom, so the clone refers to itself and not to the
    // original.
    copy->SetWeakSelf(copy);
    return copy;
}

EditCharList FakeEditChars(const QVector<double> &xs, int width, int height)
{
    EditCharList chars;
    // Positions 0, 10 and 20 give three characters of the default code at those x values, all with
    // y 0.
    for (double x : xs)
        chars.append(FakeEditChar::Make(x, 0, width, height));
    return chars;
}

/*
 * Builds rows of fake characters and reads back their text and the selection brushes they hold.
 */
#include "support/EditCharRows.h"

EditCharList EditCharRow(double x, double y, int count, int width, int height, double gap, char32_t first)
{
    EditCharList chars;
    for (int i = 0; i < count; ++i)
        chars.append(FakeEditChar::Make(x + i * (width + gap), y, width, height, first + char32_t(i)));
    return chars;
}

QString EditCharsText(const EditCharList &chars)
{
    QString text;
    for (const QSharedPointer<EditCharInfo> &c : chars)
        text += c->GetText();
    return text;
}

QSharedPointer<QBrush> SelectionBrushOf(const QSharedPointer<EditCharInfo> &c)
{
    // dynamicCast yields null for any character that is not a FakeEditChar, which gives the empty
    // brush.
    const auto fake = c.dynamicCast<FakeEditChar>();
    return fake ? fake->selectionBrush : QSharedPointer<QBrush>();
}

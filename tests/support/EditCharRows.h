#ifndef EDITCHARROWS_H
#define EDITCHARROWS_H

#include "support/FakeEditChar.h"

#include <QString>

// count fake characters of one box size in a row from (x, y), gap apart, with the codes
// from first on.
EditCharList EditCharRow(double x, double y, int count, int width, int height, double gap = 0, char32_t first = U'a');
// The text of characters, in order.
QString EditCharsText(const EditCharList &chars);
// The selection brush a fake character holds; empty for other characters.
QSharedPointer<QBrush> SelectionBrushOf(const QSharedPointer<EditCharInfo> &c);

#endif // EDITCHARROWS_H

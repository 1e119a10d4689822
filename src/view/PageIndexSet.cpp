/*
 * Stores page indexes as bits, growing the array on demand and counting members separately.
 */
#include "view/PageIndexSet.h"

#include <QtGlobal>

bool PageIndexSet::Insert(int index)
{
    if (index < 0 || Contains(index))
        return false;
    // Size 8 and index 9 give max(10, 16) = 16 bits.
    if (index >= bits.size())
        bits.resize(qMax(index + 1, bits.size() * 2));
    bits.setBit(index);
    ++count;
    return true;
}

void PageIndexSet::Clear()
{
    bits = QBitArray();
    count = 0;
}

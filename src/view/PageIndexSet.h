#ifndef PAGEINDEXSET_H
#define PAGEINDEXSET_H

#include <QBitArray>

// A set of page indexes as one bit a page, so that a long document's per-page flags take
// a bit each rather than a hash node each. Negative indexes are never members.
class PageIndexSet
{
public:
    bool Contains(int index) const { return index >= 0 && index < bits.size() && bits.testBit(index); }
    // False when the index was a member already or is negative.
    bool Insert(int index);
    int Count() const { return count; }
    void Clear();

private:
    QBitArray bits;
    int count = 0;
};

#endif // PAGEINDEXSET_H

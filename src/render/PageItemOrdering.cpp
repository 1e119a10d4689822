#include "render/PageItemOrdering.h"

#include "model/OfdPageItem.h"

#include <cmath>

namespace {

// A key that cannot be compared goes with the missing objects, so the order stays a
// strict weak order and sorting stays safe.
bool HasKey(const QSharedPointer<OfdPageItem> &item, double key)
{
    return item && !std::isnan(key);
}

bool CompareKeys(bool hasA, double a, bool hasB, double b)
{
    if (!hasA)
        return false;
    if (!hasB)
        return true;
    return a < b;
}

} // namespace

bool ComparePageItemsByTop(const QSharedPointer<OfdPageItem> &a, const QSharedPointer<OfdPageItem> &b)
{
    const double topA = a ? a->Boundary.y() : 0;
    const double topB = b ? b->Boundary.y() : 0;
    return CompareKeys(HasKey(a, topA), topA, HasKey(b, topB), topB);
}

bool ComparePageItemsByLeft(const QSharedPointer<OfdPageItem> &a, const QSharedPointer<OfdPageItem> &b)
{
    const double leftA = a ? a->Boundary.x() : 0;
    const double leftB = b ? b->Boundary.x() : 0;
    return CompareKeys(HasKey(a, leftA), leftA, HasKey(b, leftB), leftB);
}

/*
 * Keeps a view's page-to-position pairs in insertion order and compares them by position.
 */
#include "view/PageOrderMap.h"

#include <QHash>

QSharedPointer<PageOrderMap> PageOrderMap::CreateIdentity(int pageCount)
{
    auto map = QSharedPointer<PageOrderMap>::create();
    map->SetPageCount(pageCount);
    map->ResetIdentity();
    return map;
}

void PageOrderMap::ResetIdentity()
{
    _mappings.clear();
    // qMax keeps a negative page count away from reserve; the loop then adds nothing.
    _mappings.reserve(qMax(0, _pageCount));
    for (int index = 0; index < _pageCount; ++index)
        AddMapping(index, index);
}

void PageOrderMap::AddMapping(int sourceIndex, int position)
{
    _mappings.append({sourceIndex, position});
}

bool PageOrderMap::HasSameMapping(const Mapping &mapping) const
{
    for (const Mapping &own : _mappings) {
        // Only the first pair at the position decides; later pairs at that position are never
        // checked.
        if (own.position == mapping.position)
            return own.sourceIndex == mapping.sourceIndex;
    }
    return false;
}

bool PageOrderMap::IsEqual(const PageOrderMap &other) const
{
    // Equal sizes are needed because the loop below only checks this map's pairs against the
    // other's.
    if (_mappings.size() != other._mappings.size())
        return false;
    // The other map's first page at each position, so that long documents compare in one pass.
    QHash<int, int> firstAt;
    firstAt.reserve(other._mappings.size());
    for (const Mapping &mapping : other._mappings) {
        if (!firstAt.contains(mapping.position))
            firstAt.insert(mapping.position, mapping.sourceIndex);
    }
    // Own {(0,1),(1,0)} and other {(1,0),(0,1)} compare equal, since each position shows the same
    // page.
    for (const Mapping &mapping : _mappings) {
        const auto found = firstAt.constFind(mapping.position);
        if (found == firstAt.cend() || found.value() != mapping.sourceIndex)
            return false;
    }
    return true;
}

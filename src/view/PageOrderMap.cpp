#include "view/PageOrderMap.h"

QSharedPointer<PageOrderMap> PageOrderMap::CreateIdentity(int pageCount)
{
    auto map = QSharedPointer<PageOrderMap>::create();
    map->_mappings.reserve(pageCount);
    for (int index = 0; index < pageCount; ++index)
        map->AddMapping(index, index);
    return map;
}

void PageOrderMap::AddMapping(int sourceIndex, int position)
{
    _mappings.append({sourceIndex, position});
}

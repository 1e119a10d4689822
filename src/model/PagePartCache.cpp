#include "PagePartCache.h"

#include "model/OfdXmlPage.h"

PagePartCache::PagePartCache(qint64 byteBudget)
    : budget(byteBudget)
{
}

PagePartCache::Evicted PagePartCache::Keep(int position, const QSharedPointer<OfdXmlPage> &page)
{
    if (!page)
        return {};
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = index.constFind(position);
    if (found != index.constEnd()) {
        entries.splice(entries.begin(), entries, found.value());
        entries.front().second = page;
    } else {
        entries.push_front(qMakePair(position, page));
        index.insert(position, entries.begin());
    }
    return EvictLocked();
}

void PagePartCache::Forget(int position)
{
    QSharedPointer<OfdXmlPage> forgotten;
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = index.find(position);
    if (found == index.end())
        return;
    // Released after the lock: the part may be the last reference to a large page.
    forgotten = found.value()->second;
    entries.erase(found.value());
    index.erase(found);
}

PagePartCache::Evicted PagePartCache::SetByteBudget(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    budget = bytes;
    return EvictLocked();
}

qint64 PagePartCache::GetByteBudget() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return budget;
}

qint64 PagePartCache::GetUsedBytes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return UsedBytesLocked();
}

int PagePartCache::GetEntryCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return int(entries.size());
}

qint64 PagePartCache::UsedBytesLocked() const
{
    qint64 used = 0;
    for (const auto &entry : entries)
        used += entry.second->GetCostBytes();
    return used;
}

PagePartCache::Evicted PagePartCache::EvictLocked()
{
    Evicted evicted;
    qint64 used = UsedBytesLocked();
    while (used > budget && entries.size() > 1) {
        used -= entries.back().second->GetCostBytes();
        index.remove(entries.back().first);
        evicted.append(entries.back());
        entries.pop_back();
    }
    return evicted;
}

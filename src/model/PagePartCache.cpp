/*
 * Keeps page parts in a most-recent-first list, with a hash from position to list node, so
 * finding, moving to the front and removing each take constant time. Keep re-reads at most two
 * costs and adjusts the running usedBytes total. EvictLocked then drops parts from the back while
 * the total is over budget. Evicted parts go back to the caller rather than being released under
 * the lock.
 */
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
    // The part asked for before this one was most likely parsed since.
    if (!entries.empty())
        RecountLocked(entries.front());
    const auto found = index.constFind(position);
    if (found != index.constEnd()) {
        entries.splice(entries.begin(), entries, found.value());
        entries.front().page = page;
    } else {
        // A new entry starts at cost 0, so the recount below adds its whole cost to usedBytes.
        entries.push_front(Entry{position, page, 0});
        index.insert(position, entries.begin());
    }
    RecountLocked(entries.front());
    return EvictLocked();
}

void PagePartCache::RecountLocked(Entry &entry)
{
    const qint64 cost = entry.page->GetCostBytes();
    usedBytes += cost - entry.cost;
    entry.cost = cost;
}

void PagePartCache::Forget(int position)
{
    QSharedPointer<OfdXmlPage> forgotten;
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = index.find(position);
    if (found == index.end())
        return;
    // Released after the lock: the part may be the last reference to a large page.
    forgotten = found.value()->page;
    usedBytes -= found.value()->cost;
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
    qint64 used = 0;
    for (const Entry &entry : entries)
        used += entry.page->GetCostBytes();
    return used;
}

int PagePartCache::GetEntryCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return int(entries.size());
}

PagePartCache::Evicted PagePartCache::EvictLocked()
{
    Evicted evicted;
    // Eviction stops at one entry, so the front part stays whatever its cost. With a 16 MiB
    // budget, parts of 10 and 8 MiB (the 8 at the front) total 18, so the 10 goes and 8 remains; a
    // lone 20 MiB part stays.
    while (usedBytes > budget && entries.size() > 1) {
        const Entry &last = entries.back();
        usedBytes -= last.cost;
        index.remove(last.position);
        evicted.append(qMakePair(last.position, last.page));
        entries.pop_back();
    }
    return evicted;
}

/*
 * Keeps part bytes in a hash whose slots point into a list ordered by last use, so lookup,
 * promotion and eviction need no search. heldBytes sums the cost of every slot. Every public call
 * takes the one mutex, and the Locked helpers assume it is already held.
 */
#include "core/OfdPartCache.h"

OfdPartCache::OfdPartCache(qint64 budgetBytes)
    : budget(budgetBytes)
{
}

QByteArray OfdPartCache::Find(const QString &name)
{
    std::lock_guard<std::mutex> locker(mutex);
    const auto hit = parts.constFind(name);
    if (hit == parts.constEnd())
        return QByteArray();
    // splice relinks the node, so the iterator stored in the slot stays valid.
    order.splice(order.begin(), order, hit->position);
    return hit->bytes;
}

void OfdPartCache::Insert(const QString &name, const QByteArray &bytes)
{
    const qint64 cost = CostOf(bytes);
    std::lock_guard<std::mutex> locker(mutex);
    // Removing first stops the old bytes counting before the budget check, so null or oversized
    // bytes still delete an existing entry.
    RemoveLocked(name);
    if (bytes.isNull() || cost > budget)
        return;
    // With a 32 MiB budget and 30 MiB held, a 4 MiB part evicts the oldest parts until at most 28
    // MiB remain.
    EvictDownTo(budget - cost);
    order.push_front(name);
    parts.insert(name, Slot{bytes, order.begin()});
    heldBytes += cost;
}

void OfdPartCache::Remove(const QString &name)
{
    std::lock_guard<std::mutex> locker(mutex);
    RemoveLocked(name);
}

void OfdPartCache::Clear()
{
    std::lock_guard<std::mutex> locker(mutex);
    parts.clear();
    order.clear();
    heldBytes = 0;
}

qint64 OfdPartCache::BudgetBytes() const
{
    return budget;
}

qint64 OfdPartCache::HeldBytes() const
{
    std::lock_guard<std::mutex> locker(mutex);
    return heldBytes;
}

int OfdPartCache::Count() const
{
    std::lock_guard<std::mutex> locker(mutex);
    return parts.size();
}

qint64 OfdPartCache::CostOf(const QByteArray &bytes)
{
    // The allocation, not the length, is what the cache keeps alive.
    return qMax<qint64>(bytes.capacity(), bytes.size());
}

void OfdPartCache::RemoveLocked(const QString &name)
{
    const auto found = parts.find(name);
    if (found == parts.end())
        return;
    heldBytes -= CostOf(found->bytes);
    order.erase(found->position);
    parts.erase(found);
}

void OfdPartCache::EvictDownTo(qint64 limit)
{
    while (heldBytes > limit && !order.empty()) {
        // Copied because RemoveLocked erases the list node that a reference would point into.
        const QString oldest = order.back();
        RemoveLocked(oldest);
    }
}

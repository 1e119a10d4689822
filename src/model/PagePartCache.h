#ifndef PAGEPARTCACHE_H
#define PAGEPARTCACHE_H

#include <QHash>
#include <QPair>
#include <QSharedPointer>
#include <QVector>

#include <list>
#include <mutex>

class OfdXmlPage;

// The page parts of one document kept parsed for their next use, by page position, least
// recently used out once their cost passes the budget. The part asked for last is kept
// whatever its cost. A part put out lives on with whoever still holds it (a page shown or
// being rendered). A part grows when it is parsed after it was kept: each request reads
// again the cost of the part asked for and of the one asked for before it, and keeps a
// running total, so a request costs the same however many parts are kept. Safe from any thread.
class PagePartCache
{
public:
    using Evicted = QVector<QPair<int, QSharedPointer<OfdXmlPage>>>;

    static constexpr qint64 DefaultByteBudget = 16 * 1024 * 1024;

    explicit PagePartCache(qint64 byteBudget = DefaultByteBudget);

    // Makes the part the most recent and returns the parts put out for the budget.
    Evicted Keep(int position, const QSharedPointer<OfdXmlPage> &page);
    void Forget(int position);
    // Puts out at once what the new budget no longer holds.
    Evicted SetByteBudget(qint64 bytes);
    qint64 GetByteBudget() const;
    // The cost of the kept parts as they are now.
    qint64 GetUsedBytes() const;
    int GetEntryCount() const;

private:
    struct Entry
    {
        int position;
        QSharedPointer<OfdXmlPage> page;
        // The cost counted in usedBytes.
        qint64 cost;
    };
    using EntryList = std::list<Entry>;

    void RecountLocked(Entry &entry);
    Evicted EvictLocked();

    mutable std::mutex mutex;
    qint64 budget;
    EntryList entries;
    QHash<int, EntryList::iterator> index;
    qint64 usedBytes = 0;
};

#endif // PAGEPARTCACHE_H

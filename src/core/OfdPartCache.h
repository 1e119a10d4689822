#ifndef OFDPARTCACHE_H
#define OFDPARTCACHE_H

#include <QByteArray>
#include <QHash>
#include <QString>

#include <list>
#include <mutex>

// Part bytes by name, bounded by the bytes they hold: the least recently used parts
// go first when a new part would pass the budget. Safe to use from several threads.
class OfdPartCache
{
public:
    explicit OfdPartCache(qint64 budgetBytes);

    // Null when the name is not cached; a hit becomes the most recently used part.
    QByteArray Find(const QString &name);
    // Replaces any bytes under the name; bytes larger than the whole budget are not kept.
    void Insert(const QString &name, const QByteArray &bytes);
    void Remove(const QString &name);
    void Clear();

    qint64 BudgetBytes() const;
    qint64 HeldBytes() const;
    int Count() const;

private:
    using Order = std::list<QString>;
    struct Slot
    {
        QByteArray bytes;
        Order::iterator position;
    };

    static qint64 CostOf(const QByteArray &bytes);
    void RemoveLocked(const QString &name);
    void EvictDownTo(qint64 limit);

    const qint64 budget;
    mutable std::mutex mutex;
    QHash<QString, Slot> parts;
    // Most recently used first.
    Order order;
    qint64 heldBytes = 0;
};

#endif // OFDPARTCACHE_H

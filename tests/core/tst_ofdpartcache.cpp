/*
 * Tests OfdPartCache, a string-keyed byte cache with a fixed budget. When an insert would exceed
 * the budget, the least recently used entries are evicted first, and Find counts as a use.
 * HeldBytes and Count must agree with what Find can still return. The cases cover replacement,
 * oversize inserts, charging by buffer capacity and concurrent Find/Insert from a thread pool.
 */
#include "core/OfdPartCache.h"
#include "support/TestMain.h"

#include <QtConcurrent>

#include <numeric>

class TestOfdPartCache : public QObject
{
    Q_OBJECT

private slots:
    void LeastRecentlyUsedGoesFirst()
    {
        OfdPartCache cache(100);
        cache.Insert("a", QByteArray(40, 'a'));
        cache.Insert("b", QByteArray(40, 'b'));
        QCOMPARE(cache.Find("a"), QByteArray(40, 'a'));  // "b" is now the oldest
        // With a budget of 100 and 80 held, another 40 would make 120, so the oldest entry "b" is
        // dropped and 80 remain held.
        cache.Insert("c", QByteArray(40, 'c'));
        QVERIFY(cache.Find("b").isNull());
        QCOMPARE(cache.Find("a"), QByteArray(40, 'a'));
        QCOMPARE(cache.Find("c"), QByteArray(40, 'c'));
        QCOMPARE(cache.Count(), 2);
        QCOMPARE(cache.HeldBytes(), qint64(80));
    }

    void ReplacingRemovingAndClearingKeepTheCount()
    {
        OfdPartCache cache(100);
        cache.Insert("a", QByteArray(40, 'a'));
        cache.Insert("a", QByteArray(10, 'x'));
        QCOMPARE(cache.Find("a"), QByteArray(10, 'x'));
        QCOMPARE(cache.HeldBytes(), qint64(10));
        // Too large for the whole budget: not kept, and the old bytes are gone too.
        cache.Insert("a", QByteArray(101, 'y'));
        QVERIFY(cache.Find("a").isNull());
        QCOMPARE(cache.HeldBytes(), qint64(0));
        // Exactly the budget is accepted, so the limit is inclusive.
        cache.Insert("b", QByteArray(100, 'b'));
        QCOMPARE(cache.HeldBytes(), qint64(100));
        cache.Remove("b");
        cache.Remove("missing");
        QCOMPARE(cache.Count(), 0);
        cache.Insert("c", QByteArray(30, 'c'));
        cache.Clear();
        QVERIFY(cache.Find("c").isNull());
        QCOMPARE(cache.HeldBytes(), qint64(0));
    }

    // A buffer is charged for what it holds, not for its length.
    void ChargedByCapacity()
    {
        QByteArray grown(10, 'g');
        // Capacity is now at least 90, so adding the 20-byte entry passes 100 and the older
        // "grown" entry is evicted despite its length of 10.
        grown.reserve(90);
        OfdPartCache cache(100);
        cache.Insert("grown", grown);
        cache.Insert("small", QByteArray(20, 's'));
        QVERIFY(cache.Find("grown").isNull());
        QCOMPARE(cache.HeldBytes(), qint64(20));
    }

    void ConcurrentUseStaysWithinTheBudget()
    {
        constexpr qint64 Budget = 64 * 1024;
        OfdPartCache cache(Budget);
        QVector<int> keys(4000);
        std::iota(keys.begin(), keys.end(), 0);
        std::atomic<int> wrongBytes{0};
        // Runs across the global thread pool with names repeating every 500 keys, so threads race
        // on the same entries. Each name always maps to one size (100 + key % 500), so any found
        // size that differs shows crossed or torn data.
        QtConcurrent::blockingMap(keys, [&](int key) {
            const QString name = QString::number(key % 500);
            const QByteArray bytes(100 + key % 500, char('a' + key % 26));
            const QByteArray found = cache.Find(name);
            if (!found.isNull() && found.size() != bytes.size())
                ++wrongBytes;
            cache.Insert(name, bytes);
        });
        QCOMPARE(wrongBytes.load(), 0);
        QVERIFY(cache.HeldBytes() <= Budget);
        QVERIFY(cache.Count() > 0);
        // Summing everything still findable must equal HeldBytes, so the byte count cannot drift
        // from the real contents under concurrent use.
        qint64 held = 0;
        for (int key = 0; key < 500; ++key)
            held += cache.Find(QString::number(key)).size();
        QCOMPARE(held, cache.HeldBytes());
    }
};

OFD_TEST_MAIN(TestOfdPartCache)
#include "tst_ofdpartcache.moc"

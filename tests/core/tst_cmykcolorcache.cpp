/*
 * Exercises the process-wide CmykColorCache, which turns a colour kind, a component list and an
 * alpha into a QColor and counts hits, misses and stored entries. Because init empties the shared
 * instance before every test and data row, each test can compare the counters exactly. The Lookup
 * rows pin the conversion: kinds 0 and -1 read as RGB, 1 as gray, 2 as CMYK and anything else as
 * black, with rounding, clamping and too-short component lists covered. Other tests check invalid
 * colours for out-of-range RGB input, how widely the key hash spreads keys, and that concurrent
 * lookups convert each colour only once.
 */
#include "core/CmykColorCache.h"
#include "support/TestMain.h"

#include <QtConcurrent>

#include <limits>

class TestCmykColorCache : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row; without it, entries and counters from
    // earlier tests would break the exact counts below.
    void init() { CmykColorCache::Instance().Clear(); }

    void SecondLookupIsAHit()
    {
        CmykColorCache &cache = CmykColorCache::Instance();
        const QColor first = cache.Lookup(0, {255, 0, 0}, 255);
        const QColor second = cache.Lookup(0, {255, 0, 0}, 255);
        QCOMPARE(first, QColor(255, 0, 0, 255));
        QCOMPARE(second, first);
        // The first lookup is the only conversion; the second is served from the entry it stored.
        QCOMPARE(cache.GetMisses(), 1);
        QCOMPARE(cache.GetHits(), 1);
        QCOMPARE(cache.GetSize(), 1);
    }

    void AlphaAndComponentsMakeSeparateEntries()
    {
        CmykColorCache &cache = CmykColorCache::Instance();
        QCOMPARE(cache.Lookup(0, {10, 20, 30}, 255).alpha(), 255);
        // The same components with another alpha miss again, so alpha is part of the key.
        QCOMPARE(cache.Lookup(0, {10, 20, 30}, 128).alpha(), 128);
        // Kind is part of the key too; gray takes only the first component, 10, for all three
        // channels.
        QCOMPARE(cache.Lookup(1, {10, 20, 30}, 128), QColor(10, 10, 10, 128));
        // Only the first four components count.
        cache.Lookup(2, {0, 0, 0, 0, 1}, 255);
        // A hit: the key ignores the fifth component, so this returns the entry stored one line
        // above, white from all-zero CMYK. That leaves four entries and one hit.
        QCOMPARE(cache.Lookup(2, {0, 0, 0, 0, 2}, 255), QColor(Qt::white));
        QCOMPARE(cache.GetSize(), 4);
        QCOMPARE(cache.GetHits(), 1);
        // Clear resets the counters as well as the entries.
        cache.Clear();
        QCOMPARE(cache.GetSize(), 0);
        QCOMPARE(cache.GetHits(), 0);
        QCOMPARE(cache.GetMisses(), 0);
    }

    void Lookup_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVector<float>>("components");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("rgb") << 0 << QVector<float>{1, 2, 3} << 255 << QColor(1, 2, 3);
        QTest::newRow("unset kind is rgb") << -1 << QVector<float>{1, 2, 3} << 200 << QColor(1, 2, 3, 200);
        // Halves round up and 1.49 rounds down: 0.5 gives 1, 1.49 gives 1 and 254.5 gives 255.
        QTest::newRow("rgb rounds halves up") << 0 << QVector<float>{0.5f, 1.49f, 254.5f} << 255 << QColor(1, 1, 255);
        // Too few components for the kind gives black at the given alpha, as do the
        // gray-without-components, three-component CMYK and unknown-kind rows.
        QTest::newRow("rgb with two components") << 0 << QVector<float>{255, 255} << 255 << QColor(Qt::black);
        QTest::newRow("gray") << 1 << QVector<float>{127.5f} << 255 << QColor(128, 128, 128);
        QTest::newRow("gray without components") << 1 << QVector<float>{} << 64 << QColor(0, 0, 0, 64);
        QTest::newRow("cmyk white") << 2 << QVector<float>{0, 0, 0, 0} << 255 << QColor(Qt::white);
        QTest::newRow("cmyk red") << 2 << QVector<float>{0, 255, 255, 0} << 255 << QColor(Qt::red);
        QTest::newRow("cmyk full black") << 2 << QVector<float>{10, 20, 30, 255} << 255 << QColor(Qt::black);
        // Black of 127.5 leaves 255 * (255 - 127.5) / 255 = 127.5 per channel, which rounds up to
        // 128.
        QTest::newRow("cmyk half black") << 2 << QVector<float>{0, 0, 0, 127.5f} << 255 << QColor(128, 128, 128);
        // Each channel is (255 - c) * (255 - k) / 255: with k = 51 that is 200 * 204 / 255 = 160,
        // 150 * 204 / 255 = 120 and 100 * 204 / 255 = 80.
        QTest::newRow("cmyk scaled") << 2 << QVector<float>{55, 105, 155, 51} << 255 << QColor(160, 120, 80);
        // Cyan of -300 gives 555 * 204 / 255 = 444, shown as 255, so the clamp acts on the
        // computed channel; clamping the input to 0 would have given 204.
        QTest::newRow("cmyk clamps") << 2 << QVector<float>{-300, 0, 0, 51} << 255 << QColor(255, 204, 204);
        QTest::newRow("cmyk with three components") << 2 << QVector<float>{0, 0, 0} << 255 << QColor(Qt::black);
        QTest::newRow("unknown kind") << 5 << QVector<float>{255, 255, 255} << 255 << QColor(Qt::black);
    }
    void Lookup()
    {
        QFETCH(int, kind);
        QFETCH(QVector<float>, components);
        QFETCH(int, alpha);
        QFETCH(QColor, expected);
        QCOMPARE(CmykColorCache::Instance().Lookup(kind, components, alpha), expected);
    }

    void OutOfRangeComponentsGiveAnInvalidColour_data()
    {
        QTest::addColumn<QVector<float>>("components");
        const float huge = 1e30f;
        QTest::newRow("above 255") << QVector<float>{300, 0, 0};
        QTest::newRow("below 0") << QVector<float>{0, -2, 0};
        QTest::newRow("huge") << QVector<float>{huge, 0, 0};
        QTest::newRow("infinite") << QVector<float>{0, 0, std::numeric_limits<float>::infinity()};
        QTest::newRow("not a number") << QVector<float>{std::numeric_limits<float>::quiet_NaN(), 0, 0};
    }
    void OutOfRangeComponentsGiveAnInvalidColour()
    {
        QFETCH(QVector<float>, components);
        // The conversion reaches QColor::setRgb, whose warning must appear; QTest also fails the
        // row if the expected message is never emitted.
        QTest::ignoreMessage(QtWarningMsg, "QColor::setRgb: RGB parameters out of range");
        QVERIFY(!CmykColorCache::Instance().Lookup(0, components, 255).isValid());
    }

    // Colours that share their components in another order, as a chart's palette has them, and
    // equal keys told apart only by the sign of a zero.
    void KeysHashApartUnlessEqual()
    {
        // Builds a key with only these fields set; the rest keep their default values.
        const auto key = [](int kind, float c0, float c1, float c2) {
            ColorCacheKey made;
            made.Kind = kind;
            made.C0 = c0;
            made.C1 = c1;
            made.C2 = c2;
            made.Alpha = 255;
            return made;
        };
        QSet<uint> hashes;
        int keys = 0;
        // Steps of 15 from 0 to 255 give 18 values per component, 5832 RGB keys counted in the
        // innermost loop; more than 5832 * 99 / 100 = 5773 distinct hashes are required, so at
        // most 58 collisions.
        for (int a = 0; a < 256; a += 15)
            for (int b = 0; b < 256; b += 15)
                for (int c = 0; c < 256; c += 15, ++keys)
                    hashes.insert(qHash(key(0, a, b, c), 7));
        // Before, the hash saw only the exclusive or of the components' bits: a few hundred buckets.
        QVERIFY2(hashes.size() > keys * 99 / 100, qPrintable(QStringLiteral("%1 of %2").arg(hashes.size()).arg(keys)));
        // Swapping two components must change the hash, so it depends on each component's position
        // and not only on the set of values.
        QVERIFY(qHash(key(0, 10, 20, 30), 7) != qHash(key(0, 20, 10, 30), 7));
        // -0.0f and 0.0f compare equal as floats, so keys that equal each other must hash alike
        // for QHash lookups to find them.
        QCOMPARE(qHash(key(2, -0.0f, 0, 0), 7), qHash(key(2, 0.0f, 0, 0), 7));
    }

    void ConcurrentLookupsConvertEachColourOnce()
    {
        CmykColorCache &cache = CmykColorCache::Instance();
        const int colours = 32;
        const int rounds = 200;
        QVector<int> workers(8);
        std::iota(workers.begin(), workers.end(), 0);
        std::atomic<int> wrong{0};
        // blockingMap runs the lambda once per worker on the global thread pool and returns only
        // when all of them have finished.
        QtConcurrent::blockingMap(workers, [&](int worker) {
            for (int round = 0; round < rounds; ++round) {
                // Staggers the workers so that in any round they ask for different colours, while
                // each worker cycles through all 32.
                const int n = (round + worker) % colours;
                // Cyan n with no other ink gives red 255 - n with full green and blue.
                const QColor color = cache.Lookup(2, {float(n), 0, 0, 0}, 255);
                if (color != QColor(255 - n, 255, 255))
                    ++wrong;
            }
        });
        QCOMPARE(wrong.load(), 0);
        // Exactly 32 entries and 32 misses mean no colour was converted twice by racing threads;
        // the other 8 * 200 - 32 = 1568 lookups are hits.
        QCOMPARE(cache.GetSize(), colours);
        QCOMPARE(cache.GetMisses(), colours);
        QCOMPARE(cache.GetHits(), workers.size() * rounds - colours);
    }
};

OFD_TEST_MAIN(TestCmykColorCache)
#include "tst_cmykcolorcache.moc"

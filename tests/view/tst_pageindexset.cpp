/*
 * Tests PageIndexSet as a set of page indices. Insert reports whether an index was added, Count
 * and Contains reflect the members, and Clear empties the set so an index can be inserted again.
 * Negative indices and repeats are refused.
 */
#include "support/TestMain.h"
#include "view/PageIndexSet.h"

class TestPageIndexSet : public QObject
{
    Q_OBJECT

private slots:
    // Members in any order and far apart; a repeat and a negative index change nothing.
    void InsertsCountOnce_data()
    {
        QTest::addColumn<QList<int>>("inserted");
        QTest::addColumn<QList<int>>("members");
        QTest::newRow("rising") << QList<int>{0, 1, 2} << QList<int>{0, 1, 2};
        QTest::newRow("far, then back") << QList<int>{9999, 3, 0} << QList<int>{0, 3, 9999};
        QTest::newRow("repeats and negatives") << QList<int>{5, -1, 5, 64, 63, 64} << QList<int>{5, 63, 64};
    }
    void InsertsCountOnce()
    {
        QFETCH(QList<int>, inserted);
        QFETCH(QList<int>, members);
        PageIndexSet set;
        QList<int> taken;
        for (int index : inserted) {
            if (set.Insert(index))
                taken.append(index);
        }
        std::sort(taken.begin(), taken.end());
        QCOMPARE(taken, members);
        QCOMPARE(set.Count(), members.size());
        // Checks every index from -2 to 10001, which covers both neighbours of each member as well
        // as 0 and 9999, so a stray member anywhere in that range fails.
        for (int index = -2; index <= 10001; ++index)
            QCOMPARE(set.Contains(index), members.contains(index));
        set.Clear();
        QCOMPARE(set.Count(), 0);
        QVERIFY(!set.Contains(members.first()));
        QVERIFY(set.Insert(members.first()));
    }
};

OFD_TEST_MAIN(TestPageIndexSet)
#include "tst_pageindexset.moc"

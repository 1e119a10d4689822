/*
 * Checks the object-ID counter and the self-reference of the base document made by FakeFileManage.
 * New IDs start at 1, noted IDs push the counter past them, and concurrent requests never repeat
 * an ID. GetSelf gives a pointer that does not keep the document alive.
 */
#include "support/FakeFileManage.h"
#include "support/TestMain.h"

#include <QtConcurrent>

class TestOfdFileManageBase : public QObject
{
    Q_OBJECT
private slots:
    void CounterStartsAtOne()
    {
        auto document = FakeFileManage::Create();
        QCOMPARE(document->NewObjectId(), 1);
        QCOMPARE(document->NewObjectId(), 2);
    }

    void NotedIdsAreNeverHandedOut()
    {
        auto document = FakeFileManage::Create();
        document->NoteObjectId(41);
        document->NoteObjectId(7);
        document->NoteObjectId(-3);
        // Only the largest noted value counts: 41 makes the next ID 42, while 7 and -3 below it
        // change nothing.
        QCOMPARE(document->NewObjectId(), 42);
        document->NoteObjectId(std::numeric_limits<int>::max());
        // Noting the largest int leaves the counter as it was, so the next ID is 43.
        QCOMPARE(document->NewObjectId(), 43);
    }

    void ConcurrentIdsAreDistinct()
    {
        auto document = FakeFileManage::Create();
        QVector<int> ids(2000);
        QtConcurrent::blockingMap(ids, [&](int &id) { id = document->NewObjectId(); });
        std::sort(ids.begin(), ids.end());
        QVERIFY(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
        // Two thousand distinct IDs from a fresh counter must be exactly 1 to 2000.
        QCOMPARE(ids.last(), 2000);
    }

    void SelfExpiresWithTheDocument()
    {
        auto document = FakeFileManage::Create();
        OfdFileManageBase *raw = document.data();
        QCOMPARE(raw->GetSelf(), document.staticCast<OfdFileManageBase>());
        QWeakPointer<OfdFileManageBase> weak = raw->GetSelf();
        document.reset();
        QVERIFY(weak.isNull());
    }

};

OFD_TEST_MAIN(TestOfdFileManageBase)
#include "tst_ofdfilemanagebase.moc"

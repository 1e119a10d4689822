/*
 * Tests OfdPageId, which pairs a document with a page number: IsSamePage matches only when both
 * the document object and the page agree. A default id matches nothing, and an id keeps its
 * document alive through shared ownership.
 */
#include "support/TestMain.h"

#include "model/OfdFileManage.h"
#include "view/OfdPageId.h"

class TestOfdPageId : public QObject
{
    Q_OBJECT
private slots:
    void Matching_data()
    {
        QTest::addColumn<bool>("sameDocument");
        QTest::addColumn<int>("idPage");
        QTest::addColumn<int>("askedPage");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same document and page") << true << 5 << 5 << true;
        QTest::newRow("same document, other page") << true << 5 << 6 << false;
        // Two tabs of copies of one file are two documents.
        QTest::newRow("other document, equal page") << false << 5 << 5 << false;
        // -1 is the unset page; it does not match even when asked with -1 for the same document.
        QTest::newRow("unset page") << true << -1 << -1 << false;
    }
    void Matching()
    {
        QFETCH(bool, sameDocument);
        QFETCH(int, idPage);
        QFETCH(int, askedPage);
        QFETCH(bool, matches);
        const auto document = QSharedPointer<OfdFileManage>::create();
        // A second document built the same way still fails the match, so the documents are
        // compared by object, not by content.
        const auto copy = QSharedPointer<OfdFileManage>::create();
        const OfdPageId pageId(document, idPage);
        QCOMPARE(pageId.IsSamePage(sameDocument ? document : copy, askedPage), matches);
    }

    void NoDocumentMatchesNothing()
    {
        const OfdPageId pageId;
        QCOMPARE(pageId._pageId, -1);
        QVERIFY(!pageId.IsSamePage({}, -1));
    }

    void KeepsDocumentAlive()
    {
        auto document = QSharedPointer<OfdFileManage>::create();
        const QWeakPointer<OfdFileManage> watch = document;
        auto pageId = QSharedPointer<OfdPageId>::create(document, 3);
        const QSharedPointer<OfdPageId> copy = pageId;
        // After dropping the original pointer and one id, the remaining copy is the only owner;
        // the weak pointer shows the document survived.
        document.reset();
        pageId.reset();
        QVERIFY(!watch.isNull());
        QCOMPARE(copy->_ofdFileManage.data(), watch.toStrongRef().data());
    }
};

OFD_TEST_MAIN(TestOfdPageId)
#include "tst_ofdpageid.moc"

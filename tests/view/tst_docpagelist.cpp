/*
 * Tests the page order map and the per-document page list. Mappings are (source index, position)
 * pairs and are read back in the order they were added. Two maps are equal when they put the same
 * page at each position, whatever their mapping order or page count. Two lists are equal when they
 * hold the same document object and equal maps. Scenes are held weakly and found by page id, and
 * FindDocPageList takes the first list of a document from a shared vector that may contain null
 * entries.
 */
#include "support/ColouredPagesPackage.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "view/DocPageList.h"
#include "view/OfdPageScene.h"
#include "view/PageOrderMap.h"

#include <QtTest>

namespace {
using Mappings = QVector<QPair<int, int>>;

// Sets the page count first, then adds each pair as (source index, position) in the given order. A
// count of 0 is the default, and the equality rows show that the count plays no part in IsEqual.
QSharedPointer<PageOrderMap> MapOf(const Mappings &mappings, int pageCount = 0)
{
    auto map = QSharedPointer<PageOrderMap>::create();
    map->SetPageCount(pageCount);
    for (const auto &mapping : mappings)
        map->AddMapping(mapping.first, mapping.second);
    return map;
}

// Returns the pairs in the order GetMappings gives them, so a QCOMPARE against a literal also
// checks the order.
Mappings Read(const PageOrderMap &map)
{
    Mappings mappings;
    for (const PageMapping &mapping : map.GetMappings())
        mappings.append({mapping.sourceIndex, mapping.position});
    return mappings;
}

// A bare scene with only its page id set, which is all the list's lookup by page reads.
QSharedPointer<OfdPageScene> SceneOf(int pageId)
{
    auto scene = QSharedPointer<OfdPageScene>::create();
    scene->SetPageId(pageId);
    return scene;
}

// Each call builds a new package, so opening it twice gives two separate document objects.
QByteArray TwoPages()
{
    return ColouredPagesPackage::Build({QSizeF(100, 50), QSizeF(100, 50)});
}
} // namespace

class TestDocPageList : public QObject
{
    Q_OBJECT

private slots:
    // Rows give the page count set before ResetIdentity and the mappings expected after it: page i
    // at position i, or nothing at all for zero pages.
    void ResetIdentityReplacesTheMappings_data()
    {
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<Mappings>("expected");
        QTest::newRow("three pages") << 3 << Mappings{{0, 0}, {1, 1}, {2, 2}};
        QTest::newRow("no pages") << 0 << Mappings{};
    }
    void ResetIdentityReplacesTheMappings()
    {
        QFETCH(int, pageCount);
        QFETCH(Mappings, expected);
        // The starting mappings fit neither page count, and SetPageCount alone must leave them
        // exactly as they were.
        const auto map = MapOf({{4, 0}, {1, 7}});
        map->SetPageCount(pageCount);
        QCOMPARE(Read(*map), (Mappings{{4, 0}, {1, 7}}));
        // ResetIdentity drops every mapping and rebuilds them from the current page count, and
        // CreateIdentity must give the same list.
        map->ResetIdentity();
        QCOMPARE(Read(*map), expected);
        QCOMPARE(Read(*PageOrderMap::CreateIdentity(pageCount)), expected);
    }

    // Mapping order and page count do not matter. An extra mapping, swapped pages or a page moved
    // to another position each make the maps unequal.
    void MapsAreEqualForTheSamePagesAtTheSamePositions_data()
    {
        QTest::addColumn<Mappings>("a");
        QTest::addColumn<int>("countA");
        QTest::addColumn<Mappings>("b");
        QTest::addColumn<int>("countB");
        QTest::addColumn<bool>("equal");
        const Mappings three{{0, 0}, {1, 1}, {2, 2}};
        QTest::newRow("the same") << three << 3 << three << 3 << true;
        QTest::newRow("another order") << three << 3 << Mappings{{2, 2}, {0, 0}, {1, 1}} << 3 << true;
        QTest::newRow("other page counts") << three << 3 << three << 9 << true;
        QTest::newRow("one mapping more") << three << 3 << (three + Mappings{{3, 3}}) << 3 << false;
        QTest::newRow("another page at a position") << three << 3 << Mappings{{0, 0}, {2, 1}, {1, 2}} << 3 << false;
        QTest::newRow("a position missing") << three << 3 << Mappings{{0, 0}, {1, 1}, {2, 5}} << 3 << false;
        QTest::newRow("both empty") << Mappings{} << 0 << Mappings{} << 4 << true;
    }
    void MapsAreEqualForTheSamePagesAtTheSamePositions()
    {
        QFETCH(Mappings, a);
        QFETCH(int, countA);
        QFETCH(Mappings, b);
        QFETCH(int, countB);
        QFETCH(bool, equal);
        // Checked both ways round, so a comparison that only walks one side's mappings fails the
        // "one mapping more" row.
        QCOMPARE(MapOf(a, countA)->IsEqual(*MapOf(b, countB)), equal);
        QCOMPARE(MapOf(b, countB)->IsEqual(*MapOf(a, countA)), equal);
    }

    // The first mapping at a position decides.
    void HasSameMappingAsksTheFirstAtThePosition()
    {
        // Both mappings sit at position 1, and only {3, 1}, the one added first, matches. {3, 2}
        // fails because no mapping exists at position 2.
        const auto map = MapOf({{3, 1}, {4, 1}});
        QVERIFY(map->HasSameMapping({3, 1}));
        QVERIFY(!map->HasSameMapping({4, 1}));
        QVERIFY(!map->HasSameMapping({3, 2}));
    }

    // Lists compare their document objects: the same file opened twice is another document.
    void ListsAreEqualForTheSameDocumentAndOrder()
    {
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(TwoPages());
        const QSharedPointer<OfdFileManage> again = OpenOfdDocument(TwoPages());
        // The page count is 2 here and 0 in the other lists, so list equality ignores it, just as
        // map equality does.
        const DocPageList list(document, MapOf({{0, 0}, {1, 1}}, 2));
        QVERIFY(list.IsEqual(DocPageList(document, MapOf({{1, 1}, {0, 0}}))));
        QVERIFY(!list.IsEqual(DocPageList(document, MapOf({{1, 0}, {0, 1}}))));
        // again holds the same bytes but is another document object, so the lists differ.
        QVERIFY(!list.IsEqual(DocPageList(again, MapOf({{0, 0}, {1, 1}}, 2))));
        // A null map never equals a filled one, but two null maps of the same document are equal.
        QVERIFY(!list.IsEqual(DocPageList(document, {})));
        QVERIFY(DocPageList(document, {}).IsEqual(DocPageList(document, {})));
    }

    // Scenes are held weakly: one gone is not found, and a new scene of that page is taken
    // even where memory of the old one is reused.
    void ScenesAreFoundByPageWhileTheyLive()
    {
        // No document is needed, since scenes are looked up only by page id.
        DocPageList list({}, PageOrderMap::CreateIdentity(2));
        const auto first = SceneOf(11);
        const auto sameId = SceneOf(11);
        // The same scene is added twice, then a second scene with id 11. Page 11 must still
        // resolve to the first one.
        list.AddScene(first);
        list.AddScene(first);
        list.AddScene(sameId);
        QCOMPARE(list.FindScene(11), first);
        QVERIFY(!list.FindScene(12));
        // Each round's scene dies when the loop body ends, and FindScene(12) must return that
        // round's new scene every time.
        for (int round = 0; round < 3; ++round) {
            const auto scene = SceneOf(12);
            list.AddScene(scene);
            QCOMPARE(list.FindScene(12), scene);
        }
        // No scene of page 12 lives after the loop, and page 11 is unaffected.
        QVERIFY(!list.FindScene(12));
        QCOMPARE(list.FindScene(11), first);
    }

    void FindDocPageListFindsTheDocumentsList()
    {
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(TwoPages());
        const QSharedPointer<OfdFileManage> other = OpenOfdDocument(TwoPages());
        auto lists = QSharedPointer<QVector<QSharedPointer<DocPageList>>>::create();
        // An empty vector and a null vector pointer both give no list.
        QVERIFY(!FindDocPageList(lists, document));
        QVERIFY(!FindDocPageList({}, document));
        const auto otherList = QSharedPointer<DocPageList>::create(other, PageOrderMap::CreateIdentity(2));
        const auto firstList = QSharedPointer<DocPageList>::create(document, PageOrderMap::CreateIdentity(2));
        const auto secondList = QSharedPointer<DocPageList>::create(document, PageOrderMap::CreateIdentity(1));
        *lists << QSharedPointer<DocPageList>() << otherList << firstList << secondList;
        QCOMPARE(FindDocPageList(lists, document), firstList);
        QCOMPARE(FindDocPageList(lists, other), otherList);
    }
};

OFD_TEST_MAIN(TestDocPageList)
#include "tst_docpagelist.moc"

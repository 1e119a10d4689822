/*
 * Tests ParsedPageCache, a process-wide instance that holds parsed template pages keyed by a
 * document number and a page ID. init clears it before each test, because otherwise entries would
 * carry from one test to the next. OpenWithTemplates builds documents whose template pages each
 * hold one layer. ReadCount shows how often a part was read, which proves that Preload parses each
 * page once despite duplicate IDs, repeated calls or six threads. Other tests check that keys stay
 * distinct, that a null document stores nothing, and what RemoveDocument and Clear drop.
 */
#include "PageDocumentFixture.h"

#include "model/OfdPageContentBlock.h"
#include "model/ParsedPageCache.h"
#include "support/TestMain.h"

using namespace PageFixture;

namespace {

// A document whose template pages have the given IDs, each with one layer.
QSharedPointer<PageDocument> OpenWithTemplates(const QList<int> &templateIds)
{
    // Each template ID gets its content part at Tpls/Tpl_<id>/Content.xml. Its "id=location" pair
    // goes into Document.xml beside one ordinary page.
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QStringList templatePages;
    for (const int id : templateIds) {
        const QString location = QStringLiteral("Tpls/Tpl_%1/Content.xml").arg(id);
        templatePages << QStringLiteral("%1=%2").arg(id).arg(location);
        builder.SetXml(QStringLiteral("Doc_0/") + location,
                       Wrap(QStringLiteral("<ofd:Content>%1</ofd:Content>").arg(PathLayer(id + 1, id + 2))));
    }
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"),
                   DocumentXml({QStringLiteral("1=Pages/Page_0/Content.xml")}, templatePages));
    return PageDocument::Open(builder.Build());
}

QString TemplatePath(int id)
{
    return QStringLiteral("Doc_0/Tpls/Tpl_%1/Content.xml").arg(id);
}

} // namespace

class TestParsedPageCache : public QObject
{
    Q_OBJECT

private slots:
    // Instance() is shared by every test, so each test starts from an empty cache.
    void init() { ParsedPageCache::Instance().Clear(); }

    // Each row pairs two (document, ID) pairs that a key of document × 10000 + ID would merge. For
    // example, 0 × 10000 + 10005 = 1 × 10000 + 5, and 1 × 10000 − 1 = 9999.
    void KeysNeverCollide_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("otherDocument");
        QTest::addColumn<int>("otherId");
        QTest::newRow("large ID vs next document") << 0 << 10005 << 1 << 5;
        QTest::newRow("both large") << 1 << 20000 << 2 << 10000;
        QTest::newRow("negative ID") << 1 << -1 << 0 << 9999;
        QTest::newRow("two documents on") << 0 << 20000 << 2 << 0;
    }

    void KeysNeverCollide()
    {
        QFETCH(int, document);
        QFETCH(int, id);
        QFETCH(int, otherDocument);
        QFETCH(int, otherId);
        QVERIFY(ParsedPageCache::MakeKey(document, id) != ParsedPageCache::MakeKey(otherDocument, otherId));
    }

    void PreloadParsesOnce()
    {
        ParsedPageCache &cache = ParsedPageCache::Instance();
        const auto document = OpenWithTemplates({10005});
        QVERIFY(cache.Get(0, 10005).isNull());
        // The list repeats 10005 and includes 404, an ID with no template page.
        cache.Preload(0, {10005, 10005, 404}, document);
        const auto entry = cache.Get(0, 10005);
        QVERIFY(entry);
        QCOMPARE(entry->GetId(), 10005);
        QVERIFY(entry->IsParsed());
        // The entry holds the very page object the document returns for that template.
        QCOMPARE(entry->GetPage(), document->GetTemplatePage(10005));
        QCOMPARE(entry->GetPage()->GetLayers().size(), 1);
        // An ID without a page stores nothing.
        QVERIFY(cache.Get(0, 404).isNull());
        // Preloading an ID already present keeps the same entry and does not read the part again,
        // so the read count stays 1.
        cache.Preload(0, {10005}, document);
        QCOMPARE(cache.Get(0, 10005), entry);
        QCOMPARE(document->ReadCount(TemplatePath(10005)), 1);
    }

    void NullDocumentStoresNothing()
    {
        ParsedPageCache &cache = ParsedPageCache::Instance();
        // The empty third argument is a null document.
        cache.Preload(0, {1, 2}, {});
        QVERIFY(cache.Get(0, 1).isNull());
        ParsedPageEntry entry(3);
        // Setting a null page leaves the entry unparsed.
        entry.SetPage({});
        QVERIFY(!entry.IsParsed());
    }

    // ID 10005 appears in documents 0 and 1, and ID 5 in documents 1 and 2. Each Get must still
    // return its own document's page.
    void DocumentsWithLargeIdsStayApart()
    {
        ParsedPageCache &cache = ParsedPageCache::Instance();
        const auto first = OpenWithTemplates({10005});
        const auto second = OpenWithTemplates({5, 10005});
        const auto third = OpenWithTemplates({5});
        cache.Preload(0, {10005}, first);
        cache.Preload(1, {5, 10005}, second);
        cache.Preload(2, {5}, third);
        QCOMPARE(cache.Get(0, 10005)->GetPage(), first->GetTemplatePage(10005));
        QCOMPARE(cache.Get(1, 5)->GetPage(), second->GetTemplatePage(5));
        QCOMPARE(cache.Get(1, 10005)->GetPage(), second->GetTemplatePage(10005));
        QCOMPARE(cache.Get(2, 5)->GetPage(), third->GetTemplatePage(5));

        // RemoveDocument drops only document 1's entries and leaves documents 0 and 2 untouched.
        cache.RemoveDocument(1);
        QVERIFY(cache.Get(1, 5).isNull());
        QVERIFY(cache.Get(1, 10005).isNull());
        QVERIFY(cache.Get(0, 10005));
        QVERIFY(cache.Get(2, 5));

        cache.Clear();
        QVERIFY(cache.Get(0, 10005).isNull());
        QVERIFY(cache.Get(2, 5).isNull());
    }

    void ConcurrentPreloadParsesOnce()
    {
        const auto document = OpenWithTemplates({10001, 10002, 10003});
        RunTogether(6, [&](int index) {
            ParsedPageCache &cache = ParsedPageCache::Instance();
            // index % 3 makes the threads start on different pages before they all request all
            // three, so each page is contended from several directions.
            cache.Preload(0, {10001 + index % 3, 10001, 10002, 10003}, document);
            cache.Get(0, 10001 + index % 3);
        });
        for (const int id : {10001, 10002, 10003}) {
            // Despite six threads, each template part is read exactly once.
            QCOMPARE(document->ReadCount(TemplatePath(id)), 1);
            QCOMPARE(ParsedPageCache::Instance().Get(0, id)->GetPage()->GetLayers().size(), 1);
        }
    }
};

OFD_TEST_MAIN(TestParsedPageCache)
#include "tst_parsedpagecache.moc"

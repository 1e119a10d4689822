#include "DocumentPackages.h"
#include "PageDocumentFixture.h"

#include "model/OfdPageContentBlock.h"
#include "model/OfdPageLayer.h"
#include "model/OfdXmlPage.h"
#include "model/PagePartCache.h"
#include "support/TestMain.h"

using namespace DocumentPackages;

namespace {

constexpr int PageCount = 60;

// Pages of one text object each.
QByteArray ManyPages()
{
    OfdPackageBuilder builder = Rich();
    QString pages;
    for (int i = 0; i < PageCount; ++i) {
        pages += QString("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"></ofd:Page>").arg(i + 1).arg(i);
        builder.SetXml(QString("Doc_0/Pages/Page_%1/Content.xml").arg(i), PageContent(1000 + 10 * i));
    }
    QString document = QString::fromUtf8(builder.Entry("Doc_0/Document.xml"));
    document.replace(QRegularExpression("<ofd:Pages>.*</ofd:Pages>"), "<ofd:Pages>" + pages + "</ofd:Pages>");
    builder.SetXml("Doc_0/Document.xml", document);
    return builder.Build();
}

int ParsedObjectCount(const QSharedPointer<OfdXmlPage> &page)
{
    page->EnsureParsed();
    int count = 0;
    for (const QSharedPointer<OfdPageContentBlock> &block : page->GetLayers())
        count += block->CollectPageItems()->size();
    return count;
}

QSharedPointer<OfdXmlPage> Parsed(OfdFileManage &document, int pageId)
{
    const QSharedPointer<OfdXmlPage> page = document.GetPage(pageId);
    page->EnsureParsed();
    return page;
}

} // namespace

class TestPagePartCache : public QObject
{
    Q_OBJECT

    const QByteArray package = ManyPages();

private slots:
    // Parsing every page in turn keeps the parts other than the last one within the budget,
    // and a part put out is read and parsed again to the same objects.
    void EveryPageParsedInTurnStaysWithinBudget()
    {
        const auto document = Open(package);
        QVERIFY(document);
        const qint64 budget = 4 * Parsed(*document, 1)->GetCostBytes();
        document->SetKeptPageBudget(budget);
        const QWeakPointer<OfdXmlPage> first = document->GetPage(1);
        const int firstObjects = ParsedObjectCount(first.toStrongRef());
        for (int id = 2; id <= PageCount; ++id) {
            const QSharedPointer<OfdXmlPage> page = Parsed(*document, id);
            QVERIFY2(document->GetKeptPageBytes() <= budget + page->GetCostBytes(), qPrintable(QString::number(id)));
        }
        QVERIFY(first.isNull());
        QCOMPARE(ParsedObjectCount(document->GetPage(1)), firstObjects);
    }

    // A part held elsewhere, or one whose element tree was built, outlives its place in the cache.
    void HeldAndEditedPartsStay()
    {
        const auto document = Open(package);
        QVERIFY(document);
        document->SetKeptPageBudget(1);
        const QSharedPointer<OfdXmlPage> held = Parsed(*document, 1);
        const QWeakPointer<OfdXmlPage> edited = document->GetPage(2);
        QVERIFY(edited.toStrongRef()->GetRootNode());
        for (int id = 3; id <= PageCount; ++id)
            Parsed(*document, id);
        QCOMPARE(document->GetPage(1), held);
        QVERIFY(!held->GetLayers().isEmpty());
        QVERIFY(!edited.isNull());
        QCOMPARE(document->GetPage(2), edited.toStrongRef());
    }

    // Threads parsing the pages in different orders under a small budget each get a parsed
    // part for every page, one object per page.
    void ConcurrentFirstUseUnderSmallBudget()
    {
        const auto document = Open(package);
        QVERIFY(document);
        document->SetKeptPageBudget(3 * Parsed(*document, 1)->GetCostBytes());
        std::atomic<int> wrong{0};
        PageFixture::RunTogether(8, [&](int thread) {
            for (int step = 0; step < PageCount; ++step) {
                const int id = 1 + (step * (2 * thread + 1)) % PageCount;
                const QSharedPointer<OfdXmlPage> page = document->GetPage(id);
                if (!page || ParsedObjectCount(page) != 1 || page->GetPageId() != id)
                    ++wrong;
            }
        });
        QCOMPARE(wrong.load(), 0);
    }

    // Threads holding a part the cache has put out build its element tree through that old
    // pointer: the part stays the page's part after they let go, and a part released while
    // one of them still parses it is the one the next request finds.
    void TreeBuiltThroughStalePointerIsKept()
    {
        const auto document = Open(package);
        QVERIFY(document);
        document->SetKeptPageBudget(1);
        constexpr int Threads = 6;
        std::atomic<int> lost{0};
        std::atomic<int> doubled{0};
        PageFixture::RunTogether(Threads, [&](int thread) {
            for (int id = 1 + thread; id <= PageCount; id += Threads) {
                QSharedPointer<OfdXmlPage> stale = document->GetPage(id);
                const int other = id % PageCount + 1;
                document->GetPage(other);
                document->ReleasePage(id);
                if (document->GetPage(id) != stale)
                    ++doubled;
                if (!stale->GetRootNode())
                    ++lost;
                const QWeakPointer<OfdXmlPage> built = stale;
                stale.reset();
                if (built.isNull() || document->GetPage(id) != built.toStrongRef())
                    ++lost;
            }
        });
        QCOMPARE(lost.load(), 0);
        QCOMPARE(doubled.load(), 0);
    }

    void EmptyCacheCostsNothing()
    {
        PagePartCache cache(100);
        QCOMPARE(cache.GetUsedBytes(), 0);
        QVERIFY(cache.Keep(3, {}).isEmpty());
        QCOMPARE(cache.GetEntryCount(), 0);
        cache.Forget(3);
        QCOMPARE(cache.GetByteBudget(), 100);
    }
};

OFD_TEST_MAIN(TestPagePartCache)
#include "tst_pagepartcache.moc"

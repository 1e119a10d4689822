/*
 * Checks OfdXmlPage and OfdXmlPageManage on packages opened through PageDocument, where the
 * document part lists page IDs 1 and 10005. Page parts are made only on first GetPage. A page is
 * parsed at two levels: EnsureAreaParsed reads the head (Area and Template), while EnsureParsed
 * builds the content block with its layers and objects, and boxes and templates then come from
 * caches. ReadCount and the reader's cached-byte total show how often an entry is read and what
 * stays held. Further tests cover encrypted, damaged and truncated content, and many threads
 * asking at once.
 */
#include "PageDocumentFixture.h"

#include "core/OfdContentCrypto.h"
#include "model/OfdPageArea.h"
#include "model/OfdPageContentBlock.h"
#include "model/OfdPageItem.h"
#include "model/OfdPageLayer.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "support/TestMain.h"

using namespace PageFixture;

namespace {

// Package paths of the two pages that Package lists in Document.xml.
const QString Page0 = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
const QString Page1 = QStringLiteral("Doc_0/Pages/Page_1/Content.xml");

// Area and templates, an element before Content that holds a Layer, two layers, and
// a second Content that must not be read.
const QString FullContent = Wrap(QStringLiteral(
    "<ofd:Area><ofd:PhysicalBox>0 0 200 100</ofd:PhysicalBox>"
    "<ofd:ApplicationBox>10 10 180 80</ofd:ApplicationBox></ofd:Area>"
    "<ofd:Template TemplateID=\"2\"/><ofd:Template TemplateID=\"3\" ZOrder=\"Foreground\"/>"
    "<ofd:Template TemplateID=\"2\"/>"
    "<ofd:Actions>%1</ofd:Actions>"
    "<ofd:Content>%2%3</ofd:Content>"
    "<ofd:Content>%4</ofd:Content>")
    .arg(PathLayer(90, 91), PathLayer(11, 12), PathLayer(13, 14, QStringLiteral("Foreground")), PathLayer(95, 96)));

// Page 0 has ID 1 and page 1 has ID 10005. By default the second page is a wrapper with no body.
QByteArray Package(const QString &page0Content, const QString &page1Content = Wrap(QString()))
{
    return OfdPackageBuilder::Minimal()
        .SetXml(QStringLiteral("Doc_0/Document.xml"),
                DocumentXml({QStringLiteral("1=Pages/Page_0/Content.xml"),
                             QStringLiteral("10005=Pages/Page_1/Content.xml")}))
        .SetXml(Page0, page0Content)
        .SetXml(Page1, page1Content)
        .Build();
}

// The document is returned so that the caller keeps it alive while using the page. The page is
// looked up by ID 1, and it is null if the package failed to open.
QSharedPointer<PageDocument> OpenFirstPage(const QString &content, QSharedPointer<OfdXmlPage> *page)
{
    const QSharedPointer<PageDocument> document = PageDocument::Open(Package(content));
    *page = document ? document->GetPage(1) : QSharedPointer<OfdXmlPage>();
    return document;
}

// Collects object IDs in list order, so comparisons also check order.
QList<int> ItemIds(const QSharedPointer<OfdPageObjectList> &items)
{
    QList<int> ids;
    for (const auto &item : *items)
        ids << item->ID;
    return ids;
}

QList<int> TemplateIds(const QSharedPointer<OfdPageTemplateList> &list)
{
    QList<int> ids;
    for (const auto &pageTemplate : list->GetItems())
        ids << pageTemplate->GetTemplateID();
    return ids;
}

// An encrypted package: "encrypt.ini" present and page 0 stored as given.
QByteArray EncryptedPackage(const QByteArray &storedPage0)
{
    // SetEntry stores the bytes unchanged, so the ciphertext or garbage given is exactly what the
    // reader sees. The presence of encrypt.ini marks the package as encrypted.
    return OfdPackageBuilder::Minimal()
        .SetEntry(Page0, storedPage0)
        .SetEntry(QStringLiteral("encrypt.ini"), PasswordDigest(QStringLiteral("secret")).toUtf8())
        .Build();
}

// After content that cannot be read, a full parse still leaves one block, with no area, layers or
// templates. Every box is empty, there are no objects and there is no root node.
void VerifyEmptyPage(const QSharedPointer<OfdXmlPage> &page)
{
    page->EnsureParsed();
    for (int boxType = 0; boxType < 4; ++boxType)
        QCOMPARE(page->GetPageBox(boxType), QRectF());
    const auto blocks = page->GetLayers();
    QCOMPARE(blocks.size(), 1);
    QVERIFY(blocks.first()->GetArea().isNull());
    QVERIFY(blocks.first()->GetLayers().isEmpty());
    QVERIFY(blocks.first()->GetTemplates().isEmpty());
    QVERIFY(page->GetAllPageItems()->isEmpty());
    QVERIFY(page->GetRootNode().isNull());
}

} // namespace

class TestOfdXmlPage : public QObject
{
    Q_OBJECT

private slots:
    // Index and ID lookups on the page manager. Out-of-range indexes and unknown IDs give -1, null
    // or an empty box. GetSelf returns the same shared pointer that the manager handed out.
    void PageListFromDocument()
    {
        const auto document = PageDocument::Open(Package(FullContent));
        QVERIFY(document);
        OfdXmlPageManage &pages = document->PageManage();
        QCOMPARE(pages.GetPageIdAt(0), 1);
        QCOMPARE(pages.GetPageIdAt(1), 10005);
        QCOMPARE(pages.GetPageIdAt(2), -1);
        QCOMPARE(pages.GetPageIdAt(-1), -1);
        QCOMPARE(pages.GetPageIndexById(10005), 1);
        QCOMPARE(pages.GetPageIndexById(2), -1);
        QVERIFY(pages.GetPage(-1).isNull());
        QVERIFY(pages.GetPage(2).isNull());
        QCOMPARE(pages.GetPageBox(-1, 0), QRectF());
        const auto second = pages.GetPage(1);
        QCOMPARE(second->GetPageKind(), int(OfdPageEntry::Page));
        QCOMPARE(second->GetPageIndex(), 1);
        QCOMPARE(second->GetSelf(), second);
        QCOMPARE(second->GetFileManage(), document.staticCast<OfdFileManageBase>());
        // Opening reads no page content.
        QCOMPARE(document->ReadCount(Page0), 0);
        QCOMPARE(document->ReadCount(Page1), 0);
        QCOMPARE(pages.GetPageBox(0, 0), QRectF(0, 0, 200, 100));
        QCOMPARE(document->ReadCount(Page0), 1);
        QCOMPARE(document->ReadCount(Page1), 0);
    }

    // Opening makes no page part; the first requests, from any thread, share one part per page.
    void PagePartsMadeOnFirstUse()
    {
        const auto document = PageDocument::Open(Package(FullContent));
        QVERIFY(document);
        OfdXmlPageManage &pages = document->PageManage();
        // ID and index lookups come from the document part, so they make no page part either.
        QCOMPARE(pages.MadePageCount(), 0);
        QCOMPARE(pages.GetPageIdAt(1), 10005);
        QCOMPARE(pages.GetPageIndexById(1), 0);
        QCOMPARE(pages.MadePageCount(), 0);
        QVector<const void *> made(8);
        // Eight threads ask for pages 0 and 1 alternately. Exactly two parts must be made, and
        // every thread must get the part that later calls return.
        RunTogether(8, [&](int index) { made[index] = pages.GetPage(index % 2).data(); });
        QCOMPARE(pages.MadePageCount(), 2);
        for (int index = 0; index < made.size(); ++index)
            QCOMPARE(made.at(index), static_cast<const void *>(pages.GetPage(index % 2).data()));
        QVERIFY(made.at(0) != made.at(1));
        QCOMPARE(pages.GetPage(1)->GetPageId(), 10005);
    }

    // Once parsed, a page's content is held by its model only, not again by the package reader.
    void FullParseLeavesNoCopyInTheReader()
    {
        const auto document = PageDocument::Open(Package(FullContent));
        QVERIFY(document);
        const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
        const QSharedPointer<OfdXmlPage> page = document->PageManage().GetPage(0);
        const qint64 before = reader->CachedBytes();
        page->EnsureAreaParsed();
        const qint64 pageBytes = reader->GetFileContent(Page0).size();
        QVERIFY(pageBytes > 0);
        // A buffer may hold one byte more than the part, read to see the part end.
        QVERIFY(reader->CachedBytes() - before >= pageBytes);
        QVERIFY(reader->CachedBytes() - before <= pageBytes + 1);
        page->EnsureParsed();
        QCOMPARE(reader->CachedBytes(), before);
        QVERIFY(!page->GetLayers().isEmpty());
        QVERIFY(page->GetRootNode());
    }

    // Two pages with ID 4: ID lookup gives the later index, but both pages still exist by index.
    void RepeatedPageIdsKeepBothPages()
    {
        const QByteArray package = OfdPackageBuilder::Minimal()
                                       .SetXml(QStringLiteral("Doc_0/Document.xml"),
                                               DocumentXml({QStringLiteral("4=Pages/Page_0/Content.xml"),
                                                            QStringLiteral("4=Pages/Page_1/Content.xml")}))
                                       .Build();
        const auto document = PageDocument::Open(package);
        QVERIFY(document);
        QCOMPARE(document->PageManage().GetPageIndexById(4), 1);
        QVERIFY(document->PageManage().GetPage(0));
        QVERIFY(document->PageManage().GetPage(1));
    }

    // A page with no entry has kind 0, index -1 and ID 0. An entry whose ID "x7" is not a number
    // also gives ID 0.
    void PageEntryDefaults()
    {
        OfdXmlPage page;
        QCOMPARE(page.GetPageKind(), 0);
        QCOMPARE(page.GetPageIndex(), -1);
        QCOMPARE(page.GetPageId(), 0);
        const auto entry = QSharedPointer<OfdPageEntry>::create();
        entry->ID = QStringLiteral("x7");
        page.SetPageEntry(entry, QByteArray());
        QCOMPARE(page.GetPageId(), 0);
        // Without a document nothing can be read, and nothing breaks.
        page.EnsureParsed();
        QCOMPARE(page.GetPageBox(0), QRectF());
        QVERIFY(page.GetRootNode().isNull());
    }

    // Box types 0 to 3 are PhysicalBox, ApplicationBox, ContentBox and BleedBox of Area. Type 7 is
    // outside that range and always empty.
    void PageBoxes_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QList<QRectF>>("boxes");
        const QRectF zero;
        QTest::newRow("no area") << QString() << QList<QRectF>{zero, zero, zero, zero, zero};
        QTest::newRow("physical only") << QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>")
                                       << QList<QRectF>{QRectF(0, 0, 100, 50), zero, zero, zero, zero};
        QTest::newRow("all boxes")
            << QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox>"
                              "<ofd:ApplicationBox>1 1 98 48</ofd:ApplicationBox>"
                              "<ofd:ContentBox>2 2 96 46</ofd:ContentBox><ofd:BleedBox>3 3 94 44</ofd:BleedBox></ofd:Area>")
            << QList<QRectF>{QRectF(0, 0, 100, 50), QRectF(1, 1, 98, 48), QRectF(2, 2, 96, 46),
                             QRectF(3, 3, 94, 44), zero};
    }

    void PageBoxes()
    {
        QFETCH(QString, area);
        QFETCH(QList<QRectF>, boxes);
        QSharedPointer<OfdXmlPage> page;
        const auto document = OpenFirstPage(Wrap(area + QStringLiteral("<ofd:Content>%1</ofd:Content>")
                                                            .arg(PathLayer(5, 6))),
                                            &page);
        QVERIFY(page);
        const QList<int> boxTypes{0, 1, 2, 3, 7};
        // The first pass answers from the head parse, and the second from after the full parse.
        // Both must give the same boxes.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < boxTypes.size(); ++i)
                QCOMPARE(page->GetPageBox(boxTypes.at(i)), boxes.at(i));
            page->EnsureParsed();
        }
        // One read for both parses; the boxes afterwards come from the cache.
        QCOMPARE(document->ReadCount(Page0), 1);
    }

    // As the IDs show, the first PathLayer argument is the layer ID and the second its object's
    // ID. Layer 90 inside Actions and the second Content's layer 95 must not appear, leaving
    // layers 11 and 13 with objects 12 and 14.
    void FullParseReadsOnlyTheFirstContent()
    {
        QSharedPointer<OfdXmlPage> page;
        const auto document = OpenFirstPage(FullContent, &page);
        // Before EnsureParsed, there are no layers and the object list is null, not empty.
        QVERIFY(page->GetLayers().isEmpty());
        QVERIFY(page->GetAllPageItems().isNull());
        page->EnsureParsed();
        const auto blocks = page->GetLayers();
        QCOMPARE(blocks.size(), 1);
        const auto &block = blocks.first();
        QCOMPARE(block->GetType(), QStringLiteral("Body"));
        QVERIFY(block->GetArea());
        QCOMPARE(block->GetArea()->ApplicationBox, QRectF(10, 10, 180, 80));
        QCOMPARE(block->GetTemplates().size(), 3);
        QCOMPARE(block->GetLayers().size(), 2);
        QCOMPARE(block->GetLayers().at(0)->GetType(), QStringLiteral("Body"));
        QCOMPARE(block->GetLayers().at(0)->GetId(), 11);
        QCOMPARE(block->GetLayers().at(1)->GetType(), QStringLiteral("Foreground"));
        QCOMPARE(ItemIds(page->GetAllPageItems()), (QList<int>{12, 14}));
        QCOMPARE(block->GetLayers().at(0)->GetFileManage(), document.staticCast<OfdFileManageBase>());
        // Layers and their objects know their page, for page-level resource lookups.
        QCOMPARE(block->GetLayers().at(0)->GetPageId(), page->GetPageId());
        QVERIFY(page->GetPageId() != 0);
        QCOMPARE(block->GetLayers().at(0)->GetPageKind(), 0);
        // The templates answered after the parse are the block's, duplicates included, sorted by order.
        QList<int> ids = TemplateIds(page->GetTemplates());
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<int>{2, 2, 3}));
    }

    // GetTemplates alone does not start a parse, so it gives null and no read. The head parse
    // keeps one template per TemplateID, giving {2, 3}, and returns the same list afterwards.
    void AreaTemplates()
    {
        QSharedPointer<OfdXmlPage> page;
        const auto document = OpenFirstPage(FullContent, &page);
        // Asking for templates does not start a parse.
        QVERIFY(page->GetTemplates().isNull());
        QCOMPARE(document->ReadCount(Page0), 0);
        page->EnsureAreaParsed();
        const auto templates = page->GetTemplates();
        QVERIFY(templates);
        QCOMPARE(TemplateIds(templates), (QList<int>{2, 3}));
        QCOMPARE(templates->GetItems().at(1)->GetZOrder(), QStringLiteral("Foreground"));
        QCOMPARE(page->GetTemplates(), templates);

        QSharedPointer<OfdXmlPage> plain;
        const auto other = OpenFirstPage(Wrap(QStringLiteral("<ofd:Content/>")), &plain);
        // A page with no Template elements gives a null list, not an empty one.
        plain->EnsureAreaParsed();
        QVERIFY(plain->GetTemplates().isNull());
    }

    void AreaAndTemplatesWhereverTheyStand_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QRectF>("physicalBox");
        QTest::addColumn<QList<int>>("templates");
        const QString area = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area>");
        const QString frame = QStringLiteral("<ofd:Template TemplateID=\"7\"/>");
        const QString content = QStringLiteral("<ofd:Content>%1</ofd:Content>").arg(PathLayer(5, 6));
        const QRectF a4(0, 0, 210, 297);
        QTest::newRow("area, template, content") << area + frame + content << a4 << QList<int>{7};
        QTest::newRow("area, content, template") << area + content + frame << a4 << QList<int>{7};
        QTest::newRow("content, template, area") << content + frame + area << a4 << QList<int>{7};
        // Templates on both sides of Content and no Area at all, so the box is empty and both
        // templates are kept.
        QTest::newRow("template each side") << frame + content + QStringLiteral("<ofd:Template TemplateID=\"8\"/>")
                                            << QRectF() << QList<int>{7, 8};
    }

    // Producers write Area and Template after Content too: the boxes and the template
    // frame are read in every order, before and after the full parse, with the objects.
    void AreaAndTemplatesWhereverTheyStand()
    {
        QFETCH(QString, body);
        QFETCH(QRectF, physicalBox);
        QFETCH(QList<int>, templates);
        QSharedPointer<OfdXmlPage> page;
        const auto document = OpenFirstPage(Wrap(body), &page);
        // GetPageBox starts the head parse itself, which is why GetTemplates is already non-null
        // on the next line.
        QCOMPARE(page->GetPageBox(0), physicalBox);
        QVERIFY(page->GetTemplates());
        QCOMPARE(TemplateIds(page->GetTemplates()), templates);
        page->EnsureParsed();
        const auto block = page->GetLayers().value(0);
        QVERIFY(block);
        // Without an Area, the block's GetArea is null, so the expected empty box stands in for
        // it.
        QCOMPARE(block->GetArea() ? block->GetArea()->PhysicalBox : QRectF(), physicalBox);
        QCOMPARE(block->GetTemplates().size(), templates.size());
        QCOMPARE(ItemIds(page->GetAllPageItems()), QList<int>{6});
    }

    // A part that breaks after Content keeps the head read before it and nothing built after it.
    void BreakAfterContentKeepsTheHead()
    {
        // The second Template is left unclosed, so the XML breaks after Content.
        const QString body = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>"
                                            "<ofd:Template TemplateID=\"2\"/><ofd:Content>%1</ofd:Content>"
                                            "<ofd:Template TemplateID=\"3\"><ofd:Broken")
                                 .arg(PathLayer(5, 6));
        QSharedPointer<OfdXmlPage> page;
        // The page's closing tag is replaced by the broken body, so the part never ends.
        const auto document = OpenFirstPage(Wrap(QString()).replace(QStringLiteral("</ofd:Page>"), body), &page);
        QCOMPARE(page->GetPageBox(0), QRectF(0, 0, 100, 50));
        page->EnsureParsed();
        // Template 2, read before the break, is kept, and template 3 after it is not built.
        QCOMPARE(TemplateIds(page->GetTemplates()), QList<int>{2});
    }

    // The full parse keeps no XML tree, so the first GetRootNode reads the entry a second time.
    // The tree it gets is complete, with both Content elements, and is cached afterwards.
    void RootNodeAfterFullParseReadsAgain()
    {
        QSharedPointer<OfdXmlPage> page;
        const auto document = OpenFirstPage(FullContent, &page);
        page->EnsureParsed();
        QCOMPARE(document->ReadCount(Page0), 1);
        const XmlNodePtr root = page->GetRootNode();
        QVERIFY(root);
        QCOMPARE(document->ReadCount(Page0), 2);
        QCOMPARE(root->GetChildrenByName(QStringLiteral("Content")).size(), 2);
        QCOMPARE(page->GetRootNode(), root);
    }

    void ConcurrentFirstUseParsesOnce()
    {
        // Enough objects that the parses of several threads would overlap without the lock.
        QString layers;
        // Layer and object IDs start at 1000 and alternate, so none of the 400 IDs repeat.
        for (int layer = 0; layer < 200; ++layer)
            layers += PathLayer(1000 + 2 * layer, 1001 + 2 * layer);
        QSharedPointer<OfdXmlPage> page;
        const auto document = OpenFirstPage(
            Wrap(QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 200 100</ofd:PhysicalBox></ofd:Area>"
                                "<ofd:Template TemplateID=\"2\"/><ofd:Content>%1</ofd:Content>")
                     .arg(layers)),
            &page);
        QVector<const void *> blocks(8);
        QVector<QRectF> boxes(8);
        RunTogether(8, [&](int index) {
            // Half the threads parse fully first, the others ask the area questions first.
            if (index % 2 == 0)
                page->EnsureParsed();
            boxes[index] = page->GetPageBox(index % 4);
            page->GetTemplates();
            page->EnsureParsed();
            blocks[index] = page->GetLayers().value(0).data();
        });
        // Whatever order the threads took, the entry was read once, and one block with all 200
        // layers was built.
        QCOMPARE(document->ReadCount(Page0), 1);
        QCOMPARE(page->GetLayers().size(), 1);
        QCOMPARE(page->GetLayers().first()->GetLayers().size(), 200);
        for (int index = 0; index < 8; ++index) {
            QCOMPARE(blocks.at(index), static_cast<const void *>(page->GetLayers().first().data()));
            QCOMPARE(boxes.at(index), page->GetPageBox(index % 4));
        }
        QCOMPARE(page->GetPageBox(0), QRectF(0, 0, 200, 100));
    }

    // The stored page is encrypted, and boxes, objects and the root node must all come from the
    // decrypted text.
    void EncryptedPageIsDecrypted()
    {
        const QByteArray plain = Wrap(QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 80 40</ofd:PhysicalBox></ofd:Area>"
                                                     "<ofd:Content>%1</ofd:Content>")
                                          .arg(PathLayer(5, 6)))
                                     .toUtf8();
        const auto document = PageDocument::Open(EncryptedPackage(EncryptContent(plain)));
        QVERIFY(document);
        const auto page = document->GetPage(1);
        QCOMPARE(page->GetPageBox(0), QRectF(0, 0, 80, 40));
        page->EnsureParsed();
        QCOMPARE(ItemIds(page->GetAllPageItems()), QList<int>{6});
        const XmlNodePtr root = page->GetRootNode();
        QVERIFY(root);
        QVERIFY(root->GetChild(QStringLiteral("Content")));
    }

    void DamagedEncryptedPageIsEmpty_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray plain = Wrap(QStringLiteral("<ofd:Content>%1</ofd:Content>").arg(PathLayer(5, 6))).toUtf8();
        const QByteArray encrypted = EncryptContent(plain);
        // The ciphertext is base64. Its last byte has bits flipped and it is encoded again, so it
        // stays valid base64 but does not decrypt.
        QByteArray flipped = QByteArray::fromBase64(encrypted);
        flipped[flipped.size() - 1] = char(flipped.at(flipped.size() - 1) ^ 0x5a);
        QTest::newRow("never encrypted") << plain;
        QTest::newRow("damaged ciphertext") << flipped.toBase64();
        QTest::newRow("truncated ciphertext") << encrypted.left(encrypted.size() / 2);
        QTest::newRow("not base64") << QByteArray("@@@@ not base64 @@@@");
    }

    // Each damaged form (plain text where ciphertext is expected, altered, cut short or not
    // base64) must give an empty page rather than an error.
    void DamagedEncryptedPageIsEmpty()
    {
        QFETCH(QByteArray, stored);
        const auto document = PageDocument::Open(EncryptedPackage(stored));
        QVERIFY(document);
        VerifyEmptyPage(document->GetPage(1));
    }

    // Damaging one package entry empties only that page. Page 10005 starts unparsed and still
    // parses to one block.
    void DamagedPackageEntryIsEmpty()
    {
        QByteArray package = Package(FullContent);
        QVERIFY(OfdPackageBuilder::CorruptEntryData(&package, Page0));
        const auto document = PageDocument::Open(package);
        QVERIFY(document);
        VerifyEmptyPage(document->GetPage(1));
        // The other page still reads.
        QCOMPARE(document->GetPage(10005)->GetLayers().size(), 0);
        document->GetPage(10005)->EnsureParsed();
        QCOMPARE(document->GetPage(10005)->GetLayers().size(), 1);
    }

    void TruncatedContentKeepsWhatWasRead()
    {
        const QString whole = FullContent;
        // Cut inside the second layer of the first Content.
        const QString cut = whole.left(whole.indexOf(QStringLiteral("ID=\"14\"")));
        QSharedPointer<OfdXmlPage> page;
        const auto document = OpenFirstPage(cut, &page);
        page->EnsureParsed();
        // The head before Content is whole: its Area is kept, as the objects read are.
        QCOMPARE(page->GetPageBox(0), QRectF(0, 0, 200, 100));
        const auto block = page->GetLayers().value(0);
        QVERIFY(block);
        QCOMPARE(block->GetLayers().size(), 2);
        QCOMPARE(ItemIds(page->GetAllPageItems()), QList<int>{12});
    }
};

OFD_TEST_MAIN(TestOfdXmlPage)
#include "tst_ofdxmlpage.moc"

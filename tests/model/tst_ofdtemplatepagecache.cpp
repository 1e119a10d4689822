/*
 * Tests how a page document hands out template pages. Each template ID listed in Document.xml
 * resolves to one shared page object, built from a single read of its content and reused by every
 * page and thread that asks for it. Undefined IDs, missing content and a cache whose document is
 * gone all give null, and a failed load is not tried again. The last test checks that in an
 * encrypted package the template content is still read as plain XML.
 */
#include "PageDocumentFixture.h"

#include "core/OfdContentCrypto.h"
#include "model/OfdPageContentBlock.h"
#include "model/OfdPageItem.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "support/TestMain.h"

using namespace PageFixture;

namespace {

const QString TemplateContent = QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml");
const QString OtherTemplateContent = QStringLiteral("Doc_0/Tpls/Tpl_1/Content.xml");

// Two pages that both use template 10005; templates 5 and 10005 are defined.
OfdPackageBuilder TemplatePackage()
{
    // Both pages share this content, so each names template 10005 and carries one layer of its
    // own.
    const QString pageUsingTemplate = Wrap(QStringLiteral("<ofd:Template TemplateID=\"10005\"/><ofd:Content>%1</ofd:Content>")
                                               .arg(PathLayer(30, 31)));
    // Document.xml maps page IDs 1 and 2 to the two page files, and template IDs 10005 and 5 to
    // Tpl_0 and Tpl_1. The first test later expects item 21, the second number given to PathLayer
    // for Tpl_0.
    return OfdPackageBuilder::Minimal()
        .SetXml(QStringLiteral("Doc_0/Document.xml"),
                DocumentXml({QStringLiteral("1=Pages/Page_0/Content.xml"), QStringLiteral("2=Pages/Page_1/Content.xml")},
                            {QStringLiteral("10005=Tpls/Tpl_0/Content.xml"), QStringLiteral("5=Tpls/Tpl_1/Content.xml")}))
        .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), pageUsingTemplate)
        .SetXml(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"), pageUsingTemplate)
        .SetXml(TemplateContent, Wrap(QStringLiteral("<ofd:Content>%1</ofd:Content>").arg(PathLayer(20, 21))))
        .SetXml(OtherTemplateContent, Wrap(QStringLiteral("<ofd:Content>%1</ofd:Content>").arg(PathLayer(22, 23))));
}

} // namespace

class TestOfdTemplatePageCache : public QObject
{
    Q_OBJECT

private slots:
    void TemplatePageSharedBetweenPages()
    {
        const auto document = PageDocument::Open(TemplatePackage().Build());
        QVERIFY(document);
        // Collects the page returned for every template reference on both pages, so two entries
        // are expected and both must be the same pointer.
        QVector<QSharedPointer<OfdXmlPage>> used;
        for (const int pageId : {1, 2}) {
            const auto page = document->GetPage(pageId);
            page->EnsureParsed();
            for (const auto &pageTemplate : page->GetTemplates()->GetItems())
                used << document->GetTemplatePage(pageTemplate->GetTemplateID());
        }
        QCOMPARE(used.size(), 2);
        QVERIFY(used.at(0));
        QCOMPARE(used.at(0), used.at(1));
        const auto templatePage = used.at(0);
        QCOMPARE(templatePage->GetPageKind(), int(OfdPageEntry::TemplatePage));
        QCOMPARE(templatePage->GetPageId(), 10005);
        // A template page reports its template ID as its page ID, and index 0. GetSelf must hand
        // back the very shared pointer the cache returned.
        QCOMPARE(templatePage->GetPageIndex(), 0);
        QCOMPARE(templatePage->GetSelf(), templatePage);
        // Parsing twice must leave one item and must not read the content a second time.
        templatePage->EnsureParsed();
        templatePage->EnsureParsed();
        QCOMPARE(templatePage->GetAllPageItems()->size(), 1);
        QCOMPARE(templatePage->GetAllPageItems()->first()->ID, 21);
        // Built from the bytes read once; its own parse did not read again.
        QCOMPARE(document->ReadCount(TemplateContent), 1);
        // A template ID below 10000 with the same remainder is another template.
        const auto other = document->GetTemplatePage(5);
        QVERIFY(other);
        QVERIFY(other != templatePage);
        QCOMPARE(other->GetPageId(), 5);
    }

    void UndefinedTemplateStaysNull()
    {
        const auto document = PageDocument::Open(TemplatePackage().Build());
        // Asking twice for an ID absent from Document.xml must give null both times rather than
        // create an empty page.
        QVERIFY(document->GetTemplatePage(77).isNull());
        QVERIFY(document->GetTemplatePage(77).isNull());

        // A template whose content is missing from the package is null too, and is not tried again.
        const auto missing = PageDocument::Open(TemplatePackage().RemoveEntry(OtherTemplateContent).Build());
        QVERIFY(missing->GetTemplatePage(5).isNull());
        QVERIFY(missing->GetTemplatePage(5).isNull());
        QCOMPARE(missing->ReadCount(OtherTemplateContent), 1);
    }

    void DocumentGoneGivesNull()
    {
        // A cache that was never given a document has nothing to read from and returns null.
        OfdTemplatePageCache cache;
        QVERIFY(cache.GetTemplatePage(10005).isNull());
        auto document = PageDocument::Open(TemplatePackage().Build());
        OfdTemplatePageCache later;
        // Once the test drops its own reference to the document, the cache must no longer reach it
        // and returns null.
        later.SetFileManage(document);
        document.reset();
        QVERIFY(later.GetTemplatePage(10005).isNull());
    }

    void ConcurrentFirstRequestsShareOnePage()
    {
        const auto document = PageDocument::Open(TemplatePackage().Build());
        QVector<QSharedPointer<OfdXmlPage>> first(8);
        QVector<QSharedPointer<OfdXmlPage>> second(8);
        // Eight workers ask for both templates at the same moment. Every worker must get the same
        // pointer for each ID, and each content file must be read only once.
        RunTogether(8, [&](int index) {
            first[index] = document->GetTemplatePage(10005);
            first[index]->EnsureParsed();
            second[index] = document->GetTemplatePage(5);
            // Template 5 is loaded through GetPageBox rather than EnsureParsed, and its read count
            // must still stay at one.
            second[index]->GetPageBox(0);
        });
        for (int index = 0; index < 8; ++index) {
            QCOMPARE(first.at(index), first.at(0));
            QCOMPARE(second.at(index), second.at(0));
        }
        QCOMPARE(document->ReadCount(TemplateContent), 1);
        QCOMPARE(document->ReadCount(OtherTemplateContent), 1);
        QCOMPARE(first.at(0)->GetLayers().size(), 1);
    }

    void TemplateOfEncryptedPackageStaysPlain()
    {
        // Only page content is encrypted; templates are stored plain.
        const QString pagePath = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
        OfdPackageBuilder builder = TemplatePackage();
        // Only the first page's content is replaced by its encrypted bytes, and encrypt.ini is
        // added holding the password digest.
        const QByteArray encryptedPage = EncryptContent(builder.Entry(pagePath));
        const auto document = PageDocument::Open(
            builder.SetEntry(pagePath, encryptedPage)
                .SetEntry(QStringLiteral("encrypt.ini"), PasswordDigest(QStringLiteral("secret")).toUtf8())
                .Build());
        QVERIFY(document);
        const auto page = document->GetPage(1);
        page->EnsureParsed();
        // The encrypted page still parses to its one item.
        QCOMPARE(page->GetAllPageItems()->size(), 1);

        const auto templatePage = document->GetTemplatePage(10005);
        templatePage->EnsureParsed();
        QCOMPARE(templatePage->GetAllPageItems()->size(), 1);
        // After the full parse the root is read through the template's BaseLoc, as stored.
        const XmlNodePtr root = templatePage->GetRootNode();
        QVERIFY(root);
        QVERIFY(root->GetChild(QStringLiteral("Content")));
        // The count of two covers the read that built the template page plus the later root read.
        QCOMPARE(document->ReadCount(TemplateContent), 2);
    }
};

OFD_TEST_MAIN(TestOfdTemplatePageCache)
#include "tst_ofdtemplatepagecache.moc"

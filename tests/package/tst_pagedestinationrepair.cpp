#include "core/OfdContentCrypto.h"
#include "core/XmlParseWrite.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "package/PageDestinationRepair.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"

#include <QtTest>

// Destinations of pages a changed Document.xml no longer lists: each follows the next kept page
// (the one before for the tail), and with no page left the outline entry loses its action and
// the bookmark goes. Untouched page lists change nothing.
namespace {

const QString DocumentPath = QStringLiteral("Doc_0/Document.xml");

QString Dest(int page)
{
    return QStringLiteral("<ofd:Dest Type=\"XYZ\" PageID=\"%1\"/>").arg(page);
}

const QString TagIndexPath = QStringLiteral("Doc_0/Tags/CustomTags.xml");
const QString InvoiceTagPath = QStringLiteral("Doc_0/Tags/Invoice.xml");
const QString SellerTagPath = QStringLiteral("Doc_0/Tags/Seller.xml");

const QString TemplatePath = QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml");

// Pages 1 to 3, an outline entry and a bookmark to each, and two custom-tag files; with a
// template, which no page draws here.
QString DocumentXml(const QList<int> &pages, bool withTemplate = false)
{
    QString list;
    QString outlines;
    QString bookmarks;
    for (int page : pages)
        list += OfdPackageBuilder::PageEntry(page, page - 1);
    for (int page : {1, 2, 3}) {
        outlines += QStringLiteral("<ofd:OutlineElem Title=\"p%1\"><ofd:Actions><ofd:Action Event=\"CLICK\"><ofd:Goto>%2"
                                   "</ofd:Goto></ofd:Action></ofd:Actions></ofd:OutlineElem>")
                        .arg(page)
                        .arg(Dest(page));
        bookmarks += QStringLiteral("<ofd:Bookmark Name=\"b%1\">%2</ofd:Bookmark>").arg(page).arg(Dest(page));
    }
    return OfdPackageBuilder::Part(QStringLiteral("Document"),
                                   QStringLiteral("<ofd:CommonData><ofd:MaxUnitID>20</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>"
                                                  "0 0 210 297</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml"
                                                  "</ofd:PublicRes>%4</ofd:CommonData><ofd:Pages>%1</ofd:Pages>"
                                                  "<ofd:Outlines>%2</ofd:Outlines><ofd:Bookmarks>%3</ofd:Bookmarks>"
                                                  "<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>")
                                       .arg(list, outlines, bookmarks,
                                            withTemplate ? QStringLiteral("<ofd:TemplatePage ID=\"30\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>")
                                                         : QString()));
}

// A line whose click goes to the page.
QString LinkedPath(int page)
{
    return QStringLiteral("<ofd:PathObject ID=\"9\" Boundary=\"20 20 100 1\"><ofd:Actions><ofd:Action Event=\"CLICK\">"
                          "<ofd:Goto>%1</ofd:Goto></ofd:Action></ofd:Actions><ofd:AbbreviatedData>M 0 0 L 100 0"
                          "</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(Dest(page));
}

// Three pages (IDs 1 to 3) sharing one content; the custom tags name objects of each page, the
// invoice's with the prefix a node made in the tag panel writes, the seller's only page 1.
OfdPackageBuilder ThreePages()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    const QByteArray content = builder.Entry(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
    const QString ref = QStringLiteral("<%1ObjectRef PageRef=\"%2\">%3</%1ObjectRef>");
    builder.SetXml(DocumentPath, DocumentXml({1, 2, 3}))
        .SetEntry(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"), content)
        .SetEntry(QStringLiteral("Doc_0/Pages/Page_2/Content.xml"), content)
        .SetXml(TagIndexPath, OfdPackageBuilder::Part(QStringLiteral("CustomTags"),
                                                      QStringLiteral("<ofd:CustomTag><ofd:FileLoc>Invoice.xml</ofd:FileLoc></ofd:CustomTag>"
                                                                     "<ofd:CustomTag><ofd:FileLoc>Seller.xml</ofd:FileLoc></ofd:CustomTag>")))
        .SetXml(InvoiceTagPath, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<od:Invoice xmlns:od=\"http://example.com/od\"><od:Buyer>%1%2</od:Buyer>"
                                               "<od:Total>%3<od:ObjectData>12.00</od:ObjectData></od:Total></od:Invoice>")
                                    .arg(ref.arg("od:").arg(1).arg(11), ref.arg("od:").arg(2).arg(12), ref.arg("od:").arg(3).arg(13)))
        .SetXml(SellerTagPath, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Seller>%1</Seller>")
                                   .arg(ref.arg(QString()).arg(1).arg(11)));
    return builder;
}

void ChangePages(OfdFileManage &document, const QList<int> &kept, bool withTemplate = false)
{
    auto change = QSharedPointer<OfdChangedPart>::create();
    change->Path = DocumentPath;
    change->Data = DocumentXml(kept, withTemplate).toUtf8();
    change->Kind = OfdChangedPart::Replaced;
    document.AddChangedPart(change);
}

// The PageRef of every object reference of the tag tree, in document order.
QStringList ReferencedPages(const XmlNodePtr &root)
{
    QStringList pages;
    if (root->GetName() == QLatin1String("ObjectRef"))
        pages << root->GetAttribute(QStringLiteral("PageRef"));
    for (const XmlNodePtr &child : root->GetChildren())
        pages += ReferencedPages(child);
    return pages;
}

QStringList Destinations(const XmlNodePtr &root, const QString &holder)
{
    QStringList found;
    const XmlNodePtr list = root->GetChild(holder + QLatin1Char('s'));
    for (const XmlNodePtr &element : list ? list->GetChildren() : XmlNodeList()) {
        const XmlNodePtr dest = element->FindDescendant(QStringLiteral("Dest"), XmlSearchDepth::Any());
        found << (dest ? dest->GetAttribute(QStringLiteral("PageID")) : QStringLiteral("-"));
    }
    return found;
}

} // namespace

class TestPageDestinationRepair : public QObject
{
    Q_OBJECT

private slots:
    void DestinationsFollowTheKeptPages_data()
    {
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<int>("repaired");
        QTest::addColumn<QStringList>("outlines");
        QTest::addColumn<QStringList>("bookmarks");
        QTest::newRow("none removed") << QList<int>{1, 2, 3} << 0 << QStringList{"1", "2", "3"} << QStringList{"1", "2", "3"};
        // The counts take in the tags' references to removed pages: one per page in the invoice, page 1's in the seller.
        QTest::newRow("first and middle") << QList<int>{3} << 7 << QStringList{"3", "3", "3"} << QStringList{"3", "3", "3"};
        QTest::newRow("last") << QList<int>{1, 2} << 3 << QStringList{"1", "2", "2"} << QStringList{"1", "2", "2"};
        // The actions go, the outline entries stay; a bookmark is nothing without its page.
        QTest::newRow("every page") << QList<int>{} << 10 << QStringList{"-", "-", "-"} << QStringList{};
    }
    void DestinationsFollowTheKeptPages()
    {
        QFETCH(QList<int>, kept);
        QFETCH(int, repaired);
        QFETCH(QStringList, outlines);
        QFETCH(QStringList, bookmarks);
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(ThreePages().Build());
        QVERIFY(document);
        QCOMPARE(document->GetPageCount(), 3);
        ChangePages(*document, kept);

        QCOMPARE(PageDestinationRepair(*document).Repair(), repaired);
        const XmlNodePtr root = ParseXml(document->GetChangedPart(DocumentPath)->Data);
        QVERIFY(root);
        QCOMPARE(Destinations(root, QStringLiteral("Outline")).join(' '), outlines.join(' '));
        QCOMPARE(Destinations(root, QStringLiteral("Bookmark")).join(' '), bookmarks.join(' '));
        QCOMPARE(root->GetChild(QStringLiteral("Outlines"))->GetChildren().size(), 3);
    }

    // A removed page's objects are gone: the tags keep their nodes and data but lose the references
    // to them; a tag part that names none of them, and the index, are not rewritten.
    void TagReferencesOfRemovedPagesGo_data()
    {
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<QStringList>("invoice");
        QTest::addColumn<bool>("sellerKept");
        QTest::newRow("middle page") << QList<int>{1, 3} << QStringList{"1", "3"} << true;
        QTest::newRow("first page") << QList<int>{2, 3} << QStringList{"2", "3"} << false;
        QTest::newRow("every page") << QList<int>{} << QStringList{} << false;
    }
    void TagReferencesOfRemovedPagesGo()
    {
        QFETCH(QList<int>, kept);
        QFETCH(QStringList, invoice);
        QFETCH(bool, sellerKept);
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(ThreePages().Build());
        QVERIFY(document);
        ChangePages(*document, kept);
        PageDestinationRepair(*document).Repair();

        QVERIFY(!document->GetChangedPart(TagIndexPath));
        QCOMPARE(!document->GetChangedPart(SellerTagPath), sellerKept);
        const QSharedPointer<OfdChangedPart> changed = document->GetChangedPart(InvoiceTagPath);
        QVERIFY(changed);
        const XmlNodePtr root = ParseXml(changed->Data);
        QVERIFY(root);
        QCOMPARE(ReferencedPages(root), invoice);
        // The nodes, their data and the prefix of the tag vocabulary stay.
        QVERIFY(root->GetChild(QStringLiteral("Buyer")) && root->GetChild(QStringLiteral("Total")));
        QVERIFY(changed->Data.contains("<od:ObjectData>12.00</od:ObjectData>"));
    }

    // The pages' own actions are repaired also where their content is stored encrypted (the
    // package is protected, or a password set since opening encrypted the pending changes), and
    // the repaired content is written encrypted again.
    void EncryptedPageActionsFollow_data()
    {
        QTest::addColumn<bool>("storedEncrypted");
        QTest::newRow("protected package") << true;
        QTest::newRow("password set since opening") << false;
    }
    void EncryptedPageActionsFollow()
    {
        QFETCH(bool, storedEncrypted);
        const QString firstPage = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
        OfdPackageBuilder builder = ThreePages();
        QString content = QString::fromUtf8(builder.Entry(firstPage));
        content.replace(QStringLiteral("</ofd:Layer>"), LinkedPath(2) + QStringLiteral("</ofd:Layer>"));
        builder.SetXml(firstPage, content);
        const QString digest = PasswordDigest(QStringLiteral("Abc123"));
        if (storedEncrypted) {
            for (const QString &page : {firstPage, QStringLiteral("Doc_0/Pages/Page_1/Content.xml"),
                                        QStringLiteral("Doc_0/Pages/Page_2/Content.xml")})
                builder.SetEntry(page, EncryptContent(builder.Entry(page)));
            builder.AddEntry(QStringLiteral("encrypt.ini"), digest.toUtf8());
        }
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(builder.Build());
        QVERIFY(document);
        ChangePages(*document, {1, 3});
        if (!storedEncrypted)
            QVERIFY(document->ApplyEncryptIni(digest));
        PageDestinationRepair(*document).Repair();

        const QSharedPointer<OfdChangedPart> page = document->GetChangedPart(firstPage);
        QVERIFY(page && page->Encrypted);
        QVERIFY(!page->Data.contains("<ofd:"));
        QCOMPARE(DecryptContent(page->Data), page->PlainData);
        const XmlNodePtr root = ParseXml(page->PlainData);
        QVERIFY(root);
        const XmlNodePtr dest = root->FindDescendant(QStringLiteral("Dest"), XmlSearchDepth::Any());
        QVERIFY(dest);
        QCOMPARE(dest->GetAttribute(QStringLiteral("PageID")), QStringLiteral("3"));
    }

    // A template's objects are drawn on every page that names it: their actions follow too.
    void TemplateActionsFollow()
    {
        OfdPackageBuilder builder = ThreePages();
        QString content = QString::fromUtf8(builder.Entry(QStringLiteral("Doc_0/Pages/Page_0/Content.xml")));
        content.replace(QStringLiteral("</ofd:Layer>"), LinkedPath(2) + QStringLiteral("</ofd:Layer>"));
        builder.SetXml(DocumentPath, DocumentXml({1, 2, 3}, true)).SetXml(TemplatePath, content);
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(builder.Build());
        QVERIFY(document);
        ChangePages(*document, {1, 3}, true);
        PageDestinationRepair(*document).Repair();

        const QSharedPointer<OfdChangedPart> part = document->GetChangedPart(TemplatePath);
        QVERIFY(part && !part->Encrypted);
        const XmlNodePtr root = ParseXml(part->Data);
        QVERIFY(root);
        const XmlNodePtr dest = root->FindDescendant(QStringLiteral("Dest"), XmlSearchDepth::Any());
        QVERIFY(dest);
        QCOMPARE(dest->GetAttribute(QStringLiteral("PageID")), QStringLiteral("3"));
    }
};

OFD_TEST_MAIN(TestPageDestinationRepair)
#include "tst_pagedestinationrepair.moc"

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

// Pages 1 to 3, an outline entry and a bookmark to each.
QString DocumentXml(const QList<int> &pages)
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
                                                  "</ofd:PublicRes></ofd:CommonData><ofd:Pages>%1</ofd:Pages>"
                                                  "<ofd:Outlines>%2</ofd:Outlines><ofd:Bookmarks>%3</ofd:Bookmarks>")
                                       .arg(list, outlines, bookmarks));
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
        QTest::newRow("first and middle") << QList<int>{3} << 4 << QStringList{"3", "3", "3"} << QStringList{"3", "3", "3"};
        QTest::newRow("last") << QList<int>{1, 2} << 2 << QStringList{"1", "2", "2"} << QStringList{"1", "2", "2"};
        // The actions go, the outline entries stay; a bookmark is nothing without its page.
        QTest::newRow("every page") << QList<int>{} << 6 << QStringList{"-", "-", "-"} << QStringList{};
    }
    void DestinationsFollowTheKeptPages()
    {
        QFETCH(QList<int>, kept);
        QFETCH(int, repaired);
        QFETCH(QStringList, outlines);
        QFETCH(QStringList, bookmarks);
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        const QByteArray content = builder.Entry(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
        builder.SetXml(DocumentPath, DocumentXml({1, 2, 3}))
            .SetEntry(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"), content)
            .SetEntry(QStringLiteral("Doc_0/Pages/Page_2/Content.xml"), content);
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(builder.Build());
        QVERIFY(document);
        QCOMPARE(document->GetPageCount(), 3);
        auto change = QSharedPointer<OfdChangedPart>::create();
        change->Path = DocumentPath;
        change->Data = DocumentXml(kept).toUtf8();
        change->Kind = OfdChangedPart::Replaced;
        document->AddChangedPart(change);

        QCOMPARE(PageDestinationRepair(*document).Repair(), repaired);
        const XmlNodePtr root = ParseXml(document->GetChangedPart(DocumentPath)->Data);
        QVERIFY(root);
        QCOMPARE(Destinations(root, QStringLiteral("Outline")).join(' '), outlines.join(' '));
        QCOMPARE(Destinations(root, QStringLiteral("Bookmark")).join(' '), bookmarks.join(' '));
        QCOMPARE(root->GetChild(QStringLiteral("Outlines"))->GetChildren().size(), 3);
    }
};

OFD_TEST_MAIN(TestPageDestinationRepair)
#include "tst_pagedestinationrepair.moc"

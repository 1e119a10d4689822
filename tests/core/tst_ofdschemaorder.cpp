/*
 * Checks the schema-ordering helpers by parsing small XML fragments, running OfdSchemaOrder on the
 * tree and flattening the children to a list of names for comparison. SortChildren is driven by a
 * table of parents and expected orders. GetOrCreateChild is checked for where it inserts and for
 * reuse of an existing child. DateOf is driven by a table of stored strings. Every case builds its
 * own tree from text, so nothing carries over between rows.
 */
#include "core/OfdSchemaOrder.h"
#include "core/XmlParseWrite.h"
#include "support/TestMain.h"

#include <QtTest>

// Children put into the schema's sequence without losing any: an element the schema does not
// know stays with the sibling it followed, equal names keep their order, a new child lands
// in its place, and dates come out as xs:date whatever form they were stored in.
namespace {

// "Name" or "Name:text" per child, in order.
QStringList Children(const XmlNodePtr &node)
{
    QStringList names;
    for (const XmlNodePtr &child : node->GetChildren())
        names << (child->HasText() ? child->GetName() + QLatin1Char(':') + child->GetText() : child->GetName());
    return names;
}

XmlNodePtr Parse(const QString &xml)
{
    // ParseXml takes bytes, so the fragment is handed over as UTF-8.
    return ParseXml(xml.toUtf8());
}

} // namespace

class TestOfdSchemaOrder : public QObject
{
    Q_OBJECT

private slots:
    void SortChildren_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("expected");
        // DocInfo has no text and comes first by schema, while DocRoot and Signatures keep their
        // text through the move.
        QTest::newRow("docbody") << "<DocBody><DocRoot>d</DocRoot><Signatures>s</Signatures><DocInfo/></DocBody>"
                                 << QStringList{"DocInfo", "DocRoot:d", "Signatures:s"};
        // PageArea sat between the two PublicRes children, yet "a" still comes out before "b".
        QTest::newRow("commondata, two public parts")
            << "<CommonData><PublicRes>a</PublicRes><PageArea/><PublicRes>b</PublicRes><MaxUnitID>9</MaxUnitID></CommonData>"
            << QStringList{"MaxUnitID:9", "PageArea", "PublicRes:a", "PublicRes:b"};
        // Annotations was first in the input and ends last. PermissionsEncrypt is not in the
        // schema, so it stays right behind Permissions.
        QTest::newRow("document, unknown travels with its predecessor")
            << "<Document><Annotations>x</Annotations><Permissions/><PermissionsEncrypt>p</PermissionsEncrypt>"
               "<Pages/><CommonData/></Document>"
            << QStringList{"CommonData", "Pages", "Permissions", "PermissionsEncrypt:p", "Annotations:x"};
        QTest::newRow("page") << "<Page><Content/><Area/><Template>1</Template><Template>2</Template></Page>"
                              << QStringList{"Template:1", "Template:2", "Area", "Content"};
        // Res has no schema sequence here, so the input order Fonts then ColorSpaces is kept.
        QTest::newRow("unknown parent untouched") << "<Res><Fonts/><ColorSpaces/></Res>"
                                                   << QStringList{"Fonts", "ColorSpaces"};
    }
    void SortChildren()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, expected);
        const XmlNodePtr root = Parse(xml);
        // A failed parse gives no node, and the slot stops here before SortChildren would
        // dereference it.
        QVERIFY(root);
        OfdSchemaOrder::SortChildren(root);
        QCOMPARE(Children(root), expected);
        // After the reordering, every child must still report root as its parent, so moving
        // children must keep the parent links current.
        for (const XmlNodePtr &child : root->GetChildren())
            QCOMPARE(child->GetParent(), root);
    }

    void GetOrCreateChildPlacesANewChild()
    {
        const XmlNodePtr info = Parse("<DocInfo><DocID>1</DocID><Creator>c</Creator><CustomDatas/></DocInfo>");
        // The new ModDate lands second, between DocID and Creator, rather than after CustomDatas
        // at the end.
        const XmlNodePtr modDate = OfdSchemaOrder::GetOrCreateChild(info, QStringLiteral("ModDate"));
        modDate->SetText(QStringLiteral("2026-01-02"));
        QCOMPARE(Children(info), (QStringList{"DocID:1", "ModDate:2026-01-02", "Creator:c", "CustomDatas"}));
        // An existing one is given back, not doubled.
        QCOMPARE(OfdSchemaOrder::GetOrCreateChild(info, QStringLiteral("ModDate")), modDate);
        // The second call found the existing ModDate, so the child count is still four.
        QCOMPARE(info->GetChildren().size(), 4);
    }

    void DateOf_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date-time") << "2026-01-02 03:04:05" << "2026-01-02";
        QTest::newRow("date") << "2026-01-02" << "2026-01-02";
        QTest::newRow("ISO with T") << "2026-01-02T03:04:05" << "2026-01-02";
        // Text with no readable date falls back to the current date, so the expected value is
        // computed when the row is built.
        QTest::newRow("no date") << "yesterday" << OfdSchemaOrder::CurrentDateText();
    }
    void DateOf()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(OfdSchemaOrder::DateOf(stored), expected);
    }
};

OFD_TEST_MAIN(TestOfdSchemaOrder)
#include "tst_ofdschemaorder.moc"

/*
 * Tests parsing of the attachments part. Each Attachment element becomes an OfdXmlAttachment with
 * its numeric ID, its raw attributes and a FileLoc resolved against the part's folder, and a
 * static FindAttachment looks entries up by ID in the resulting list. The tests cover resolving
 * locations, including ones that climb above the package root, skipping foreign elements,
 * duplicate and non-numeric IDs, empty and failing parses, and the detail text built from the
 * attributes and a size the caller passes.
 */
#include "model/OfdXmlAttachment.h"
#include "model/OfdXmlAttachments.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

namespace {

// FileLoc values resolve relative to this part's folder, Doc_0/Attachments.
const QString PartPath = QStringLiteral("Doc_0/Attachments/Attachments.xml");

QByteArray AttachmentsXml(const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Attachments xmlns:ofd=\"%1\">%2</ofd:Attachments>\n")
        .arg(OfdPackageBuilder::OfdNamespace, body)
        .toUtf8();
}

QString Attachment(const QString &attributes, const QString &fileLoc)
{
    return QStringLiteral("<ofd:Attachment %1><ofd:FileLoc>%2</ofd:FileLoc></ofd:Attachment>").arg(attributes, fileLoc);
}

// The path is set before parsing, and the resolved locations in the tests start with its folder.
QSharedPointer<OfdXmlAttachments> ParsePart(const QByteArray &bytes)
{
    const auto part = QSharedPointer<OfdXmlAttachments>::create();
    part->SetPath(PartPath);
    part->PasrseXml(bytes);
    return part;
}

} // namespace

class TestOfdXmlAttachments : public QObject
{
    Q_OBJECT
private slots:
    void Locations_data()
    {
        QTest::addColumn<QString>("fileLoc");
        QTest::addColumn<QString>("expected");

        QTest::newRow("bare name") << QStringLiteral("invoice.xml") << QStringLiteral("Doc_0/Attachments/invoice.xml");
        QTest::newRow("dot folder") << QStringLiteral("./sub/a.pdf") << QStringLiteral("Doc_0/Attachments/sub/a.pdf");
        QTest::newRow("from the root") << QStringLiteral("/Doc_0/Res/a.txt") << QStringLiteral("Doc_0/Res/a.txt");
        // Each .. removes one folder, so going two up from Doc_0/Attachments reaches the root and
        // leaves x.
        QTest::newRow("two up") << QStringLiteral("../../x") << QStringLiteral("x");
        // .. segments beyond the root are dropped rather than kept.
        QTest::newRow("above the root") << QStringLiteral("../../../../etc/passwd") << QStringLiteral("etc/passwd");
        // From the root, a and then .. return to the root, and the two further .. segments are
        // dropped.
        QTest::newRow("climbing in the middle") << QStringLiteral("/a/../../../b.xml") << QStringLiteral("b.xml");
    }

    void Locations()
    {
        QFETCH(QString, fileLoc);
        QFETCH(QString, expected);
        const auto part = ParsePart(AttachmentsXml(Attachment(QStringLiteral("ID=\"1\""), fileLoc)));
        QCOMPARE(part->GetAttachments()->size(), 1);
        QCOMPARE(part->GetAttachments()->at(0)->GetFileLoc(), expected);
    }

    void EntriesAndLookups()
    {
        // The entries are a duplicate ID 3, a non-numeric ID, a foreign Other element and an
        // Attachment with neither an ID nor a FileLoc.
        const auto part = ParsePart(AttachmentsXml(
            Attachment(QStringLiteral("ID=\"3\" Name=\"first\" Format=\"xml\" Visible=\"true\""),
                       QStringLiteral("a.xml"))
            + QStringLiteral("<ofd:Other ID=\"4\"/>")
            + Attachment(QStringLiteral("ID=\"3\" Name=\"second\""), QStringLiteral("b.xml"))
            + Attachment(QStringLiteral("ID=\"x\" Name=\"letters\""), QStringLiteral("c.xml"))
            + QStringLiteral("<ofd:Attachment Name=\"bare\"/>")));
        const auto list = part->GetAttachments();
        // Every Attachment element counts, duplicate or not, but Other does not.
        QCOMPARE(list->size(), 4);

        const auto first = list->at(0);
        QCOMPARE(first->GetID(), 3);
        // Attributes keep their document order.
        QCOMPARE(first->GetAttributes(),
                 QVector<XmlAttribute>({{QStringLiteral("ID"), QStringLiteral("3")},
                                        {QStringLiteral("Name"), QStringLiteral("first")},
                                        {QStringLiteral("Format"), QStringLiteral("xml")},
                                        {QStringLiteral("Visible"), QStringLiteral("true")}}));
        QCOMPARE(first->GetAttribute(QStringLiteral("Name")), QStringLiteral("first"));
        // Attribute lookup is case-sensitive, and a missing attribute reads as empty.
        QVERIFY(first->GetAttribute(QStringLiteral("name")).isEmpty());

        // With duplicate IDs, the first match is returned.
        QCOMPARE(OfdXmlAttachments::FindAttachment(list, 3), first);
        // ID x reads as 0, so looking up 0 finds that entry before the bare one, which is also 0.
        QCOMPARE(OfdXmlAttachments::FindAttachment(list, 0), list->at(2));
        QVERIFY(OfdXmlAttachments::FindAttachment(list, 4).isNull());
        // A null list gives null.
        QVERIFY(OfdXmlAttachments::FindAttachment({}, 3).isNull());

        const auto bare = list->at(3);
        QCOMPARE(bare->GetID(), 0);
        QVERIFY(bare->GetFileLoc().isNull());
    }

    void EmptyAndUnparsableParts()
    {
        // With no entries the list is still non-null, just empty.
        const auto empty = ParsePart(AttachmentsXml(QString()));
        QVERIFY(empty->GetAttachments());
        QVERIFY(empty->GetAttachments()->isEmpty());

        OfdXmlAttachments fresh;
        QVERIFY(fresh.GetAttachments());
        QVERIFY(fresh.GetAttachments()->isEmpty());
        // On a fresh object, a parse that fails keeps an empty list.
        QVERIFY(!fresh.PasrseXml("<:Attachments xmlns:=\"\"/>"));
        QVERIFY(fresh.GetAttachments()->isEmpty());

        // A later parse that fails leaves the entries read before.
        const auto part = ParsePart(AttachmentsXml(Attachment(QStringLiteral("ID=\"1\""), QStringLiteral("a"))));
        const auto list = part->GetAttachments();
        QVERIFY(!part->PasrseXml("<ofd:Attachments"));
        // The same list object is returned after the failure.
        QCOMPARE(part->GetAttachments(), list);
        QCOMPARE(list->size(), 1);
    }

    void DetailText()
    {
        const auto part = ParsePart(AttachmentsXml(
            Attachment(QStringLiteral("ID=\"1\" CreationDate=\"2024-05-06\" Size=\"9\""), QStringLiteral("发票.xml"))));
        const auto attachment = part->GetAttachments()->at(0);
        // The size comes from the argument and not from Size="9": 2100000 = 2*1048576 + 2*1024 +
        // 800, which prints as 2M 2K 800B. The format line is empty because there is no Format
        // attribute, and the path line shows the resolved FileLoc; every line ends with CRLF.
        QCOMPARE(attachment->GetDetailText(2100000),
                 QStringLiteral("格式: \r\n创建日期: 2024-05-06\r\n文件大小: 2M 2K 800B\r\n"
                                "文件路径: Doc_0/Attachments/发票.xml\r\n"));

        OfdXmlAttachment blank;
        // An attachment parsed from a null node still parses, leaves every field empty, and prints
        // size 0 as 0B.
        QVERIFY(blank.ParseXml({}));
        QCOMPARE(blank.GetDetailText(0), QStringLiteral("格式: \r\n创建日期: \r\n文件大小: 0B\r\n文件路径: \r\n"));
    }
};

OFD_TEST_MAIN(TestOfdXmlAttachments)
#include "tst_ofdxmlattachments.moc"

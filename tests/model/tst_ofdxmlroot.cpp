/*
 * Tests OfdXmlRoot and OfdXmlDocInfo against an OFD.xml with three DocBody elements and an
 * Extension child. Parsing picks out the DocBody chosen by SetDocIndex and fails when that index
 * has no DocBody, so SetDocIndex must come before PasrseXml. The getters that take an index answer
 * null, empty or zero outside the bodies, and the ones without an index use the chosen body.
 * ReadDocInfo copies texts from the chosen body. A part also reads files through the document it
 * is attached to, and resolves references against its own path.
 */
#include "core/OfdFileReader.h"
#include "model/OfdXmlDocInfo.h"
#include "model/OfdXmlRoot.h"
#include "support/FakeFileManage.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

namespace {

// The namespace line stays outside the raw string: moc misreads "//" inside a multi-line one.
const char TwoBodies[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.0\" DocType=\"OFD\">\n"
    R"(<ofd:DocBody>
<ofd:DocInfo>
<ofd:DocID>first-id</ofd:DocID>
<ofd:Title>First</ofd:Title>
<ofd:CustomDatas><ofd:CustomData Name="k">v</ofd:CustomData></ofd:CustomDatas>
</ofd:DocInfo>
<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>
<ofd:Signatures>/Doc_0/Signs/Signatures.xml</ofd:Signatures>
</ofd:DocBody>
<ofd:Extension/>
<ofd:DocBody>
<ofd:DocInfo>
<ofd:DocID>second-id</ofd:DocID>
<ofd:Title> 第二份 </ofd:Title>
<ofd:Subject>S</ofd:Subject>
<ofd:Abstract>A</ofd:Abstract>
<ofd:CreationDate>2024-01-02</ofd:CreationDate>
<ofd:ModDate>2024-03-04</ofd:ModDate>
<ofd:DocUsage>Normal</ofd:DocUsage>
<ofd:Creator>Pelmora</ofd:Creator>
<ofd:Keywords><ofd:Keyword>x</ofd:Keyword></ofd:Keywords>
</ofd:DocInfo>
<ofd:DocRoot>./Doc_1/../Doc_1/Document.xml</ofd:DocRoot>
</ofd:DocBody>
<ofd:DocBody>
<ofd:DocRoot>Doc_2/Document.xml</ofd:DocRoot>
</ofd:DocBody>
</ofd:OFD>
)";

// Builds a fresh QByteArray from the literal on each call. The literal has an Extension between
// the first two DocBody elements, a DocRoot spelt with ./ and ../, and a Title with spaces around
// it.
QByteArray TwoBodiesBytes()
{
    return QByteArray(TwoBodies);
}

} // namespace

class TestOfdXmlRoot : public QObject
{
    Q_OBJECT
private slots:
    void RootLooksUpEachDocBody()
    {
        OfdXmlRoot root;
        root.SetPath(QStringLiteral("OFD.xml"));
        // Index 1 makes the second DocBody the default for every getter called without an index.
        root.SetDocIndex(1);
        QVERIFY(root.PasrseXml(TwoBodiesBytes()));
        // The Extension child counts, but is never taken for a DocBody.
        QCOMPARE(root.GetDocBodyCount(), 4);
        // The DocRoot ./Doc_1/../Doc_1/Document.xml comes back normalised to Doc_1/Document.xml.
        QCOMPARE(root.GetDocRootPath(), QStringLiteral("Doc_1/Document.xml"));
        QCOMPARE(root.GetDocRootPath(0), QStringLiteral("Doc_0/Document.xml"));
        QCOMPARE(root.GetDocRootPath(2), QStringLiteral("Doc_2/Document.xml"));
        // Child 3 is the last DocBody counted after the Extension, and it has no DocRoot here;
        // index -1 is out of range, so the node is null rather than an error.
        QVERIFY(root.GetDocRootPath(3).isEmpty());
        QVERIFY(root.GetDocBodyNode(3).isNull());
        QVERIFY(root.GetDocBodyNode(-1).isNull());
        // The leading slash of /Doc_0/Signs/Signatures.xml is dropped; body 1 has no Signatures
        // element, so the default-index call is empty.
        QCOMPARE(root.GetSignaturesPath(0), QStringLiteral("Doc_0/Signs/Signatures.xml"));
        QVERIFY(root.GetSignaturesPath().isEmpty());
        // Only bodies that have a DocRoot contribute, in document order, each normalised the same
        // way as GetDocRootPath.
        QCOMPARE(root.GetAllDocRootPaths(),
                 QStringList({QStringLiteral("Doc_0/Document.xml"), QStringLiteral("Doc_1/Document.xml"),
                              QStringLiteral("Doc_2/Document.xml")}));
        // Without an index the DocInfo comes from body 1, the one chosen before parsing.
        QCOMPARE(root.GetDocInfoNode()->GetChild(QStringLiteral("DocID"))->GetText(), QStringLiteral("second-id"));
        // Body 1 has no CustomDatas, so the default call is null, while body 0 holds exactly one
        // CustomData.
        QVERIFY(root.GetCustomDatasNode().isNull());
        QCOMPARE(root.GetCustomDatasNode(0)->GetChildren().size(), 1);
        // Body 2 has no DocInfo at all, so both its DocInfo and CustomDatas lookups are null.
        QVERIFY(root.GetDocInfoNode(2).isNull());
        QVERIFY(root.GetCustomDatasNode(2).isNull());
    }

    void ParseFailsWithoutOwnDocBody_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("docIndex");
        QTest::addColumn<bool>("parsed");
        QTest::newRow("index 1") << TwoBodiesBytes() << 1 << true;
        // Index 4 lies past the four counted children and -1 before them, so parsing fails even
        // though the XML is well-formed; unclosed and empty input fail too.
        QTest::newRow("index past the bodies") << TwoBodiesBytes() << 4 << false;
        QTest::newRow("negative index") << TwoBodiesBytes() << -1 << false;
        QTest::newRow("not well-formed") << QByteArray("<ofd:OFD><ofd:DocBody>") << 0 << false;
        QTest::newRow("empty") << QByteArray() << 0 << false;
    }

    void ParseFailsWithoutOwnDocBody()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, docIndex);
        QFETCH(bool, parsed);
        OfdXmlRoot root;
        root.SetDocIndex(docIndex);
        // Both classes keep the same rule: parse succeeds only when the bytes are well-formed and
        // the configured DocBody exists.
        QCOMPARE(root.PasrseXml(bytes), parsed);
        OfdXmlDocInfo docInfo;
        docInfo.SetDocIndex(docIndex);
        QCOMPARE(docInfo.PasrseXml(bytes), parsed);
    }

    // A root that was never parsed has no DOM; its getters answer zero, null or empty, and
    // ReadDocInfo on it leaves the fields empty.
    void EmptyRootAnswersNeutrally()
    {
        OfdXmlRoot root;
        QCOMPARE(root.GetDocBodyCount(), 0);
        QVERIFY(root.GetDocBodyNode().isNull());
        QVERIFY(root.GetDocRootPath().isEmpty());
        QVERIFY(root.GetAllDocRootPaths().isEmpty());
        QVERIFY(root.GetRootNode().isNull());
        OfdXmlDocInfo docInfo;
        docInfo.ReadDocInfo();
        QVERIFY(docInfo.GetTitle().isEmpty());
    }

    void DocInfoCopiesTheTextsOfItsOwnDocBody()
    {
        OfdXmlDocInfo docInfo;
        docInfo.SetDocIndex(1);
        QVERIFY(docInfo.PasrseXml(TwoBodiesBytes()));
        docInfo.ReadDocInfo();
        QCOMPARE(docInfo.GetDocID(), QStringLiteral("second-id"));
        // The Title text is kept exactly as written, including the spaces around it.
        QCOMPARE(docInfo.GetTitle(), QStringLiteral(" 第二份 "));
        QCOMPARE(docInfo.GetSubject(), QStringLiteral("S"));
        QCOMPARE(docInfo.GetAbstract(), QStringLiteral("A"));
        QCOMPARE(docInfo.GetCreationDate(), QStringLiteral("2024-01-02"));
        QCOMPARE(docInfo.GetModDate(), QStringLiteral("2024-03-04"));
        QCOMPARE(docInfo.GetDocUsage(), QStringLiteral("Normal"));
        QCOMPARE(docInfo.GetCreator(), QStringLiteral("Pelmora"));
        // Body 1 has no Author element, so that field stays empty.
        QVERIFY(docInfo.GetAuthor().isEmpty());
    }

    // ReadDocInfo overwrites only the fields whose element exists in the chosen body, so values
    // from an earlier read survive a later one.
    void DocInfoKeepsFieldsWithoutChildren()
    {
        OfdXmlDocInfo docInfo;
        docInfo.SetDocIndex(1);
        QVERIFY(docInfo.PasrseXml(TwoBodiesBytes()));
        docInfo.ReadDocInfo();
        // DocBody 0 has a Title but no Subject: only the title changes.
        docInfo.SetDocIndex(0);
        docInfo.ReadDocInfo();
        QCOMPARE(docInfo.GetTitle(), QStringLiteral("First"));
        QCOMPARE(docInfo.GetSubject(), QStringLiteral("S"));
        // DocBody 2 has no DocInfo: nothing changes.
        docInfo.SetDocIndex(2);
        docInfo.ReadDocInfo();
        // DocID still holds the value read from body 0, because body 2 supplied nothing.
        QCOMPARE(docInfo.GetDocID(), QStringLiteral("first-id"));
    }

    void PartReadsThroughItsLiveDocument()
    {
        QSharedPointer<OfdFileReader> reader(new OfdFileReader);
        // The later checks show this Minimal package's OFD.xml names Doc_0/Document.xml, and that
        // this file contains MaxUnitID.
        QVERIFY(reader->Open(OfdPackageBuilder::Minimal().Build()));
        auto document = FakeFileManage::Create(reader);
        OfdXmlRoot root;
        root.SetPath(QStringLiteral("OFD.xml"));
        root.SetFileManage(document);
        // The part hands back the very document it was given.
        QCOMPARE(root.GetFileManage().data(), document.data());
        // ReadFile goes through the attached document, so the part fetches its own OFD.xml bytes.
        QVERIFY(root.PasrseXml(root.ReadFile(QStringLiteral("OFD.xml"))));
        const QString documentPath = root.GetDocRootPath();
        QCOMPARE(documentPath, QStringLiteral("Doc_0/Document.xml"));
        QVERIFY(root.ReadFile(documentPath).contains("MaxUnitID"));
        // After the test drops its pointer the part's document is null, so the part does not keep
        // it alive; ReadFile then returns empty bytes instead of failing.
        document.reset();
        QVERIFY(root.GetFileManage().isNull());
        QVERIFY(root.ReadFile(documentPath).isEmpty());
    }

    void PartResolvesReferencesAgainstItsPath_data()
    {
        QTest::addColumn<QString>("baseLoc");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("resolved");
        // The part path Doc_0/Document.xml gives the parent Doc_0. A relative reference is joined
        // to it, a leading slash makes it package-relative, and ../OFD.xml climbs to the package
        // root.
        QTest::newRow("relative") << QString() << "Pages/Page_0/Content.xml" << "Doc_0/Pages/Page_0/Content.xml";
        QTest::newRow("absolute") << QString() << "/Doc_0/Res/a.png" << "Doc_0/Res/a.png";
        QTest::newRow("parent") << QString() << "../OFD.xml" << "OFD.xml";
        // A base location is inserted between the parent folder and the reference: Doc_0 + Res +
        // a.png.
        QTest::newRow("base folder") << "Res" << "a.png" << "Doc_0/Res/a.png";
        // An empty reference resolves to empty, even when a base location is given.
        QTest::newRow("empty reference") << "Res" << QString() << QString();
    }

    void PartResolvesReferencesAgainstItsPath()
    {
        QFETCH(QString, baseLoc);
        QFETCH(QString, reference);
        QFETCH(QString, resolved);
        OfdXmlRoot part;
        part.SetPath(QStringLiteral("Doc_0/Document.xml"));
        QCOMPARE(part.GetParentDir(), QStringLiteral("Doc_0"));
        // ResolvePath takes no base location, so it is checked only on rows whose baseLoc is null;
        // ResolveWithBaseLoc with a null base must give the same answer.
        if (baseLoc.isNull())
            QCOMPARE(part.ResolvePath(reference), resolved);
        QCOMPARE(part.ResolveWithBaseLoc(baseLoc, reference), resolved);
    }
};

// The moc include follows the main macro because the Q_OBJECT class is declared in this .cpp file.
OFD_TEST_MAIN(TestOfdXmlRoot)
#include "tst_ofdxmlroot.moc"

/*
 * Builds one package that holds a file of every role a signature can cover, runs the collector
 * over it, and checks the role, document index, bytes and page or signature details recorded for
 * each entry. Every test goes through Collect or the same three calls: SetFileReader, then
 * Collect, then a query such as GetEntries, FindEntry or CountUnreferenced. A second reader opened
 * on the same bytes is the reference for entry order and content. Further cases cover root parts
 * that are missing, empty or malformed, and the path comparison the collector uses to match
 * references to entries.
 */
#include "core/OfdFileReader.h"
#include "sign/OfdSignFileCollector.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

namespace {

// A package that names a file of every kind, with a second DocBody without DocRoot, a folder
// entry, files nothing names, an empty file and an entry the reader refuses (too highly compressed).
QByteArray EveryKindPackage()
{
    // References in the parts below use three forms: absolute with a leading slash, relative to
    // the referring part's folder, and relative to a BaseLoc. Each form has at least one file so
    // each resolution rule is exercised.
    OfdPackageBuilder builder;
    // The first DocBody's Signatures path starts with a slash, while the second one's has none and
    // sits in a DocBody without DocRoot.
    builder.SetXml("OFD.xml", OfdPackageBuilder::Part("OFD",
        "<ofd:DocBody><ofd:DocInfo/><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
        "<ofd:Signatures>/Doc_0/Signs/Signatures.xml</ofd:Signatures></ofd:DocBody>"
        "<ofd:DocBody><ofd:Signatures>Doc_1/Signs/Signatures.xml</ofd:Signatures></ofd:DocBody>"));
    // A folder entry with no bytes; it must be neither marked refused nor counted as an
    // unreferenced file.
    builder.AddEntry("Doc_0/", QByteArray());
    // The PhysicalBox here is the document-wide default a page gets when its own Area gives none.
    // Page 9 points at a file that has no entry, and page 10's content is not XML.
    builder.SetXml("Doc_0/Document.xml", OfdPackageBuilder::Part("Document",
        "<ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
        "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"
        "<ofd:TemplatePage ID=\"2\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/></ofd:CommonData>"
        "<ofd:Pages><ofd:Page ID=\"7\" BaseLoc=\"/Doc_0/Pages/Page_0/Content.xml\"/>"
        "<ofd:Page BaseLoc=\"Pages/Page_1/Content.xml\"/><ofd:Page ID=\"9\" BaseLoc=\"Pages/Missing.xml\"/>"
        "<ofd:Page ID=\"10\" BaseLoc=\"Pages/Page_3/Content.xml\"/></ofd:Pages>"
        "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"
        "<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>"
        "<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>"));
    // BaseLoc "Res" makes font.TTF and img_1.png resolve to Doc_0/Res/font.TTF and
    // Doc_0/Res/img_1.png.
    builder.SetXml("Doc_0/PublicRes.xml", OfdPackageBuilder::Part("Res",
        "<ofd:Fonts><ofd:Font ID=\"3\"><ofd:FontFile>font.TTF</ofd:FontFile></ofd:Font></ofd:Fonts>"
        "<ofd:MultiMedias><ofd:MultiMedia ID=\"4\"><ofd:MediaFile>img_1.png</ofd:MediaFile></ofd:MultiMedia>"
        "</ofd:MultiMedias>", " BaseLoc=\"Res\""));
    builder.SetXml("Doc_0/DocumentRes.xml", OfdPackageBuilder::Part("Res",
        "<ofd:MultiMedias><ofd:MultiMedia ID=\"5\"><ofd:MediaFile>logo.png</ofd:MediaFile></ofd:MultiMedia>"
        "</ofd:MultiMedias>"));
    // Stored with a lower-case extension so the reference font.TTF only matches through the
    // extension-case rule.
    builder.SetEntry("Doc_0/Res/font.ttf", "font bytes");
    builder.SetEntry("Doc_0/Res/img_1.png", "png bytes");
    builder.SetEntry("Doc_0/logo.png", "logo bytes");
    builder.SetXml("Doc_0/Tpls/Tpl_0/Content.xml", OfdPackageBuilder::Part("Page", "<ofd:Content/>"));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml", OfdPackageBuilder::Part("Page",
        "<ofd:Area><ofd:PhysicalBox>0 0 100 150</ofd:PhysicalBox></ofd:Area><ofd:Content/>"));
    builder.SetXml("Doc_0/Pages/Page_1/Content.xml", OfdPackageBuilder::Part("Page", "<ofd:Content/>"));
    // Deliberately not XML: the entry is still labelled PageContent because it is named, even
    // though it cannot be parsed.
    builder.SetXml("Doc_0/Pages/Page_3/Content.xml", "not xml");
    // FileLoc is relative to the index's folder, giving Doc_0/Annots/Page_0/Annotation.xml; PageID
    // 7 ties it to the first page.
    builder.SetXml("Doc_0/Annots/Annotations.xml", OfdPackageBuilder::Part("Annotations",
        "<ofd:Page PageID=\"7\"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>"));
    builder.SetXml("Doc_0/Annots/Page_0/Annotation.xml", OfdPackageBuilder::Part("PageAnnot", ""));
    builder.SetXml("Doc_0/Tags/CustomTags.xml", OfdPackageBuilder::Part("CustomTags",
        "<ofd:CustomTag><ofd:FileLoc>tag.xml</ofd:FileLoc></ofd:CustomTag>"));
    builder.SetXml("Doc_0/Tags/tag.xml", "<tags/>");
    builder.SetXml("Doc_0/Attachs/Attachments.xml", OfdPackageBuilder::Part("Attachments",
        "<ofd:Attachment ID=\"1\"><ofd:FileLoc>a.jpg</ofd:FileLoc></ofd:Attachment>"));
    builder.SetEntry("Doc_0/Attachs/a.jpg", "jpeg bytes");
    // The signature's BaseLoc is relative to the Signs folder, giving
    // Doc_0/Signs/Sign_0/Signature.xml.
    builder.SetXml("Doc_0/Signs/Signatures.xml", OfdPackageBuilder::Part("Signatures",
        "<ofd:MaxSignId>s002</ofd:MaxSignId><ofd:Signature ID=\"s001\" BaseLoc=\"Sign_0/Signature.xml\"/>"));
    // The seal path is relative to the signature part's own folder, and the signed value path is
    // absolute with a leading slash; both end up in Doc_0/Signs/Sign_0.
    builder.SetXml("Doc_0/Signs/Sign_0/Signature.xml", OfdPackageBuilder::Part("Signature",
        "<ofd:SignedInfo><ofd:Seal><ofd:BaseLoc>Seal.esl</ofd:BaseLoc></ofd:Seal></ofd:SignedInfo>"
        "<ofd:SignedValue>/Doc_0/Signs/Sign_0/SignedValue.dat</ofd:SignedValue>"));
    builder.SetEntry("Doc_0/Signs/Sign_0/Seal.esl", "seal bytes");
    builder.SetEntry("Doc_0/Signs/Sign_0/SignedValue.dat", "value bytes");
    builder.SetXml("Doc_1/Signs/Signatures.xml", OfdPackageBuilder::Part("Signatures", ""));
    builder.SetEntry("Doc_0/profile.icc", "icc bytes");
    builder.SetEntry("Doc_0/empty.txt", QByteArray());
    // Four MiB of zero bytes (4 × 1024 × 1024 = 4194304), which the reader refuses to inflate; the
    // collector must list it anyway.
    builder.SetEntry("Doc_0/zeros.bin", QByteArray(4 * 1024 * 1024, '\0'));
    return builder.Build();
}

// Returns a null pointer when Open fails, so a package the reader cannot open reaches the
// collector as no reader at all.
QSharedPointer<OfdFileReader> ReaderOf(const QByteArray &package)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    return reader->Open(package) ? reader : QSharedPointer<OfdFileReader>();
}

// Uses a fresh collector per call, so the results reflect one Collect run on one reader.
OfdSignFileEntryList Collect(const QByteArray &package)
{
    OfdSignFileCollector collector;
    collector.SetFileReader(ReaderOf(package));
    collector.Collect();
    return collector.GetEntries();
}

} // namespace

class TestOfdSignFileCollector : public QObject
{
    Q_OBJECT

private slots:
    // One row per entry in the package; the path doubles as the row's tag. A document index of -1
    // means the entry belongs to no document.
    void LabelsEveryKind_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("docIndex");
        // The kind is stored as int because QTest columns need a registered type, and the int
        // converts back for comparison.
        const auto row = [](const char *path, OfdSignFileKind kind, int docIndex) {
            QTest::newRow(path) << QString(path) << int(kind) << docIndex;
        };
        // The root part is labelled even though it belongs to no document, hence -1.
        row("OFD.xml", OfdSignFileKind::OfdRoot, -1);
        // The folder entry is listed with the Unreferenced kind even though no test counts it as
        // an unreferenced file.
        row("Doc_0/", OfdSignFileKind::Unreferenced, -1);
        row("Doc_0/Document.xml", OfdSignFileKind::DocumentPart, 0);
        row("Doc_0/PublicRes.xml", OfdSignFileKind::PublicResPart, 0);
        row("Doc_0/DocumentRes.xml", OfdSignFileKind::DocumentResPart, 0);
        // The reference font.TTF names the entry font.ttf: a short extension's case does not count.
        row("Doc_0/Res/font.ttf", OfdSignFileKind::ResourceFile, 0);
        row("Doc_0/Res/img_1.png", OfdSignFileKind::ResourceFile, 0);
        // A resource part without BaseLoc resolves its files in its own folder.
        row("Doc_0/logo.png", OfdSignFileKind::ResourceFile, 0);
        row("Doc_0/Tpls/Tpl_0/Content.xml", OfdSignFileKind::TemplateContent, 0);
        row("Doc_0/Pages/Page_0/Content.xml", OfdSignFileKind::PageContent, 0);
        row("Doc_0/Pages/Page_1/Content.xml", OfdSignFileKind::PageContent, 0);
        row("Doc_0/Pages/Page_3/Content.xml", OfdSignFileKind::PageContent, 0);
        row("Doc_0/Annots/Annotations.xml", OfdSignFileKind::AnnotationsIndex, 0);
        row("Doc_0/Annots/Page_0/Annotation.xml", OfdSignFileKind::PageAnnotations, 0);
        row("Doc_0/Tags/CustomTags.xml", OfdSignFileKind::CustomTagsIndex, 0);
        row("Doc_0/Tags/tag.xml", OfdSignFileKind::CustomTagFile, 0);
        row("Doc_0/Attachs/Attachments.xml", OfdSignFileKind::AttachmentsIndex, 0);
        row("Doc_0/Attachs/a.jpg", OfdSignFileKind::AttachmentFile, 0);
        row("Doc_0/Signs/Signatures.xml", OfdSignFileKind::SignaturesIndex, 0);
        row("Doc_0/Signs/Sign_0/Signature.xml", OfdSignFileKind::SignaturePart, 0);
        row("Doc_0/Signs/Sign_0/Seal.esl", OfdSignFileKind::SealFile, 0);
        row("Doc_0/Signs/Sign_0/SignedValue.dat", OfdSignFileKind::SignedValueFile, 0);
        // A DocBody without DocRoot contributes nothing, not even its signatures.
        row("Doc_1/Signs/Signatures.xml", OfdSignFileKind::Unreferenced, -1);
        row("Doc_0/profile.icc", OfdSignFileKind::Unreferenced, -1);
        row("Doc_0/empty.txt", OfdSignFileKind::Unreferenced, -1);
        row("Doc_0/zeros.bin", OfdSignFileKind::Unreferenced, -1);
    }

    // Every entry is listed in the reader's order with its bytes, and each one a part names
    // carries its role and document.
    void LabelsEveryKind()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QFETCH(int, docIndex);
        // The package is built once so that the collector and the reference reader see identical
        // bytes.
        const QByteArray package = EveryKindPackage();
        const OfdSignFileEntryList entries = Collect(package);
        const QSharedPointer<OfdFileReader> reader = ReaderOf(package);
        // Every entry is listed, named or not, so the two counts must match exactly.
        QCOMPARE(entries.size(), reader->EntryCount());
        // Entries are expected in the reader's order, so the reader's index of the path is also
        // the entry's index in the collected list.
        const int index = reader->GetEntryNames().indexOf(path);
        QVERIFY(index >= 0);
        const OfdSignFileEntryPtr entry = entries.at(index);
        QCOMPARE(entry->Path, path);
        QCOMPARE(int(entry->Kind), kind);
        QCOMPARE(entry->DocIndex, docIndex);
        if (!entry->Refused)
            QCOMPARE(entry->Content, reader->GetFileContent(path));
    }

    // Pages carry their index among the Page elements (a missing one still counts), their ID
    // (0 without one) and their box (their own Area's, else the document's); signature parts
    // their index and resolved seal and value paths.
    void RecordsPageAndSignatureFacts()
    {
        OfdSignFileCollector collector;
        collector.SetFileReader(ReaderOf(EveryKindPackage()));
        collector.Collect();
        // Only pages whose file exists are listed: four Page elements, but Pages/Missing.xml has
        // no entry, so three remain.
        const OfdSignFileEntryList pages = collector.GetEntriesOfKind(OfdSignFileKind::PageContent);
        QCOMPARE(pages.size(), 3);
        const QList<int> indexes{pages.at(0)->PageIndex, pages.at(1)->PageIndex, pages.at(2)->PageIndex};
        const QList<int> ids{pages.at(0)->PageId, pages.at(1)->PageId, pages.at(2)->PageId};
        // The missing page keeps its slot in the numbering, so the listed pages are 0, 1 and 3
        // rather than 0, 1 and 2.
        QCOMPARE(indexes, QList<int>({0, 1, 3}));
        // The second Page element has no ID attribute, which gives 0.
        QCOMPARE(ids, QList<int>({7, 0, 10}));
        // Only the first page has its own Area, so only it differs from the document's box; the
        // unparsable page 3 still gets the document's box.
        QCOMPARE(pages.at(0)->PhysicalBox, QString("0 0 100 150"));
        QCOMPARE(pages.at(1)->PhysicalBox, QString("0 0 210 297"));
        QCOMPARE(pages.at(2)->PhysicalBox, QString("0 0 210 297"));

        // The lookup is given a leading slash that the stored path lacks, so FindEntry must match
        // the two.
        const OfdSignFileEntryPtr signature = collector.FindEntry("/Doc_0/Signs/Sign_0/Signature.xml");
        QVERIFY(signature);
        QCOMPARE(signature->SignatureIndex, 0);
        // Both resolved paths are stored without a leading slash, including SignedValuePath, whose
        // reference had one.
        QCOMPARE(signature->SealPath, QString("Doc_0/Signs/Sign_0/Seal.esl"));
        QCOMPARE(signature->SignedValuePath, QString("Doc_0/Signs/Sign_0/SignedValue.dat"));
        // The icc file, the empty file, the refused entry and the second document's signatures part.
        QCOMPARE(collector.CountUnreferenced(), 4);
    }

    // An entry the reader refuses is listed empty but marked, so that nobody takes it for an
    // empty file; a file that is empty is not marked.
    void MarksRefusedEntries()
    {
        OfdSignFileCollector collector;
        collector.SetFileReader(ReaderOf(EveryKindPackage()));
        collector.Collect();
        // The refused entry still has an entry, but its Content is empty.
        const OfdSignFileEntryPtr refused = collector.FindEntry("Doc_0/zeros.bin");
        QVERIFY(refused && refused->Content.isEmpty());
        QVERIFY(refused->Refused);
        // The empty file and the folder entry also have empty Content; only the Refused flag tells
        // them apart from the refused entry.
        QVERIFY(!collector.FindEntry("Doc_0/empty.txt")->Refused);
        QVERIFY(!collector.FindEntry("Doc_0/")->Refused);
        // Summing the bool flags counts how many entries are marked; only zeros.bin should be.
        int marked = 0;
        for (const OfdSignFileEntryPtr &entry : collector.GetEntries())
            marked += entry->Refused;
        QCOMPARE(marked, 1);
    }

    void BrokenRoots_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<int>("entries");
        // With no OFD.xml, or an empty one, nothing is listed at all.
        QTest::newRow("no OFD.xml") << OfdPackageBuilder::Minimal().RemoveEntry("OFD.xml").Build() << 0;
        QTest::newRow("empty OFD.xml") << OfdPackageBuilder::Minimal().SetEntry("OFD.xml", QByteArray()).Build() << 0;
        // The minimal package keeps four entries here; with an unparsable root all four are
        // listed, and only OFD.xml is labelled.
        QTest::newRow("OFD.xml not well-formed")
            << OfdPackageBuilder::Minimal().SetEntry("OFD.xml", "<ofd:OFD><ofd:DocBody>").Build() << 4;
    }

    // Without a readable root part the list stays empty; one that does not parse lists every
    // entry, none labelled but the root part.
    void BrokenRoots()
    {
        QFETCH(QByteArray, package);
        QFETCH(int, entries);
        const OfdSignFileEntryList list = Collect(package);
        // The zero-entry rows make the loop below vacuous; for them the size check alone is the
        // test.
        QCOMPARE(list.size(), entries);
        for (const OfdSignFileEntryPtr &entry : list) {
            // The path is compared exactly, with no leading slash, as stored entries carry it.
            const bool root = entry->Path == QLatin1String("OFD.xml");
            QCOMPARE(entry->Kind, root ? OfdSignFileKind::OfdRoot : OfdSignFileKind::Unreferenced);
        }
    }

    void SamePath_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // A single leading slash is ignored.
        QTest::newRow("leading slash") << "/Doc_0/Res/image.png" << "Doc_0/Res/image.png" << true;
        // The extension's case is ignored when the extension is short, as png is here.
        QTest::newRow("extension case") << "/Doc_0/Res/image.PNG" << "Doc_0/Res/image.png" << true;
        // Case outside the extension still counts.
        QTest::newRow("name case") << "Doc_0/Res/Image.png" << "Doc_0/Res/image.png" << false;
        // Six letters is too long for the extension-case rule, so case counts again.
        QTest::newRow("long extension case") << "a/b.abcdef" << "a/b.ABCDEF" << false;
        // Without a dot there is no extension, so the whole name is compared with case.
        QTest::newRow("no extension, case") << "a/README" << "a/readme" << false;
        QTest::newRow("other length") << "a/b.xml" << "a/bb.xml" << false;
        // Only one leading slash is dropped, so "//a.xml" still differs from "a.xml".
        QTest::newRow("two slashes") << "//a.xml" << "a.xml" << false;
    }

    void SamePath()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        // The copy lets the test check afterwards that IsSamePath did not change its argument.
        const QString keptA = a;
        QCOMPARE(OfdSignFileCollector::IsSamePath(a, b), same);
        // Both argument orders are checked because the comparison must be symmetric.
        QCOMPARE(OfdSignFileCollector::IsSamePath(b, a), same);
        QCOMPARE(a, keptA);
    }
};

OFD_TEST_MAIN(TestOfdSignFileCollector)
#include "tst_ofdsignfilecollector.moc"

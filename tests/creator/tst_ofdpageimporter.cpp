/*
 * Exercises OfdPageExportJob on pages taken from two fixture packages and checks the zip it
 * returns. Each test turns Source records into an ExportPageList with List, calls Run, then reads
 * entries of the result through CreatedPackageCheck and the small tree helpers below. init builds
 * fresh sources before every test, so whatever one test changes cannot reach the next, and cleanup
 * clears any zip write hook. Warnings the job must log are declared with QTest::ignoreMessage
 * before Run; QTest fails a test when a declared message never arrives, so these declarations also
 * assert that each warning happens.
 */
#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "core/XmlParseWrite.h"
#include "creator/ExportPageList.h"
#include "creator/OfdPageExportJob.h"
#include "package/OfdZipWriter.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlDocument.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImportFixture.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <QtTest>

// Pages of open documents copied into a new package (new-package mode) and a document's
// annotations rebuilt into its own changed parts (rebuild mode), on a pair of fixture
// documents that use the same IDs, font and image.
namespace {

// Parses the bytes with a fresh reader and opens the result through OfdFileManage::OpenParsed;
// when the reader rejects the bytes the result is a null pointer, which callers check with
// QVERIFY.
QSharedPointer<OfdFileManage> Open(const QByteArray &bytes)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    return reader->Open(bytes) ? OfdFileManage::OpenParsed(reader, 0) : QSharedPointer<OfdFileManage>();
}

// One input package as the job sees it: bytes are always set, while document may be left null so
// that the job has to open the bytes itself. key becomes the item's docKey, and each source in
// these tests gets its own value (1, 2 or 3).
struct Source
{
    QByteArray bytes;
    QSharedPointer<OfdFileManage> document;
    int key;
};

// Builds one item per (source, page index) pair in the given order, since the tests expect output
// page N to come from the Nth pair. A source may appear several times, and indices are passed on
// unchecked, so out-of-range ones reach the job.
QSharedPointer<ExportPageList> List(const QList<QPair<const Source *, int>> &pages)
{
    auto list = QSharedPointer<ExportPageList>::create();
    for (const auto &page : pages) {
        auto item = QSharedPointer<ExportPageItem>::create();
        item->packageBytes = page.first->bytes;
        item->document = page.first->document;
        item->docKey = page.first->key;
        item->pageIndex = page.second;
        list->pages.append(item);
    }
    return list;
}

// Output pages are looked up by their position in the new package, Page_0 being the copy of the
// list's first item.
XmlNodePtr PageTree(const QByteArray &zip, int index)
{
    return CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(index));
}

// Searches at any depth and takes the first match; an absent element gives an empty string, so two
// pages that both lack it compare equal.
QString Attribute(const XmlNodePtr &root, const QString &element, const QString &name)
{
    const XmlNodePtr found = root->FindDescendant(element, XmlSearchDepth::Any());
    return found ? found->GetAttribute(name) : QString();
}

// Counts only the direct children of the container under the part's root element, and gives 0 when
// either the part or the container is missing.
int ChildCount(const QByteArray &zip, const QString &part, const QString &container)
{
    const XmlNodePtr root = CreatedPackageCheck::EntryTree(zip, part);
    const XmlNodePtr found = root ? root->GetChild(container) : XmlNodePtr();
    return found ? found->GetChildren().size() : 0;
}

// Serialises every annotation file of the page into one string, used as a before-and-after
// snapshot; a page without annotations yields an empty string.
QString AnnotationsXml(const QSharedPointer<OfdFileManage> &document, int pageId)
{
    QString xml;
    const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(pageId);
    if (!files)
        return xml;
    for (const QSharedPointer<OfdXmlAnnotation> &file : *files)
        xml += file->GetRootNode()->ToXml();
    return xml;
}

} // namespace

class TstOfdPageImporter : public QObject
{
    Q_OBJECT

    Source first;
    Source second;

private slots:
    void init();
    // Clears the hook that zipFailureGivesNoPackage installs, so later tests write every entry
    // again.
    void cleanup() { OfdZipWriter::SetEntryWriteHook({}); }
    void pairIsRenumberedApartAndSharesEqualResources();
    void sourcesAreNeverTouched();
    void pagesWithoutContentAreSkipped();
    void zipFailureGivesNoPackage();
    void protectedSourceIsReadAndCanBeProtectedAgain();
    void linkToPageLeftOutLosesItsAction();
};

// Builds the two fixture packages with distinct keys and opens both; if either cannot be opened
// the test stops here.
void TstOfdPageImporter::init()
{
    first = {ImportFixture::Document(QStringLiteral("A"), true), {}, 1};
    second = {ImportFixture::Document(QStringLiteral("B")), {}, 2};
    first.document = Open(first.bytes);
    second.document = Open(second.bytes);
    QVERIFY(first.document && second.document);
}

void TstOfdPageImporter::pairIsRenumberedApartAndSharesEqualResources()
{
    // The second source only as bytes: the importer opens it itself.
    second.document.clear();
    OfdPageExportJob job;
    // Declared twice because this run must log the signatures warning twice.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdPageImporter::ImportSignatures\\] signatures left out")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdPageImporter::ImportSignatures\\] signatures left out")));
    // The first source sits on both sides of the second, so its two pages are not adjacent in the
    // list, yet they must still share one copied template.
    const QSharedPointer<ExportResult> result = job.Run(List({{&first, 1}, {&second, 0}, {&first, 0}}), QString());
    QVERIFY(result->finished);
    const QByteArray zip = result->data;
    // Each check reports problems as text or a list, so an empty result means the package passed
    // it.
    QCOMPARE(CreatedPackageCheck::UnzipTestProblems(zip), QString());
    QCOMPARE(CreatedPackageCheck::XmllintProblems(zip), QString());
    QCOMPARE(CreatedPackageCheck::IdProblems(zip), QStringList());

    // List order across the groups: A's page 11, B's page 10, A's page 10.
    QCOMPARE(PageTree(zip, 0)->FindDescendant(QStringLiteral("TextCode"), XmlSearchDepth::Any())->GetText(), QStringLiteral("A"));
    QCOMPARE(PageTree(zip, 1)->FindDescendant(QStringLiteral("TextCode"), XmlSearchDepth::Any())->GetText(), QStringLiteral("B"));
    // Output pages 1 and 2 come from different sources, so equal Font references show that the
    // equal fonts of both sources were merged into one resource.
    QCOMPARE(Attribute(PageTree(zip, 1), QStringLiteral("TextObject"), QStringLiteral("Font")),
             Attribute(PageTree(zip, 2), QStringLiteral("TextObject"), QStringLiteral("Font")));
    // A's two pages share A's copied template; B's page has its own copy.
    const QString templateA = Attribute(PageTree(zip, 0), QStringLiteral("Template"), QStringLiteral("TemplateID"));
    QCOMPARE(Attribute(PageTree(zip, 2), QStringLiteral("Template"), QStringLiteral("TemplateID")), templateA);
    QVERIFY(Attribute(PageTree(zip, 1), QStringLiteral("Template"), QStringLiteral("TemplateID")) != templateA);
    // Equal font bytes, image bytes and colour spaces of both sources are written once; the
    // family name "宋体" becomes one font of its own; draw parameters are copied per source.
    QCOMPARE(ChildCount(zip, QStringLiteral("Doc_0/PublicRes.xml"), QStringLiteral("Fonts")), 2);
    QCOMPARE(ChildCount(zip, QStringLiteral("Doc_0/PublicRes.xml"), QStringLiteral("ColorSpaces")), 1);
    QCOMPARE(ChildCount(zip, QStringLiteral("Doc_0/DocumentRes.xml"), QStringLiteral("MultiMedias")), 1);
    QCOMPARE(ChildCount(zip, QStringLiteral("Doc_0/DocumentRes.xml"), QStringLiteral("DrawParams")), 2);
    // The page without a box of its own gets the document's; the other keeps its own.
    QCOMPARE(PageTree(zip, 0)->FindDescendant(QStringLiteral("PhysicalBox"), XmlSearchDepth::Any())->GetText(),
             QStringLiteral("0 0 210 297"));
    QCOMPARE(PageTree(zip, 2)->FindDescendant(QStringLiteral("PhysicalBox"), XmlSearchDepth::Any())->GetText(),
             QStringLiteral("0 0 200 100"));
    // A link to page index 0 names the copy of the source's first page, A's page 10.
    const XmlNodePtr pageList = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Document.xml"))->GetChild(QStringLiteral("Pages"));
    // Entry 2 of the Pages list is output page 2, the copy of the first source's index 0; the
    // link's PageID must carry that page's new ID.
    QCOMPARE(Attribute(PageTree(zip, 2), QStringLiteral("Dest"), QStringLiteral("PageID")),
             pageList->GetChildren().at(2)->GetAttribute(QStringLiteral("ID")));

    // No seal travels; each annotated page's annotations do, under its new page ID.
    for (const QString &name : CreatedPackageCheck::EntryNames(zip))
        QVERIFY2(!name.contains(QLatin1String("Sign")), qPrintable(name));
    QVERIFY(!CreatedPackageCheck::EntryTree(zip, QStringLiteral("OFD.xml"))->FindDescendant(QStringLiteral("Signatures"), XmlSearchDepth::Any()));
    const XmlNodePtr index = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Annotations.xml"));
    // Only two output pages carry annotations, and the index lists output page 2 before output
    // page 1, so its order is not the output page order.
    QCOMPARE(index->GetChildren().size(), 2);
    const XmlNodePtr document = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Document.xml"));
    const XmlNodeList pages = document->GetChild(QStringLiteral("Pages"))->GetChildren();
    QCOMPARE(index->GetChildren().at(0)->GetAttribute(QStringLiteral("PageID")), pages.at(2)->GetId());
    QCOMPARE(index->GetChildren().at(1)->GetAttribute(QStringLiteral("PageID")), pages.at(1)->GetId());
    const XmlNodePtr annotation = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Annots/Annotation0.xml"));
    // The copied annotation must not keep 60 as its ID, which shows that annotation IDs are
    // renumbered along with the pages.
    QVERIFY(annotation->GetChild(QStringLiteral("Annot"))->GetId() != QStringLiteral("60"));
}

// The first page's path goes to the second page, which stays behind: its click action goes (the
// new package may give that ID to anything), the path itself stays.
void TstOfdPageImporter::linkToPageLeftOutLosesItsAction()
{
    // Copies the first fixture entry by entry, changing only page 0's link target from PageID 0 to
    // 11, the ID of the fixture's other page, which this run leaves out.
    OfdPackageBuilder builder;
    for (const QString &name : CreatedPackageCheck::EntryNames(first.bytes)) {
        QByteArray bytes = CreatedPackageCheck::Entry(first.bytes, name);
        if (name == QLatin1String("Doc_0/Pages/Page_0/Content.xml"))
            bytes.replace("PageID=\"0\"", "PageID=\"11\"");
        builder.AddEntry(name, bytes);
    }
    // Key 3 keeps this package apart from the two fixture sources.
    Source linked{builder.Build(), {}, 3};
    linked.document = Open(linked.bytes);
    QVERIFY(linked.document);
    OfdPageExportJob job;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdPageImporter::ImportSignatures\\] signatures left out")));
    const QSharedPointer<ExportResult> result = job.Run(List({{&linked, 0}}), QString());
    QVERIFY(result->finished);
    const XmlNodePtr page = PageTree(result->data, 0);
    QVERIFY(page);
    QVERIFY(page->FindDescendant(QStringLiteral("PathObject"), XmlSearchDepth::Any()));
    // Both the action and its destination must be gone, while the path drawing stays.
    QVERIFY(!page->FindDescendant(QStringLiteral("Actions"), XmlSearchDepth::Any()));
    QVERIFY(!page->FindDescendant(QStringLiteral("Dest"), XmlSearchDepth::Any()));
}

void TstOfdPageImporter::sourcesAreNeverTouched()
{
    // Snapshot of page 10's annotations taken before the run, to show afterwards that the run left
    // the opened document as it was.
    const QString annotationsBefore = AnnotationsXml(first.document, 10);
    OfdPageExportJob job;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdPageImporter::ImportSignatures\\]")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdPageImporter::ImportSignatures\\]")));
    // Both sources are passed already opened here, unlike in the first test, so the job works on
    // the live OfdFileManage objects.
    QVERIFY(!job.Run(List({{&first, 0}, {&first, 1}, {&second, 0}}), QString())->data.isEmpty());
    // No changed parts, the same annotations and the reader's unchanged package bytes together
    // show that the sources were only read.
    QVERIFY(first.document->GetChangedParts().isEmpty());
    QVERIFY(second.document->GetChangedParts().isEmpty());
    QCOMPARE(AnnotationsXml(first.document, 10), annotationsBefore);
    QCOMPARE(first.document->GetFileReader()->ReadPackageBytes(), first.bytes);
}

void TstOfdPageImporter::pagesWithoutContentAreSkipped()
{
    OfdPageExportJob job;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdPageImporter::ImportPages\\] page skipped")));
    // Only one of the three requested pages ends up in the package; the run must log a
    // page-skipped warning, and the single-page result must still pass the ID check.
    const QByteArray zip = job.Run(List({{&first, 2}, {&first, 1}, {&first, 7}}), QString())->data;
    QCOMPARE(CreatedPackageCheck::IdProblems(zip), QStringList());
    const XmlNodePtr document = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Document.xml"));
    QCOMPARE(document->GetChild(QStringLiteral("Pages"))->GetChildren().size(), 1);
    QVERIFY(PageTree(zip, 0));
}

void TstOfdPageImporter::zipFailureGivesNoPackage()
{
    // The hook refuses every entry whose path ends in .png, so writing fails part-way; the job
    // must still finish, log why and return empty data.
    OfdZipWriter::SetEntryWriteHook([](const PackageEntry &entry) { return !entry.Path.endsWith(QLatin1String(".png")); });
    OfdPageExportJob job;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdPageImporter::ImportSignatures\\]")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdZipWriter::Finish\\] cannot write")));
    QTest::ignoreMessage(QtWarningMsg, "[OfdPageExportJob::Run] the package could not be built");
    const QSharedPointer<ExportResult> result = job.Run(List({{&first, 0}}), QString());
    QVERIFY(result->finished);
    QVERIFY(result->data.isEmpty());
    // A failed build must also leave the opened source without changed parts.
    QVERIFY(first.document->GetChangedParts().isEmpty());
}

void TstOfdPageImporter::protectedSourceIsReadAndCanBeProtectedAgain()
{
    // The fixture with its page contents encrypted and an "encrypt.ini" entry.
    OfdPackageBuilder builder;
    // Page entries are encrypted with EncryptContent; all other entries are copied unchanged.
    for (const QString &name : CreatedPackageCheck::EntryNames(first.bytes)) {
        const QByteArray bytes = CreatedPackageCheck::Entry(first.bytes, name);
        builder.AddEntry(name, name.contains(QLatin1String("/Pages/")) ? EncryptContent(bytes) : bytes);
    }
    builder.AddEntry(QStringLiteral("encrypt.ini"), "[password]");
    // Key 3 as in linkToPageLeftOutLosesItsAction; each of those sources exists only within its
    // own test.
    Source sealed{builder.Build(), {}, 3};
    sealed.document = Open(sealed.bytes);
    QVERIFY(sealed.document);
    // Runs once with empty ini text and once with the source's text: empty text must give a
    // package without encrypt.ini and with plain page content, while non-empty text must add
    // encrypt.ini and store the page encrypted, readable again through DecryptContent.
    for (const QString &iniText : {QString(), QStringLiteral("[password]")}) {
        OfdPageExportJob job;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdPageImporter::ImportSignatures\\]")));
        const QByteArray zip = job.Run(List({{&sealed, 0}}), iniText)->data;
        QCOMPARE(CreatedPackageCheck::EntryNames(zip).contains(QStringLiteral("encrypt.ini")), !iniText.isEmpty());
        const QByteArray page = CreatedPackageCheck::Entry(zip, QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
        const XmlNodePtr tree = ParseXml(iniText.isEmpty() ? page : DecryptContent(page));
        QVERIFY(tree);
        // Finding the text "A" in both runs shows that the encrypted source page was decrypted
        // when it was read.
        QCOMPARE(tree->FindDescendant(QStringLiteral("TextCode"), XmlSearchDepth::Any())->GetText(), QStringLiteral("A"));
    }
}

OFD_TEST_MAIN(TstOfdPageImporter)
#include "tst_ofdpageimporter.moc"

/*
 * Exercises OfdFileManage through Qt Test, using packages built in memory by OfdPackageBuilder.
 * The tests cover opening a package, lazy page reading and release, page-area queries, choosing
 * among DocBody entries, object-id allocation, tolerance of damaged parts, and the changed-part
 * table that password encryption fills. Helpers in the anonymous namespace build packages, record
 * which parts are read, and mimic a saver by merging the package's entries with that table. They
 * also take snapshots of the table for comparison. Hand-built documents are set up in the order
 * SetWeakSelf with their owning pointer, then SetFileReader, then ParseFile; the other tests go
 * through Open.
 */
#include "DocumentPackages.h"

#include "core/OfdContentCrypto.h"
#include "model/OfdChangedPart.h"
#include "model/OfdPageEntry.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdXmlDocInfo.h"
#include "model/OfdXmlCustomTagManage.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlPage.h"
#include "model/OfdXmlRoot.h"
#include "support/TestMain.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

using namespace DocumentPackages;

namespace {

// Content paths of the three pages in Rich's Doc_0, written without a leading slash; they serve
// both as package entry names and as keys for GetChangedPart.
const QString Page0 = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
const QString Page1 = QStringLiteral("Doc_0/Pages/Page_1/Content.xml");
const QString Page2 = QStringLiteral("Doc_0/Pages/Page_2/Content.xml");
// Package-root part whose changed-part record tracks the password state; the tests expect it to be
// recorded as Added, Replaced or Removed depending on what the package already held.
const QString EncryptIni = QStringLiteral("encrypt.ini");

// Records every part the document reads.
class RecordingDocument : public OfdFileManage
{
public:
    // Appends the path before delegating, so the list keeps read order and duplicates; tests
    // inspect only which parts were opened, never what came back.
    QByteArray ReadFile(const QString &path) override
    {
        readPaths.append(path);
        return OfdFileManage::ReadFile(path);
    }
    // A part read twice appears twice, which matters for the size bound in
    // QuickPageCountAgreesWithParseFile.
    QStringList readPaths;
};

// Builds an OFD root part with one DocBody per entry. Body i gets the title "Body i" and DocRoot
// docRoots[i], so {"Doc_0/Document.xml", "Doc_1/Document.xml"} yields the titles "Body 0" and
// "Body 1" that the DocBody tests compare against.
QString OfdXmlWithBodies(const QStringList &docRoots)
{
    QString bodies;
    for (int i = 0; i < docRoots.size(); ++i) {
        bodies += QString("<ofd:DocBody><ofd:DocInfo><ofd:Title>Body %1</ofd:Title></ofd:DocInfo>"
                          "<ofd:DocRoot>%2</ofd:DocRoot></ofd:DocBody>")
                      .arg(i)
                      .arg(docRoots.at(i));
    }
    return OfdPackageBuilder::Part("OFD", bodies);
}

// Page i gets ID i+1 and BaseLoc Pages/Page_i/Content.xml, so a count of 3 gives IDs 1, 2 and 3 on
// Page_0 through Page_2. maxUnitId is pasted verbatim into CommonData, which lets tests pass an
// empty, zero, negative or non-numeric value; the default page area is 210 by 297.
QString DocumentWithPages(int count, const QString &maxUnitId = QStringLiteral("<ofd:MaxUnitID>40</ofd:MaxUnitID>"))
{
    QString pages;
    for (int i = 0; i < count; ++i)
        pages += QString("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"></ofd:Page>").arg(i + 1).arg(i);
    return OfdPackageBuilder::Part("Document", "<ofd:CommonData>" + maxUnitId
                                + "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                                  "</ofd:CommonData><ofd:Pages>"
                                + pages + "</ofd:Pages>");
}

// Doc_0 with one page, Doc_1 with three.
OfdPackageBuilder TwoBodies()
{
    OfdPackageBuilder builder;
    builder.SetXml("OFD.xml", OfdXmlWithBodies({"Doc_0/Document.xml", "Doc_1/Document.xml"}));
    builder.SetXml("Doc_0/Document.xml", DocumentWithPages(1));
    builder.SetXml("Doc_1/Document.xml", DocumentWithPages(3));
    // Each Doc_1 page gets distinct content (30, 31, 32) and Doc_0's page gets 20, so the two
    // bodies' parts cannot be confused.
    for (int i = 0; i < 3; ++i)
        builder.SetXml(QString("Doc_1/Pages/Page_%1/Content.xml").arg(i), PageContent(30 + i));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml", PageContent(20));
    return builder;
}

// What the saver of a changed document writes: the package's entries with their changes,
// removed parts left out, then the parts that are new.
QByteArray Save(OfdFileManage &document)
{
    // Entries come from the document's own reader, so the result reflects the package the document
    // was opened from, merged with its pending changes.
    OfdPackageBuilder saved;
    QSet<QString> written;
    const QSharedPointer<OfdFileReader> reader = document.GetFileReader();
    for (const QString &name : reader->GetEntryNames()) {
        // Directory entries are skipped; they carry no content to copy.
        if (name.endsWith('/'))
            continue;
        // Recorded so that the second loop adds only parts the package never had.
        written.insert(name);
        const QSharedPointer<OfdChangedPart> part = document.GetChangedPart(name);
        // With no record the stored bytes are kept; a Removed record drops the entry; any other
        // kind writes the record's data instead.
        if (!part)
            saved.SetEntry(name, reader->GetFileContent(name));
        else if (part->Kind != OfdChangedPart::Removed)
            saved.SetEntry(name, part->Data);
    }
    for (const QSharedPointer<OfdChangedPart> &part : document.GetChangedParts()) {
        // Records may carry a leading slash, while entry names do not; stripping it lets
        // "/Doc_0/x" match "Doc_0/x" in the written set.
        const QString name = part->Path.startsWith('/') ? part->Path.mid(1) : part->Path;
        if (!written.contains(name) && part->Kind != OfdChangedPart::Removed)
            saved.SetEntry(name, part->Data);
    }
    return saved.Build();
}

// The content as a reader of the package sees it: decrypted when the package is protected.
QByteArray PlainContent(const QByteArray &package, const QString &path)
{
    const QSharedPointer<OfdFileReader> reader = ReaderOver(package);
    const QByteArray stored = reader->GetFileContent(path);
    // Decrypts only when the package holds encrypt.ini, so for a plain package this returns the
    // stored bytes unchanged.
    return reader->hasEncryptIni() ? DecryptContent(stored) : stored;
}

// Returns -1 for an unknown page id, 0 when parsing yields no item list, and otherwise the object
// count.
int ParsedObjectCount(OfdFileManage &document, int pageId)
{
    const QSharedPointer<OfdXmlPage> page = document.GetPage(pageId);
    if (!page)
        return -1;
    // Pages come back unparsed after opening, so the items exist only after this call.
    page->EnsureParsed();
    const QSharedPointer<OfdPageObjectList> items = page->GetAllPageItems();
    return items ? items->size() : 0;
}

OfdPackageBuilder EncryptedRich()
{
    OfdPackageBuilder builder = Rich();
    // Each encryption starts from a fresh Rich() so that the plain bytes are encrypted, not the
    // already replaced entry.
    for (const QString &path : {Page0, Page1, Page2})
        builder.SetEntry(path, EncryptContent(Rich().Entry(path)));
    builder.SetEntry(EncryptIni, PasswordDigest("old").toUtf8());
    return builder;
}

// Keyed by the path as stored in the record. The kind is appended to the data, so a record that
// changes only its kind still yields a different snapshot.
QMap<QString, QByteArray> TableSnapshot(OfdFileManage &document)
{
    QMap<QString, QByteArray> snapshot;
    for (const QSharedPointer<OfdChangedPart> &part : document.GetChangedParts())
        snapshot.insert(part->Path, part->Data + QByteArray::number(part->Kind));
    return snapshot;
}

} // namespace

class TestOfdFileManage : public QObject
{
    Q_OBJECT

private slots:
    void OpenReadsStructureButNoPageContent()
    {
        // A recording document lets the test list every part ParseFile reads.
        QSharedPointer<RecordingDocument> document(new RecordingDocument);
        document->SetWeakSelf(document);
        document->SetFileReader(ReaderOver(Rich().Build()));
        QVERIFY(document->ParseFile());

        QCOMPARE(document->GetDocBodyCount(), 1);
        QCOMPARE(document->GetPageCount(), 3);
        QCOMPARE(document->GetXmlDocInfo()->GetTitle(), QString("Rich"));
        QCOMPARE(document->GetXmlDocument()->GetPath(), QString("Doc_0/Document.xml"));
        QCOMPARE(document->GetXmlRoot()->GetDocRootPath(), QString("Doc_0/Document.xml"));
        // Opening must not touch page content, templates or annotations; each offending path is
        // printed if the check fails.
        for (const QString &path : document->readPaths)
            QVERIFY2(!path.contains("Pages/") && !path.contains("Tpls/") && !path.contains("Annots/"),
                     qPrintable(path));
        // Resource and signature parts, in contrast, are read while opening.
        QVERIFY(document->readPaths.contains("Doc_0/PublicRes.xml"));
        QVERIFY(document->readPaths.contains("Doc_0/DocumentRes.xml"));
        QVERIFY(document->readPaths.contains("Doc_0/Signs/Signatures.xml"));
        // The pages exist, unparsed, and parse on request.
        QVERIFY(document->GetPage(3)->GetLayers().isEmpty());
        QCOMPARE(ParsedObjectCount(*document, 3), 1);
    }

    // Once the only owner goes out of scope the weak pointer must be null, so parsing a page must
    // leave nothing holding a strong reference to the document.
    void DocumentIsFreedAfterItsPagesWereParsed()
    {
        QWeakPointer<OfdFileManage> weak;
        {
            const auto document = Open(Rich().Build());
            QVERIFY(document);
            QCOMPARE(ParsedObjectCount(*document, 3), 1);
            weak = document;
        }
        QVERIFY(weak.isNull());
    }

    // A released page part goes with its parsed content once no one holds it, and the page
    // reads again on the next request; a part whose element tree was built stays.
    void ReleasedPagePartIsReadAgain()
    {
        const auto document = Open(Rich().Build());
        QCOMPARE(ParsedObjectCount(*document, 3), 1);
        // Held weakly, so after ReleasePage nothing keeps the parsed page alive and the pointer
        // must become null.
        const QWeakPointer<OfdXmlPage> released = document->GetPage(3);
        document->ReleasePage(3);
        QVERIFY(released.isNull());
        QVERIFY(document->GetPage(3)->GetLayers().isEmpty());
        QCOMPARE(ParsedObjectCount(*document, 3), 1);

        // Building the element tree through GetRootNode marks this page as one that ReleasePage
        // keeps; the same object comes back afterwards.
        const QSharedPointer<OfdXmlPage> edited = document->GetPage(1);
        QVERIFY(edited->GetRootNode());
        document->ReleasePage(1);
        QCOMPARE(document->GetPage(1), edited);
    }

    // A page is sized by the document's default area until a read finds its own; the read
    // that only sizes it keeps no part, here or in the package reader.
    void KnownPageAreaFollowsReads()
    {
        QSharedPointer<RecordingDocument> document(new RecordingDocument);
        document->SetWeakSelf(document);
        document->SetFileReader(ReaderOver(Rich().Build()));
        QVERIFY(document->ParseFile());
        const QRectF standard(0, 0, 210, 297);
        // Before any page is read, pages 1, 3 and 7 all report the document's default 210 by 297
        // area.
        for (const int id : {1, 3, 7})
            QCOMPARE(document->GetKnownPageArea(id), standard);
        QVERIFY(!document->readPaths.contains(Page0));
        // Taken before measuring, so the test can show that MeasurePageArea adds nothing to the
        // reader's cache.
        const qint64 cached = document->GetFileReader()->CachedBytes();
        // Page 1 declares its own 100 by 50 area; page 7 declares none and keeps the default.
        QCOMPARE(document->MeasurePageArea(1), QRectF(0, 0, 100, 50));
        QCOMPARE(document->MeasurePageArea(7), standard);
        // Measuring keeps no page bytes in the document either.
        QCOMPARE(document->GetKeptPageBytes(), 0);
        QCOMPARE(document->GetFileReader()->CachedBytes(), cached);
        // A measured area is remembered: page 1 now reports 100 by 50 without another read, while
        // pages 3 and 7 still report the default.
        QCOMPARE(document->GetKnownPageArea(1), QRectF(0, 0, 100, 50));
        QCOMPARE(document->GetKnownPageArea(7), standard);
        QCOMPARE(document->GetKnownPageArea(3), standard);
        QVERIFY(!document->readPaths.contains(Page1));
        // A read for painting sizes the page as well.
        document->GetPage(3)->EnsureParsed();
        // After a parse for painting, page 3 reports the default area through both GetPageArea and
        // GetKnownPageArea.
        QCOMPARE(document->GetPageArea(3, 0), standard);
        QCOMPARE(document->GetKnownPageArea(3), standard);
    }

    // Without a default area the first page's own stands for the pages not read yet.
    void FirstPageStandsInWithoutDefaultArea()
    {
        OfdPackageBuilder builder = Rich();
        QString document = QString::fromUtf8(builder.Entry("Doc_0/Document.xml"));
        // Dropping the default PageArea leaves only the pages' own areas.
        document.remove(QStringLiteral("<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"));
        builder.SetXml("Doc_0/Document.xml", document);
        const auto opened = Open(builder.Build());
        QVERIFY(opened);
        // With no default, the first page's 100 by 50 stands in even for page 3, which was never
        // read.
        QCOMPARE(opened->GetKnownPageArea(3), QRectF(0, 0, 100, 50));
        QCOMPARE(opened->GetKnownPageArea(1), QRectF(0, 0, 100, 50));
        QCOMPARE(opened->GetPageArea(3, 0), QRectF());
    }

    void InstanceNumbersAreDistinct()
    {
        // Instance numbers start at 1 and each new document takes the next one, so two consecutive
        // documents differ by exactly 1.
        OfdFileManage first;
        OfdFileManage second;
        QVERIFY(first.GetInstanceNo() >= 1);
        QCOMPARE(second.GetInstanceNo(), first.GetInstanceNo() + 1);
    }

    void DocBodyOfTheDocIndexOpens_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<int>("docIndex");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("title");
        // For TwoBodies, index 0 has one page and index 1 has three; index 2 is past the last body
        // and must fail to open.
        QTest::newRow("two bodies, index 0") << TwoBodies().Build() << 0 << true << 1 << "Body 0";
        QTest::newRow("two bodies, index 1") << TwoBodies().Build() << 1 << true << 3 << "Body 1";
        QTest::newRow("two bodies, index 2") << TwoBodies().Build() << 2 << false << 0 << QString();
        // Minimal has a single body, so index 1 fails while index 0 opens with the title
        // "Minimal".
        QTest::newRow("one body, index 1") << OfdPackageBuilder::Minimal().Build() << 1 << false << 0 << QString();
        QTest::newRow("one body, index 0") << OfdPackageBuilder::Minimal().Build() << 0 << true << 1 << "Minimal";
    }
    void DocBodyOfTheDocIndexOpens()
    {
        QFETCH(QByteArray, package);
        QFETCH(int, docIndex);
        QFETCH(bool, opens);
        QFETCH(int, pages);
        QFETCH(QString, title);
        bool opened = false;
        // The flag reports success separately from the returned document, which is still used on
        // failure in other tests.
        const auto document = Open(package, docIndex, &opened);
        QCOMPARE(opened, opens);
        // After a failed open the remaining checks do not apply.
        if (!opens)
            return;
        QCOMPARE(document->GetCurrentDocBody(), docIndex);
        QCOMPARE(document->GetPageCount(), pages);
        QCOMPARE(document->GetXmlDocInfo()->GetTitle(), title);
        QCOMPARE(document->GetXmlDocument()->GetDocIndex(), docIndex);
        // The pages are those of that DocBody.
        QCOMPARE(document->GetPageEntry(0)->BaseLoc,
                 QString("Doc_%1/Pages/Page_0/Content.xml").arg(docIndex));
        QCOMPARE(ParsedObjectCount(*document, 1), 1);
    }

    void OtherDocBodiesOpenOnRequest()
    {
        // Opened on body 1; asking for body 0 afterwards makes it the current body, as the next
        // checks show.
        const auto document = Open(TwoBodies().Build(), 1);
        QCOMPARE(document->GetPageCount(), 3);
        const QSharedPointer<OfdXmlDocument> first = document->GetDocumentAt(0);
        QVERIFY(first);
        QCOMPARE(first->GetPageCount(), 1);
        // GetDocumentAt has switched the current body to 0.
        QCOMPARE(document->GetCurrentDocBody(), 0);
        QCOMPARE(document->GetDocInfoAt(1)->GetTitle(), QString("Body 1"));
        // Index 2 does not exist, so no document is returned.
        QVERIFY(!document->GetDocumentAt(2));
        // Switching back restores the parts opened before.
        const QSharedPointer<OfdXmlPage> firstPage = document->GetPage(1);
        QVERIFY(document->SwitchDocBody(1));
        QCOMPARE(document->GetPageCount(), 3);
        QVERIFY(document->SwitchDocBody(0));
        QCOMPARE(document->GetPage(1), firstPage);
        // An out-of-range body index is refused.
        QVERIFY(!document->SwitchDocBody(5));
    }

    void QuickPageCountAgreesWithParseFile_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<int>("docIndex");
        QTest::addColumn<int>("pages");
        QTest::newRow("rich") << Rich().Build() << 0 << 3;
        QTest::newRow("minimal") << OfdPackageBuilder::Minimal().Build() << 0 << 1;
        QTest::newRow("second body") << TwoBodies().Build() << 1 << 3;
        // An index past the last body and a package with no OFD.xml both count 0 pages.
        QTest::newRow("missing body") << TwoBodies().Build() << 2 << 0;
        QTest::newRow("no OFD.xml") << Rich().RemoveEntry("OFD.xml").Build() << 0 << 0;
    }
    void QuickPageCountAgreesWithParseFile()
    {
        QFETCH(QByteArray, package);
        QFETCH(int, docIndex);
        QFETCH(int, pages);
        // Never parsed: QuickPageCount runs straight from the package reader.
        QSharedPointer<RecordingDocument> quick(new RecordingDocument);
        quick->SetWeakSelf(quick);
        quick->SetDocIndex(docIndex);
        quick->SetFileReader(ReaderOver(package));
        QCOMPARE(quick->QuickPageCount(), pages);
        // Only OFD.xml and Document.xml are read.
        QVERIFY(quick->readPaths.size() <= 2);

        const auto opened = Open(package, docIndex);
        QCOMPARE(opened->GetPageCount(), pages);
        QCOMPARE(opened->QuickPageCount(), pages);
        // The count from raw package bytes must agree with both paths.
        QCOMPARE(CountOfdPagesInBytes(package, docIndex), pages);
        // With pages present, the quick path sets up the same first object id as a full open; a
        // failed package yields no id to compare.
        if (pages > 0)
            QCOMPARE(quick->NewObjectId(), opened->NewObjectId());
    }

    void CountOfdPagesReadsThroughThePackageReader_data()
    {
        QTest::addColumn<qint64>("padding");
        QTest::addColumn<int>("pages");
        QTest::newRow("small file") << qint64(0) << 3;
        // Padding equal to the limit makes the file exceed it by the ZIP's size, so it is rejected
        // and counts 0 pages.
        QTest::newRow("over the package limit") << OfdFileReader::MaxPackageBytes << 0;
    }
    void CountOfdPagesReadsThroughThePackageReader()
    {
        QFETCH(qint64, padding);
        QFETCH(int, pages);
        QTemporaryDir dir;
        const QString path = dir.filePath("package.ofd");
        // The package at the end of a sparse file: ZIP readers allow data in front of it.
        const QByteArray zip = Rich().Build();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing extends the file up to the padding, so the ZIP is written at that offset.
        QVERIFY(file.resize(padding));
        QVERIFY(file.seek(padding));
        QCOMPARE(file.write(zip), qint64(zip.size()));
        file.close();
        // The rejection warning is expected only for the oversized row and must match exactly,
        // including the total of padding plus ZIP size.
        if (padding > 0) {
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QString("[OfdFileReader] SECURITY: OFD file too large, rejected: %1 "
                                                    "bytes (limit 536870912 )")
                                                .arg(padding + zip.size())));
        }
        QCOMPARE(CountOfdPages(path, 0), pages);
        // A file that does not exist counts 0 pages.
        QCOMPARE(CountOfdPages(dir.filePath("missing.ofd"), 0), 0);
    }

    void ObjectIdsStartAboveMaxUnitId_data()
    {
        QTest::addColumn<QString>("maxUnitId");
        QTest::addColumn<int>("firstId");
        // The first id is MaxUnitID plus one when the value is a positive number, so 250 gives
        // 251; a missing, zero, non-numeric or negative value falls back to 10000.
        QTest::newRow("250") << "<ofd:MaxUnitID>250</ofd:MaxUnitID>" << 251;
        QTest::newRow("missing") << QString() << 10000;
        QTest::newRow("zero") << "<ofd:MaxUnitID>0</ofd:MaxUnitID>" << 10000;
        QTest::newRow("not a number") << "<ofd:MaxUnitID>many</ofd:MaxUnitID>" << 10000;
        QTest::newRow("negative") << "<ofd:MaxUnitID>-7</ofd:MaxUnitID>" << 10000;
    }
    void ObjectIdsStartAboveMaxUnitId()
    {
        QFETCH(QString, maxUnitId);
        QFETCH(int, firstId);
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        builder.SetXml("Doc_0/Document.xml", DocumentWithPages(1, maxUnitId));
        bool opened = false;
        const auto document = Open(builder.Build(), 0, &opened);
        QVERIFY(opened);
        QCOMPARE(document->NewObjectId(), firstId);
        // Ids increase by one per call.
        QCOMPARE(document->NewObjectId(), firstId + 1);

        // A document that was never opened starts at 1.
        OfdFileManage neverOpened;
        QCOMPARE(neverOpened.NewObjectId(), 1);
        QCOMPARE(neverOpened.NewObjectId(), 2);
    }

    void MissingResourcePartIsLoggedAndSkipped()
    {
        OfdPackageBuilder builder = Rich();
        // A reference to a missing part is placed before the real PublicRes, so the test sees
        // whether the later resource still loads.
        builder.SetXml("Doc_0/Document.xml",
                       QString::fromUtf8(Rich().Entry("Doc_0/Document.xml"))
                           .replace("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>",
                                    "<ofd:PublicRes>Missing.xml</ofd:PublicRes>"
                                    "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"));
        // The skipped part is reported with this exact debug text.
        QTest::ignoreMessage(QtDebugMsg, "[OfdFileManage::ParseRes] FAILED - Empty data for: \"Doc_0/Missing.xml\"");
        bool opened = false;
        const auto document = Open(builder.Build(), 0, &opened);
        QVERIFY(opened);
        // Font 2 comes from the real PublicRes, which still loaded after the missing one.
        QVERIFY(document->GetFont(2));
        // Asking for the missing part directly reports failure.
        QVERIFY(!document->ParseRes("Doc_0/Missing.xml", 0));
    }

    void BadPackagesGiveNeutralAnswers_data()
    {
        QTest::addColumn<QByteArray>("package");
        // Each row breaks opening at a different step: the root part, its XML, the DocRoot target,
        // an empty DocRoot, the Document part's XML, and the ZIP itself.
        QTest::newRow("no OFD.xml") << Rich().RemoveEntry("OFD.xml").Build();
        QTest::newRow("OFD.xml not XML") << Rich().SetEntry("OFD.xml", "<ofd:OFD><ofd:DocBody>").Build();
        QTest::newRow("DocRoot names a missing part") << Rich().RemoveEntry("Doc_0/Document.xml").Build();
        QTest::newRow("empty DocRoot")
            << Rich().SetXml("OFD.xml", OfdPackageBuilder::Part("OFD", "<ofd:DocBody><ofd:DocRoot></ofd:DocRoot></ofd:DocBody>")).Build();
        QTest::newRow("Document.xml not XML") << Rich().SetEntry("Doc_0/Document.xml", "<ofd:Document>").Build();
        QTest::newRow("not a ZIP") << QByteArray("PK but not really");
    }
    void BadPackagesGiveNeutralAnswers()
    {
        QFETCH(QByteArray, package);
        // Starts true so the test proves that Open sets it to false.
        bool opened = true;
        const auto document = Open(package, 0, &opened);
        QVERIFY(!opened);
        QCOMPARE(document->GetPageCount(), 0);
        QCOMPARE(document->QuickPageCount(), 0);
        QVERIFY(!document->GetPage(1));
        QVERIFY(!document->GetPageEntry(0));
        QCOMPARE(document->GetPageIndexById(1), -1);
        QCOMPARE(document->GetPageArea(1, 0), QRectF());
        // Color space 8 still resolves to a default RGB entry with no resources loaded.
        QCOMPARE(document->GetColorSpace(8)->Type, QString("RGB"));
        QVERIFY(!document->GetFont(2));
        QVERIFY(!document->GetTemplatePage(5));
        QVERIFY(!document->HasAnnotations());
        QVERIFY(document->GetAttachments()->isEmpty());
        QVERIFY(!document->GetCustomTags());
        QVERIFY(document->GetAllSealStamps().isEmpty());
        QString text;
        QCOMPARE(document->VerifySignatures(text), 0);
        // With no signatures the count is 0 and the exact fixed message is returned in text.
        QCOMPARE(text, QString("文件中没有签章信息！"));
    }

    void DamagedPartsLeaveTheRestLoaded()
    {
        OfdPackageBuilder builder = Rich();
        const QByteArray page1 = builder.Entry(Page1);
        // The page is cut just before its first TextCode, so its XML is left unfinished.
        builder.SetEntry(Page1, page1.left(page1.indexOf("<ofd:TextCode")));
        // Annotations, custom tags and the DocumentRes part get broken XML, and one signature part
        // is removed.
        builder.SetEntry("Doc_0/Annots/Annotations.xml", "<ofd:Annotations><ofd:Page");
        builder.SetEntry("Doc_0/Tags/CustomTags.xml", "not xml at all");
        builder.RemoveEntry("Doc_0/Signs/Sign_0/Signature.xml");
        builder.SetEntry("Doc_0/DocumentRes.xml", "<ofd:Res><ofd:ColorSpaces>");
        bool opened = false;
        const auto document = Open(builder.Build(), 0, &opened);
        QVERIFY(opened);
        QCOMPARE(ParsedObjectCount(*document, 1), 1);
        // The damaged page may lose its object, yet parsing it must not fail the other pages.
        QVERIFY(ParsedObjectCount(*document, 3) <= 1);
        QCOMPARE(ParsedObjectCount(*document, 7), 1);
        QVERIFY(!document->HasAnnotations());
        // The page's annotation list is either absent or empty.
        QVERIFY(!document->GetPageAnnotations(3) || document->GetPageAnnotations(3)->isEmpty());
        // A tag manager exists even though its part failed to parse, and it holds no tags.
        QVERIFY(document->GetCustomTags());
        QVERIFY(!document->GetCustomTags()->GetFirstTag());
        OfdSignatureList signatures;
        // The signature list still reports one entry although its Signature.xml is gone, but no
        // seal stamps result.
        QCOMPARE(document->GetSignatures(signatures), 1);
        QVERIFY(document->GetAllSealStamps().isEmpty());
        QCOMPARE(document->GetColorSpace(8)->Type, QString("RGB"));
        // The PublicRes font still loads despite the broken DocumentRes part.
        QVERIFY(document->GetFont(2));
    }

    // Reading the signatures again once the document is open (it used to wait on its own lock).
    void ParseSignaturesAgainAfterOpening()
    {
        // A second ParseSignatures call after Open must return, succeed and leave exactly one
        // signature.
        bool opened = false;
        const auto document = Open(Rich().Build(), 0, &opened);
        QVERIFY(opened);
        QVERIFY(document->ParseSignatures());
        OfdSignatureList signatures;
        QCOMPARE(document->GetSignatures(signatures), 1);
    }

    void ChangedPartsAreKeyedWithoutLeadingSlash()
    {
        OfdFileManage document;
        // A leading slash in the stored path is ignored, so lookups with and without it find the
        // same record.
        auto part = QSharedPointer<OfdChangedPart>::create();
        part->Path = "/Doc_0/Tags/CustomTags.xml";
        part->Data = "first";
        document.AddChangedPart(part);
        QCOMPARE(document.GetChangedPart("Doc_0/Tags/CustomTags.xml"), part);
        QCOMPARE(document.GetChangedPart("/Doc_0/Tags/CustomTags.xml"), part);
        QVERIFY(!document.GetChangedPart("Doc_0/Other.xml"));

        // A record for the same path without the slash replaces the earlier one, leaving a single
        // entry with the new data.
        auto replacement = QSharedPointer<OfdChangedPart>::create();
        replacement->Path = "Doc_0/Tags/CustomTags.xml";
        replacement->Data = "second";
        document.AddChangedPart(replacement);
        QCOMPARE(document.GetChangedParts().size(), 1);
        QCOMPARE(document.GetChangedPart("/Doc_0/Tags/CustomTags.xml")->Data, QByteArray("second"));
        // Removal normalizes the path the same way.
        document.RemoveChangedPart("/Doc_0/Tags/CustomTags.xml");
        QVERIFY(document.GetChangedParts().isEmpty());
    }

    void PasswordSetChangedAndRemovedThroughSaves()
    {
        const QByteArray original = Rich().Entry(Page0);
        auto document = Open(Rich().Build());
        // Setting a password on a plain package records encrypt.ini as Added.
        QVERIFY(document->ApplyEncryptIni(PasswordDigest("first")));
        QCOMPARE(document->GetChangedPart(EncryptIni)->Kind, int(OfdChangedPart::Added));
        QByteArray saved = Save(*document);
        QVERIFY(ReaderOver(saved)->hasEncryptIni());
        // The saved page bytes differ from the plain ones, yet they decrypt back to them.
        QVERIFY(ReaderOver(saved)->GetFileContent(Page0) != original);
        QCOMPARE(PlainContent(saved, Page0), original);

        // Reopening the saved package and parsing page 1 shows that encrypted content reads
        // correctly.
        document = Open(saved);
        QCOMPARE(ParsedObjectCount(*document, 1), 1);
        QVERIFY(document->ApplyEncryptIni(PasswordDigest("second")));
        // The saved package already has encrypt.ini, so the new password records it as Replaced
        // with the second digest.
        QCOMPARE(document->GetChangedPart(EncryptIni)->Kind, int(OfdChangedPart::Replaced));
        saved = Save(*document);
        QCOMPARE(QString::fromUtf8(ReaderOver(saved)->GetFileContent(EncryptIni)), PasswordDigest("second"));
        QCOMPARE(PlainContent(saved, Page0), original);

        document = Open(saved);
        // An empty password removes protection: encrypt.ini is marked Removed and the pages are
        // saved as plain bytes identical to Rich's.
        QVERIFY(document->ApplyEncryptIni(QString()));
        QCOMPARE(document->GetChangedPart(EncryptIni)->Kind, int(OfdChangedPart::Removed));
        saved = Save(*document);
        QVERIFY(!ReaderOver(saved)->hasEncryptIni());
        for (const QString &path : {Page0, Page1, Page2})
            QCOMPARE(ReaderOver(saved)->GetFileContent(path), Rich().Entry(path));
        QCOMPARE(ParsedObjectCount(*Open(saved), 7), 1);
    }

    void PasswordChangesWithoutSavingKeepPlainContent()
    {
        const QByteArray original = Rich().Entry(Page0);
        const auto document = Open(Rich().Build());
        QVERIFY(document->ApplyEncryptIni(PasswordDigest("first")));
        const QSharedPointer<OfdChangedPart> firstRun = document->GetChangedPart(Page0);
        // Each page record holds encrypted bytes of the plain content.
        QCOMPARE(DecryptContent(firstRun->Data), original);
        // A second run starts again from the plain content, never from the encrypted bytes.
        QVERIFY(document->ApplyEncryptIni(PasswordDigest("second")));
        const QSharedPointer<OfdChangedPart> secondRun = document->GetChangedPart(Page0);
        QCOMPARE(DecryptContent(secondRun->Data), original);
        // The two runs produce different bytes for the same plain content.
        QVERIFY(secondRun->Data != firstRun->Data);
        // The earlier record is left as it was.
        QCOMPARE(DecryptContent(firstRun->Data), original);

        // Removing the password from a package that never had one drops the encrypt.ini record
        // entirely, and the page record holds the plain bytes.
        QVERIFY(document->ApplyEncryptIni(QString()));
        QVERIFY(!document->GetChangedPart(EncryptIni));
        QCOMPARE(document->GetChangedPart(Page0)->Data, original);
        // Saving twice gives identical bytes, so saving does not alter the table.
        QCOMPARE(Save(*document), Save(*document));
        QCOMPARE(PlainContent(Save(*document), Page0), original);
        QVERIFY(!ReaderOver(Save(*document))->hasEncryptIni());
    }

    void EmptyPasswordOnPlainPackageTouchesNoPage()
    {
        const auto document = Open(Rich().Build());
        // A pending Added encrypt.ini record on a plain package, then an empty password: the
        // record is dropped and no page record is created, leaving the table empty.
        auto pending = QSharedPointer<OfdChangedPart>::create();
        pending->Path = EncryptIni;
        pending->Data = "digest";
        pending->Kind = OfdChangedPart::Added;
        document->AddChangedPart(pending);
        QVERIFY(document->ApplyEncryptIni(QString()));
        QVERIFY(document->GetChangedParts().isEmpty());
    }

    void PagesSharingContentAreEncryptedOnce()
    {
        OfdPackageBuilder builder = Rich();
        // Page_2's entry now points at Page_0's content, so two pages share one part.
        builder.SetXml("Doc_0/Document.xml",
                       QString::fromUtf8(builder.Entry("Doc_0/Document.xml"))
                           .replace("Pages/Page_2/Content.xml", "Pages/Page_0/Content.xml"));
        const auto document = Open(builder.Build());
        QVERIFY(document->ApplyEncryptIni(PasswordDigest("x")));
        QCOMPARE(DecryptContent(document->GetChangedPart(Page0)->Data), Rich().Entry(Page0));
        QCOMPARE(document->GetChangedParts().size(), 3); // encrypt.ini and two content parts
    }

    void ChangedPagesKeepTheirKind()
    {
        const auto document = Open(Rich().Build());
        // Both paths are pre-recorded, one with a leading slash, to show that encryption keeps
        // existing records.
        auto removed = QSharedPointer<OfdChangedPart>::create();
        removed->Path = "/" + Page1;
        removed->Kind = OfdChangedPart::Removed;
        document->AddChangedPart(removed);
        auto edited = QSharedPointer<OfdChangedPart>::create();
        edited->Path = Page2;
        edited->Data = "edited content";
        edited->Kind = OfdChangedPart::Added;
        document->AddChangedPart(edited);

        QVERIFY(document->ApplyEncryptIni(PasswordDigest("x")));
        // The Removed record stays the very same object and is not encrypted.
        QCOMPARE(document->GetChangedPart(Page1), removed);
        // The edited page keeps its Added kind and its own data is what gets encrypted.
        QCOMPARE(document->GetChangedPart(Page2)->Kind, int(OfdChangedPart::Added));
        QCOMPARE(DecryptContent(document->GetChangedPart(Page2)->Data), QByteArray("edited content"));
        // An untouched page gets a new record of kind Replaced.
        QCOMPARE(document->GetChangedPart(Page0)->Kind, int(OfdChangedPart::Replaced));
    }

    void EncryptedPackageLosesItsPassword()
    {
        // Parsing page 1 first shows that the encrypted package opens and reads.
        const auto document = Open(EncryptedRich().Build());
        QCOMPARE(ParsedObjectCount(*document, 1), 1);
        QVERIFY(document->ApplyEncryptIni(QString()));
        const QSharedPointer<OfdChangedPart> ini = document->GetChangedPart(EncryptIni);
        // Removing the password on an encrypted package marks encrypt.ini Removed with no data.
        QCOMPARE(ini->Kind, int(OfdChangedPart::Removed));
        QVERIFY(ini->Data.isEmpty());
        // Each page record holds Rich's plain bytes as a Replaced part.
        for (const QString &path : {Page0, Page1, Page2}) {
            QCOMPARE(document->GetChangedPart(path)->Data, Rich().Entry(path));
            QCOMPARE(document->GetChangedPart(path)->Kind, int(OfdChangedPart::Replaced));
        }
    }

    void FailedPasswordRunChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("text");
        // Three ways for a run to fail: a page part is absent, or a page's stored bytes are not
        // valid encrypted content, both when setting a password and when removing one.
        QTest::newRow("missing page content") << Rich().RemoveEntry(Page2).Build() << PasswordDigest("x");
        QTest::newRow("corrupted encrypted page")
            << EncryptedRich().SetEntry(Page2, "bm81UQAxU8T2sXZuPSPphSQnrLp=").Build() << PasswordDigest("x");
        QTest::newRow("corrupted encrypted page, removing")
            << EncryptedRich().SetEntry(Page2, "bm81UQAxU8T2sXZuPSPphSQnrLp=").Build() << QString();
    }
    void FailedPasswordRunChangesNothing()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, text);
        const auto document = Open(package);
        // An unrelated record already in the table must survive a failed run untouched.
        auto earlier = QSharedPointer<OfdChangedPart>::create();
        earlier->Path = "Doc_0/Tags/CustomTags.xml";
        earlier->Data = "tags";
        document->AddChangedPart(earlier);
        // The snapshot compares paths, data and kinds, so any partial change from the failed run
        // would show.
        const auto before = TableSnapshot(*document);
        QVERIFY(!document->ApplyEncryptIni(text));
        QCOMPARE(TableSnapshot(*document), before);
    }

    void CorruptedEncryptedPageOpensEmpty()
    {
        bool opened = false;
        // Page 1's content part is replaced by bytes that do not decrypt to a page, yet the
        // package still opens.
        const auto document = Open(EncryptedRich().SetEntry(Page1, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=").Build(),
                                   0, &opened);
        QVERIFY(opened);
        // Page 1 still parses with its object, while page 3 parses to no objects and falls back to
        // the default 210 by 297 area.
        QCOMPARE(ParsedObjectCount(*document, 1), 1);
        QCOMPARE(ParsedObjectCount(*document, 3), 0);
        QCOMPARE(document->GetPageArea(3, 0), QRectF(0, 0, 210, 297));
    }
};

OFD_TEST_MAIN(TestOfdFileManage)
#include "tst_ofdfilemanage.moc"

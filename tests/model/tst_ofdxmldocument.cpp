/*
 * Checks OfdXmlDocument, the model of a Document.xml part, by parsing XML text and querying it for
 * page entries, template pages, resource and part locations, page areas, MaxUnitID and the lazily
 * built bookmark, outline and permission models. Each part gets its path, and optionally a file
 * manager, before PasrseXml runs, because every location it returns is resolved against the part's
 * directory, here Doc_0/. Results found during a parse are cached until the next PasrseXml. After
 * a reparse, the sub-models are rebuilt or become null. The last tests check that writing the tree
 * back, malformed input, ID allocation through the file manager and first use from many threads
 * all give consistent answers.
 */
#include "core/OfdFileReader.h"
#include "core/XmlParseWrite.h"
#include "model/OfdBookmarkItem.h"
#include "model/OfdBookmarks.h"
#include "model/OfdOutlineElem.h"
#include "model/OfdOutlines.h"
#include "model/OfdPageEntry.h"
#include "model/OfdPermissionRecord.h"
#include "model/OfdPermissions.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlRoot.h"
#include "support/FakeFileManage.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <thread>
#include <vector>

namespace {

// The namespace line stays outside the raw string: moc misreads "//" inside a multi-line one.
const QString DocumentPath = QStringLiteral("Doc_0/Document.xml");

// Shared input built to exercise edge cases. It has relative and absolute PublicRes paths, a
// DocumentRes that climbs out with "../", an empty DocumentRes, template ID 7 written twice, page
// ID 5 written twice, a non-numeric page ID, a page with no BaseLoc, a non-Page child of Pages,
// and a PageArea with only PhysicalBox and ContentBox.
const char FullDocument[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">\n"
    R"(<ofd:CommonData>
<ofd:MaxUnitID>30</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox><ofd:ContentBox>10 10 190 277</ofd:ContentBox></ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>
<ofd:PublicRes>/Doc_0/Res/Fonts.xml</ofd:PublicRes>
<ofd:DocumentRes>../Shared/DocumentRes.xml</ofd:DocumentRes>
<ofd:DocumentRes></ofd:DocumentRes>
<ofd:TemplatePage ID="7" BaseLoc="Tpls/Tpl_0/Content.xml"/>
<ofd:TemplatePage ID="8" BaseLoc="Tpls/Tpl_1/Content.xml"/>
<ofd:TemplatePage ID="7" BaseLoc="Tpls/Tpl_2/Content.xml"/>
</ofd:CommonData>
<ofd:Pages>
<ofd:Page ID="5" BaseLoc="Pages/Page_0/Content.xml"/>
<ofd:Page ID="5" BaseLoc="/Doc_0/Pages/Page_1/Content.xml"/>
<ofd:Page ID="abc" BaseLoc="Pages/Page_2/Content.xml"/>
<ofd:Page ID="12"/>
<ofd:Other ID="99"/>
</ofd:Pages>
<ofd:Outlines><ofd:OutlineElem Title="Intro"/></ofd:Outlines>
<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>
<ofd:Bookmarks><ofd:Bookmark Name="b1"><ofd:Dest Type="XYZ" PageID="5"/></ofd:Bookmark></ofd:Bookmarks>
</ofd:Document>
)";

// Minimal part with no Pages, no XML declaration and a MaxUnitID that is not a number, so
// GetMaxUnitID reads it as 0.
const char BareDocument[] = "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                             "<ofd:CommonData><ofd:MaxUnitID>abc</ofd:MaxUnitID></ofd:CommonData></ofd:Document>";

// The path is set before parsing so that relative locations resolve under Doc_0/. The file manager
// defaults to null, and the parse result is not returned, so tests that care whether parsing
// succeeded call PasrseXml themselves.
QSharedPointer<OfdXmlDocument> MakeDocumentPart(const QByteArray &bytes,
                                                const QSharedPointer<OfdFileManageBase> &document = {})
{
    auto part = QSharedPointer<OfdXmlDocument>::create();
    part->SetPath(DocumentPath);
    part->SetFileManage(document);
    part->PasrseXml(bytes);
    return part;
}

} // namespace

class TestOfdXmlDocument : public QObject
{
    Q_OBJECT
private slots:
    // Follows the real opening order: the package is read, OFD.xml is parsed to learn where the
    // document part lives, and the part then reads its own bytes through the same file manager.
    // The expected values (one page, MaxUnitID 4, an A4-sized physical box) are those of the
    // minimal package the builder makes.
    void OpensFromThePackageThroughTheRoot()
    {
        QSharedPointer<OfdFileReader> reader(new OfdFileReader);
        QVERIFY(reader->Open(OfdPackageBuilder::Minimal().Build()));
        auto document = FakeFileManage::Create(reader);
        OfdXmlRoot root;
        root.SetPath(QStringLiteral("OFD.xml"));
        root.SetFileManage(document);
        // The root must be parsed first, because GetDocRootPath only has a value once OFD.xml has
        // been read.
        QVERIFY(root.PasrseXml(root.ReadFile(QStringLiteral("OFD.xml"))));
        OfdXmlDocument part;
        part.SetPath(root.GetDocRootPath());
        part.SetFileManage(document);
        QVERIFY(part.PasrseXml(part.ReadFile(part.GetPath())));
        QCOMPARE(part.GetPageCount(), 1);
        QCOMPARE(part.GetPageEntry(0)->BaseLoc, QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
        // The resolved BaseLoc is a package path that the same file manager can read, not just a
        // string.
        QVERIFY(!part.ReadFile(part.GetPageEntry(0)->BaseLoc).isEmpty());
        QCOMPARE(part.GetPublicResPaths(), QStringList{QStringLiteral("Doc_0/PublicRes.xml")});
        QCOMPARE(part.GetMaxUnitID(), 4);
        QCOMPARE(part.GetPageArea(0), QRectF(0, 0, 210, 297));
    }

    void PagesAreListedInOrder()
    {
        const auto part = MakeDocumentPart(FullDocument);
        // Pages has five children, but the Other element is not counted, leaving four entries.
        QCOMPARE(part->GetPageCount(), 4);
        const QStringList ids = {QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("abc"), QStringLiteral("12")};
        // Relative BaseLoc gains the Doc_0/ prefix, the absolute "/Doc_0/..." loses its leading
        // slash, and the page written without BaseLoc gets an empty string.
        const QStringList locations = {QStringLiteral("Doc_0/Pages/Page_0/Content.xml"),
                                       QStringLiteral("Doc_0/Pages/Page_1/Content.xml"),
                                       QStringLiteral("Doc_0/Pages/Page_2/Content.xml"), QString()};
        for (int index = 0; index < 4; ++index) {
            const auto entry = part->GetPageEntry(index);
            QCOMPARE(entry->PageKind, int(OfdPageEntry::Page));
            QCOMPARE(entry->PageIndex, index);
            QCOMPARE(entry->ID, ids.at(index));
            QCOMPARE(entry->BaseLoc, locations.at(index));
        }
        // Indexes outside 0..count-1, on either side, give a null entry rather than failing.
        QVERIFY(part->GetPageEntry(4).isNull());
        QVERIFY(part->GetPageEntry(-1).isNull());
        // A repeated ID maps to its later page; an ID that is not a number is key 0.
        QCOMPARE(part->GetPageIndex(5), 1);
        // Index 2 is found under key 0 because its ID text "abc" converts to 0.
        QCOMPARE(part->GetPageIndex(0), 2);
        QCOMPARE(part->GetPageIndex(12), 3);
        QCOMPARE(part->GetPageIndex(99), -1);
    }

    void TemplatePagesAreMapped()
    {
        const auto part = MakeDocumentPart(FullDocument);
        // ID 7 is written at positions 0 and 2, and the later one wins, giving index 2 and Tpl_2's
        // location.
        QCOMPARE(part->GetTemplateIndex(7), 2);
        QCOMPARE(part->GetTemplateBaseLoc(7), QStringLiteral("Doc_0/Tpls/Tpl_2/Content.xml"));
        QCOMPARE(part->GetTemplateIndex(8), 1);
        QCOMPARE(part->GetTemplateBaseLoc(8), QStringLiteral("Doc_0/Tpls/Tpl_1/Content.xml"));
        QCOMPARE(part->GetTemplateIndex(9), -1);
        // An unknown template ID gives a null string, not just an empty one.
        QVERIFY(part->GetTemplateBaseLoc(9).isNull());
    }

    void ResourceLocationsAreResolved()
    {
        const auto part = MakeDocumentPart(FullDocument);
        // "PublicRes.xml" becomes Doc_0/PublicRes.xml and "/Doc_0/Res/Fonts.xml" drops its leading
        // slash. "../Shared/DocumentRes.xml" climbs from Doc_0 to Shared/DocumentRes.xml, and the
        // empty DocumentRes stays in the list as an empty entry so positions are kept.
        QCOMPARE(part->GetPublicResPaths(),
                 QStringList({QStringLiteral("Doc_0/PublicRes.xml"), QStringLiteral("Doc_0/Res/Fonts.xml")}));
        QCOMPARE(part->GetDocumentResPaths(), QStringList({QStringLiteral("Shared/DocumentRes.xml"), QString()}));
    }

    // The box type selects a box of PageArea: 0 is PhysicalBox, 1 is ApplicationBox and 2 is
    // ContentBox. Types without a written box, and those out of range such as 7 or -1, give an
    // empty rectangle.
    void PageAreaCachesOnlyFoundBoxes()
    {
        const auto part = MakeDocumentPart(FullDocument);
        QCOMPARE(part->GetPageArea(0), QRectF(0, 0, 210, 297));
        QCOMPARE(part->GetPageArea(2), QRectF(10, 10, 190, 277));
        QCOMPARE(part->GetPageArea(1), QRectF());
        QCOMPARE(part->GetPageArea(7), QRectF());
        QCOMPARE(part->GetPageArea(-1), QRectF());

        // The tree is edited directly, bypassing the model, to show what GetPageArea remembers.
        // ApplicationBox appears after a miss, and PhysicalBox changes after a hit.
        const XmlNodePtr pageArea =
            part->GetCommonDataNode()->GetChild(QStringLiteral("PageArea"));
        pageArea->CreateChildWithText(QStringLiteral("ApplicationBox"), QStringLiteral("5 5 200 287"));
        pageArea->GetChild(QStringLiteral("PhysicalBox"))->SetText(QStringLiteral("0 0 1 1"));
        // The miss was not kept, the hit was.
        QCOMPARE(part->GetPageArea(1), QRectF(5, 5, 200, 287));
        QCOMPARE(part->GetPageArea(0), QRectF(0, 0, 210, 297));
    }

    // Part locations behave unlike page areas: a location that was not found is cached as well,
    // and only a reparse refreshes it.
    void PartLocationsAreCachedUntilReparse()
    {
        const auto part = MakeDocumentPart(FullDocument);
        QCOMPARE(part->GetAnnotationsLocation(), QStringLiteral("Doc_0/Annots/Annotations.xml"));
        QVERIFY(part->GetAttachmentsLocation().isNull());
        part->GetRootNode()->CreateChildWithText(QStringLiteral("Attachments"), QStringLiteral("Attachs/A.xml"));
        // Adding Attachments to the tree after the first lookup does not help; the null answer
        // stays until PasrseXml runs again.
        QVERIFY(part->GetAttachmentsLocation().isNull());

        QByteArray withAttachments = FullDocument;
        withAttachments.replace("</ofd:Document>",
                                "<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments></ofd:Document>");
        QVERIFY(part->PasrseXml(withAttachments));
        QCOMPARE(part->GetAttachmentsLocation(), QStringLiteral("Doc_0/Attachs/Attachments.xml"));
    }

    // CreateCustomTagsLocation adds a CustomTags child holding the relative path and returns it
    // resolved against the part's directory. After that, GetCustomTagsLocation reports the same
    // value.
    void CustomTagsLocationIsCreated()
    {
        const auto part = MakeDocumentPart(FullDocument);
        QVERIFY(part->GetCustomTagsLocation().isNull());
        QCOMPARE(part->CreateCustomTagsLocation(), QStringLiteral("Doc_0/Tags/CustomTags.xml"));
        QCOMPARE(part->GetCustomTagsLocation(), QStringLiteral("Doc_0/Tags/CustomTags.xml"));
        const XmlNodePtr child = part->GetRootNode()->GetChild(QStringLiteral("CustomTags"));
        QCOMPARE(child->GetText(), QStringLiteral("Tags/CustomTags.xml"));
        // Written back, the new element is an OFD element like its siblings.
        QVERIFY(part->GetRootNode()->ToXml().contains(
            QStringLiteral("<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>")));
    }

    // Each sub-model is built on first request and the same pointer is returned after that.
    // Bookmark items receive the part's file manager. FullDocument has no Permissions element, so
    // the loaded record equals a default-constructed one.
    void SubModelsAreBuiltOnce()
    {
        auto document = FakeFileManage::Create();
        const auto part = MakeDocumentPart(FullDocument, document);
        const auto bookmarks = part->GetBookmarks();
        QVERIFY(bookmarks);
        QCOMPARE(bookmarks, part->GetBookmarks());
        QCOMPARE(bookmarks->GetItems().at(0)->GetName(), QStringLiteral("b1"));
        QCOMPARE(bookmarks->GetItems().at(0)->GetFileManage().data(), document.data());
        const auto outlines = part->GetOutlines();
        QCOMPARE(outlines->GetElems().at(0)->Title, QStringLiteral("Intro"));
        QCOMPARE(outlines, part->GetOutlines());
        const auto permissions = part->GetPermissions();
        QCOMPARE(*permissions->GetLoaded(), OfdPermissionRecord());
        QCOMPARE(permissions, part->GetPermissions());

        // A reparse forgets them.
        QVERIFY(part->PasrseXml(BareDocument));
        QVERIFY(part->GetBookmarks().isNull());
        QVERIFY(part->GetOutlines().isNull());
        QVERIFY(part->GetPermissions() != permissions);
    }

    // A null answer for a missing Bookmarks element is not kept past a reparse: once the element
    // exists, even empty, a non-null model with no items is returned.
    void BookmarksAppearAfterReparse()
    {
        const auto part = MakeDocumentPart(BareDocument);
        QVERIFY(part->GetBookmarks().isNull());
        QVERIFY(part->GetBookmarks().isNull());
        QByteArray withBookmarks = BareDocument;
        withBookmarks.replace("</ofd:Document>", "<ofd:Bookmarks/></ofd:Document>");
        QVERIFY(part->PasrseXml(withBookmarks));
        QVERIFY(part->GetBookmarks());
        QVERIFY(part->GetBookmarks()->IsEmpty());
    }

    // Changing the current permission record and calling ToXml writes a Permissions element into
    // the part's own tree, which had none before.
    void PermissionsAreWrittenIntoTheDocumentTree()
    {
        const auto part = MakeDocumentPart(FullDocument);
        part->GetPermissions()->GetCurrent()->Export = false;
        const QString text = part->GetPermissions()->ToXml();
        // The part's own tree carries the change, and the text reads back into the same document.
        QVERIFY(part->GetPermissionsNode());
        // Reading the text back yields the whole document, not only the permissions: pages,
        // templates and bookmarks survive alongside the changed Export flag.
        const auto reread = MakeDocumentPart(text.toUtf8());
        QVERIFY(!reread->GetPermissions()->GetLoaded()->Export);
        QCOMPARE(reread->GetPageCount(), 4);
        QCOMPARE(reread->GetTemplateBaseLoc(8), QStringLiteral("Doc_0/Tpls/Tpl_1/Content.xml"));
        QCOMPARE(reread->GetBookmarks()->GetItems().size(), 1);
    }

    // Serialising the parsed tree and parsing it again must give the same pages, resources, boxes
    // and locations. MaxUnitID is checked against the literal 30 from FullDocument.
    void TreeWrittenBackReadsTheSame()
    {
        const auto part = MakeDocumentPart(FullDocument);
        const auto reread = MakeDocumentPart(part->GetRootNode()->ToXml().toUtf8());
        QCOMPARE(reread->GetPageCount(), part->GetPageCount());
        for (int index = 0; index < part->GetPageCount(); ++index) {
            QCOMPARE(reread->GetPageEntry(index)->ID, part->GetPageEntry(index)->ID);
            QCOMPARE(reread->GetPageEntry(index)->BaseLoc, part->GetPageEntry(index)->BaseLoc);
        }
        QCOMPARE(reread->GetPublicResPaths(), part->GetPublicResPaths());
        QCOMPARE(reread->GetDocumentResPaths(), part->GetDocumentResPaths());
        QCOMPARE(reread->GetPageArea(2), part->GetPageArea(2));
        QCOMPARE(reread->GetMaxUnitID(), 30);
        QCOMPARE(reread->GetAnnotationsLocation(), part->GetAnnotationsLocation());
    }

    // What a writer of Document.xml serialises is the whole part: the tree asked for whole is
    // the tree of a plain parse, Page elements and all, also after an edit of the part.
    void WholeTreeHasEveryPageAsWritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("full document") << QByteArray(FullDocument);
        // Page elements written oddly: comments between them, a foreign-namespace attribute and
        // child, an escaped entity, an ID padded with spaces, an unprefixed Page, and a second
        // Pages element. The whole tree must still reproduce all of them.
        QTest::newRow("odd pages")
            << QByteArray("<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\" xmlns:x=\"urn:x\">"
                          "<ofd:Pages>\n<!-- c --><ofd:Page BaseLoc=\"P/1.xml\" ID=\" 7 \" x:Mark=\"m\">"
                          "<x:Note>n &amp; m</x:Note></ofd:Page>\n<Page ID=\"8\" BaseLoc=\"P/2.xml\"/>\n</ofd:Pages>"
                          "<ofd:Pages><ofd:Page ID=\"9\"/></ofd:Pages></ofd:Document>");
        QTest::newRow("no pages") << QByteArray(BareDocument);
    }

    // The part's tree must match a plain ParseXml of the same bytes. After
    // CreateCustomTagsLocation, it must match that plain tree with a CustomTags child given the
    // root's prefix. Repeated GetRootNode calls return one node.
    void WholeTreeHasEveryPageAsWritten()
    {
        QFETCH(QByteArray, bytes);
        const auto part = MakeDocumentPart(bytes);
        const auto edited = MakeDocumentPart(bytes);
        edited->CreateCustomTagsLocation();
        QCOMPARE(part->GetRootNode()->ToXml(), ParseXml(bytes)->ToXml());
        const XmlNodePtr expected = ParseXml(bytes);
        expected->CreateChildWithText(QStringLiteral("CustomTags"), QStringLiteral("Tags/CustomTags.xml"), true)
            ->SetPrefix(expected->GetPrefix());
        QCOMPARE(edited->GetRootNode()->ToXml(), expected->ToXml());
        QCOMPARE(edited->GetRootNode(), edited->GetRootNode());
    }

    // Rising IDs are searched, others mapped; both find the last page of a repeated ID, and a
    // page keeps its BaseLoc as written whether or not it is the usual one for its place.
    void PagesFoundByIdAndLocation_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QStringList>("locations");
        // The usual BaseLoc of position n is Pages/Page_n/Content.xml. The rows test IDs that
        // rise, fall or repeat, and locations that are unusual, wrongly placed or nearly usual.
        const QStringList usual = {"Pages/Page_0/Content.xml", "Pages/Page_1/Content.xml", "Pages/Page_2/Content.xml"};
        QTest::newRow("rising") << QList<int>{3, 5, 9} << usual;
        QTest::newRow("falls at the last") << QList<int>{3, 5, 4} << usual;
        QTest::newRow("repeated at the last") << QList<int>{3, 5, 5} << usual;
        QTest::newRow("falls at the second") << QList<int>{8, 2, 9} << usual;
        QTest::newRow("usual names of other places")
            << QList<int>{1, 2, 3}
            << QStringList{"Pages/Page_1/Content.xml", "Pages/Page_0/Content.xml", "Pages/Page_02/Content.xml"};
        QTest::newRow("other spellings of the usual names")
            << QList<int>{1, 2, 3} << QStringList{"Pages/Page_00/Content.xml", "Pages/Page_+1/Content.xml", "Pages/Page_/Content.xml"};
        QTest::newRow("usual names with more around them")
            << QList<int>{1, 2, 3}
            << QStringList{"Pages/Page_0/Content.xml/Content.xml", "Pages/Page_1/content.xml", "Pages/Page_2 /Content.xml"};
    }
    // Builds one Page element per row entry, so ID and BaseLoc of position i come from the two
    // columns.
    void PagesFoundByIdAndLocation()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QStringList, locations);
        QString pages;
        for (int index = 0; index < ids.size(); ++index)
            pages += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"%2\"/>").arg(ids.at(index)).arg(locations.at(index));
        const auto part = MakeDocumentPart(
            QStringLiteral("<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Pages>%1</ofd:Pages></ofd:Document>")
                .arg(pages)
                .toUtf8());
        QCOMPARE(part->GetPageCount(), ids.size());
        for (int index = 0; index < ids.size(); ++index) {
            // Both lookup methods must agree with lastIndexOf. For example, in {3, 5, 5}, ID 5 is
            // at index 2, and in {8, 2, 9}, ID 8 is at index 0.
            QCOMPARE(part->GetPageIndex(ids.at(index)), ids.lastIndexOf(ids.at(index)));
            // Whatever the spelling, BaseLoc is kept as written apart from the Doc_0/ prefix.
            QCOMPARE(part->GetPageEntry(index)->BaseLoc, QStringLiteral("Doc_0/") + locations.at(index));
        }
        // IDs absent from the row give -1, while a listed one is still found; for example, 4 in
        // {3, 5, 4} gives 2.
        for (int missing : {0, 4, 6, 10})
            QCOMPARE(part->GetPageIndex(missing), ids.contains(missing) ? ids.lastIndexOf(missing) : -1);
    }

    // Page IDs as written: numbers, text and missing ones.
    void PageIdsAsWritten()
    {
        const auto part = MakeDocumentPart(FullDocument);
        const QStringList written = {"5", "5", "abc", "12"};
        for (int index = 0; index < written.size(); ++index) {
            QCOMPARE(part->GetPageEntry(index)->ID, written.at(index));
            QCOMPARE(part->GetPageIdAt(index), written.at(index).toInt());
        }
        QCOMPARE(part->GetPageIdAt(4), -1);
        // "007" converts to 7. A missing ID attribute gives a null string, and an empty one gives
        // an empty but non-null string.
        const auto odd = MakeDocumentPart("<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Pages>"
                                          "<ofd:Page ID=\"007\"/><ofd:Page/><ofd:Page ID=\"\"/></ofd:Pages></ofd:Document>");
        QCOMPARE(odd->GetPageEntry(0)->ID, QStringLiteral("007"));
        QCOMPARE(odd->GetPageIdAt(0), 7);
        QVERIFY(odd->GetPageEntry(1)->ID.isNull());
        QVERIFY(!odd->GetPageEntry(2)->ID.isNull() && odd->GetPageEntry(2)->ID.isEmpty());
        // Both the missing and the empty ID convert to 0, and the later of the two, index 2, wins.
        QCOMPARE(odd->GetPageIndex(0), 2);
    }

    // Empty bytes and unclosed elements make PasrseXml return false. BareDocument parses, but it
    // has no pages and its MaxUnitID is not a number.
    void BadInputGivesNeutralAnswers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("parsed");
        QTest::newRow("missing part") << QByteArray() << false;
        QTest::newRow("not well-formed") << QByteArray("<ofd:Document><ofd:Pages>") << false;
        QTest::newRow("bare document") << QByteArray(BareDocument) << true;
    }

    // Whether parsing failed or found nothing, every query gives its neutral value: 0, -1, null or
    // empty. The exception is permissions, which are still returned, holding the default record.
    void BadInputGivesNeutralAnswers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, parsed);
        OfdXmlDocument part;
        part.SetPath(DocumentPath);
        QCOMPARE(part.PasrseXml(bytes), parsed);
        QCOMPARE(part.GetPageCount(), 0);
        QVERIFY(part.GetPageEntry(0).isNull());
        QCOMPARE(part.GetPageIndex(0), -1);
        QCOMPARE(part.GetMaxUnitID(), 0);
        QCOMPARE(part.GetTemplateIndex(0), -1);
        QCOMPARE(part.GetPageArea(0), QRectF());
        QVERIFY(part.GetPublicResPaths().isEmpty());
        QVERIFY(part.GetAnnotationsLocation().isNull());
        QVERIFY(part.GetBookmarks().isNull());
        QVERIFY(part.GetOutlines().isNull());
        QCOMPARE(*part.GetPermissions()->GetCurrent(), OfdPermissionRecord());
    }

    // nextId is one past the largest of MaxUnitID, page IDs and template IDs. For example, an
    // understated MaxUnitID of 4 with page IDs 40 and 2 gives 41. A missing MaxUnitID with
    // template 9 and page 3 gives 10. "x7" counts as 0, so page 6 gives 7.
    void NewIdsNeverCollideWithParsedOnes_data()
    {
        QTest::addColumn<QString>("commonData");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("nextId");
        QTest::newRow("MaxUnitID covers all") << "<ofd:MaxUnitID>100</ofd:MaxUnitID>"
                                              << "<ofd:Page ID=\"1\"/>" << 101;
        QTest::newRow("MaxUnitID understated") << "<ofd:MaxUnitID>4</ofd:MaxUnitID>"
                                               << "<ofd:Page ID=\"40\"/><ofd:Page ID=\"2\"/>" << 41;
        QTest::newRow("MaxUnitID missing") << "<ofd:TemplatePage ID=\"9\" BaseLoc=\"T.xml\"/>"
                                           << "<ofd:Page ID=\"3\"/>" << 10;
        QTest::newRow("MaxUnitID not a number") << "<ofd:MaxUnitID>x7</ofd:MaxUnitID>"
                                                << "<ofd:Page ID=\"6\"/>" << 7;
    }

    void NewIdsNeverCollideWithParsedOnes()
    {
        QFETCH(QString, commonData);
        QFETCH(QString, pages);
        QFETCH(int, nextId);
        auto document = FakeFileManage::Create();
        const QString xml = QStringLiteral("<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                           "<ofd:CommonData>%1</ofd:CommonData><ofd:Pages>%2</ofd:Pages>"
                                           "</ofd:Document>")
                                .arg(commonData, pages);
        // Parsing raises the file manager's ID counter as a side effect that lasts after the part
        // is dropped.
        MakeDocumentPart(xml.toUtf8(), document);
        QCOMPARE(document->NewObjectId(), nextId);
    }

    // Sixteen threads make the first calls at the same time on a fresh part. Each cached answer
    // must be built once and shared, so every thread sees the same sub-model pointers and the same
    // values.
    void ConcurrentFirstUseSeesOneBuild()
    {
        const auto part = MakeDocumentPart(FullDocument);
        struct Seen
        {
            QSharedPointer<OfdBookmarks> bookmarks;
            QSharedPointer<OfdOutlines> outlines;
            QSharedPointer<OfdPermissions> permissions;
            QRectF box;
            QString location;
            int templateIndex = 0;
            XmlNodePtr root;
        };
        // Each thread writes only its own slot, so the results need no lock of their own.
        QVector<Seen> seen(16);
        std::vector<std::thread> threads;
        for (Seen &result : seen) {
            threads.emplace_back([&part, &result] {
                result.box = part->GetPageArea(2);
                result.location = part->GetAnnotationsLocation();
                result.bookmarks = part->GetBookmarks();
                result.outlines = part->GetOutlines();
                result.permissions = part->GetPermissions();
                result.templateIndex = part->GetTemplateIndex(8);
                result.root = part->GetRootNode();
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        for (const Seen &result : seen) {
            QCOMPARE(result.bookmarks, seen.first().bookmarks);
            QCOMPARE(result.outlines, seen.first().outlines);
            QCOMPARE(result.permissions, seen.first().permissions);
            QCOMPARE(result.box, QRectF(10, 10, 190, 277));
            QCOMPARE(result.location, QStringLiteral("Doc_0/Annots/Annotations.xml"));
            QCOMPARE(result.templateIndex, 1);
            QCOMPARE(result.root, part->GetRootNode());
        }
        // The Page elements were added to the tree once.
        QCOMPARE(part->GetRootNode()->GetChild(QStringLiteral("Pages"))->GetChildren().size(), 5);
        // This guards against the comparisons above passing only because every thread got a null
        // pointer.
        QVERIFY(seen.first().bookmarks && seen.first().outlines && seen.first().permissions);
    }
};

OFD_TEST_MAIN(TestOfdXmlDocument)
#include "tst_ofdxmldocument.moc"

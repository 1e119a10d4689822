/*
 * Tests the annotation index and the per-page annotation files it points to. The index part maps
 * page IDs to file locations, and GetPageAnnotations reads a page's files only on the first
 * request for that page, caches them, and parses each into annots that have appearances,
 * parameters and links back to their file and the document. A counting file manager records every
 * read per path, so the tests can show when files are read, including when several threads make
 * first requests at once. Other tests cover index entries that are skipped or refused, annot
 * flags, parts parsed from no element, files that fail, a document or owner file released early,
 * and restoring removed annots to their file order.
 */
#include "core/OfdFileReader.h"
#include "core/XmlParseWrite.h"
#include "model/OfdPageItem.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotAppearance.h"
#include "model/OfdXmlAnnotParameters.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlAnnotations.h"
#include "model/OfdXmlPageBlock.h"
#include "support/FakeFileManage.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <QHash>
#include <QSemaphore>

#include <mutex>
#include <thread>
#include <vector>

namespace {

// Relative FileLoc values in the index resolve against this part's folder, Doc_0/Annots, as the
// page tests show.
const QString IndexPath = QStringLiteral("Doc_0/Annots/Annotations.xml");

QString Wrap(const QString &root, const QString &body)
{
    // %1 is used twice so the closing tag matches the root name, and the ofd prefix is bound to
    // the OFD namespace so the part parses; the undeclared-prefix row of IndexEntries shows that
    // an unbound prefix fails.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:%1 xmlns:ofd=\"%2\">%3</ofd:%1>\n")
        .arg(root, OfdPackageBuilder::OfdNamespace, body);
}

QString PageEntry(int pageId, const QString &fileLoc)
{
    // The chained arg calls fill the page number first and the location second.
    return QStringLiteral("<ofd:Page PageID=\"%1\"><ofd:FileLoc>%2</ofd:FileLoc></ofd:Page>").arg(pageId).arg(fileLoc);
}

QString AnnotFile(const QString &annots)
{
    return Wrap(QStringLiteral("PageAnnot"), annots);
}

QString SimpleAnnot(int id)
{
    // Only ID and Type are given, which is enough for the annot to be counted and identified.
    return QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"Link\"/>").arg(id);
}

// Counts the reads of every part; safe from several threads.
class CountingDocument : public FakeFileManage
{
public:
    using FakeFileManage::FakeFileManage;

    // The request is counted before delegating, so reads of paths the package lacks are counted
    // too; the lock covers only the hash update, not the read itself.
    QByteArray ReadFile(const QString &path) override
    {
        {
            std::lock_guard<std::mutex> lock(countMutex);
            ++reads[path];
        }
        return FakeFileManage::ReadFile(path);
    }

    int ReadsOf(const QString &path)
    {
        std::lock_guard<std::mutex> lock(countMutex);
        // value() gives 0 for a path that was never read.
        return reads.value(path);
    }

    int TotalReads()
    {
        std::lock_guard<std::mutex> lock(countMutex);
        int total = 0;
        // The whole sum is taken under one lock, so it is a single snapshot even while other
        // threads keep reading.
        for (int count : qAsConst(reads))
            total += count;
        return total;
    }

private:
    std::mutex countMutex;
    QHash<QString, int> reads;
};

// Returns null when the built package does not open, which the tests check with QVERIFY(document).
QSharedPointer<CountingDocument> OpenDocument(const OfdPackageBuilder &builder)
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(builder.Build()))
        return {};
    // The counting subclass wraps the reader, so every part read through the document is counted.
    return FakeFileManage::Create<CountingDocument>(reader);
}

// The index part as the opened document makes it.
QSharedPointer<OfdXmlAnnotations> OpenIndex(const QSharedPointer<CountingDocument> &document)
{
    const auto index = QSharedPointer<OfdXmlAnnotations>::create();
    index->SetFileManage(document);
    index->SetPath(IndexPath);
    index->SetDocIndex(0);
    // The index is read through the counting document, so right after OpenIndex a fresh document
    // shows exactly one read.
    index->PasrseXml(document->ReadFile(IndexPath));
    return index;
}

// Collects the resolved part path of each annotation file, in list order.
QStringList PathsOf(const QSharedPointer<OfdAnnotationList> &files)
{
    QStringList paths;
    for (const auto &file : *files)
        paths << file->GetPath();
    return paths;
}

QSharedPointer<OfdXmlAnnot> ParseAnnot(const QString &xml)
{
    const auto annot = QSharedPointer<OfdXmlAnnot>::create();
    // The annot is parsed on its own, with no owner file and no document, so its owner and file
    // manager stay null.
    annot->SetSelf(annot);
    annot->ParseXml(ParseXml(xml.toUtf8()));
    return annot;
}

} // namespace

class TestOfdXmlAnnotations : public QObject
{
    Q_OBJECT
private slots:
    void PageFilesAreReadOnFirstRequestAndKept()
    {
        // Page 3 has two entries, one relative and one absolute, with page 5 between them, plus a
        // Page without FileLoc and a foreign Other element that are both skipped.
        const auto document = OpenDocument(OfdPackageBuilder::Minimal()
            .SetXml(IndexPath, Wrap(QStringLiteral("Annotations"),
                PageEntry(3, QStringLiteral("Page_3/A.xml"))
                + QStringLiteral("<ofd:Page PageID=\"3\"/><ofd:Other/>")
                + PageEntry(5, QStringLiteral("Page_5/C.xml"))
                + PageEntry(3, QStringLiteral("/Doc_0/Annots/Page_3/B.xml"))))
            .SetXml(QStringLiteral("Doc_0/Annots/Page_3/A.xml"), AnnotFile(SimpleAnnot(100) + SimpleAnnot(101)))
            .SetXml(QStringLiteral("Doc_0/Annots/Page_3/B.xml"), AnnotFile(SimpleAnnot(102)))
            .SetXml(QStringLiteral("Doc_0/Annots/Page_5/C.xml"), AnnotFile(SimpleAnnot(103))));
        QVERIFY(document);
        const auto index = OpenIndex(document);
        QVERIFY(!index->IsEmpty());
        QVERIFY(index->HasPage(3));
        QVERIFY(index->HasPage(5));
        QVERIFY(!index->HasPage(7));
        // This is the baseline, taken before any page is requested.
        const int readsAfterIndex = document->TotalReads();

        // Opening reads only the index.
        QCOMPARE(readsAfterIndex, 1);
        // A page with no entry gives null without reading anything.
        QVERIFY(index->GetPageAnnotations(7).isNull());
        QCOMPARE(document->TotalReads(), readsAfterIndex);

        const auto first = index->GetPageAnnotations(3);
        QVERIFY(first);
        // A page's files come in index order; the relative Page_3/A.xml resolves under
        // Doc_0/Annots, and the leading slash of the absolute location is dropped.
        QCOMPARE(PathsOf(first), QStringList({QStringLiteral("Doc_0/Annots/Page_3/A.xml"),
                                              QStringLiteral("Doc_0/Annots/Page_3/B.xml")}));
        QCOMPARE(first->at(0)->GetPageId(), 3);
        QCOMPARE(first->at(0)->GetAnnots().size(), 2);
        QCOMPARE(first->at(0)->GetAnnots().at(1)->GetID(), QStringLiteral("101"));
        QCOMPARE(first->at(1)->GetAnnots().size(), 1);
        // Each loaded file shares the index's document.
        QCOMPARE(first->at(0)->GetFileManage().data(), document.data());
        // Page 5's file is not read for page 3.
        QCOMPARE(document->ReadsOf(QStringLiteral("Doc_0/Annots/Page_5/C.xml")), 0);

        const int readsAfterFirst = document->TotalReads();
        // A repeat request reads nothing more, and it returns a distinct list object whose entries
        // compare equal to the first.
        const auto second = index->GetPageAnnotations(3);
        QCOMPARE(document->TotalReads(), readsAfterFirst);
        QVERIFY(second.data() != first.data());
        QCOMPARE(*second, *first);

        // Loading page 5 afterwards leaves page 3's cached files unchanged.
        const auto other = index->GetPageAnnotations(5);
        QCOMPARE(other->size(), 1);
        QCOMPARE(other->at(0)->GetPageId(), 5);
        QCOMPARE(*index->GetPageAnnotations(3), *first);
    }

    // Each row gives the index body, whether PasrseXml succeeds, and the one page that ends up
    // with an entry, or -1 when there is none.
    void IndexEntries_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<int>("pageWithEntry");

        QTest::newRow("page without FileLoc") << Wrap(QStringLiteral("Annotations"),
                                                      QStringLiteral("<ofd:Page PageID=\"3\"/>"))
                                              << true << -1;
        QTest::newRow("no Page element") << Wrap(QStringLiteral("Annotations"), QStringLiteral("<ofd:Other/>"))
                                         << true << -1;
        // A PageID that is not a number is kept as page 0, not dropped.
        QTest::newRow("PageID not a number") << Wrap(QStringLiteral("Annotations"),
                                                     PageEntry(0, QStringLiteral("a.xml")).replace(
                                                         QStringLiteral("\"0\""), QStringLiteral("\"x\"")))
                                             << true << 0;
        // A truncated document and a prefix with no namespace declaration both make PasrseXml
        // return false and leave no entries.
        QTest::newRow("not well-formed") << QStringLiteral("<ofd:Annotations><ofd:Page") << false << -1;
        QTest::newRow("undeclared prefix") << QStringLiteral("<kj:Annotations><kj:Page PageID=\"1\">"
                                                             "<kj:FileLoc>a.xml</kj:FileLoc></kj:Page>"
                                                             "</kj:Annotations>")
                                           << false << -1;
    }

    void IndexEntries()
    {
        QFETCH(QString, body);
        QFETCH(bool, parses);
        QFETCH(int, pageWithEntry);
        // The index has no document, so only parsing is tested and nothing is loaded.
        OfdXmlAnnotations index;
        index.SetPath(IndexPath);
        QCOMPARE(index.PasrseXml(body.toUtf8()), parses);
        QCOMPARE(index.IsEmpty(), pageWithEntry < 0);
        // For the -1 rows this also checks that HasPage(-1) is false.
        QCOMPARE(index.HasPage(pageWithEntry), pageWithEntry >= 0);
        // Page 3 never has an entry in any row, because the first row's Page 3 lacks a FileLoc.
        QVERIFY(!index.HasPage(3));
    }

    void AnnotAttributes_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("highlight");
        QTest::addColumn<bool>("watermark");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("readOnly");

        // With no attributes the annot is visible and not read-only, and it is neither a highlight
        // nor a watermark.
        QTest::newRow("defaults") << QString() << false << false << true << false;
        QTest::newRow("type highlight") << QStringLiteral("Type=\"Highlight\"") << true << false << true << false;
        // Highlight and Watermark are recognised in either Type or Subtype.
        QTest::newRow("subtype highlight") << QStringLiteral("Type=\"Path\" Subtype=\"Highlight\"") << true << false
                                           << true << false;
        // Matching is case-sensitive, so a lower-case highlight does not count.
        QTest::newRow("lower-case highlight") << QStringLiteral("Type=\"highlight\"") << false << false << true
                                              << false;
        QTest::newRow("watermark") << QStringLiteral("Type=\"Watermark\"") << false << true << true << false;
        QTest::newRow("subtype watermark") << QStringLiteral("Type=\"Stamp\" Subtype=\"Watermark\"") << false << true
                                           << true << false;
        QTest::newRow("hidden, read-only") << QStringLiteral("Visible=\"false\" ReadOnly=\"true\"") << false << false
                                           << false << true;
        // The flags accept 0 and 1 as well as false and true.
        QTest::newRow("numeric flags") << QStringLiteral("Visible=\"0\" ReadOnly=\"1\"") << false << false << false
                                       << true;
    }

    void AnnotAttributes()
    {
        QFETCH(QString, attributes);
        QFETCH(bool, highlight);
        QFETCH(bool, watermark);
        QFETCH(bool, visible);
        QFETCH(bool, readOnly);
        const auto annot = ParseAnnot(QStringLiteral("<Annot %1/>").arg(attributes));
        QCOMPARE(annot->IsHighlight(), highlight);
        QCOMPARE(annot->IsWatermark(), watermark);
        QCOMPARE(annot->IsVisible(), visible);
        QCOMPARE(annot->IsReadOnly(), readOnly);
    }

    void AnnotTextsAndMissingElement()
    {
        const auto annot = ParseAnnot(QStringLiteral(
            "<Annot ID=\"7\" Type=\"Stamp\" Subtype=\"Seal\" Creator=\"张三\" LastModDate=\"2024-01-02\"/>"));
        QCOMPARE(annot->GetID(), QStringLiteral("7"));
        QCOMPARE(annot->GetType(), QStringLiteral("Stamp"));
        QCOMPARE(annot->GetSubtype(), QStringLiteral("Seal"));
        QCOMPARE(annot->GetCreator(), QStringLiteral("张三"));
        QCOMPARE(annot->GetLastModDate(), QStringLiteral("2024-01-02"));
        // With no child elements there is no appearance or parameters object, and a standalone
        // annot has no owner and no document.
        QVERIFY(annot->GetAppearance().isNull());
        QVERIFY(annot->GetParameters().isNull());
        QVERIFY(annot->GetOwner().isNull());
        QVERIFY(annot->GetFileManage().isNull());

        OfdXmlAnnot empty;
        // Parsing a null node returns -1, leaves the text attributes null and keeps the default
        // flags.
        QCOMPARE(empty.ParseXml({}), -1);
        QVERIFY(empty.GetNode().isNull());
        QVERIFY(empty.GetID().isNull());
        QVERIFY(empty.GetCreator().isNull());
        QVERIFY(empty.IsVisible());
        QVERIFY(!empty.IsReadOnly());
        QVERIFY(!empty.IsHighlight());
    }

    void AppearanceAndParameters()
    {
        // The Annot has two Appearance elements, a parameter name that repeats, and a Remark; the
        // checks below show that the second appearance is the one kept and that the first value of
        // a repeated name is the one returned.
        const QString annot = QStringLiteral(
            "<ofd:Annot ID=\"900\" Type=\"Highlight\">"
            "<ofd:Parameters><ofd:Parameter Name=\"fp.NoZoom\">true</ofd:Parameter>"
            "<ofd:Parameter Name=\"color\">first</ofd:Parameter>"
            "<ofd:Parameter Name=\"color\">second</ofd:Parameter></ofd:Parameters>"
            "<ofd:Remark>note</ofd:Remark>"
            "<ofd:Appearance ID=\"901\" Boundary=\"1 1 5 5\"><ofd:PathObject ID=\"902\" Boundary=\"0 0 1 1\"/>"
            "</ofd:Appearance>"
            "<ofd:Appearance ID=\"910\" Boundary=\"10 20 30 40\">"
            "<ofd:PathObject ID=\"911\" Boundary=\"0 0 30 40\"><ofd:AbbreviatedData>M 0 0 L 30 40</ofd:AbbreviatedData>"
            "</ofd:PathObject>"
            "<ofd:PageBlock ID=\"912\"><ofd:ImageObject ID=\"913\" Boundary=\"0 0 5 5\" ResourceID=\"4\"/>"
            "</ofd:PageBlock>"
            "<ofd:TextObject ID=\"914\" Boundary=\"0 0 30 10\" Font=\"2\" Size=\"5\">"
            "<ofd:TextCode X=\"0\" Y=\"4\">注</ofd:TextCode></ofd:TextObject>"
            "</ofd:Appearance></ofd:Annot>");
        const auto document = OpenDocument(OfdPackageBuilder::Minimal()
            .SetXml(IndexPath, Wrap(QStringLiteral("Annotations"), PageEntry(1, QStringLiteral("Page_0/A.xml"))))
            .SetXml(QStringLiteral("Doc_0/Annots/Page_0/A.xml"), AnnotFile(annot)));
        // The index is a temporary that is gone after this statement, yet the returned list is
        // still used.
        const auto files = OpenIndex(document)->GetPageAnnotations(1);
        QVERIFY(files);
        const auto file = files->at(0);
        QCOMPARE(file->GetAnnots().size(), 1);
        const auto parsed = file->GetAnnots().at(0);
        QCOMPARE(parsed->GetOwner(), file);
        QCOMPARE(parsed->GetFileManage().data(), document.data());
        // The IDs of the file are noted, so new annotations get fresh ones.
        QVERIFY(document->PeekObjectId() > 910);

        const auto appearance = parsed->GetAppearance();
        QVERIFY(appearance);
        // Of the two Appearance elements, the second one, with ID 910, is the one kept.
        QCOMPARE(appearance->GetID(), QStringLiteral("910"));
        QCOMPARE(appearance->GetBoundary(), QStringLiteral("10 20 30 40"));
        QCOMPARE(appearance->GetAnnot(), parsed);
        QCOMPARE(appearance->GetFileManage().data(), document.data());
        // The appearance answers visibility and highlight through its annot, which here is a
        // visible highlight.
        QVERIFY(appearance->IsAnnotVisible());
        QVERIFY(appearance->IsAnnotHighlight());
        const auto block = appearance->GetPageBlock();
        QVERIFY(block);
        // Objects of an appearance reach the document for their resources.
        QCOMPARE(block->GetFileManage().data(), document.data());
        const auto items = block->GetPageItems();
        // There are three items, of types path, image and text in that order; the only image is
        // the one inside the nested PageBlock.
        QCOMPARE(items->size(), 3);
        QCOMPARE(items->at(0)->GetType(), int(OfdPageItem::TypePath));
        QCOMPARE(items->at(0)->ID, 911);
        QCOMPARE(items->at(1)->GetType(), int(OfdPageItem::TypeImage));
        QCOMPARE(items->at(2)->GetType(), int(OfdPageItem::TypeText));
        // Each item records the block that holds it.
        QCOMPARE(items->at(2)->GetOwnerBlock(), block);

        const auto parameters = parsed->GetParameters();
        QVERIFY(parameters);
        QCOMPARE(parameters->GetAnnot(), parsed);
        // For the repeated name color the first value wins, and lookup is case-sensitive, so Color
        // finds nothing.
        QCOMPARE(parameters->GetParameter(QStringLiteral("color")), QStringLiteral("first"));
        QCOMPARE(parameters->GetParameter(QStringLiteral("fp.NoZoom")), QStringLiteral("true"));
        QVERIFY(parameters->GetParameter(QStringLiteral("Color")).isNull());
        QVERIFY(parameters->GetParameter(QStringLiteral("missing")).isNull());
    }

    void PartsWithoutElements()
    {
        // An appearance parsed from a null node returns -1 and keeps null values; with no annot it
        // answers visible and not highlight.
        OfdXmlAnnotAppearance appearance;
        QCOMPARE(appearance.ParseXml({}), -1);
        QVERIFY(appearance.GetBoundary().isNull());
        QVERIFY(appearance.GetID().isNull());
        QVERIFY(appearance.GetPageBlock().isNull());
        QVERIFY(appearance.GetAnnot().isNull());
        QVERIFY(appearance.IsAnnotVisible());
        QVERIFY(!appearance.IsAnnotHighlight());

        OfdXmlAnnotParameters parameters;
        QCOMPARE(parameters.ParseXml({}), -1);
        QVERIFY(parameters.GetParameter(QStringLiteral("a")).isNull());
        // A Parameters element with no children parses with 0 and holds no values.
        QCOMPARE(parameters.ParseXml(ParseXml("<Parameters/>")), 0);
        QVERIFY(parameters.GetParameter(QStringLiteral("a")).isNull());
    }

    void BadFilesGiveNeutralAnswersAndTheRestLoads()
    {
        const QString brokenPath = QStringLiteral("Doc_0/Annots/Page_3/Broken.xml");
        const QString goodPath = QStringLiteral("Doc_0/Annots/Page_3/Good.xml");
        const QString laterPath = QStringLiteral("Doc_0/Annots/Page_5/Later.xml");
        // Page 3 lists a broken file, a missing one and a good one; page 5's only file is not in
        // the package; page 6's location climbs above the package root.
        const auto document = OpenDocument(OfdPackageBuilder::Minimal()
            .SetXml(IndexPath, Wrap(QStringLiteral("Annotations"),
                PageEntry(3, QStringLiteral("Page_3/Broken.xml")) + PageEntry(3, QStringLiteral("Page_3/Missing.xml"))
                + PageEntry(3, QStringLiteral("Page_3/Good.xml")) + PageEntry(5, QStringLiteral("Page_5/Later.xml"))
                + PageEntry(6, QStringLiteral("../../../../etc/passwd"))))
            .SetXml(brokenPath, QStringLiteral("<:PageAnnot xmlns:=\"\"><Annot ID=\"1\"/></:PageAnnot>"))
            .SetXml(goodPath, AnnotFile(SimpleAnnot(44))));
        const auto index = OpenIndex(document);

        const auto files = index->GetPageAnnotations(3);
        QVERIFY(files);
        // A file that reads but does not parse stays in the list with no annots and no root node,
        // while the missing file is dropped.
        QCOMPARE(PathsOf(files), QStringList({brokenPath, goodPath}));
        QVERIFY(files->at(0)->GetAnnots().isEmpty());
        QVERIFY(files->at(0)->GetRootNode().isNull());
        QCOMPARE(files->at(1)->GetAnnots().size(), 1);
        // The second request is served from the cache, so the broken file is not read again.
        index->GetPageAnnotations(3);
        QCOMPARE(document->ReadsOf(brokenPath), 1);

        // A page whose files all read empty stays unloaded and is tried again.
        QVERIFY(index->GetPageAnnotations(5).isNull());
        // Each request reads page 5's file again, so laterPath shows two reads.
        QVERIFY(index->GetPageAnnotations(5).isNull());
        QCOMPARE(document->ReadsOf(laterPath), 2);

        // A location climbing out of the package stays inside it.
        QVERIFY(index->GetPageAnnotations(6).isNull());
        // The leading .. segments stop at the package root, so the read goes to etc/passwd, which
        // the package does not have.
        QCOMPARE(document->ReadsOf(QStringLiteral("etc/passwd")), 1);
    }

    void DocumentGoneKeepsLoadedFiles()
    {
        // Page 1 is loaded while the document lives, and page 2 is left until after the document
        // is gone.
        auto document = OpenDocument(OfdPackageBuilder::Minimal()
            .SetXml(IndexPath, Wrap(QStringLiteral("Annotations"),
                PageEntry(1, QStringLiteral("a.xml")) + PageEntry(2, QStringLiteral("b.xml"))))
            .SetXml(QStringLiteral("Doc_0/Annots/a.xml"), AnnotFile(SimpleAnnot(1)))
            .SetXml(QStringLiteral("Doc_0/Annots/b.xml"), AnnotFile(SimpleAnnot(2))));
        const auto index = OpenIndex(document);
        const auto loaded = index->GetPageAnnotations(1);
        QCOMPARE(loaded->size(), 1);
        // This drops the test's only strong reference; the checks below show the index does not
        // keep the document alive.
        document.reset();

        // The cached page still answers with equal contents.
        QCOMPARE(*index->GetPageAnnotations(1), *loaded);
        // A page that was never loaded cannot be read once the document is gone.
        QVERIFY(index->GetPageAnnotations(2).isNull());
        // Loaded annots then see a null document.
        QVERIFY(loaded->at(0)->GetAnnots().at(0)->GetFileManage().isNull());
    }

    void AnnotOutlivingItsFile()
    {
        QSharedPointer<OfdXmlAnnot> annot;
        QSharedPointer<OfdXmlAnnotAppearance> appearance;
        {
            // The file part exists only inside this block and is parsed without a path or a
            // document.
            const auto file = QSharedPointer<OfdXmlAnnotation>::create();
            QVERIFY(file->PasrseXml(AnnotFile(QStringLiteral(
                "<ofd:Annot ID=\"5\" Type=\"Highlight\" Visible=\"false\"><ofd:Appearance Boundary=\"0 0 1 1\"/>"
                "</ofd:Annot>")).toUtf8()));
            annot = file->GetAnnots().at(0);
            QCOMPARE(annot->GetOwner(), file);
            appearance = annot->GetAppearance();
            QVERIFY(!appearance->IsAnnotVisible());
            QVERIFY(appearance->IsAnnotHighlight());
        }
        // The link back to the released file part is empty, never dangling.
        QVERIFY(annot->GetOwner().isNull());
        QVERIFY(annot->GetFileManage().isNull());
        QCOMPARE(annot->GetType(), QStringLiteral("Highlight"));
        // Releasing the annot also empties the appearance's link to it; the appearance then falls
        // back to visible and not highlight, while its own Boundary remains.
        annot.reset();
        QVERIFY(appearance->GetAnnot().isNull());
        QVERIFY(appearance->IsAnnotVisible());
        QVERIFY(!appearance->IsAnnotHighlight());
        QCOMPARE(appearance->GetBoundary(), QStringLiteral("0 0 1 1"));
    }

    // Annotations taken out and put back in any order return to their places in the
    // file and in its element tree.
    void RemoveAndRestoreKeepFileOrder_data()
    {
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QList<int>>("restored");
        QTest::addColumn<QString>("afterRemoval");
        QTest::addColumn<QString>("afterRestore");
        // The list indices refer to the three original annots, whose IDs are 1, 2 and 3; the
        // strings are the expected IDs after removal and after restore.
        QTest::newRow("middle") << QList<int>{1} << QList<int>{1} << "1 3" << "1 2 3";
        QTest::newRow("first and last, reversed") << QList<int>{0, 2} << QList<int>{2, 0} << "2" << "1 2 3";
        QTest::newRow("all, in order") << QList<int>{0, 1, 2} << QList<int>{0, 1, 2} << "" << "1 2 3";
        QTest::newRow("all, last first") << QList<int>{2, 1, 0} << QList<int>{2, 0, 1} << "" << "1 2 3";
        // Restoring only index 1, which is ID 2, places it before 3, so placement follows the
        // original order and not the current end of the list.
        QTest::newRow("only some back") << QList<int>{0, 1} << QList<int>{1} << "3" << "2 3";
    }

    void RemoveAndRestoreKeepFileOrder()
    {
        QFETCH(QList<int>, removed);
        QFETCH(QList<int>, restored);
        QFETCH(QString, afterRemoval);
        QFETCH(QString, afterRestore);
        const auto file = QSharedPointer<OfdXmlAnnotation>::create();
        QVERIFY(file->PasrseXml(AnnotFile(SimpleAnnot(1) + SimpleAnnot(2) + SimpleAnnot(3)).toUtf8()));
        // Copying the original list keeps the removed annots alive so they can be restored by
        // index.
        const QVector<QSharedPointer<OfdXmlAnnot>> annots = file->GetAnnots();
        // Reads the IDs from both the annot list and the root element's children, and marks the
        // result when the two disagree, so every comparison checks the list and the tree together.
        const auto ids = [&file] {
            QStringList list, tree;
            for (const QSharedPointer<OfdXmlAnnot> &annot : file->GetAnnots())
                list << annot->GetID();
            for (const XmlNodePtr &node : file->GetRootNode()->GetChildren())
                tree << node->GetAttribute(QStringLiteral("ID"));
            return list == tree ? list.join(' ') : QStringLiteral("tree differs: ") + tree.join(' ');
        };
        for (int index : removed)
            QVERIFY(file->RemoveAnnot(annots.at(index)));
        // Removing an annot a second time fails.
        QVERIFY(!file->RemoveAnnot(annots.at(removed.first())));
        QCOMPARE(ids(), afterRemoval);
        for (int index : restored)
            QVERIFY(file->RestoreAnnot(annots.at(index)));
        // Restoring an annot that is already back fails.
        QVERIFY(!file->RestoreAnnot(annots.at(restored.first())));
        QCOMPARE(ids(), afterRestore);
        // An annotation of another file never enters this one.
        const auto other = QSharedPointer<OfdXmlAnnotation>::create();
        QVERIFY(other->PasrseXml(AnnotFile(SimpleAnnot(9)).toUtf8()));
        const QSharedPointer<OfdXmlAnnot> stranger = other->GetAnnots().at(0);
        // The stranger is first removed from its own file, so it is refused by this file only
        // because it belongs to another one.
        QVERIFY(other->RemoveAnnot(stranger));
        QVERIFY(!file->RestoreAnnot(stranger));
        QCOMPARE(ids(), afterRestore);
    }

    void ConcurrentFirstRequestsReadEachFileOnce()
    {
        // There are 40 pages with two files each, and 8 threads each request every page.
        constexpr int PageCount = 40;
        constexpr int ThreadCount = 8;
        QString entries;
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        for (int page = 1; page <= PageCount; ++page) {
            for (int part = 0; part < 2; ++part) {
                const QString name = QStringLiteral("Page_%1/Annot_%2.xml").arg(page).arg(part);
                entries += PageEntry(page, name);
                // IDs are page*10+part, so for example page 4 part 1 gets ID 41.
                builder.SetXml(QStringLiteral("Doc_0/Annots/") + name, AnnotFile(SimpleAnnot(page * 10 + part)));
            }
        }
        builder.SetXml(IndexPath, Wrap(QStringLiteral("Annotations"), entries));
        const auto document = OpenDocument(builder);
        const auto index = OpenIndex(document);

        std::vector<QVector<QSharedPointer<OfdAnnotationList>>> results(ThreadCount);
        // The semaphore starts at 0, so every thread blocks until all have been created and are
        // released together.
        QSemaphore start;
        std::vector<std::thread> threads;
        for (int t = 0; t < ThreadCount; ++t) {
            threads.emplace_back([&, t] {
                start.acquire();
                // Each thread fills only results[t]; slot 0 stays unused because pages start at 1.
                results[t].resize(PageCount + 1);
                // Half the threads walk the pages backwards, so first requests meet.
                for (int step = 1; step <= PageCount; ++step) {
                    // Odd-numbered threads walk from 40 down to 1; for example, with t=1, step 1
                    // gives page 40.
                    const int page = t % 2 ? PageCount + 1 - step : step;
                    results[t][page] = index->GetPageAnnotations(page);
                }
            });
        }
        // All 8 permits are released at once.
        start.release(ThreadCount);
        for (std::thread &thread : threads)
            thread.join();

        // One index read plus 2 files for each of 40 pages gives 81 reads, so every file is read
        // exactly once despite 8 threads.
        QCOMPARE(document->TotalReads(), 1 + 2 * PageCount);
        for (int page = 1; page <= PageCount; ++page) {
            const auto &expected = results[0][page];
            QVERIFY(expected);
            QCOMPARE(expected->size(), 2);
            for (int t = 1; t < ThreadCount; ++t)
                QCOMPARE(*results[t][page], *expected);
        }
    }
};

// Q_OBJECT in a .cpp file needs the moc output included after the class, as on the next line.
OFD_TEST_MAIN(TestOfdXmlAnnotations)
#include "tst_ofdxmlannotations.moc"

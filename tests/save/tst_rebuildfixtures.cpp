/*
 * Builds a two-page OFD package in memory, opens it as an OfdFileManage and rebuilds it through
 * EditFileSave's BuildPackage, then reads the rebuild back. Rebuild can first hand EditFileSave a
 * PageObjectIndex for page ID 5, holding the page editor's changed image or path. FindById and
 * PageTrees read the rebuilt zip. PageTrees lists the pages in the order Document.xml gives, with
 * their new IDs. FindById finds an element by name and ID in whichever XML entry holds it. The
 * tests check renumbered IDs and references, the pages' rendering against the original, and edited
 * objects written from their edit data.
 */
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "print/OfdToImage.h"
#include "render/EditImageInfo.h"
#include "render/EditPathInfo.h"
#include "save/EditFileSave.h"
#include "view/PageObjectIndex.h"
#include "support/CreatedPackageCheck.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/PagePixelCompare.h"
#include "support/RebuiltPackageRefs.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtTest>

// A small document with each thing a whole-package rebuild used to get wrong: a page block
// and a composite object with its unit, a JPEG image two objects share, a path of a
// fractional line width, Goto destinations by ID and by page index, an outline, and two
// custom tags with object references; then the page editor's changes to an image and a path.
namespace {

// IDs as the fixture writes them. The page IDs are 5 and 6. 14 and 15 are the two image objects on
// page 5, and 16 is its last path. FirstPageId is also the page Rebuild gives the edits to.
const int FirstPageId = 5;
const int SecondPageId = 6;
const int SharedImageId = 14;
const int EditedImageId = 15;
const int EditedPathId = 16;

// One colour in a 16 by 8 JPEG; the shared-image check compares the stored file with a second call
// of this function, so it relies on equal colours giving equal bytes.
QByteArray JpegBytes(const QColor &color)
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Wraps a tag body in an Invoice root that declares the ofd prefix, so its ObjectRef elements are
// in the OFD namespace.
QString Tag(const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice xmlns:ofd=\"%1\">%2</Invoice>\n")
        .arg(OfdPackageBuilder::OfdNamespace, body);
}

QByteArray FixturePackage()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    // Document.xml: MaxUnitID 30, a 100 by 80 mm page area, the two page entries, an outline whose
    // Goto names page ID 6, and the custom-tag index.
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"),
                   OfdPackageBuilder::Part(
                       QStringLiteral("Document"),
                       QStringLiteral("<ofd:CommonData><ofd:MaxUnitID>30</ofd:MaxUnitID>"
                                      "<ofd:PageArea><ofd:PhysicalBox>0 0 100 80</ofd:PhysicalBox></ofd:PageArea>"
                                      "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"
                                      "</ofd:CommonData><ofd:Pages>%1%2</ofd:Pages>"
                                      "<ofd:Outlines><ofd:OutlineElem Title=\"two\"><ofd:Actions><ofd:Action Event=\"CLICK\">"
                                      "<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"6\" Left=\"0\" Top=\"0\"/></ofd:Goto>"
                                      "</ofd:Action></ofd:Actions></ofd:OutlineElem></ofd:Outlines>"
                                      "<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>")
                           .arg(OfdPackageBuilder::PageEntry(FirstPageId, 0), OfdPackageBuilder::PageEntry(SecondPageId, 1))));
    // Colour space 1 and font 2, which the page content refers to.
    builder.SetXml(QStringLiteral("Doc_0/PublicRes.xml"),
                   OfdPackageBuilder::Part(QStringLiteral("Res"),
                                           QStringLiteral("<ofd:ColorSpaces><ofd:ColorSpace ID=\"1\" Type=\"RGB\"/></ofd:ColorSpaces>"
                                                          "<ofd:Fonts><ofd:Font ID=\"2\" FontName=\"SimSun\" FamilyName=\"SimSun\"/></ofd:Fonts>"),
                                           QStringLiteral(" BaseLoc=\"Res\"")));
    // Media 4 names Image_4.jpg, which both image objects use. Unit 7 is a 20 by 10 red rectangle
    // drawn by composite object 13.
    builder.SetXml(QStringLiteral("Doc_0/DocumentRes.xml"),
                   OfdPackageBuilder::Part(
                       QStringLiteral("Res"),
                       QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"4\" Type=\"Image\" Format=\"JPEG\">"
                                      "<ofd:MediaFile>Image_4.jpg</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"
                                      "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"7\" Width=\"20\" Height=\"10\">"
                                      "<ofd:Content><ofd:PathObject ID=\"8\" Boundary=\"0 0 20 10\" Fill=\"true\">"
                                      "<ofd:FillColor ColorSpace=\"1\" Value=\"200 0 0\"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 10 L 0 10 C</ofd:AbbreviatedData>"
                                      "</ofd:PathObject></ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>"),
                       QStringLiteral(" BaseLoc=\"Res\"")));
    builder.SetEntry(QStringLiteral("Doc_0/Res/Image_4.jpg"), JpegBytes(QColor(30, 90, 200)));
    // Page 5: page block 10 holds path 12 with width 0.353 and a Goto to page ID 6. Composite 13
    // uses unit 7, images 14 and 15 share resource 4, and path 16 is what the path test edits.
    builder.SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"),
                   OfdPackageBuilder::Part(
                       QStringLiteral("Page"),
                       QStringLiteral("<ofd:Content><ofd:Layer ID=\"9\" Type=\"Body\">"
                                      "<ofd:PageBlock ID=\"10\"><ofd:PathObject ID=\"12\" Boundary=\"5 5 30 20\" LineWidth=\"0.353\">"
                                      "<ofd:StrokeColor ColorSpace=\"1\" Value=\"0 0 0\"/><ofd:Actions><ofd:Action Event=\"CLICK\">"
                                      "<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"6\" Left=\"0\" Top=\"0\"/></ofd:Goto></ofd:Action></ofd:Actions>"
                                      "<ofd:AbbreviatedData>M 0 0 L 30 20</ofd:AbbreviatedData></ofd:PathObject></ofd:PageBlock>"
                                      "<ofd:CompositeObject ID=\"13\" Boundary=\"40 5 20 10\" ResourceID=\"7\"/>"
                                      "<ofd:ImageObject ID=\"14\" Boundary=\"5 40 16 8\" CTM=\"16 0 0 8 0 0\" ResourceID=\"4\"/>"
                                      "<ofd:ImageObject ID=\"15\" Boundary=\"30 40 16 8\" CTM=\"16 0 0 8 0 0\" ResourceID=\"4\"/>"
                                      "<ofd:PathObject ID=\"16\" Boundary=\"60 40 20 20\" LineWidth=\"1\">"
                                      "<ofd:AbbreviatedData>M 0 0 L 20 20</ofd:AbbreviatedData></ofd:PathObject>"
                                      "</ofd:Layer></ofd:Content>")));
    // Page 6: text 18 "abc" in font 2, and path 19 whose Goto names PageID 0, which the checks
    // read as the first page by index.
    builder.SetXml(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"),
                   OfdPackageBuilder::Part(
                       QStringLiteral("Page"),
                       QStringLiteral("<ofd:Content><ofd:Layer ID=\"17\" Type=\"Body\">"
                                      "<ofd:TextObject ID=\"18\" Boundary=\"10 10 60 10\" Font=\"2\" Size=\"5\">"
                                      "<ofd:TextCode X=\"0\" Y=\"5\" DeltaX=\"3 3\">abc</ofd:TextCode></ofd:TextObject>"
                                      "<ofd:PathObject ID=\"19\" Boundary=\"5 30 30 1\" LineWidth=\"0.5\"><ofd:Actions><ofd:Action Event=\"CLICK\">"
                                      "<ofd:Goto><ofd:Dest Type=\"Fit\" PageID=\"0\"/></ofd:Goto></ofd:Action></ofd:Actions>"
                                      "<ofd:AbbreviatedData>M 0 0 L 30 0</ofd:AbbreviatedData></ofd:PathObject>"
                                      "</ofd:Layer></ofd:Content>")));
    // Two custom tags, invoice then seller, whose files point at object 14 on page 5 and object 18
    // on page 6.
    builder.SetXml(QStringLiteral("Doc_0/Tags/CustomTags.xml"),
                   OfdPackageBuilder::Part(QStringLiteral("CustomTags"),
                                           QStringLiteral("<ofd:CustomTag TypeID=\"invoice\"><ofd:FileLoc>Tag_A.xml</ofd:FileLoc></ofd:CustomTag>"
                                                          "<ofd:CustomTag TypeID=\"seller\"><ofd:FileLoc>Tag_B.xml</ofd:FileLoc></ofd:CustomTag>")));
    builder.SetXml(QStringLiteral("Doc_0/Tags/Tag_A.xml"),
                   Tag(QStringLiteral("<Picture><ofd:ObjectRef PageRef=\"5\">14</ofd:ObjectRef></Picture>")));
    builder.SetXml(QStringLiteral("Doc_0/Tags/Tag_B.xml"),
                   Tag(QStringLiteral("<Name><ofd:ObjectRef PageRef=\"6\">18</ofd:ObjectRef></Name>")));
    return builder.Build();
}

// The element of this name and ID in any XML part.
XmlNodePtr FindById(const QByteArray &zip, const QString &name, const QString &id, QString *partName = nullptr)
{
    for (const QString &entry : CreatedPackageCheck::EntryNames(zip)) {
        const XmlNodePtr root = entry.endsWith(QLatin1String(".xml")) ? CreatedPackageCheck::EntryTree(zip, entry) : XmlNodePtr();
        const XmlNodePtr found = root ? (root->GetName() == name && root->GetAttribute(QStringLiteral("ID")) == id
                                             ? root
                                             : root->FindDescendantById(name, id))
                                      : XmlNodePtr();
        if (found) {
            if (partName)
                *partName = entry;
            return found;
        }
    }
    return XmlNodePtr();
}

// The page contents of the rebuild, in page order, and the pages' new IDs.
QList<XmlNodePtr> PageTrees(const QByteArray &zip, QStringList *pageIds)
{
    QList<XmlNodePtr> pages;
    const XmlNodePtr document = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Document.xml"));
    // Resolves each page's BaseLoc against Doc_0/, keeping pageIds and the returned trees aligned
    // index by index.
    for (const XmlNodePtr &page : document->GetChild(QStringLiteral("Pages"))->GetChildrenByName(QStringLiteral("Page"))) {
        pageIds->append(page->GetAttribute(QStringLiteral("ID")));
        pages.append(CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/") + page->GetAttribute(QStringLiteral("BaseLoc"))));
    }
    return pages;
}

// Without edits the document is rebuilt as it stands; with edits they are given for FirstPageId
// only.
QByteArray Rebuild(const QSharedPointer<OfdFileManage> &document, const QSharedPointer<PageObjectIndex> &edits = {})
{
    EditFileSave save(document);
    if (edits)
        save.SetObjectIndex(FirstPageId, edits);
    return save.BuildPackage();
}

// Splits a space-separated attribute such as "16 0 0 8 0 0" into six doubles; extra spaces are
// skipped and a non-number reads as 0.
QList<double> Numbers(const QString &text)
{
    QList<double> numbers;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        numbers << part.toDouble();
    return numbers;
}

} // namespace

class TstRebuildFixtures : public QObject
{
    Q_OBJECT

private slots:
    void referencesFollowTheNewIds();
    void pagesLookAsBefore();
    void editedImageGetsItsOwnResourceInItsFormat();
    void editedPathKeepsItsWidthAndGetsItsBox();
};

void TstRebuildFixtures::referencesFollowTheNewIds()
{
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(FixturePackage());
    const QByteArray rebuilt = Rebuild(document);
    QVERIFY(!rebuilt.isEmpty());
    // The rebuilt zip must pass the unzip and xmllint checks, then the ID and reference checks
    // below.
    QCOMPARE(CreatedPackageCheck::UnzipTestProblems(rebuilt), QString());
    QCOMPARE(CreatedPackageCheck::XmllintProblems(rebuilt), QString());
    const QStringList problems = CreatedPackageCheck::IdProblems(rebuilt) + RebuiltPackageRefs::Problems(rebuilt);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    QStringList pageIds;
    const QList<XmlNodePtr> pages = PageTrees(rebuilt, &pageIds);
    QCOMPARE(pages.size(), 2);
    // The page block is renumbered like every object, and so is the composite with its unit.
    const XmlNodePtr block = pages.at(0)->FindDescendant(QStringLiteral("PageBlock"), XmlSearchDepth::Any());
    // The page block is renumbered, so it no longer carries its fixture ID 10.
    QVERIFY(block && block->GetAttribute(QStringLiteral("ID")) != QLatin1String("10"));
    const XmlNodePtr composite = pages.at(0)->FindDescendant(QStringLiteral("CompositeObject"), XmlSearchDepth::Any());
    // The composite's new ResourceID must lead to a CompositeGraphicUnit somewhere in the rebuild,
    // still holding its path.
    const XmlNodePtr unit = FindById(rebuilt, QStringLiteral("CompositeGraphicUnit"), composite->GetAttribute(QStringLiteral("ResourceID")));
    QVERIFY(unit);
    QVERIFY(unit->FindDescendant(QStringLiteral("PathObject"), XmlSearchDepth::Any()));
    // Destinations by ID and by page index both name the new pages.
    const XmlNodePtr blockPath = block->FindDescendant(QStringLiteral("Dest"), XmlSearchDepth::Any());
    // The block's path pointed at page ID 6, the second page, so its Dest must now name the second
    // page's new ID.
    QCOMPARE(blockPath->GetAttribute(QStringLiteral("PageID")), pageIds.at(1));
    // PageID 0 on page 6 meant the first page by index, so it must now hold the first page's new
    // ID.
    QCOMPARE(pages.at(1)->FindDescendant(QStringLiteral("Dest"), XmlSearchDepth::Any())->GetAttribute(QStringLiteral("PageID")),
             pageIds.at(0));
    // The outline's destination, as a page index, must be the same in the rebuild as in the
    // fixture.
    QCOMPARE(RebuiltPackageRefs::DestinationsByIndex(rebuilt, QStringLiteral("Outlines")),
             RebuiltPackageRefs::DestinationsByIndex(FixturePackage(), QStringLiteral("Outlines")));
    // A fractional line width stays as written.
    QCOMPARE(block->FindDescendant(QStringLiteral("PathObject"), XmlSearchDepth::Any())->GetAttribute(QStringLiteral("LineWidth")),
             QStringLiteral("0.353"));
    // Both custom tags, each object reference on the page it names.
    QVERIFY(RebuiltPackageRefs::CarriedCounts(rebuilt).contains(QLatin1String("CustomTags=2")));
    const QList<QPair<QString, QString>> expected = {{QStringLiteral("ImageObject"), pageIds.at(0)},
                                                     {QStringLiteral("TextObject"), pageIds.at(1)}};
    for (int tag = 0; tag < expected.size(); ++tag) {
        // Rebuilt tags are named CustomTag_0.xml and CustomTag_1.xml, in the fixture's order: the
        // image tag, then the text tag.
        const XmlNodePtr tree = CreatedPackageCheck::EntryTree(rebuilt, QStringLiteral("Doc_0/Tags/CustomTag_%1.xml").arg(tag));
        QVERIFY(tree);
        const XmlNodePtr ref = tree->FindDescendant(QStringLiteral("ObjectRef"), XmlSearchDepth::Any());
        QCOMPARE(ref->GetAttribute(QStringLiteral("PageRef")), expected.at(tag).second);
        const int page = pageIds.indexOf(expected.at(tag).second);
        // The reference's text is the object's new ID; an object of the expected kind with that ID
        // must stand on the page PageRef names.
        QVERIFY(pages.at(page)->FindDescendantById(expected.at(tag).first, ref->GetText()));
    }
}

void TstRebuildFixtures::pagesLookAsBefore()
{
    const QByteArray original = FixturePackage();
    const QByteArray rebuilt = Rebuild(OpenOfdDocument(original));
    // Both renders use 96 dpi, so page images of the original and the rebuild have equal sizes.
    DpiScope dpi(96);
    OfdToImage expected;
    OfdToImage actual;
    QVERIFY(expected.ParseOfdData(original, 0));
    QVERIFY(actual.ParseOfdData(rebuilt, 0));
    QCOMPARE(actual.GetPageCount(), 2);
    for (int index = 0; index < 2; ++index) {
        const QImage reference = expected.GetPageImage(index, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage rendered = actual.GetPageImage(index, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
        const PagePixelCompare::PageDifference difference = PagePixelCompare::Compare(index, reference, rendered);
        QVERIFY2(difference.Passes(), qPrintable(PagePixelCompare::Describe(QStringLiteral("fixture"), difference)));
    }
}

void TstRebuildFixtures::editedImageGetsItsOwnResourceInItsFormat()
{
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(FixturePackage());
    const QByteArray replacement = JpegBytes(QColor(240, 200, 20));
    // Holds the shared JPEG as its data and a yellow JPEG as its replacement, with alpha 0.5, and
    // a 16 by 8 scale placed at 30, 40 mm in pixels.
    auto image = QSharedPointer<EditImageInfo>::create();
    image->SetFormat(QStringLiteral("JPEG"));
    image->SetImageData(JpegBytes(QColor(30, 90, 200)));
    image->SetReplacedData(replacement);
    image->InitAlpha(1);
    image->SetAlpha(0.5);
    image->SetTransform(QTransform(16, 0, 0, 8, 30 * PixelsPerMm(), 40 * PixelsPerMm()));
    auto edits = QSharedPointer<PageObjectIndex>::create();
    edits->AddImage(EditedImageId, image);

    const QByteArray rebuilt = Rebuild(document, edits);
    QVERIFY(CreatedPackageCheck::IdProblems(rebuilt).isEmpty());
    QStringList pageIds;
    const XmlNodeList images = PageTrees(rebuilt, &pageIds).at(0)->FindDescendant(QStringLiteral("Layer"), XmlSearchDepth::Any())
                                   ->GetChildrenByName(QStringLiteral("ImageObject"));
    // The untouched image first, the edited one second, as the fixture orders them.
    QCOMPARE(images.size(), 2);
    const QString sharedResource = images.at(0)->GetAttribute(QStringLiteral("ResourceID"));
    const QString editedResource = images.at(1)->GetAttribute(QStringLiteral("ResourceID"));
    // The edited image gets a resource of its own, so the other image keeps the original picture.
    QVERIFY(sharedResource != editedResource);
    // Alpha 0.5 on the 0 to 255 scale: 127.5 written as 128.
    QCOMPARE(images.at(1)->GetAttribute(QStringLiteral("Alpha")), QStringLiteral("128"));
    // The translation, 30 and 40 mm in pixels, becomes the Boundary origin, and the 16 by 8 scale
    // stays in the CTM.
    QCOMPARE(images.at(1)->GetAttribute(QStringLiteral("Boundary")), QStringLiteral("30 40 16 8"));
    QCOMPARE(images.at(1)->GetAttribute(QStringLiteral("CTM")), QStringLiteral("16 0 0 8 0 0"));

    // The edited resource must hold the replacement bytes and the shared one the original bytes,
    // both as JPEG files under Doc_0/Res.
    for (const auto &check : {qMakePair(editedResource, replacement), qMakePair(sharedResource, JpegBytes(QColor(30, 90, 200)))}) {
        QString part;
        const XmlNodePtr media = FindById(rebuilt, QStringLiteral("MultiMedia"), check.first, &part);
        QVERIFY(media);
        QCOMPARE(media->GetAttribute(QStringLiteral("Format")), QStringLiteral("JPEG"));
        const QString file = media->GetChild(QStringLiteral("MediaFile"))->GetText();
        QVERIFY(file.endsWith(QLatin1String(".jpg")));
        QCOMPARE(CreatedPackageCheck::Entry(rebuilt, QStringLiteral("Doc_0/Res/") + file), check.second);
    }
}

void TstRebuildFixtures::editedPathKeepsItsWidthAndGetsItsBox()
{
    DpiScope dpi(96);
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(FixturePackage());
    auto path = QSharedPointer<EditPathInfo>::create();
    path->SetObjectId(EditedPathId);
    // A 20 by 10 rectangle in the path's own millimetres.
    path->SetPathData(QStringLiteral("M 0 0 L 20 0 L 20 10 C"));
    // Moved to 50 mm, 30 mm on the page.
    path->SetTransform(QTransform::fromTranslate(50 * PixelsPerMm(), 30 * PixelsPerMm()));
    auto pen = QSharedPointer<QPen>::create(QColor(0, 128, 0));
    // 1.5 pixels wide; at 96 dpi that is about 0.397 mm.
    pen->setWidthF(1.5);
    path->SetPen(pen);
    auto edits = QSharedPointer<PageObjectIndex>::create();
    edits->AddPath(EditedPathId, path);

    const QByteArray rebuilt = Rebuild(document, edits);
    QVERIFY(CreatedPackageCheck::IdProblems(rebuilt).isEmpty());
    QStringList pageIds;
    const XmlNodePtr layer = PageTrees(rebuilt, &pageIds).at(0)->FindDescendant(QStringLiteral("Layer"), XmlSearchDepth::Any());
    const XmlNodePtr written = layer->GetChildrenByName(QStringLiteral("PathObject")).last();
    const double width = 1.5 * MmPerPixel();
    QVERIFY(qAbs(written->GetAttribute(QStringLiteral("LineWidth")).toDouble() - width) < 1e-4);
    const QList<double> box = Numbers(written->GetAttribute(QStringLiteral("Boundary")));
    // The 20 by 10 box at 50, 30 mm, grown by half the width on each side: about 49.80, 29.80,
    // 20.40 and 10.40 mm.
    const QList<double> expected = {50 - width / 2, 30 - width / 2, 20 + width, 10 + width};
    QCOMPARE(box.size(), 4);
    for (int index = 0; index < 4; ++index)
        QVERIFY2(qAbs(box.at(index) - expected.at(index)) < 1e-3, qPrintable(written->GetAttribute(QStringLiteral("Boundary"))));
    const QList<double> ctm = Numbers(written->GetAttribute(QStringLiteral("CTM")));
    QCOMPARE(ctm.size(), 6);
    // The CTM shifts the path by half the width, so its origin still lands at 50, 30 mm inside the
    // widened Boundary.
    QVERIFY(qAbs(ctm.at(4) - width / 2) < 1e-3 && qAbs(ctm.at(5) - width / 2) < 1e-3);
    // Fill is false, since the edit gives the path only a pen.
    QCOMPARE(written->GetAttribute(QStringLiteral("Fill")), QStringLiteral("false"));
    QCOMPARE(written->GetChild(QStringLiteral("StrokeColor"))->GetAttribute(QStringLiteral("Value")), QStringLiteral("0 128 0"));
}

OFD_TEST_MAIN(TstRebuildFixtures)
#include "tst_rebuildfixtures.moc"

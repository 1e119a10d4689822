/*
 * Tests the text-object ID index and highlighting of OfdPageScene, the object rectangles and
 * custom-tag marks of FormOfdPage, and scrolling to an object in FormPageManage. Packages come
 * from TextPageFixture and hold "ABAB" text objects in known millimetre boxes: one page for the
 * scene tests, and four tagged pages for the view tests. Marks are checked in two ways: through
 * IsHighlighted on every item of an ID, and by counting pixels of the mark colour in a rendered
 * scene or a grabbed window. ShownView builds a shown window with all pages drawn and laid out, so
 * scroll values can be compared with page rectangles.
 */
#include "render/TextPageFixture.h"

#include "model/OfdCustomTagNode.h"
#include "model/OfdCustomTagObjectRef.h"
#include "model/OfdXmlCustomTag.h"
#include "model/OfdXmlCustomTagManage.h"
#include "render/OfdGraphicsItem.h"
#include "support/ImageDump.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageOrderMap.h"
#include "view/CustomtagHighlights.h"

#include <QScrollBar>
#include <QtTest>

using namespace TextPageFixture;

namespace {

using RefList = QVector<QSharedPointer<OfdCustomTagObjectRef>>;

// The colour a marked text object shows when rendered. MarkedPixels counts pixels within 4 of it
// on each channel.
const QColor markBlue(212, 236, 255);

// A text object "ABAB" in the fixture font whose Boundary is the given rectangle (mm);
// the glyphs sit on the boundary's own baseline 8 mm below its top.
QString BoxedText(int id, const QRectF &boundaryMm)
{
    // DeltaX steps of 9 mm from X 1 start the four glyphs at 1, 10, 19 and 28 mm inside the 40
    // mm-wide boxes below.
    return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 %4 %5\" Font=\"2\" Size=\"8\">"
                          "<ofd:TextCode X=\"1\" Y=\"8\" DeltaX=\"9 9 9\">ABAB</ofd:TextCode></ofd:TextObject>")
        .arg(id)
        .arg(boundaryMm.x())
        .arg(boundaryMm.y())
        .arg(boundaryMm.width())
        .arg(boundaryMm.height());
}

// Boxes in millimetres. 101 and 102 share an x range but differ in y, and 103 sits further right,
// so each object's mark falls in its own pixel area.
const QRectF Box101(10, 20, 40, 10);
const QRectF Box102(10, 60, 40, 10);
const QRectF Box103(50, 100, 40, 10);

// The box of the object written without an ID.
const QRectF BoxNoId(10, 130, 40, 10);

// Three objects with IDs and one without.
QString ThreeObjects()
{
    // The fourth object is written with ID 0, and then its ID attribute is cut out of the string,
    // leaving a text object with no ID.
    return BoxedText(101, Box101) + BoxedText(102, Box102) + BoxedText(103, Box103)
        + BoxedText(0, BoxNoId).remove(QStringLiteral(" ID=\"0\""));
}

QSharedPointer<OfdPageScene> BuiltScene()
{
    // The scene for page 1 of the ThreeObjects package, built at once through TryCreateScene(true)
    // with no page widget around it.
    auto scene = QSharedPointer<OfdPageScene>::create();
    scene->SetOfdFileManage(OpenDocument(Package(ThreeObjects())));
    scene->SetPageId(1);
    scene->TryCreateScene(true);
    return scene;
}

QRectF PxRect(const QRectF &mm)
{
    // Converts each component of a millimetre rectangle to scene pixels through the fixture's Px.
    return QRectF(Px(mm.x()), Px(mm.y()), Px(mm.width()), Px(mm.height()));
}

// Pixels of the mark colour inside the rectangle (mm).
int MarkedPixels(const QImage &image, const QRectF &rectMm)
{
    // The rectangle is aligned outward to whole pixels and cut to the image, so only the part
    // inside the image is counted. QRect's bottom and right edges are inclusive, hence the <= in
    // the loops.
    const QRect rect = PxRect(rectMm).toAlignedRect().intersected(image.rect());
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += qAbs(c.red() - markBlue.red()) <= 4 && qAbs(c.green() - markBlue.green()) <= 4
                    && qAbs(c.blue() - markBlue.blue()) <= 4
                ? 1
                : 0;
        }
    }
    return count;
}

bool Marked(const OfdPageScene &scene, int id)
{
    // True only when the ID has at least one item and each of them is highlighted. An unknown ID,
    // or one with an empty list, reads as unmarked.
    const auto items = scene.TextItemsById(id);
    if (!items || items->isEmpty())
        return false;
    for (OfdGraphicsItem *item : *items) {
        if (!item->IsHighlighted())
            return false;
    }
    return true;
}

QSharedPointer<OfdCustomTagObjectRef> Ref(const QString &pageRef, const QString &objectId)
{
    // Both fields stay strings as they would come from a tag file, so tests can pass lists of IDs
    // and non-numeric page references.
    auto ref = QSharedPointer<OfdCustomTagObjectRef>::create();
    ref->PageRef = pageRef;
    ref->ObjectId = objectId;
    return ref;
}

bool NearRect(const QRectF &a, const QRectF &b)
{
    // Equal within 1e-6 on left, top, width and height, for rectangles computed in floating point.
    return qAbs(a.left() - b.left()) < 1e-6 && qAbs(a.top() - b.top()) < 1e-6 && qAbs(a.width() - b.width()) < 1e-6
        && qAbs(a.height() - b.height()) < 1e-6;
}

// Four pages of 100 x 150 mm with IDs 11..14; page n holds objects n01 and n02 at Box101
// and Box102. The custom tags name "Amount" (objects on pages 14 and 12), "Buyer" (two
// objects on page 11) and "Nowhere" (a page the document does not have).
QByteArray TaggedPackage()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml(QStringLiteral("Doc_0/PublicRes.xml"), ResourcesXml())
        .SetEntry(QStringLiteral("Doc_0/Res/text_embedded.ttf"), FontBytes(QStringLiteral("text_embedded.ttf")));
    QString pages;
    for (int i = 0; i < 4; ++i) {
        // Page index i gets ID 11 + i and objects (i + 1) x 100 + 1 and + 2. For example, i = 3
        // gives page 14 holding objects 401 and 402.
        const int number = i + 1;
        pages += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"/>").arg(11 + i).arg(i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                      "<ofd:Area><ofd:PhysicalBox>0 0 100 150</ofd:PhysicalBox></ofd:Area>"
                                      "<ofd:Content><ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content>"
                                      "</ofd:Page>\n")
                           .arg(BoxedText(number * 100 + 1, Box101) + BoxedText(number * 100 + 2, Box102)));
    }
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"),
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                  "<ofd:CommonData><ofd:MaxUnitID>500</ofd:MaxUnitID>"
                                  "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                                  "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>"
                                  "<ofd:Pages>%1</ofd:Pages>"
                                  "<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags></ofd:Document>")
                       .arg(pages));
    // One custom tag, with an empty TypeID, whose file is Invoice.xml. NodeRefs reads this first
    // tag.
    builder.SetXml(QStringLiteral("Doc_0/Tags/CustomTags.xml"),
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<ofd:CustomTags xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                  "<ofd:CustomTag TypeID=\"\"><ofd:FileLoc>Invoice.xml</ofd:FileLoc></ofd:CustomTag>"
                                  "</ofd:CustomTags>\n"));
    // Amount lists page 14 before page 12, so the page scrolled to cannot simply follow file
    // order.
    builder.SetXml(QStringLiteral("Doc_0/Tags/Invoice.xml"),
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<fp:Invoice xmlns:fp=\"urn:example:invoice\">"
                                  "<Amount><ObjectRef PageRef=\"14\">401</ObjectRef>"
                                  "<ObjectRef PageRef=\"12\">202</ObjectRef></Amount>"
                                  "<Buyer><ObjectRef PageRef=\"11\">101</ObjectRef>"
                                  "<ObjectRef PageRef=\"11\">102</ObjectRef></Buyer>"
                                  "<Nowhere><ObjectRef PageRef=\"99\">1</ObjectRef></Nowhere>"
                                  "</fp:Invoice>"));
    return builder.Build();
}

// The references of the tag node of that name.
RefList NodeRefs(const QSharedPointer<OfdFileManage> &document, const QString &name)
{
    // Each step is null-checked. A missing document, tag list, first tag or root node therefore
    // gives an empty list.
    const auto tags = document ? document->GetCustomTags() : nullptr;
    const auto tag = tags ? tags->GetFirstTag() : nullptr;
    const auto root = tag ? tag->GetRootNode() : nullptr;
    if (!root)
        return {};
    // Only direct children of the root are searched, and the first child with the name wins.
    for (const auto &child : qAsConst(root->Children)) {
        if (child->Name == name)
            return child->ObjectRefs;
    }
    return {};
}

// The page view in a shown window, all pages shown at the zoom and rotation.
struct ShownView
{
    // Opened from TaggedPackage when the struct is made, before the constructor body runs.
    QSharedPointer<OfdFileManage> document = OpenDocument(TaggedPackage());
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    FormPageManage view;
    // The result of waiting for the window to show. Tests verify it before trusting any scroll
    // value.
    bool exposed = false;

    ShownView(double zoom, int rotation)
    {
        view.resize(700, 400);
        view.SetViewStatus(status);
        view.SetOfdFileManage(document);
        view.SetDocPageLists(ShownPageView::ListsOf(document));
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
        // Zoom and rotation are set only after the window is exposed. Then the pages are shown,
        // every page's canvas item is requested, and each page is drawn at once, so all scenes
        // exist before LayoutPages places them.
        status->SetZoom(zoom);
        status->SetRotation(rotation);
        view.ShowPages(false);
        for (int i = 0; i < view.GetPageCount(); ++i)
            view.GetCanvasItem(i);
        for (FormOfdPage *page : view.GetPageList()) {
            page->ShowPageViewLightweight(false, zoom, rotation);
            page->ShowViewReal();
        }
        view.LayoutPages(1);
        // Work the setup queued (layout, current page) runs before the test scrolls.
        QCoreApplication::processEvents();
    }

    // The window as shown, kept to look at when asked.
    QImage Grab(const QString &name)
    {
        const QImage image = view.grab().toImage();
        ImageDump::Keep(image, name);
        return image;
    }

    // The vertical scroll bar of the document view inside the window; its value is the scroll
    // position the tests compare.
    QScrollBar *Bar() const { return view.findChild<OfdDocumentView *>()->verticalScrollBar(); }

    bool Marked(int pageIndex, int id) const
    {
        // Calls the free Marked through ::, because this member hides it. Returns false when the
        // page has no scene.
        const auto scene = view.GetPageScene(pageIndex);
        return scene && ::Marked(*scene, id);
    }

    int MarkedCount() const
    {
        // Counts marked objects over all pages at IDs (i + 1) x 100 + 1 and + 2. For example, page
        // index 1 with 102 gives 200 + 2 = 202.
        int count = 0;
        for (int i = 0; i < view.GetPageCount(); ++i) {
            for (int id : {101, 102}) {
                const int objectId = (i + 1) * 100 + id % 100;
                count += Marked(i, objectId) ? 1 : 0;
            }
        }
        return count;
    }
};

} // namespace

class TestOfdPageSceneObjects : public QObject
{
    Q_OBJECT
private slots:
    void IndexKeepsItemsByIdInOrder()
    {
        // The built scene indexes each text object under its ID, with one item each here. An ID
        // without items gives null.
        const auto built = BuiltScene();
        QVERIFY(built->IsSceneBuilt());
        const auto first = built->TextItemsById(101);
        const auto second = built->TextItemsById(102);
        QVERIFY(first && first->size() == 1 && second && second->size() == 1);
        QVERIFY(!built->TextItemsById(999));

        OfdPageScene empty;
        QVERIFY(!empty.TextItemsById(0));
        // IndexTextItemsById keeps input order and duplicates, so 102 given twice maps to its item
        // twice. A scene that was never indexed answers null, even for 0.
        empty.IndexTextItemsById({second->first(), first->first(), second->first()});
        QCOMPARE(*empty.TextItemsById(102), QList<OfdGraphicsItem *>({second->first(), second->first()}));
        QCOMPARE(*empty.TextItemsById(101), QList<OfdGraphicsItem *>({first->first()}));
    }

    void HighlightMarksExactlyTheNamedObjects()
    {
        const auto scene = BuiltScene();
        const QImage before = RenderScene(*scene);
        QCOMPARE(MarkedPixels(before, Box102), 0);

        // The list holds an unknown ID and 102 twice. Only existing IDs get marked, and 101 stays
        // clear both in item state and in pixels.
        scene->HighlightTextObjects({102, 999, 103, 102});
        QVERIFY(Marked(*scene, 102));
        QVERIFY(Marked(*scene, 103));
        QVERIFY(!Marked(*scene, 101));
        const QImage marked = RenderScene(*scene);
        // More than 20 mark-colour pixels in a box counts as a drawn mark; an unmarked box must
        // show none.
        QVERIFY(MarkedPixels(marked, Box102) > 20);
        QVERIFY(MarkedPixels(marked, Box103) > 20);
        QCOMPARE(MarkedPixels(marked, Box101), 0);

        // One clear takes back every mark, also of an ID marked twice.
        scene->ClearTextObjectHighlights();
        QVERIFY(!Marked(*scene, 102));
        QVERIFY(!Marked(*scene, 103));
        const QImage cleared = RenderScene(*scene);
        QCOMPARE(MarkedPixels(cleared, Box102), 0);
        QCOMPARE(MarkedPixels(cleared, Box103), 0);
    }

    void UnknownIdsChangeNothing()
    {
        const auto scene = BuiltScene();
        // Negative and unknown IDs mark nothing. ID 0 is not the object without an ID, which the
        // scene names from -1.
        scene->HighlightTextObjects({-5, 999});
        for (int id : {0, 101, 102, 103})
            QVERIFY(!Marked(*scene, id));
        const QImage image = RenderScene(*scene);
        for (const QRectF &box : {Box101, Box102, Box103, BoxNoId})
            QCOMPARE(MarkedPixels(image, box), 0);
        // TextObjectBoundary gives a null rectangle for an unknown ID, and the object's boundary
        // in unrotated scene pixels for a known one.
        QVERIFY(scene->TextObjectBoundary(999).isNull());
        QVERIFY(NearRect(scene->TextObjectBoundary(103), PxRect(Box103)));
    }

    void ObjectViewRectFollowsRotationAndZoom_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<double>("zoom");
        // The boundary (x, y, w, h) turned clockwise about the origin, then scaled.
        const QRectF b = PxRect(Box102);
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("0 at 1") << 0 << 1.0 << b;
        QTest::newRow("0 at 2") << 0 << 2.0 << QRectF(2 * b.x(), 2 * b.y(), 2 * b.width(), 2 * b.height());
        // At 90, (x, y) turns to (-y, x): x over b.x..b.right becomes y, and y over b.y..b.bottom
        // becomes x over -b.bottom..-b.y, giving (-b.bottom, b.x, h, w). At 270, (x, y) turns to
        // (y, -x), giving (b.y, -b.right, h, w). At 180 both coordinates are negated, and zoom 1.5
        // scales every value.
        QTest::newRow("90 at 1") << 90 << 1.0 << QRectF(-b.bottom(), b.x(), b.height(), b.width());
        QTest::newRow("180 at 1.5") << 180 << 1.5
                                    << QRectF(-1.5 * b.right(), -1.5 * b.bottom(), 1.5 * b.width(), 1.5 * b.height());
        QTest::newRow("270 at 1") << 270 << 1.0 << QRectF(b.y(), -b.right(), b.height(), b.width());
    }
    void ObjectViewRectFollowsRotationAndZoom()
    {
        QFETCH(int, rotation);
        QFETCH(double, zoom);
        QFETCH(QRectF, expected);
        // A standalone page widget. Zoom and rotation reach it only through the view status, which
        // the first two checks confirm after ShowViewReal.
        FormOfdPage page;
        page.SetPageUsage(1);
        page.SetOfdFileManage(OpenDocument(Package(ThreeObjects())));
        page.SetPageId(1);
        const auto status = QSharedPointer<OfdViewStatus>::create();
        status->SetZoom(zoom);
        status->SetRotation(rotation);
        page.SetViewStatus(status);
        page.InitViewSize();
        page.ShowViewReal();
        QCOMPARE(page.GetRotation(), double(rotation));
        QCOMPARE(page.GetZoom(), zoom);
        QVERIFY(page.GetPageScene() && page.GetPageScene()->IsSceneBuilt());
        const QRectF actual = page.GetObjectViewRect(102);
        QVERIFY2(NearRect(actual, expected), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                            .arg(actual.x())
                                                            .arg(actual.y())
                                                            .arg(actual.width())
                                                            .arg(actual.height())));
        // An unknown ID yields a null rectangle at any zoom or rotation.
        QVERIFY(page.GetObjectViewRect(999).isNull());
    }

    void ControllerMarksTheDigitRunsOfTheReferences()
    {
        FormOfdPage page;
        page.SetPageUsage(1);
        page.SetOfdFileManage(OpenDocument(Package(ThreeObjects())));
        page.SetPageId(1);
        page.SetViewStatus(QSharedPointer<OfdViewStatus>::create());
        page.InitViewSize();
        page.ShowViewReal();
        const auto scene = page.GetPageScene();
        QVERIFY(scene && scene->IsSceneBuilt());

        // An object stored without an ID is named by its place among those, from -1.
        QVERIFY(scene->TextItemsById(-1));
        // Each ObjectId is read for its runs of digits. " 101, 99999999999999 " gives 101 plus a
        // run beyond int range, and "103; 0" gives 103 and 0. Only 101 and 103 end up marked:
        // neither the large run nor 0 reaches the object at -1 or object 102.
        page.HighlightCustomtagObjects({Ref("1", " 101, 99999999999999 "), Ref("1", "103; 0")});
        QVERIFY(!Marked(*scene, -1));
        QVERIFY(Marked(*scene, 101));
        QVERIFY(Marked(*scene, 103));
        QVERIFY(!Marked(*scene, 102));

        // A new node's marks replace the old ones.
        page.HighlightCustomtagObjects({Ref("1", "102")});
        QVERIFY(Marked(*scene, 102));
        QVERIFY(!Marked(*scene, 101));
        QVERIFY(!Marked(*scene, 103));

        // ClearObjectHighlight removes the marks of the last node.
        page.ClearObjectHighlight();
        QVERIFY(!Marked(*scene, 102));
    }

    void MarksShowOverTheTileImage()
    {
        FormOfdPage page;
        page.SetPageUsage(1);
        page.SetOfdFileManage(OpenDocument(Package(ThreeObjects())));
        page.SetPageId(1);
        page.SetViewStatus(QSharedPointer<OfdViewStatus>::create());
        page.InitViewSize();
        page.ShowViewReal();
        const auto scene = page.GetPageScene();
        // Waits until the scene draws from tiles, so the marks must reach the tile images and not
        // only the items.
        QVERIFY(QTest::qWaitFor([scene] { return scene->IsTileModeActive(); }));
        const int generation = scene->GetTileGeneration();

        page.HighlightCustomtagObjects({Ref("1", "102")});
        // The generation must grow with the mark. The renders below are polled with qWaitFor
        // because the tiles may show the mark only later.
        QVERIFY(scene->GetTileGeneration() > generation);
        QVERIFY(QTest::qWaitFor([scene] { return MarkedPixels(RenderScene(*scene), Box102) > 20; }));

        page.ClearObjectHighlight();
        QVERIFY(QTest::qWaitFor([scene] { return MarkedPixels(RenderScene(*scene), Box102) == 0; }));
    }

    void BuildGroupsReferencesByPage()
    {
        // With no document, BuildTable groups references by their PageRef text and keeps input
        // order inside each group, giving three groups here. A numeric PageRef gives that page ID,
        // and "x" gives 0.
        const RefList refs = {Ref("12", "1"), Ref("x", "2"), Ref("12", "3"), Ref("4", "4")};
        CustomtagHighlights::CustomtagTable table;
        CustomtagHighlights::BuildTable(nullptr, refs, table);
        QCOMPARE(table.size(), 3);
        QCOMPARE(table.value("12")->pageId, 12);
        QCOMPARE(table.value("12")->refs, RefList({refs[0], refs[2]}));
        QCOMPARE(table.value("x")->pageId, 0);
        QCOMPARE(table.value("4")->refs, RefList({refs[3]}));
    }

    void ScrollToPageObjectPutsTheObject40PxBelowTheTop_data()
    {
        // Every zoom and rotation row must bring object 302 to 40 pixels below the visible top.
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("rotation");
        QTest::newRow("1, upright") << 1.0 << 0;
        QTest::newRow("2, upright") << 2.0 << 0;
        QTest::newRow("1, 90") << 1.0 << 90;
        QTest::newRow("1.5, 180") << 1.5 << 180;
        QTest::newRow("1, 270") << 1.0 << 270;
    }
    void ScrollToPageObjectPutsTheObject40PxBelowTheTop()
    {
        QFETCH(double, zoom);
        QFETCH(int, rotation);
        ShownView shown(zoom, rotation);
        QVERIFY(shown.exposed);
        FormOfdPage *page = shown.view.GetPageAt(2);
        QVERIFY(page && page->GetPageScene() && page->GetPageScene()->IsSceneBuilt());
        shown.Bar()->setValue(0);

        // Page index 2 is page ID 13, which holds objects 301 and 302; 302 sits at Box102.
        shown.view.ScrollToPageObject(2, 302);
        // Where the object's top shows on the displayed page, measured by hand.
        const QRectF b = PxRect(Box102);
        const QSizeF p(Px(100), Px(150));
        double top = b.top();
        // This is the distance from the displayed page's top to the object's top after a clockwise
        // turn. At 90 it is the object's left edge, at 180 the page height less its bottom, and at
        // 270 the page width less its right edge.
        if (rotation == 90)
            top = b.left();
        else if (rotation == 180)
            top = p.height() - b.bottom();
        else if (rotation == 270)
            top = p.width() - b.right();
        // For example, at zoom 2 upright the target is the page rect top + 2 x Px(60) - 40.
        const int expected = qRound(page->GetPageRect().top() + zoom * top - 40);
        // The target must lie below the scroll maximum; otherwise clamping could hide a wrong
        // value.
        QVERIFY(expected < shown.Bar()->maximum());
        QCOMPARE(shown.Bar()->value(), expected);

        // Without the page nothing moves.
        shown.view.ScrollToPageObject(9, 302);
        shown.view.ScrollToPageObject(-1, 0);
        QCOMPARE(shown.Bar()->value(), expected);
    }

    void CustomtagNodeMarksItsPagesAndScrollsToTheLowest()
    {
        ShownView shown(1.0, 0);
        QVERIFY(shown.exposed);
        QVERIFY(shown.document);
        // Amount refers to object 401 on page 14 (index 3) and object 202 on page 12 (index 1).
        const RefList amount = NodeRefs(shown.document, "Amount");
        QCOMPARE(amount.size(), 2);

        CustomtagHighlights::Of(&shown.view)->Show(shown.document, amount);
        QVERIFY(shown.Marked(3, 401));
        QVERIFY(shown.Marked(1, 202));
        QCOMPARE(shown.MarkedCount(), 2);
        // Pages 4 and 2: the view goes to page 2's object.
        const int page2Target = qRound(shown.view.GetPageAt(1)->GetPageRect().top() + PxRect(Box102).top() - 40);
        QCOMPARE(shown.Bar()->value(), page2Target);
        // The window shows the mark where the view scrolled to, once the scrolled-to page is painted.
        QTRY_VERIFY(MarkedPixels(shown.Grab("objects_amount.png"), QRectF(0, 0, 1000, 1000)) > 100);

        // The next node takes the marks of the first away before setting its own.
        CustomtagHighlights::Of(&shown.view)->Show(shown.document, NodeRefs(shown.document, "Buyer"));
        QVERIFY(shown.Marked(0, 101));
        QVERIFY(shown.Marked(0, 102));
        QCOMPARE(shown.MarkedCount(), 2);
        QCOMPARE(shown.Bar()->value(), qRound(shown.view.GetPageAt(0)->GetPageRect().top() + PxRect(Box101).top() - 40));

        // A page the view does not have changes nothing but ends the old marks.
        CustomtagHighlights::Of(&shown.view)->Show(shown.document, NodeRefs(shown.document, "Nowhere"));
        QCOMPARE(shown.MarkedCount(), 0);
        QCOMPARE(MarkedPixels(shown.Grab("objects_nowhere.png"), QRectF(0, 0, 1000, 1000)), 0);

        // Showing Amount again after the empty node marks two objects again, and Clear takes every
        // mark off.
        CustomtagHighlights::Of(&shown.view)->Show(shown.document, amount);
        QCOMPARE(shown.MarkedCount(), 2);
        CustomtagHighlights::Of(&shown.view)->Clear();
        QCOMPARE(shown.MarkedCount(), 0);
    }
};

// Declares the test entry point. The moc include is needed for the Q_OBJECT class defined in this
// source file.
OFD_TEST_MAIN(TestOfdPageSceneObjects)
#include "tst_ofdpagescene_objects.moc"

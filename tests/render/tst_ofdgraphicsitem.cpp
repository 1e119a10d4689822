/*
 * Tests OfdGraphicsItem's placement, clipping, paint gate and pen helpers by painting a probe
 * subclass into a small white image and sampling pixels. Each case builds an OfdPageItem from a
 * bare Boundary and CTM, from parsed XML or from a generated package. It binds the object with
 * SetPageItem and may add composite or annotation parent contexts. It then paints or calls Setup
 * under a DpiScope of two pixels per millimetre. Each probe point sits a few pixels inside or
 * outside an edge predicted from the boundary offset, the CTM, the parent placement and the clip
 * box.
 */
#include "annot/OfdGraphicsItemParentAnnot.h"
#include "core/DpiScope.h"
#include "core/OfdFileReader.h"
#include "core/XmlParseWrite.h"
#include "model/OfdFileManage.h"
#include "model/OfdGraphicsItemParentCompositeObject.h"
#include "model/OfdPageItem.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlPage.h"
#include "model/PageObjectFixture.h"
#include "render/FakePageScene.h"
#include "render/OfdGraphicsItem.h"
#include "render/OfdPaintOptions.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Two pixels per millimetre: a length that skips the unit conversion lands elsewhere.
constexpr double TestDpi = 50.8;
// NaN and infinity model unusable boundary values; the placement rows expect such a boundary to be
// treated as missing, with no offset and no clip, while the CTM still applies.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Paints a black rectangle (object pixels) through the base's gate and placement.
class ProbeItem : public OfdGraphicsItem
{
public:
    QRectF boundingRect() const override { return {-1000, -1000, 3000, 3000}; }
    // Parent contexts are applied before the item's own placement, so composite and annotation
    // transforms wrap the object's; restore drops the transform and clip before the painter is
    // used again.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (!IsPaintable())
            return;
        painter->save();
        PrepareParentPainters(painter);
        ApplyPlacement(painter, options);
        painter->fillRect(content, Qt::black);
        painter->restore();
    }

    // Content is in item pixels, not millimetres: the default 8 x 8 square is 4 mm at the test
    // DPI, and rows widen it to show where a clip cuts.
    QRectF content{0, 0, 8, 8};
    // Left null in most tests: placement rows with clipToBoundary true rely on the null default
    // and still expect the box clip, so only the no-clip and clipsAfterCtm cases point it at
    // options.
    const OfdPaintOptions *options = nullptr;
};

// Starts from white so any black pixel came from the item; the painter is ended before returning
// so all drawing is in the image.
QImage Paint(OfdGraphicsItem &item, const QSize &size = {100, 100})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    item.paint(&painter, nullptr, nullptr);
    painter.end();
    return image;
}

// The thresholds leave a gap between 64 and 240, so an antialiased edge pixel is neither black nor
// white and fails either probe; probe points therefore sit a pixel or more off each predicted
// edge.
bool IsBlack(const QImage &image, const QPoint &point)
{
    return qGray(image.pixel(point)) < 64;
}

bool IsWhite(const QImage &image, const QPoint &point)
{
    return qGray(image.pixel(point)) > 240;
}

void VerifyProbes(const QImage &image, const QList<QPoint> &black, const QList<QPoint> &white)
{
    for (const QPoint &point : black)
        QVERIFY2(IsBlack(image, point), qPrintable(QStringLiteral("not black at %1,%2").arg(point.x()).arg(point.y())));
    for (const QPoint &point : white)
        QVERIFY2(IsWhite(image, point), qPrintable(QStringLiteral("not white at %1,%2").arg(point.x()).arg(point.y())));
}

// An empty ctm leaves the object's CTM as created, so only the Boundary offset applies; otherwise
// the six numbers fill object->CTM in order.
QSharedPointer<OfdPageItem> PathObject(const QRectF &boundary, const QString &ctm = QString())
{
    const QSharedPointer<OfdPageItem> object = OfdPageItem::CreatePageItemByName(u"PathObject");
    object->Boundary = boundary;
    if (!ctm.isEmpty())
        ParseDoubleList(ctm, object->CTM);
    return object;
}

// Parses a whole element, so attributes the bare PathObject helper cannot set, such as Clips and
// their TransFlag, reach the object.
QSharedPointer<OfdPageItem> ParsedPathObject(const QString &xml)
{
    const QSharedPointer<OfdPageItem> object = OfdPageItem::CreatePageItemByName(u"PathObject");
    object->ParseXml(ParseXml(xml.toUtf8()));
    return object;
}

// A document whose page 1 holds path object 10 and uses template page 7, which holds
// path object 20. The document stays open while the objects are held.
struct TemplateDocument
{
    TemplateDocument()
    {
        const QString ns = OfdPackageBuilder::OfdNamespace;
        const QString documentXml =
            QStringLiteral("<ofd:Document xmlns:ofd=\"%1\"><ofd:CommonData><ofd:MaxUnitID>30</ofd:MaxUnitID>"
                           "<ofd:PageArea><ofd:PhysicalBox>0 0 50 50</ofd:PhysicalBox></ofd:PageArea>"
                           "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                           "<ofd:TemplatePage ID=\"7\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/></ofd:CommonData>"
                           "<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>"
                           "</ofd:Document>")
                .arg(ns);
        // %1 is the namespace, %2 the optional Template element and %3 the object ID; arg(ns,
        // template) fills %1 and %2 together, then arg(10) or arg(20) fills %3, giving page 1
        // object 10 and template page 7 object 20.
        const QString pageXml = QStringLiteral("<ofd:Page xmlns:ofd=\"%1\">%2<ofd:Content><ofd:Layer ID=\"3\">"
                                               "<ofd:PathObject ID=\"%3\" Boundary=\"10 10 20 20\"/>"
                                               "</ofd:Layer></ofd:Content></ofd:Page>");
        const QByteArray package =
            OfdPackageBuilder::Minimal()
                .SetXml(QStringLiteral("Doc_0/Document.xml"), documentXml)
                .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"),
                        pageXml.arg(ns, QStringLiteral("<ofd:Template TemplateID=\"7\"/>")).arg(10))
                .SetXml(QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml"), pageXml.arg(ns, QString()).arg(20))
                .Build();
        const auto reader = QSharedPointer<OfdFileReader>::create();
        // On a failed open or parse the constructor stops early and both object pointers stay
        // null, which paintGate and removedSelectionPaintsAgain check before use.
        if (!reader->Open(package))
            return;
        document.reset(new OfdFileManage);
        document->SetWeakSelf(document);
        document->SetFileReader(reader);
        if (!document->ParseFile())
            return;
        pageObject = FirstObject(document->GetPage(1));
        templateObject = FirstObject(document->GetTemplatePage(7));
    }

    // Returns null for a missing page or a page with no object list; EnsureParsed runs before the
    // items are listed.
    static QSharedPointer<OfdPageItem> FirstObject(const QSharedPointer<OfdXmlPage> &page)
    {
        if (!page)
            return nullptr;
        page->EnsureParsed();
        const QSharedPointer<OfdPageObjectList> objects = page->GetAllPageItems();
        return objects ? objects->value(0) : nullptr;
    }

    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdPageItem> pageObject;
    QSharedPointer<OfdPageItem> templateObject;
};

// Builds the entries PageLayerSelectInfo::shownTemplates holds, so paintGate can list which
// template IDs the panel shows.
QSharedPointer<OfdPageTemplate> Template(int id)
{
    const auto shown = QSharedPointer<OfdPageTemplate>::create();
    shown->Parse(ParseXml(QStringLiteral("<Template TemplateID=\"%1\"/>").arg(id).toUtf8()));
    return shown;
}

QSharedPointer<OfdXmlAnnot> Annot(const QString &xml)
{
    const auto annot = QSharedPointer<OfdXmlAnnot>::create();
    annot->SetSelf(annot);
    annot->ParseXml(ParseXml(xml.toUtf8()));
    return annot;
}

// The key is what the scene's hidden list is matched against: paintGate hides key 42 and uses 41
// for an annotation that stays listed.
QSharedPointer<OfdGraphicsItemParentAnnot> AnnotContext(const QString &xml, int key)
{
    const auto context = QSharedPointer<OfdGraphicsItemParentAnnot>::create();
    context->SetAnnot(Annot(xml));
    context->SetAnnotKey(key);
    return context;
}

} // namespace

// Each private slot is a test; a slot with a _data twin runs once per row added there.
class TestOfdGraphicsItem : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void setupPlacesByBoundaryOnce();
    void boundaryFollowsDpi();
    void boundaryShape();
    void clipsUnderCtm_data();
    void clipsUnderCtm();
    void compositeParent_data();
    void compositeParent();
    void compositeAlpha_data();
    void compositeAlpha();
    void annotationParentFitsAppearance();
    void paintGate_data();
    void paintGate();
    void removedSelectionPaintsAgain();
    void pensAndBrushes();
    void identityWithoutObject();
};

void TestOfdGraphicsItem::placement_data()
{
    QTest::addColumn<QRectF>("boundary");
    QTest::addColumn<QString>("ctm");
    QTest::addColumn<bool>("clipToBoundary");
    QTest::addColumn<QRectF>("content");
    QTest::addColumn<QList<QPoint>>("black");
    QTest::addColumn<QList<QPoint>>("white");

    // At 2 px per mm this box is 20..60 px on both axes; with no CTM the 8 px content lands at
    // 20..28, so 21 and 27 are black and 18 and 30 white.
    const QRectF box(10, 10, 20, 20);
    const QRectF small(0, 0, 8, 8);
    const QRectF large(-30, -30, 100, 100);
    QTest::newRow("boundary offset") << box << QString() << true << small << QList<QPoint>{{21, 21}, {27, 27}}
                                     << QList<QPoint>{{18, 18}, {30, 30}};
    // A 5 mm translation is 10 px after the box offset: content covers 30..38 by 20..28, so 34,24
    // is black and the unmoved spot 24,24 white.
    QTest::newRow("ctm translation in mm") << box << "1 0 0 1 5 0" << true << small << QList<QPoint>{{34, 24}}
                                           << QList<QPoint>{{24, 24}};
    // Doubling scales the 8 px content to 16 px from the box corner, 20..36, so 34 is inside and
    // 38 outside.
    QTest::newRow("ctm scale") << box << "2 0 0 2 0 0" << true << small << QList<QPoint>{{34, 34}}
                               << QList<QPoint>{{38, 38}};
    // Matrix 0 1 -1 0 maps (x, y) to (-y, x): the content turns to x -8..0, placed at 12..20, so
    // 16,24 is black and 24,24 white.
    QTest::newRow("ctm rotation") << box << "0 1 -1 0 0 0" << true << small << QList<QPoint>{{16, 24}}
                                  << QList<QPoint>{{24, 24}};
    // The 4 mm (8 px) shift moves the rotated square back to 20..28, swapping which probe is
    // black.
    QTest::newRow("ctm rotation with offset") << box << "0 1 -1 0 4 0" << true << small
                                              << QList<QPoint>{{24, 24}} << QList<QPoint>{{16, 24}};
    // Content -30..70 lands at -10..90; black at 11 and 68 and white at 8 and 71 show the 20..60
    // box clip grown to 10..70.
    QTest::newRow("boundary clip grown by 10 px") << box << QString() << true << large
                                                  << QList<QPoint>{{11, 11}, {68, 68}}
                                                  << QList<QPoint>{{8, 8}, {71, 71}};
    // The same content unclipped covers -10..90, so 5 and 85 are black and only 92 is white.
    QTest::newRow("no boundary clip") << box << QString() << false << large << QList<QPoint>{{5, 5}, {85, 85}}
                                      << QList<QPoint>{{92, 92}};
    // A zero extent keeps its origin and clips nothing.
    QTest::newRow("zero width: offset then ctm") << QRectF(30, 30, 0, 20) << "1 0 0 1 10 10" << true << small
                                                 << QList<QPoint>{{84, 84}} << QList<QPoint>{{24, 24}};
    // The row above puts origin 60,60 px plus a 10 mm (20 px) CTM at 80..88; here the large
    // content covers 30..130 unclipped, so 35 and 95 are black despite clipToBoundary.
    QTest::newRow("zero width: no boundary clip") << QRectF(30, 30, 0, 20) << QString() << true << large
                                                  << QList<QPoint>{{35, 35}, {95, 95}} << QList<QPoint>{{25, 25}};
    // A negative extent spans the other way from the origin: right-aligned content at
    // negative x shows inside the box left of it, and the box clips there.
    QTest::newRow("negative width: content left of the origin")
        << QRectF(40, 10, -15, 5) << QString() << true << QRectF(-28, 0, 26, 10) << QList<QPoint>{{54, 25}, {76, 25}}
        << QList<QPoint>{{4, 4}, {84, 25}};
    // Origin 60 with width -40 px spans 20..60; content placed at 0..100 by -10..90 is cut to the
    // grown box 10..70 on both axes, and the next row does the same with the height.
    QTest::newRow("negative width: clipped to the box")
        << QRectF(30, 10, -20, 20) << QString() << true << QRectF(-60, -30, 100, 100)
        << QList<QPoint>{{12, 12}, {68, 68}} << QList<QPoint>{{8, 40}, {72, 40}, {40, 8}, {40, 72}};
    QTest::newRow("negative height: clipped to the box")
        << QRectF(10, 30, 20, -20) << QString() << true << QRectF(-30, -60, 100, 100)
        << QList<QPoint>{{12, 12}, {68, 68}} << QList<QPoint>{{8, 40}, {72, 40}, {40, 8}, {40, 72}};
    // Content stays at 0..8 because the offset is dropped; the next row's 1 mm translation still
    // moves it to 2..10, so 6,6 is black.
    QTest::newRow("NaN x is missing") << QRectF(NaN, 10, 20, 20) << QString() << true << small
                                      << QList<QPoint>{{4, 4}} << QList<QPoint>{{24, 24}};
    QTest::newRow("NaN height is missing") << QRectF(10, 10, 20, NaN) << "1 0 0 1 1 1" << true << small
                                           << QList<QPoint>{{6, 6}} << QList<QPoint>{{24, 24}};
    QTest::newRow("infinite width is missing") << QRectF(10, 10, Infinity, 20) << QString() << true << small
                                               << QList<QPoint>{{4, 4}} << QList<QPoint>{{24, 24}};
}

void TestOfdGraphicsItem::placement()
{
    QFETCH(QRectF, boundary);
    QFETCH(QString, ctm);
    QFETCH(bool, clipToBoundary);
    QFETCH(QRectF, content);
    QFETCH(QList<QPoint>, black);
    QFETCH(QList<QPoint>, white);
    // The scope sets the DPI until it is destroyed, so every length below converts at 2 px per mm.
    const DpiScope dpi(TestDpi);

    ProbeItem item;
    item.SetPageItem(PathObject(boundary, ctm));
    item.content = content;
    OfdPaintOptions options;
    options.clipToBoundary = clipToBoundary;
    // Options are handed over only to turn the clip off; the clipped rows leave the pointer null.
    if (!clipToBoundary)
        item.options = &options;
    const QImage image = Paint(item);
    VerifyProbes(image, black, white);

    QRectF pixels;
    const bool present = item.GetBoundary(pixels);
    // A boundary is expected when x, width and height are finite and the width is non-zero, so the
    // NaN, infinite and zero-width rows report none.
    QCOMPARE(present, std::isfinite(boundary.x() + boundary.width() + boundary.height()) && boundary.width() != 0);
    // The painted rect is the pixel box normalized: 40,10,-15,5 mm becomes 80,20,-30,10 px, then
    // 50,20,30,10.
    if (present)
        QCOMPARE(item.GetPaintedRect(), QRectF(boundary.x() * 2, boundary.y() * 2, boundary.width() * 2,
                                               boundary.height() * 2)
                                            .normalized());
}

void TestOfdGraphicsItem::setupPlacesByBoundaryOnce()
{
    const DpiScope dpi(TestDpi);
    ProbeItem placed;
    placed.SetPageItem(PathObject(QRectF(10, 5, 20, 20), QStringLiteral("2 0 0 2 0 0")));
    // Setup runs twice and the result does not stack: the transform is only the 10,5 mm offset as
    // 20,10 px, and the doubling CTM is not part of it.
    placed.Setup();
    placed.Setup();
    QCOMPARE(placed.transform(), QTransform::fromTranslate(20, 10));

    // Each unusable boundary leaves the transform as identity and reports neither a box nor a
    // shape.
    for (const QRectF &broken : {QRectF(NaN, 5, 20, 20), QRectF(10, 5, 20, Infinity)}) {
        ProbeItem item;
        item.SetPageItem(PathObject(broken));
        item.Setup();
        QVERIFY(item.transform().isIdentity());
        QRectF pixels;
        QVERIFY(!item.GetBoundary(pixels));
        QVERIFY(!item.GetBoundaryShape(0));
    }

    // A zero extent places without a box; a negative one has its box on the other side.
    ProbeItem flat;
    flat.SetPageItem(PathObject(QRectF(10, 5, 0, 20)));
    flat.Setup();
    QCOMPARE(flat.transform(), QTransform::fromTranslate(20, 10));
    QRectF pixels;
    QVERIFY(!flat.GetBoundary(pixels));
    QVERIFY(!flat.GetBoundaryShape(0));

    ProbeItem reversed;
    reversed.SetPageItem(PathObject(QRectF(10, 5, -4, 20)));
    reversed.Setup();
    QCOMPARE(reversed.transform(), QTransform::fromTranslate(20, 10));
    QVERIFY(reversed.GetBoundary(pixels));
    // Width -4 mm is -8 px from origin 20, so the scene box is 12..20 while the local shape runs
    // -8..0.
    QCOMPARE(pixels, QRectF(12, 10, 8, 40));
    QCOMPARE(reversed.GetBoundaryShape(0)->boundingRect(), QRectF(-8, 0, 8, 40));
}

void TestOfdGraphicsItem::boundaryFollowsDpi()
{
    // Pattern cells and printing paint the same item at another DPI.
    ProbeItem item;
    item.SetPageItem(PathObject(QRectF(10, 5, 20, 10)));
    QRectF pixels;
    {
        const DpiScope dpi(TestDpi);
        QVERIFY(item.GetBoundary(pixels));
        QCOMPARE(pixels, QRectF(20, 10, 40, 20));
        {
            // The inner scope doubles the DPI and the same item reports doubled pixels; leaving it
            // restores 2 px per mm, so GetBoundary reads the current DPI on each call.
            const DpiScope print(TestDpi * 2);
            QVERIFY(item.GetBoundary(pixels));
            QCOMPARE(pixels, QRectF(40, 20, 80, 40));
        }
        QVERIFY(item.GetBoundary(pixels));
        QCOMPARE(pixels, QRectF(20, 10, 40, 20));
    }
}

void TestOfdGraphicsItem::boundaryShape()
{
    const DpiScope dpi(TestDpi);
    ProbeItem plain;
    plain.SetPageItem(PathObject(QRectF(10, 10, 20, 10)));
    QCOMPARE(plain.GetBoundaryShape(0)->boundingRect(), QRectF(0, 0, 40, 20));
    // The first call's flag decides the cached shape.
    QCOMPARE(plain.GetBoundaryShape(1)->boundingRect(), QRectF(0, 0, 40, 20));

    ProbeItem scaled;
    scaled.SetPageItem(PathObject(QRectF(10, 10, 20, 10), QStringLiteral("2 0 0 2 0 0")));
    // Asked first with flag 1 under a doubling CTM, the shape is 22 x 12 at -1,-1, which equals
    // the 40 x 20 px box divided by 2 and widened by 1 on each side.
    QCOMPARE(scaled.GetBoundaryShape(1)->boundingRect(), QRectF(-1, -1, 22, 12));
}

void TestOfdGraphicsItem::clipsUnderCtm_data()
{
    QTest::addColumn<QString>("transFlag");
    QTest::addColumn<bool>("clipsAfterCtm");
    QTest::addColumn<QList<QPoint>>("black");
    QTest::addColumn<QList<QPoint>>("white");

    // The clip is 5 x 5 mm at the object origin; the CTM doubles it when it applies.
    QTest::newRow("TransFlag true: under the CTM") << "true" << false << QList<QPoint>{{15, 15}}
                                                   << QList<QPoint>{{25, 25}};
    QTest::newRow("TransFlag false: before the CTM") << "false" << false << QList<QPoint>{{5, 5}}
                                                     << QList<QPoint>{{15, 15}};
    QTest::newRow("TransFlag false, all clips after CTM") << "false" << true << QList<QPoint>{{15, 15}}
                                                          << QList<QPoint>{{25, 25}};
}

void TestOfdGraphicsItem::clipsUnderCtm()
{
    QFETCH(QString, transFlag);
    QFETCH(bool, clipsAfterCtm);
    QFETCH(QList<QPoint>, black);
    QFETCH(QList<QPoint>, white);
    const DpiScope dpi(TestDpi);

    ProbeItem item;
    // %1 sets TransFlag on both Clips and Clip; the clip path is a 5 mm (10 px) square at the
    // object origin, and the 80 px content covers far more than any clip.
    item.SetPageItem(ParsedPathObject(
        QStringLiteral("<PathObject ID=\"1\" Boundary=\"0 0 40 40\" CTM=\"2 0 0 2 0 0\">"
                       "<Clips TransFlag=\"%1\"><Clip TransFlag=\"%1\"><Area><Path Boundary=\"0 0 5 5\">"
                       "<AbbreviatedData>M 0 0 L 5 0 L 5 5 L 0 5 C</AbbreviatedData></Path></Area></Clip></Clips>"
                       "</PathObject>")
            .arg(transFlag)));
    item.content = QRectF(0, 0, 80, 80);
    OfdPaintOptions options;
    // With clipsAfterCtm the false row also clips under the CTM, matching the true row: black to
    // 20 px, white at 25.
    options.clipsAfterCtm = clipsAfterCtm;
    item.options = &options;
    VerifyProbes(Paint(item), black, white);
}

void TestOfdGraphicsItem::compositeParent_data()
{
    QTest::addColumn<QString>("composite");
    QTest::addColumn<QString>("unitObject");
    QTest::addColumn<QRectF>("content");
    QTest::addColumn<QPointF>("setupOrigin");
    QTest::addColumn<QList<QPoint>>("black");
    QTest::addColumn<QList<QPoint>>("white");

    // The unit is 10 x 10 mm; pixels are 2 per mm.
    QTest::newRow("boundary then ctm") << "Boundary=\"10 10 30 30\" CTM=\"2 0 0 2 0 0\""
                                       << "Boundary=\"1 1 3 3\"" << QRectF(0, 0, 6, 6) << QPointF(24, 24)
                                       << QList<QPoint>{{25, 25}, {35, 35}} << QList<QPoint>{{22, 22}, {38, 38}};
    // In the row above, the composite's 10 mm is 20 px and the unit's 1 mm doubled adds 4, so the
    // origin is 24 and the doubled 6 px content covers 24..36. Here 8 mm doubled is 32 px, origin
    // 52; the content would reach 72, but the unit's 10 mm edge, 20 px doubled, ends at 60.
    QTest::newRow("unit clip in the ctm frame") << "Boundary=\"10 10 40 40\" CTM=\"2 0 0 2 0 0\""
                                                << "Boundary=\"8 8 5 5\"" << QRectF(0, 0, 10, 10)
                                                << QPointF(52, 52) << QList<QPoint>{{56, 56}}
                                                << QList<QPoint>{{64, 64}};
    // With no CTM the composite's 5 mm box spans 20..30 px, so the 18 px content starting at 20 is
    // expected black at 25 and white at 35.
    QTest::newRow("clipped to its boundary") << "Boundary=\"10 10 5 5\"" << "Boundary=\"0 0 9 9\""
                                             << QRectF(0, 0, 18, 18) << QPointF(20, 20)
                                             << QList<QPoint>{{25, 25}} << QList<QPoint>{{35, 35}};
    // A negative width spans left of the origin; the unit, moved left by the CTM, is inside.
    QTest::newRow("negative width") << "Boundary=\"30 10 -20 30\" CTM=\"1 0 0 1 -10 0\""
                                    << "Boundary=\"0 0 9 9\"" << QRectF(0, 0, 18, 18) << QPointF(40, 20)
                                    << QList<QPoint>{{42, 22}, {56, 36}} << QList<QPoint>{{38, 30}, {62, 30}};
    // The outer composite sits at 10 px, unit 8's composite at its own origin, and unit 9's object
    // 1 mm (2 px) further, so the setup origin is 12.
    QTest::newRow("nested composites") << "Boundary=\"5 5 40 40\"" << "Boundary=\"1 1 5 5\"" << QRectF(0, 0, 4, 4)
                                       << QPointF(12, 12) << QList<QPoint>{{13, 13}} << QList<QPoint>{{10, 10}};
}

void TestOfdGraphicsItem::compositeParent()
{
    QFETCH(QString, composite);
    QFETCH(QString, unitObject);
    QFETCH(QRectF, content);
    QFETCH(QPointF, setupOrigin);
    QFETCH(QList<QPoint>, black);
    QFETCH(QList<QPoint>, white);
    const DpiScope dpi(TestDpi);

    const auto document = QSharedPointer<ResourceDocument>::create();
    document->AddUnit(9, QStringLiteral("<PathObject ID=\"6\" %1/>").arg(unitObject));
    // The nested row wraps unit 9 in an outer unit placed at 5 mm.
    document->AddUnit(8, QStringLiteral("<CompositeObject ID=\"7\" ResourceID=\"9\" Boundary=\"0 0 9 9\"/>"));
    // The data tag picks which unit the outer composite references, so only the nested row reads
    // unit 8, which wraps unit 9.
    const bool nested = QTest::currentDataTag() == QByteArray("nested composites");
    const QSharedPointer<OfdXmlPageBlock> block = ReadLayerTree(
        Layer(QStringLiteral("<ofd:CompositeObject ID=\"5\" ResourceID=\"%1\" %2/>").arg(nested ? 8 : 9).arg(composite)),
        document);
    const QSharedPointer<OfdPageObjectList> objects = block->GetPageItems();
    QVERIFY(objects && objects->size() == 1);
    const QSharedPointer<OfdPageItem> object = objects->first();
    QVERIFY(object->GetItemParent());

    ProbeItem item;
    item.SetPageItem(object);
    // The item paints through the composite's context added here; the second item checks that
    // Setup maps its local origin to the corner where those pixels start.
    item.AddParentContext(object->GetItemParent());
    item.content = content;
    VerifyProbes(Paint(item), black, white);

    ProbeItem placed;
    placed.SetPageItem(object);
    placed.AddParentContext(object->GetItemParent());
    placed.Setup();
    QCOMPARE(placed.transform().map(QPointF(0, 0)), setupOrigin);
}

void TestOfdGraphicsItem::compositeAlpha_data()
{
    QTest::addColumn<QString>("alpha");
    QTest::addColumn<int>("minimumGray");
    QTest::addColumn<int>("maximumGray");

    QTest::newRow("half") << "Alpha=\"128\"" << 110 << 145;
    QTest::newRow("opaque") << "Alpha=\"255\"" << 0 << 10;
    QTest::newRow("absent") << QString() << 0 << 10;
    // An unparseable Alpha leaves the pixel white, unlike an absent one, which stays opaque.
    QTest::newRow("not a number hides") << "Alpha=\"x\"" << 250 << 255;
}

void TestOfdGraphicsItem::compositeAlpha()
{
    QFETCH(QString, alpha);
    QFETCH(int, minimumGray);
    QFETCH(int, maximumGray);
    const DpiScope dpi(TestDpi);

    const auto document = QSharedPointer<ResourceDocument>::create();
    document->AddUnit(9, QStringLiteral("<PathObject ID=\"6\" Boundary=\"0 0 5 5\"/>"));
    const QSharedPointer<OfdXmlPageBlock> block = ReadLayerTree(
        Layer(QStringLiteral("<ofd:CompositeObject ID=\"5\" ResourceID=\"9\" Boundary=\"10 10 20 20\" %1/>")
                  .arg(alpha)),
        document);
    const QSharedPointer<OfdPageItem> object = block->GetPageItems()->value(0);
    QVERIFY(object);
    ProbeItem item;
    item.SetPageItem(object);
    item.AddParentContext(object->GetItemParent());
    // The unit object's 8 px content covers 20..28 px, including 24,24; half alpha over white
    // gives a gray near 127, and the range allows for rounding.
    const int gray = qGray(Paint(item).pixel(24, 24));
    QVERIFY2(gray >= minimumGray && gray <= maximumGray, qPrintable(QString::number(gray)));
}

void TestOfdGraphicsItem::annotationParentFitsAppearance()
{
    const DpiScope dpi(TestDpi);
    // A 20 x 10 mm appearance box shown in a 40 x 10 mm annotation: x doubles.
    const auto context = AnnotContext(QStringLiteral("<Annot ID=\"1\" Type=\"Link\" Boundary=\"10 10 40 10\">"
                                                     "<Appearance Boundary=\"0 0 20 10\"/></Annot>"),
                                      1);
    ProbeItem item;
    item.SetPageItem(PathObject(QRectF(5, 0, 2, 10)));
    item.AddParentContext(context);
    item.content = QRectF(0, 0, 4, 20);
    // The object's 5 mm doubles to 10 mm past the annotation's 10 mm, giving 40 px; the 4 x 20 px
    // content becomes 8 x 20, covering x 40..48 and y 20..40.
    VerifyProbes(Paint(item), {{41, 21}, {47, 38}}, {{38, 30}, {50, 30}});

    ProbeItem placed;
    placed.SetPageItem(PathObject(QRectF(5, 0, 2, 10)));
    placed.AddParentContext(context);
    placed.Setup();
    // (1,1) mapping to (42,21) shows x scaled by 2 and y by 1.
    QCOMPARE(placed.transform().map(QPointF(0, 0)), QPointF(40, 20));
    QCOMPARE(placed.transform().map(QPointF(1, 1)), QPointF(42, 21));
}

void TestOfdGraphicsItem::paintGate_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("templateObject");
    QTest::addColumn<bool>("hasSelection");
    QTest::addColumn<bool>("contentVisible");
    QTest::addColumn<bool>("annotVisible");
    QTest::addColumn<QList<int>>("shownTemplates");
    QTest::addColumn<bool>("objectVisible");
    // 0 none, 1 annotation shown, 2 annotation hidden in the annotation list, 3 Visible="false".
    QTest::addColumn<int>("annotContext");
    QTest::addColumn<bool>("painted");

    const QList<int> none;
    const QList<int> seven{7};
    // Without a selection a visible object paints; kind 0 follows contentVisible, kind 1 on a
    // template object follows whether template 7 is listed, kinds 2 and 3 follow annotVisible, and
    // kinds 4 and 5 paint with the panel flags off.
    QTest::newRow("no selection") << 0 << false << false << false << false << none << true << 0 << true;
    QTest::newRow("content shown") << 0 << false << true << true << false << none << true << 0 << true;
    QTest::newRow("content hidden") << 0 << false << true << false << true << seven << true << 0 << false;
    QTest::newRow("template listed") << 1 << true << true << false << false << seven << true << 0 << true;
    QTest::newRow("template not listed") << 1 << true << true << true << true << QList<int>{8} << true << 0 << false;
    QTest::newRow("annotation hidden by panel") << 2 << false << true << true << false << none << true << 1 << false;
    QTest::newRow("annotation shown") << 2 << false << true << false << true << none << true << 1 << true;
    QTest::newRow("new annotation hidden by panel") << 3 << false << true << true << false << none << true << 0
                                                    << false;
    // Hidden key 42 stops kinds 2 and 4 but not kinds 3 and 0; Visible false on the object or its
    // annotation stops painting even without a selection.
    QTest::newRow("annotation hidden in list") << 2 << false << true << true << true << none << true << 2 << false;
    QTest::newRow("watermark ignores panel") << 4 << false << true << false << false << none << true << 1 << true;
    QTest::newRow("watermark hidden in list") << 4 << false << true << true << true << none << true << 2 << false;
    QTest::newRow("new annotation ignores list") << 3 << false << true << true << true << none << true << 2 << true;
    QTest::newRow("page content ignores list") << 0 << false << false << true << true << none << true << 2 << true;
    QTest::newRow("seal kind always") << 5 << false << true << false << false << none << true << 0 << true;
    QTest::newRow("object not visible") << 0 << false << false << true << true << none << false << 0 << false;
    QTest::newRow("annotation not visible") << 2 << false << false << true << true << none << true << 3 << false;
}

void TestOfdGraphicsItem::paintGate()
{
    QFETCH(int, kind);
    QFETCH(bool, templateObject);
    QFETCH(bool, hasSelection);
    QFETCH(bool, contentVisible);
    QFETCH(bool, annotVisible);
    QFETCH(QList<int>, shownTemplates);
    QFETCH(bool, objectVisible);
    QFETCH(int, annotContext);
    QFETCH(bool, painted);
    const DpiScope dpi(TestDpi);

    const TemplateDocument fixture;
    QVERIFY(fixture.pageObject && fixture.templateObject);
    // Kind 1 rows compare this owner ID, 7, against the listed template IDs.
    QCOMPARE(fixture.templateObject->GetOwnerPageId(), 7);
    const QSharedPointer<OfdPageItem> object = templateObject ? fixture.templateObject : fixture.pageObject;
    object->Visible = objectVisible;

    FakePageScene scene;
    // Key 42 is the one hidden in the annotation list; context 2 uses it, while contexts 1 and 3
    // use 41.
    scene.hiddenAnnotKeys = {42};
    if (hasSelection) {
        scene.selection = QSharedPointer<PageLayerSelectInfo>::create();
        scene.selection->contentVisible = contentVisible;
        scene.selection->annotVisible = annotVisible;
        for (const int id : shownTemplates)
            scene.selection->shownTemplates.append(Template(id));
    }
    const auto makeItem = [&](ProbeItem *item) {
        item->SetPageItem(object);
        item->SetItemKind(kind);
        // Inserting at 0 puts the annotation first among the item's parent contexts.
        if (annotContext > 0)
            item->InsertParentContext(0, AnnotContext(annotContext == 3 ? "<Annot ID=\"1\" Visible=\"false\"/>"
                                                                        : "<Annot ID=\"1\"/>",
                                                      annotContext == 2 ? 42 : 41));
    };

    auto *inScene = new ProbeItem;
    makeItem(inScene);
    scene.addItem(inScene);
    QCOMPARE(inScene->IsPaintable(), painted);
    const QImage image = Paint(*inScene);
    // The object's 10 mm boundary puts the 8 px probe square at 20..28, so 24,24 is black exactly
    // when the gate opens.
    QCOMPARE(IsBlack(image, {24, 24}), painted);

    // A batch layer's items are in no scene; the batch asks under its own scene.
    ProbeItem batched;
    makeItem(&batched);
    // IsPaintableUnder must give the same answer as the in-scene check for every row.
    QCOMPARE(batched.IsPaintableUnder(&scene), painted);
}

void TestOfdGraphicsItem::removedSelectionPaintsAgain()
{
    const TemplateDocument fixture;
    QVERIFY(fixture.templateObject);
    FakePageScene scene;
    scene.selection = QSharedPointer<PageLayerSelectInfo>::create();
    auto *item = new ProbeItem;
    item->SetPageItem(fixture.templateObject);
    item->SetItemKind(1);
    scene.addItem(item);
    // A default selection lists no template, so kind 1 is hidden; resetting the selection reopens
    // the gate without re-adding the item, and a null scene also allows painting.
    QVERIFY(!item->IsPaintable());
    scene.selection.reset();
    QVERIFY(item->IsPaintable());
    QVERIFY(item->IsPaintableUnder(nullptr));
}

void TestOfdGraphicsItem::pensAndBrushes()
{
    OfdTypeColorSpace rgb;
    rgb.Type = QStringLiteral("RGB");
    OfdTypeColor color;
    color.Value = {10, 20, 30};
    color.Alpha = 100;

    const QSharedPointer<QPen> own = OfdGraphicsItem::CreateColorPen(color, rgb, 255);
    QCOMPARE(own->color(), QColor(10, 20, 30, 100));
    // The third argument scales the colour's alpha: 100 × 128 / 255 is about 50.2, expected as 50,
    // while 255 leaves 100.
    QCOMPARE(OfdGraphicsItem::CreateColorPen(color, rgb, 128)->color().alpha(), 50);

    const QSharedPointer<QBrush> brush = OfdGraphicsItem::CreateColorBrush(color, rgb);
    QCOMPARE(brush->style(), Qt::SolidPattern);
    QCOMPARE(brush->color(), QColor(10, 20, 30, 100));

    const QSharedPointer<QPen> alphaPen = OfdGraphicsItem::CreateAlphaPen(77);
    // The alpha pen is black with only the given alpha, solid and 1 px wide.
    QCOMPARE(alphaPen->color(), QColor(0, 0, 0, 77));
    QCOMPARE(alphaPen->style(), Qt::SolidLine);
    QCOMPARE(alphaPen->widthF(), 1.0);
}

void TestOfdGraphicsItem::identityWithoutObject()
{
    ProbeItem item;
    QCOMPARE(item.GetItemKind(), 0);
    // An unbound item reports kind 0, layer group 3, zero IDs and annotation key -1, and still
    // passes the paint gate.
    QCOMPARE(item.GetLayerGroup(), 3);
    QCOMPARE(item.GetObjectId(), 0);
    QCOMPARE(item.GetPageItemId(), 0);
    QCOMPARE(item.GetOwnerPageId(), 0);
    QCOMPARE(item.GetAnnotParentKey(), -1);
    QVERIFY(item.GetPageItemAttribute(QStringLiteral("Alpha")).isEmpty());
    QVERIFY(!item.HasAction(nullptr));
    QVERIFY(item.IsPaintable());
    // Painting an unbound item places nothing and must not fail.
    QVERIFY(IsBlack(Paint(item), {4, 4}));

    const auto context = AnnotContext(QStringLiteral("<Annot ID=\"1\"/>"), 9);
    // A null context is accepted; the annotation inserted at 0 then supplies key 9 even with a
    // composite context also present.
    item.AddParentContext(nullptr);
    item.AddParentContext(QSharedPointer<OfdGraphicsItemParentCompositeObject>::create());
    item.InsertParentContext(0, context);
    QVERIFY(item.HasParentContext(context));
    QCOMPARE(item.GetAnnotParentKey(), 9);
}

// Supplies main for the test class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
OFD_TEST_MAIN(TestOfdGraphicsItem)
#include "tst_ofdgraphicsitem.moc"

/*
 * Checks how the annotations of an OFD page reach its scene. A package built in memory holds one
 * grey page and annotations of each kind, and OfdToImage parses it into an OfdPageScene. The tests
 * read the scene's annotation items, their kinds and stacking values, the page's annotation
 * summary, and pixels of the rendered page image. Corpus copies are also drawn twice by their
 * scene, once with annotation items and once with them hidden, and the two images are compared.
 * Each test parses its own package, so tests share no state except the screen DPI set first.
 */
#include "annot/AnnotPageLayer.h"
#include "annot/OfdGraphicsAnnot.h"
#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "core/OfdUnits.h"
#include "print/OfdToImage.h"
#include "support/ImageDump.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"
#include "view/OfdPageScene.h"
#include "view/PageAnnotSummary.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Builds a filled, unstroked path whose abbreviated data is a 10 x 10 square, which a CTM scales.
// The multi-argument arg fills the remaining markers in number order: boundary goes to %2, rgb to
// the FillColor at %3, and extra into the opening tag at %4. An empty extra adds nothing there.
QString Square(int id, const QString &boundary, const QString &rgb, const QString &extra = QString())
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2\" Fill=\"true\" Stroke=\"false\"%4>"
                          "<ofd:FillColor Value=\"%3\"/><ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C"
                          "</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(boundary, rgb, extra);
}

// attributes go unchanged into the Annot tag, so callers pass ID, Type, Subtype, Visible or
// Boundary there. appearanceBoundary sets the box of the Appearance that holds objects.
QString Annot(const QString &attributes, const QString &appearanceBoundary, const QString &objects)
{
    return QStringLiteral("<ofd:Annot %1><ofd:Appearance Boundary=\"%2\">%3</ofd:Appearance></ofd:Annot>")
        .arg(attributes, appearanceBoundary, objects);
}

// A Highlight-type annotation of the given subtype. Its appearance is one path with the next ID
// (id + 1), a 30 x 10 boundary, the given fill colour and the given path data, so callers leave
// one ID free after each markup.
QString Markup(int id, const QString &subtype, const QString &boundary, const QString &rgb, const QString &data)
{
    return Annot(QStringLiteral("ID=\"%1\" Type=\"Highlight\" Subtype=\"%2\"").arg(id).arg(subtype), boundary,
                 QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"0 0 30 10\"><ofd:FillColor Value=\"%2\"/>"
                                "<ofd:AbbreviatedData>%3</ofd:AbbreviatedData></ofd:PathObject>")
                     .arg(id + 1)
                     .arg(rgb, data));
}

// One 100 x 80 mm page covered by a light grey square (as a scanned page is by its picture),
// with annotations of every route: markups, an ellipse, appearances (stamp, hidden,
// watermark at half alpha, image with a missing resource) and broken ones.
QByteArray AnnotatedPackage()
{
    // MaxUnitID 200 lies above the largest object ID used below, which is 91.
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml("Doc_0/Document.xml",
                   OfdPackageBuilder::Part("Document", "<ofd:CommonData><ofd:MaxUnitID>200</ofd:MaxUnitID>"
                                    "<ofd:PageArea><ofd:PhysicalBox>0 0 100 80</ofd:PhysicalBox></ofd:PageArea>"
                                    "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>"
                                    "<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>"
                                    "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"));
    // The page body is Square scaled by CTM 10 x 8 from 10 x 10 units to 100 x 80 mm. Every point
    // of the page therefore shows grey 200 where no annotation draws, and the pixel tests compare
    // against that grey.
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml",
                   OfdPackageBuilder::Part("Page", "<ofd:Content><ofd:Layer ID=\"2\" Type=\"Body\">"
                                    + Square(3, "0 0 100 80", "200 200 200", " CTM=\"10 0 0 8 0 0\"")
                                    + "</ofd:Layer></ofd:Content>"));
    // Three entries name page 1: a real annotation file, a file never written to the package, and
    // a truncated one. The fourth names page 999, which the document does not list, so its stamp
    // 90 must not appear on page 0. Parsing must still succeed with these entries.
    builder.SetXml("Doc_0/Annots/Annotations.xml",
                   OfdPackageBuilder::Part("Annotations", "<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annot_0.xml</ofd:FileLoc></ofd:Page>"
                                       "<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Missing.xml</ofd:FileLoc></ofd:Page>"
                                       "<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Broken.xml</ofd:FileLoc></ofd:Page>"
                                       "<ofd:Page PageID=\"999\"><ofd:FileLoc>Page_9/Annot_0.xml</ofd:FileLoc></ofd:Page>"));
    // Truncated XML whose Annot element never closes.
    builder.SetXml("Doc_0/Annots/Page_0/Broken.xml", "<ofd:PageAnnot xmlns:ofd=\"x\"><ofd:Annot");
    builder.SetXml("Doc_0/Annots/Page_9/Annot_0.xml",
                   OfdPackageBuilder::Part("PageAnnot", Annot("ID=\"90\" Type=\"Stamp\"", "0 0 10 10", Square(91, "0 0 10 10", "0 0 0"))));
    // A 30 x 10 rectangle, matching the 30 x 10 size of the highlight's appearance box 10 10 30
    // 10.
    const QString quad = QStringLiteral("M 0 0 L 30 0 L 30 10 L 0 10 C");
    // In file order: highlight 50 and underline 52 as markups; stamp 60, whose 10 mm appearance
    // box is stretched to its 20 mm Boundary; hidden stamp 62; watermark 64 at Alpha 128; stamps
    // 66 (NaN appearance box) and 68 (1e30 Boundary), which the scene skips with a warning; stamp
    // 70, whose image names ResourceID 999 and draws nothing; and ellipse 72, stroked green with a
    // 1 mm line.
    builder.SetXml(
        "Doc_0/Annots/Page_0/Annot_0.xml",
        OfdPackageBuilder::Part("PageAnnot",
             Markup(50, "Highlight", "10 10 30 10", "255 255 0", quad + " Q 0 0 L 1 0 L 1 1 L 0 1 C")
                 + Markup(52, "Underline", "10 30 30 8", "255 0 0", "M 0 0 L 30 0 L 30 8 L 0 8 C")
                 + Annot("ID=\"60\" Type=\"Stamp\" Boundary=\"50 10 20 20\"", "0 0 10 10",
                         Square(61, "0 0 10 10", "0 0 255"))
                 + Annot("ID=\"62\" Type=\"Stamp\" Visible=\"false\"", "50 40 20 20",
                         Square(63, "0 0 20 20", "255 0 0", " CTM=\"2 0 0 2 0 0\""))
                 + Annot("ID=\"64\" Type=\"Watermark\"", "75 40 20 20",
                         Square(65, "0 0 20 20", "0 0 0", " CTM=\"2 0 0 2 0 0\" Alpha=\"128\""))
                 + Annot("ID=\"66\" Type=\"Stamp\"", "nan nan 10 10", Square(67, "0 0 10 10", "0 0 0"))
                 + Annot("ID=\"68\" Type=\"Stamp\" Boundary=\"0 0 1e30 1e30\"", "0 0 10 10",
                         Square(69, "0 0 10 10", "0 0 0"))
                 + Annot("ID=\"70\" Type=\"Stamp\"", "10 50 20 20",
                         "<ofd:ImageObject ID=\"71\" ResourceID=\"999\" Boundary=\"0 0 20 20\" CTM=\"20 0 0 20 0 0\"/>")
                 + Annot("ID=\"72\" Type=\"Path\" Subtype=\"Ellipse\" Boundary=\"50 62 20 10\"", "50 62 20 10",
                         "<ofd:PathObject ID=\"73\" Boundary=\"0 0 20 10\" LineWidth=\"1\">"
                         "<ofd:StrokeColor Value=\"0 128 0\"/></ofd:PathObject>")));
    return builder.Build();
}

QColor PixelAtMm(const QImage &image, double xMm, double yMm)
{
    // Multiplies by PixelsPerMm and truncates, so it suits only images drawn at scale 1.0, as
    // PagePixels requests.
    return image.pixelColor(int(xMm * PixelsPerMm()), int(yMm * PixelsPerMm()));
}

bool Near(const QColor &actual, const QColor &expected, int tolerance)
{
    // Compares red, green and blue separately and ignores alpha. For example, (198, 202, 3) is
    // near (200, 200, 0) at tolerance 3.
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Collects items of one GetItemKind value but leaves out OfdGraphicsAnnot items. Only items drawn
// from annotation appearances are counted, not the markup items that GetAnnotItems returns.
QList<OfdGraphicsItem *> ItemsOfKind(OfdPageScene &scene, int kind)
{
    QList<OfdGraphicsItem *> found;
    for (QGraphicsItem *item : scene.items()) {
        auto *graphics = dynamic_cast<OfdGraphicsItem *>(item);
        if (graphics && !dynamic_cast<OfdGraphicsAnnot *>(item) && graphics->GetItemKind() == kind)
            found.append(graphics);
    }
    return found;
}

QImage RenderScene(OfdPageScene &scene)
{
    // The image takes the page size truncated to whole pixels, and the page rectangle maps onto it
    // one to one. The white fill shows wherever no item draws.
    QImage image(QSize(int(scene.GetPageWidth()), int(scene.GetPageHeight())), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())),
                 QRectF(0, 0, scene.GetPageWidth(), scene.GetPageHeight()));
    return image;
}

// The page of a corpus copy as its scene paints it, with and without its annotation items.
bool RenderCorpusPage(const QString &fileName, int pageIndex, QImage &with, QImage &without, int &annotationItems)
{
    // Copies of corpus files, sources in view/data/annots/SOURCES.tsv.
    QFile file(TestSourcePath(QStringLiteral("view/data/annots/") + fileName));
    OfdToImage toImage;
    // Returns false when the file cannot be read, does not parse or has no scene at pageIndex; the
    // outputs are then left as they were.
    if (!file.open(QIODevice::ReadOnly) || !toImage.ParseOfdData(file.readAll(), 0))
        return false;
    const QSharedPointer<OfdPageScene> scene = toImage.GetPageScene(pageIndex);
    if (!scene)
        return false;
    with = RenderScene(*scene);
    // Each annotation item is counted and hidden after the first render, so the second render
    // shows the same page without them.
    annotationItems = 0;
    for (QGraphicsItem *item : scene->items()) {
        auto *graphics = dynamic_cast<OfdGraphicsItem *>(item);
        if (graphics && graphics->IsAnnotationKind()) {
            ++annotationItems;
            graphics->hide();
        }
    }
    without = RenderScene(*scene);
    return true;
}

} // namespace

class TestOfdPageSceneAnnots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Sets the screen DPI to 96 once, before any test builds a scene, so every scene in this
        // file is built at the same DPI.
        DpiScope::SetScreenDpi(96);
    }

    void ItemsOfEveryRoute()
    {
        // QTest fails a test whose expected message never arrives. These two lines therefore also
        // prove that stamps 66 and 68 are rejected for their boundaries.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("skip annotation with unusable boundary annotId: \"66\""));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("skip annotation with unusable boundary annotId: \"68\""));
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(AnnotatedPackage(), 0));
        const QSharedPointer<OfdPageScene> scene = toImage.GetPageScene(0);
        QVERIFY(scene);

        QList<int> kinds;
        // Only the three markups come out as OfdGraphicsAnnot items, in file order. The stamps and
        // the watermark are drawn through plain items, which are checked further down.
        for (OfdGraphicsAnnot *annot : scene->GetAnnotItems()) {
            kinds.append(annot->GetAnnotKind());
            // Markups read from the file stand above the page content.
            QCOMPARE(annot->zValue(), 20000.0);
            QCOMPARE(annot->scene(), scene.data());
        }
        QCOMPARE(kinds, (QList<int>{AnnotKindHighlight, AnnotKindUnderline, AnnotKindEllipse}));
        OfdGraphicsAnnot *highlight = scene->GetAnnotItems().at(0);
        QCOMPARE(highlight->GetAnnotId(), 50);
        QCOMPARE(highlight->GetColor(), QColor(255, 255, 0));
        // The page layer finds an item by annotation ID; 72 is the ellipse, third in the list.
        QCOMPARE(AnnotPageLayer::Of(scene.data())->FindAnnotItemById(72), scene->GetAnnotItems().at(2));
        QCOMPARE(scene->GetAnnotItems().at(2)->GetColor(), QColor(0, 128, 0));
        // The ellipse's LineWidth of 1 mm arrives in scene pixels, which for one millimetre is
        // PixelsPerMm.
        QCOMPARE(scene->GetAnnotItems().at(2)->GetLineWidth(), float(PixelsPerMm()));

        // Stamp, hidden stamp and the image stamp by their appearance; the watermark as kind 4.
        const QList<OfdGraphicsItem *> appearance = ItemsOfKind(*scene, 2);
        // The three are stamps 60, 62 and 70. Stamps 66 and 68 were skipped, and stamp 90 belongs
        // to page 999.
        QCOMPARE(appearance.size(), 3);
        for (OfdGraphicsItem *item : appearance)
            QVERIFY(item->zValue() >= 20000);
        const QList<OfdGraphicsItem *> watermark = ItemsOfKind(*scene, 4);
        QCOMPARE(watermark.size(), 1);
        // The watermark stacks between 13000 and just below 14000, under the 20000 level of the
        // other annotations.
        QVERIFY(watermark.at(0)->zValue() >= 13000 && watermark.at(0)->zValue() < 14000);
    }

    // Appearance annotations first, in file order and without links, then the items by ID.
    void Summaries()
    {
        // One expected warning is given per skipped stamp, 66 and 68, because each ignoreMessage
        // call absorbs a single message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skip annotation with unusable boundary"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skip annotation with unusable boundary"));
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(AnnotatedPackage(), 0));
        const QSharedPointer<PageAnnotSummary> summary = toImage.GetPageScene(0)->GetPageAnnotSummary();
        QCOMPARE(summary->GetPageId(), 1);
        QCOMPARE(summary->document, toImage.GetFileManage());
        QStringList subtypes;
        QList<bool> visible;
        for (const QSharedPointer<AnnotSummary> &annot : summary->GetAnnots()) {
            subtypes << annot->GetSubtype();
            visible << annot->GetVisible();
            // Stamps and the watermark carry the fixed literal as creator, and markups carry
            // CurrentUserName().
            QCOMPARE(annot->GetCreator(), annot->GetType() == "Stamp" || annot->GetType() == "Watermark"
                                              ? QString("未知")
                                              : CurrentUserName());
        }
        // The skipped stamps 66 and 68 are absent, and so is stamp 90 of page 999.
        QCOMPARE(subtypes, (QStringList{"Stamp", "Stamp", "Watermark", "Stamp", "Highlight", "Underline", "Ellipse"}));
        // Only stamp 62, written with Visible="false", reports false.
        QCOMPARE(visible, (QList<bool>{true, false, true, true, true, true, true}));
        // Index 4 is highlight 50, the first markup after the four appearance annotations.
        QCOMPARE(summary->GetAnnots().at(4)->GetID(), 50);
        QCOMPARE(summary->GetAnnots().at(6)->GetID(), 72);
    }

    void PagePixels()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skip annotation with unusable boundary"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skip annotation with unusable boundary"));
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(AnnotatedPackage(), 0));
        // Scale 1.0 keeps PixelsPerMm pixels per millimetre, which PixelAtMm relies on.
        const QImage image = toImage.GetPageImage(0, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        const QColor grey(200, 200, 200);
        // The highlight tints the grey page below it: yellow multiplied with grey.
        QVERIFY2(Near(PixelAtMm(image, 25, 15), QColor(200, 200, 0), 3), qPrintable(PixelAtMm(image, 25, 15).name()));
        // 22 mm lies below the highlight's lower edge at 10 + 10 = 20 mm.
        QVERIFY(Near(PixelAtMm(image, 25, 22), grey, 3));
        // The stamp's 10 mm appearance box fills its 20 mm Boundary.
        QVERIFY(Near(PixelAtMm(image, 52, 12), QColor(0, 0, 255), 3));
        QVERIFY(Near(PixelAtMm(image, 68, 28), QColor(0, 0, 255), 3));
        QVERIFY(Near(PixelAtMm(image, 72, 20), grey, 3));
        // Hidden: nothing; the missing picture: nothing, and the page still shows.
        QVERIFY(Near(PixelAtMm(image, 60, 50), grey, 3));
        QVERIFY(Near(PixelAtMm(image, 20, 60), grey, 3));
        // Black at half alpha over grey.
        QVERIFY2(Near(PixelAtMm(image, 85, 50), QColor(100, 100, 100), 4), qPrintable(PixelAtMm(image, 85, 50).name()));
        // The ellipse's left edge in green.
        bool green = false;
        // The scan looks at x = 50 mm, the ellipse's left edge, and y = 67 mm, halfway down its
        // 62..72 mm box. It covers 3 pixels on each side, and a pixel counts as green only when
        // green exceeds both red and blue by 40.
        for (int dx = -3; dx <= 3; ++dx) {
            const QColor c = image.pixelColor(int(50 * PixelsPerMm()) + dx, int(67 * PixelsPerMm()));
            green = green || (c.green() > c.red() + 40 && c.green() > c.blue() + 40);
        }
        QVERIFY(green);
    }

    void CorpusAnnotations_data()
    {
        // Each row names a corpus copy, a page index, and the area in millimetres where its
        // annotations are expected to draw.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<QRectF>("boxMm");
        QTest::newRow("image watermark") << "ofdrw_layout_AddWatermarkAnnot.ofd" << 0 << QRectF(50, 50, 40, 30);
        QTest::newRow("text watermark") << "ofdrw_tool_hello_watermark.ofd" << 0 << QRectF(0, 0, 210, 297);
        QTest::newRow("stamps") << "ofdrw_converter_ano.ofd" << 0 << QRectF(0, 0, 210, 297);
    }

    // The annotations change the page where they stand, and only by their alpha: the page
    // content still shows through.
    void CorpusAnnotations()
    {
        QFETCH(QString, fileName);
        QFETCH(int, pageIndex);
        QFETCH(QRectF, boxMm);
        int annotationItems = 0;
        QImage with, without;
        QVERIFY(RenderCorpusPage(fileName, pageIndex, with, without, annotationItems));
        QVERIFY(annotationItems > 0);
        QVERIFY(ImageDump::Keep(with, fileName));
        int changed = 0;
        int opaqueCover = 0;
        // The millimetre box is converted to pixels and truncated. The loops also stop at the
        // image edge, so a full A4 box of 210 x 297 mm is clipped to the rendered page.
        const QRect box(int(boxMm.x() * PixelsPerMm()), int(boxMm.y() * PixelsPerMm()),
                        int(boxMm.width() * PixelsPerMm()), int(boxMm.height() * PixelsPerMm()));
        for (int y = box.top(); y < qMin(box.bottom(), with.height()); ++y) {
            for (int x = box.left(); x < qMin(box.right(), with.width()); ++x) {
                // A pixel that is equal in both renders was not touched by any annotation.
                if (with.pixel(x, y) == without.pixel(x, y))
                    continue;
                ++changed;
                // A pixel that is dark without annotations (grey below 128) but light with them
                // (above 200) means an annotation covered page content opaquely.
                if (qGray(without.pixel(x, y)) < 128 && qGray(with.pixel(x, y)) > 200)
                    ++opaqueCover;
            }
        }
        // More than 200 changed pixels shows that the annotations really drew in the box, and zero
        // opaque cover shows that they let the content through.
        QVERIFY2(changed > 200, qPrintable(QString::number(changed)));
        QCOMPARE(opaqueCover, 0);
    }
};

// Declares the test entry point. The moc include is needed for the Q_OBJECT class defined in this
// source file.
OFD_TEST_MAIN(TestOfdPageSceneAnnots)
#include "tst_ofdpagescene_annots.moc"

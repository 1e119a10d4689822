/*
 * Checks the Watermark annotation that the page watermark item writes through BuildAnnotations:
 * its attributes and child order, text and image objects, a tiled Pattern fill, font and media
 * registration, and the cases that must write nothing. Each test shows a WatermarkTemplate on a
 * Page, builds the annotation and reads the node tree back, turning space-separated number
 * attributes into rectangles and transforms in millimetres. The placement test also reads the
 * annotation back through the document model, builds graphics items for its page objects and
 * renders them, then checks that this ink and the painted watermark's ink sit within a few pixels
 * of each other.
 */
#include "WatermarkPage.h"

#include "annot/OfdGraphicsItemParentAnnot.h"
#include "core/OfdCommon.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotAppearance.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlPageBlock.h"
#include "render/CreateGraphicsItem.h"
#include "render/OfdGraphicsItem.h"
#include "support/OfdPackageBuilder.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QtMath>
#include <QtTest>

using namespace WatermarkPage;

// Lets watermark templates travel through QTest data rows and QFETCH.
Q_DECLARE_METATYPE(QSharedPointer<WatermarkTemplate>)

namespace {

// Names in stored order, so comparisons check both which attributes are written and their order.
QStringList AttributeNames(const XmlNodePtr &node)
{
    QStringList names;
    for (const XmlAttribute &attribute : node->GetAttributes())
        names.append(attribute.first);
    return names;
}

QList<double> Numbers(const QString &text)
{
    QList<double> numbers;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        numbers.append(part.toDouble());
    return numbers;
}

// Exactly four numbers make x, y, width and height, e.g. "0 0 210 297"; any other count gives a
// null rectangle that fails the later comparisons.
QRectF RectOf(const QString &text)
{
    const QList<double> n = Numbers(text);
    return n.size() == 4 ? QRectF(n[0], n[1], n[2], n[3]) : QRectF();
}

// Six numbers map in order to m11, m12, m21, m22, dx, dy; any other count yields an all-zero
// transform rather than the identity, so a malformed CTM cannot pass as untransformed.
QTransform CtmOf(const QString &text)
{
    const QList<double> n = Numbers(text);
    return n.size() == 6 ? QTransform(n[0], n[1], n[2], n[3], n[4], n[5]) : QTransform(0, 0, 0, 0, 0, 0);
}

// The default 0.02 tolerance is used with millimetre values throughout these tests.
bool Near(double a, double b, double tolerance = 0.02)
{
    return qAbs(a - b) <= tolerance;
}

bool NearRect(const QRectF &a, const QRectF &b, double tolerance = 0.02)
{
    return Near(a.x(), b.x(), tolerance) && Near(a.y(), b.y(), tolerance) && Near(a.width(), b.width(), tolerance)
           && Near(a.height(), b.height(), tolerance);
}

// Returns the node only when exactly one annotation was built; zero or several give a null pointer
// that the callers' QVERIFY rejects.
XmlNodePtr OnlyAnnot(const XmlNodeList &nodes)
{
    return nodes.size() == 1 ? nodes.first() : XmlNodePtr();
}

// The share of the first image's ink pixels that have ink of the second within 2 pixels.
double InkNear(const QImage &first, const QImage &second)
{
    // A pixel counts as ink when it is inside the image and its alpha exceeds 40; outside
    // positions never count.
    const auto ink = [](const QImage &image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) > 40;
    };
    int inked = 0;
    int near = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (!ink(first, x, y))
                continue;
            ++inked;
            bool found = false;
            // Searches a 5x5 window around the pixel in the second image and stops at the first
            // inked neighbour.
            for (int dy = -2; dy <= 2 && !found; ++dy) {
                for (int dx = -2; dx <= 2 && !found; ++dx)
                    found = ink(second, x + dx, y + dy);
            }
            near += found ? 1 : 0;
        }
    }
    // E.g. 200 inked pixels with 196 found near gives 0.98; an image with no ink gives 0 rather
    // than dividing by zero.
    return inked ? double(near) / inked : 0;
}

// The annotation as a reopened page shows it: read back by the document model and its
// appearance drawn by the page-object items on a transparent sheet.
QImage PaintAnnotation(Page &page, const XmlNodePtr &annot)
{
    // The annotation is serialized and its XML declaration stripped, so it can be wrapped in a
    // PageAnnot part and parsed as a reopened file would be.
    QString xml = annot->ToXml();
    xml.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>\\s*")));
    auto annotations = QSharedPointer<OfdXmlAnnotation>::create();
    annotations->SetFileManage(page.document);
    // Returns a null image when parsing fails or does not yield exactly one annotation, which the
    // caller checks with isNull.
    if (!annotations->PasrseXml(OfdPackageBuilder::Part(QStringLiteral("PageAnnot"), xml).toUtf8())
        || annotations->GetAnnots().size() != 1)
        return QImage();
    const QSharedPointer<OfdXmlAnnot> read = annotations->GetAnnots().first();
    // One parent context holding the read annotation is attached to every item, so each object is
    // drawn as part of that annotation.
    auto context = QSharedPointer<OfdGraphicsItemParentAnnot>::create();
    context->SetAnnot(read);
    // The scene takes the page's document and size, so items resolve fonts and media and lay out
    // as on the page.
    FakePageScene scene;
    scene.document = page.document;
    scene.pageWidth = page.scene.pageWidth;
    scene.pageHeight = page.scene.pageHeight;
    for (const QSharedPointer<OfdPageItem> &object : *read->GetAppearance()->GetPageBlock()->GetPageItems()) {
        // Page objects with no matching graphics item type are skipped.
        OfdGraphicsItem *item = CreateGraphicsItem(object->GetType());
        if (!item)
            continue;
        item->SetPageItem(object);
        item->AddParentContext(context);
        scene.addItem(item);
        // Setup runs last, once the item has its page object, parent context and place in the
        // scene.
        item->Setup();
    }
    QImage image(page.PixelSize(), QImage::Format_ARGB32_Premultiplied);
    // A transparent sheet, so the alpha that InkNear reads marks only what the annotation drew.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Source and target rectangles are equal, so the scene renders one page pixel to one image
    // pixel.
    scene.render(&painter, QRectF(QPointF(0, 0), page.PixelSize()), QRectF(QPointF(0, 0), page.PixelSize()));
    return image;
}

} // namespace

// The Watermark annotation that the page watermark item writes, element by element, and
// where the written objects land on the page compared with the painted watermark.
class TestWatermarkAnnotations : public QObject
{
    Q_OBJECT

private slots:
    void annotationShowsWhereTheItemPainted_data();
    void annotationShowsWhereTheItemPainted();
    void untiledTextObject();
    void untiledPictureObject();
    void tiledPattern_data();
    void tiledPattern();
    void fontsAndPicturesRegisteredOnce();
    void nothingWritableWritesNothing_data();
    void nothingWritableWritesNothing();
};

void TestWatermarkAnnotations::annotationShowsWhereTheItemPainted_data()
{
    QTest::addColumn<QSharedPointer<WatermarkTemplate>>("watermark");
    QSharedPointer<WatermarkTemplate> text = Template({Text(QStringLiteral("Top\nSecret"), 14, -45)}, 20);
    text->AlginVert = 0;
    text->HorAlignOffset = 12;
    QTest::newRow("two-line text") << text;
    // Pictures are left out: a picture added since opening has no package part to read
    // before the document is saved.
    QSharedPointer<WatermarkTemplate> twoItems =
        Template({Text(QStringLiteral("LOGO"), 9, 30), Text(QStringLiteral("Internal"), 6, 0)}, -10);
    // Moves the second text down with PosY, so the two texts do not share a position.
    twoItems->ListItem.last().staticCast<WartermarkTextInfo>()->PosY = 15;
    twoItems->AlginHor = 2;
    QTest::newRow("two turned texts, right") << twoItems;
    QSharedPointer<WatermarkTemplate> tiled = Template({Text(QStringLiteral("COPY"), 8)}, -30);
    tiled->IsTile = true;
    QTest::newRow("tiled text") << tiled;
}

void TestWatermarkAnnotations::annotationShowsWhereTheItemPainted()
{
    QFETCH(QSharedPointer<WatermarkTemplate>, watermark);
    Page page;
    page.Show(watermark);
    const QImage painted = page.Paint();
    // What the annotation shows, rendered from the single built annotation.
    const QImage shown = PaintAnnotation(page, OnlyAnnot(page.item->BuildAnnotations()));
    QVERIFY(!shown.isNull());
    QVERIFY(ImageDump::Keep(shown, QStringLiteral("watermark_annotation_%1").arg(QTest::currentDataTag())));
    const QRect paintedInk = InkRect(painted);
    const QRect shownInk = InkRect(shown);
    QVERIFY(!shownInk.isEmpty());
    // Distance per edge between the two ink bounds; each must be at most 3 pixels.
    const QMargins apart(qAbs(shownInk.left() - paintedInk.left()), qAbs(shownInk.top() - paintedInk.top()),
                         qAbs(shownInk.right() - paintedInk.right()), qAbs(shownInk.bottom() - paintedInk.bottom()));
    QVERIFY2(apart.left() <= 3 && apart.top() <= 3 && apart.right() <= 3 && apart.bottom() <= 3,
             qPrintable(QStringLiteral("painted %1,%2 %3x%4, shown %5,%6 %7x%8")
                            .arg(paintedInk.x()).arg(paintedInk.y()).arg(paintedInk.width()).arg(paintedInk.height())
                            .arg(shownInk.x()).arg(shownInk.y()).arg(shownInk.width()).arg(shownInk.height())));
    // The same strokes, not only the same bounds: each one's ink lies within 2 pixels of the other's.
    QVERIFY2(InkNear(shown, painted) > 0.95, qPrintable(QString::number(InkNear(shown, painted))));
    QVERIFY2(InkNear(painted, shown) > 0.95, qPrintable(QString::number(InkNear(painted, shown))));
}

void TestWatermarkAnnotations::untiledTextObject()
{
    Page page;
    const QSharedPointer<WartermarkTextInfo> text = Text(QStringLiteral("AB\nC"), 10);
    text->IsBold = true;
    text->Transparency = 50;
    // Transparency is set on both the text and the template; the test expects Alpha 64 from the
    // two together.
    const QSharedPointer<WatermarkTemplate> watermark = Template({text}, 30);
    watermark->Transparency = 50;
    page.Show(watermark);
    const QImage painted = page.Paint();
    const XmlNodePtr annot = OnlyAnnot(page.item->BuildAnnotations());
    QVERIFY(annot);

    QCOMPARE(annot->GetPrefix(), QStringLiteral("ofd"));
    QCOMPARE(annot->GetName(), QStringLiteral("Annot"));
    // The boundary is the Appearance's: the schema allows none on Annot.
    QCOMPARE(AttributeNames(annot), QStringList({"Type", "Subtype", "ID", "Creator", "LastModDate"}));
    QCOMPARE(annot->GetAttribute("Type"), QStringLiteral("Watermark"));
    QCOMPARE(annot->GetAttribute("Subtype"), QStringLiteral("Watermark"));
    QCOMPARE(annot->GetAttribute("Creator"), CurrentUserName());
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d$").match(annot->GetAttribute("LastModDate")).hasMatch());
    QCOMPARE(annot->GetChildren().size(), 1);
    const XmlNodePtr appearance = annot->GetChild("Appearance");
    const QRectF boundary = RectOf(appearance->GetAttribute("Boundary"));
    // The Appearance boundary is the item's layout rectangle converted from pixels to millimetres.
    QVERIFY(NearRect(boundary, RectPxToMm(page.item->GetLayoutRect())));

    QCOMPARE(appearance->GetChildren().size(), 1);
    const XmlNodePtr object = appearance->GetChild("TextObject");
    QVERIFY(object);
    QCOMPARE(AttributeNames(object),
             QStringList({"ID", "Boundary", "Font", "Size", "Fill", "Stroke", "Weight", "Alpha", "CTM"}));
    QCOMPARE(object->GetAttribute("Size"), QStringLiteral("10"));
    QCOMPARE(object->GetAttribute("Weight"), QStringLiteral("700"));
    QCOMPARE(object->GetAttribute("Alpha"), QStringLiteral("64"));
    const XmlNodePtr fill = object->GetChild("FillColor");
    QCOMPARE(AttributeNames(fill), QStringList({"Value"}));
    QCOMPARE(fill->GetAttribute("Value"), QStringLiteral("200 10 20"));

    // Two characters, a line break and one more: back by the first advance and down a line.
    const QFontMetricsF metrics = Metrics(ItemFont(10, true));
    const double advance = metrics.horizontalAdvance(QLatin1Char('A')) * MmPerPixel();
    const double line = metrics.lineSpacing() * MmPerPixel();
    const XmlNodePtr code = object->GetChild("TextCode");
    QCOMPARE(code->GetText(), QStringLiteral("ABC"));
    const QList<double> deltaX = Numbers(code->GetAttribute("DeltaX"));
    const QList<double> deltaY = Numbers(code->GetAttribute("DeltaY"));
    QCOMPARE(deltaX.size(), 2);
    QVERIFY(Near(deltaX[0], advance) && Near(deltaX[1], -advance));
    QCOMPARE(deltaY.size(), 2);
    QVERIFY(Near(deltaY[0], 0) && Near(deltaY[1], line));

    // The turn lives in the CTM; the first character's baseline start lands on the
    // painted "A"'s foot.
    const QTransform ctm = CtmOf(object->GetAttribute("CTM"));
    QVERIFY(Near(ctm.m11(), qCos(qDegreesToRadians(30.0)), 1e-4) && Near(ctm.m12(), qSin(qDegreesToRadians(30.0)), 1e-4));
    // Object boundaries are relative to the Appearance boundary, so adding its top-left gives page
    // millimetres.
    const QRectF objectBox = RectOf(object->GetAttribute("Boundary")).translated(boundary.topLeft());
    // The first glyph's X and Y are mapped through the CTM and shifted by the object's corner,
    // giving its baseline start on the page.
    const QPointF baseline = ctm.map(QPointF(code->GetAttribute("X").toDouble(), code->GetAttribute("Y").toDouble()))
                             + objectBox.topLeft();
    const QPoint foot = (baseline * PixelsPerMm()).toPoint();
    // A 7x7 window centred on that pixel must hold painted ink.
    QVERIFY(!InkRect(painted.copy(QRect(foot - QPoint(3, 3), QSize(7, 7)))).isEmpty());
    // The object's box holds all the painted ink.
    QCOMPARE(InkOutside(painted, {QRectF(objectBox.topLeft() * PixelsPerMm(), objectBox.size() * PixelsPerMm())
                                      .adjusted(-1, -1, 1, 1)}),
             0);
}

void TestWatermarkAnnotations::untiledPictureObject()
{
    Page page;
    const QSharedPointer<WatermarkTemplate> watermark = Template({Picture(QSizeF(200, 100))});
    watermark->AlginHor = 0;
    watermark->Transparency = 25;
    page.Show(watermark);
    const XmlNodePtr annot = OnlyAnnot(page.item->BuildAnnotations());
    QVERIFY(annot);
    const XmlNodePtr object = annot->GetChild("Appearance")->GetChild("ImageObject");
    QVERIFY(object);
    QCOMPARE(AttributeNames(object), QStringList({"ID", "Alpha", "Boundary", "CTM", "ResourceID"}));
    // The test expects Alpha 191 for a template transparency of 25.
    QCOMPARE(object->GetAttribute("Alpha"), QStringLiteral("191"));
    // At the left edge, centred vertically, 200 x 100 pixels: the unit square stretched.
    const double width = 200 * MmPerPixel();
    const double height = 100 * MmPerPixel();
    const QRectF placed = RectOf(object->GetAttribute("Boundary"))
                              .translated(RectOf(annot->GetChild("Appearance")->GetAttribute("Boundary")).topLeft());
    // Left-aligned at x 0 and centred on the 297 mm page height: y is (297 minus height) / 2.
    QVERIFY(NearRect(placed, QRectF(0, (297 - height) / 2, width, height)));
    const QTransform ctm = CtmOf(object->GetAttribute("CTM"));
    // The CTM must stretch the unit square onto the picture's 200x100 pixels in millimetres.
    QVERIFY(NearRect(ctm.mapRect(QRectF(0, 0, 1, 1)), QRectF(0, 0, width, height)));
    const QSharedPointer<OfdTypeMultiMedia> media =
        page.document->GetMultiMedia(object->GetAttribute("ResourceID").toInt(), 0);
    QVERIFY(media);
    QCOMPARE(media->Type, QStringLiteral("Image"));
    QCOMPARE(media->Format, QStringLiteral("png"));
    QCOMPARE(media->MediaBytes, PngOf(QSize(40, 20), Qt::blue));
}

void TestWatermarkAnnotations::tiledPattern_data()
{
    // Negative spaces are included; the expected steps clamp the space at zero, so a copy's step
    // never falls below its turned size.
    QTest::addColumn<float>("space");
    QTest::newRow("spaces 5") << 5.0f;
    QTest::newRow("spaces 0") << 0.0f;
    QTest::newRow("spaces -20") << -20.0f;
}

void TestWatermarkAnnotations::tiledPattern()
{
    QFETCH(float, space);
    Page page;
    const QSharedPointer<WatermarkTemplate> watermark = Template({Text(QStringLiteral("COPY"), 8)}, -30);
    watermark->IsTile = true;
    watermark->TileHorSpace = space;
    watermark->TileVertSpace = space;
    page.Show(watermark);
    page.Paint();
    const XmlNodePtr annot = OnlyAnnot(page.item->BuildAnnotations());
    QVERIFY(annot);
    const XmlNodePtr appearance = annot->GetChild("Appearance");
    // A tiled watermark covers the whole 210x297 mm page, with one path outlining the page and
    // filled with a pattern.
    QCOMPARE(appearance->GetAttribute("Boundary"), QStringLiteral("0 0 210 297"));
    const XmlNodePtr path = appearance->GetChild("PathObject");
    QVERIFY(path);
    QCOMPARE(AttributeNames(path), QStringList({"ID", "Fill", "Stroke", "Boundary"}));
    QCOMPARE(path->GetAttribute("Boundary"), QStringLiteral("0 0 210 297"));
    QCOMPARE(path->GetChildren().size(), 2);
    QCOMPARE(path->GetChildren().at(0)->GetName(), QStringLiteral("FillColor"));
    QCOMPARE(path->GetChildren().at(1)->GetName(), QStringLiteral("AbbreviatedData"));
    QCOMPARE(path->GetChildren().at(1)->GetText(), QStringLiteral("M 0 0 L 210 0 L 210 297 L 0 297 C"));

    const XmlNodePtr pattern = path->GetChild("FillColor")->GetChild("Pattern");
    QCOMPARE(AttributeNames(pattern), QStringList({"XStep", "YStep", "Width", "Height", "RelativeTo", "CTM"}));
    QCOMPARE(pattern->GetAttribute("RelativeTo"), QStringLiteral("Page"));
    // The steps of the painted tiling: the turned copy plus the space, never less.
    const QFontMetricsF metrics = Metrics(ItemFont(8));
    // Bounding size of the text's advance by height after a -30 degree turn, in pixels.
    const QSizeF turned = QTransform()
                              .rotate(-30)
                              .mapRect(QRectF(0, 0, metrics.horizontalAdvance(QStringLiteral("COPY")), metrics.height()))
                              .size();
    const double xStep = pattern->GetAttribute("XStep").toDouble();
    const double yStep = pattern->GetAttribute("YStep").toDouble();
    // The step is the turned size plus the clamped space converted to pixels, all converted back
    // to millimetres, within 0.4 mm.
    QVERIFY(Near(xStep, (turned.width() + qMax(0.0f, space) * PixelsPerMm()) * MmPerPixel(), 0.4));
    QVERIFY(Near(yStep, (turned.height() + qMax(0.0f, space) * PixelsPerMm()) * MmPerPixel(), 0.4));
    QCOMPARE(pattern->GetAttribute("Width"), pattern->GetAttribute("XStep"));
    QCOMPARE(pattern->GetAttribute("Height"), pattern->GetAttribute("YStep"));
    // The pattern CTM must be a pure translation to the item's layout corner, so cells line up
    // with the painted tiles.
    const QPointF cell = PxToMm(page.item->GetLayoutRect().topLeft());
    const QTransform cellShift = CtmOf(pattern->GetAttribute("CTM"));
    QVERIFY(cellShift.type() == QTransform::TxTranslate);
    QVERIFY(Near(cellShift.dx(), cell.x()) && Near(cellShift.dy(), cell.y()));

    const XmlNodePtr content = pattern->GetChild("CellContent");
    QVERIFY(content->GetAttributeInt("ID", 0) > 0);
    const XmlNodePtr object = content->GetChild("TextObject");
    QVERIFY(object);
    // The copy sits at the cell's top-left corner.
    const QRectF box = RectOf(object->GetAttribute("Boundary"));
    // The copy starts at the cell's corner and fits inside one step in each direction.
    QVERIFY(Near(box.x(), 0) && Near(box.y(), 0));
    QVERIFY(box.width() <= xStep + 0.01 && box.height() <= yStep + 0.01);
}

void TestWatermarkAnnotations::fontsAndPicturesRegisteredOnce()
{
    Page page;
    const QSharedPointer<WartermarkTextInfo> bold = Text(QStringLiteral("C"), 6);
    bold->IsBold = true;
    const QSharedPointer<WartermarkTextInfo> second = Text(QStringLiteral("B"), 9);
    second->PosY = 20;
    const QSharedPointer<WartermarkImageInfo> unnamed = Picture(QSizeF(30, 30), Qt::blue, QString());
    unnamed->PosY = 40;
    // Five items: two regular texts, one bold text, a named picture and an unnamed blue one.
    page.Show(Template({Text(QStringLiteral("A"), 6), second, bold, Picture(QSizeF(50, 50)), unnamed}));
    const int fontsBefore = page.document->GetAddedFonts().size();
    const XmlNodePtr annot = OnlyAnnot(page.item->BuildAnnotations());
    QVERIFY(annot);
    const XmlNodeList texts = annot->GetChild("Appearance")->GetChildrenByName("TextObject");
    const XmlNodeList pictures = annot->GetChild("Appearance")->GetChildrenByName("ImageObject");
    QCOMPARE(texts.size(), 3);
    QCOMPARE(pictures.size(), 2);
    // The two regular texts share one font, the bold one gets another, and both pictures are
    // expected to share one ResourceID.
    QCOMPARE(texts[0]->GetAttribute("Font"), texts[1]->GetAttribute("Font"));
    QVERIFY(texts[0]->GetAttribute("Font") != texts[2]->GetAttribute("Font"));
    QCOMPARE(pictures[0]->GetAttribute("ResourceID"), pictures[1]->GetAttribute("ResourceID"));
    // Exactly two fonts are added by the build: the regular and the bold one.
    QCOMPARE(page.document->GetAddedFonts().size(), fontsBefore + 2);
    const QSharedPointer<OfdTypeFont> font = page.document->GetFont(texts[2]->GetAttribute("Font").toInt());
    QVERIFY(font);
    QCOMPARE(font->FontName, FontName);
    QCOMPARE(font->FamilyName, FontName);
    QVERIFY(font->Bold && !font->Italic);

    // Saving again registers nothing new, and every ID is new and distinct.
    const XmlNodePtr again = OnlyAnnot(page.item->BuildAnnotations());
    QCOMPARE(page.document->GetAddedFonts().size(), fontsBefore + 2);
    const XmlNodeList textsAgain = again->GetChild("Appearance")->GetChildrenByName("TextObject");
    QCOMPARE(textsAgain[2]->GetAttribute("Font"), texts[2]->GetAttribute("Font"));
    QVERIFY(again->GetAttributeInt("ID", 0) > annot->GetAttributeInt("ID", 0));
    QVERIFY(again->GetAttributeInt("ID", 0) > pictures[1]->GetAttributeInt("ID", 0));
}

void TestWatermarkAnnotations::nothingWritableWritesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inPageScene");
    QTest::addColumn<float>("rotation");
    QTest::addColumn<float>("transparency");
    QTest::newRow("line breaks only") << QStringLiteral("\r\n\n") << true << 0.0f << 0.0f;
    QTest::newRow("no items") << QString() << true << 0.0f << 0.0f;
    QTest::newRow("no page scene") << QStringLiteral("A") << false << 0.0f << 0.0f;
    // A rotation that is not a number leaves nothing to place.
    QTest::newRow("rotation not a number") << QStringLiteral("A") << true << float(qQNaN()) << 0.0f;
    // An Alpha of 0 on a text reads as opaque: a clear text is left out.
    QTest::newRow("clear text") << QStringLiteral("A") << true << 0.0f << 100.0f;
}

void TestWatermarkAnnotations::nothingWritableWritesNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, inPageScene);
    QFETCH(float, rotation);
    QFETCH(float, transparency);
    Page page;
    // A plain QGraphicsScene, not the page scene; the item is moved into it only for the row that
    // needs it.
    QGraphicsScene plainScene(0, 0, 800, 1100);
    if (!inPageScene)
        plainScene.addItem(page.item);
    const QSharedPointer<WatermarkTemplate> watermark =
        Template(text.isNull() ? QList<QSharedPointer<WartermarkItem>>()
                               : QList<QSharedPointer<WartermarkItem>>{Text(text, 10)},
                 rotation);
    watermark->Transparency = transparency;
    page.Show(watermark);
    QVERIFY(InkRect(page.Paint()).isEmpty());
    // Building must consume no object ID when it writes nothing, so the next ID before and after
    // must match.
    const int nextId = page.document->PeekObjectId();
    QVERIFY(page.item->BuildAnnotations().isEmpty());
    QCOMPARE(page.document->PeekObjectId(), nextId);
}

OFD_TEST_MAIN(TestWatermarkAnnotations)
#include "tst_watermarkannotations.moc"

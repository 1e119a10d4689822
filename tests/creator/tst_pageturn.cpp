/*
 * Saves the one page of TurnPagePackage with different rotations and checks the result both as XML
 * and as a picture. Save runs an OfdPageExportJob over the package bytes, Render draws page 0 of a
 * package through OfdToImage, and Turned and TurnedSize map millimetre positions and the page size
 * of the unturned page onto the turned one. The picture test compares the saved page with the
 * source page's picture rotated by QTransform, at the package's probe points and by counting text
 * pixels. The other tests check how templates and annotations are carried, and that unturned saves
 * keep their exact bytes.
 */
#include "core/XmlParseWrite.h"
#include "creator/ExportPageList.h"
#include "creator/OfdPageExportJob.h"
#include "print/OfdToImage.h"
#include "support/CreatedPackageCheck.h"
#include "support/TestMain.h"
#include "support/TurnPagePackage.h"

#include <QtTest>

// Pages saved turned by a quarter, half or three quarters: the saved page must look like the
// source page's picture turned, and pages saved unturned must be written as they always were.
namespace {

// %1 is filled with a zero-based number; for PagePart it is the saved page's position in the
// package.
const QString PagePart = QStringLiteral("Doc_0/Pages/Page_%1/Content.xml");
const QString AnnotPart = QStringLiteral("Doc_0/Annots/Annotation%1.xml");

// The exact bytes the saved page must have, apart from line ends, which the test converts before
// comparing.
const char UnturnedPage[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">\n"
    "<ofd:Template TemplateID=\"2\" ZOrder=\"Background\"></ofd:Template>\n"
    "<ofd:Area>\n"
    "<ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox>\n"
    "</ofd:Area>\n"
    "<ofd:Content>\n"
    "<ofd:Layer ID=\"3\" Type=\"Body\">\n"
    "<ofd:PathObject ID=\"4\" Boundary=\"10 10 30 20\" Fill=\"true\" Stroke=\"false\">\n"
    "<ofd:FillColor Value=\"255 0 0\"></ofd:FillColor>\n"
    "<ofd:AbbreviatedData>M 0 0 L 30 0 L 30 20 L 0 20 C</ofd:AbbreviatedData>\n"
    "</ofd:PathObject>\n"
    "<ofd:PathObject ID=\"5\" Boundary=\"10 10 8 8\" Fill=\"true\" Stroke=\"false\">\n"
    "<ofd:FillColor Value=\"0 0 255\"></ofd:FillColor>\n"
    "<ofd:AbbreviatedData>M 0 0 L 8 0 L 8 8 L 0 8 C</ofd:AbbreviatedData>\n"
    "</ofd:PathObject>\n"
    "<ofd:PathObject ID=\"6\" Boundary=\"45 30 20 8\" CTM=\"2 0 0 1 0 0\" Fill=\"true\" Stroke=\"false\">\n"
    "<ofd:FillColor Value=\"255 255 0\"></ofd:FillColor>\n"
    "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 8 L 0 8 C</ofd:AbbreviatedData>\n"
    "</ofd:PathObject>\n"
    "<ofd:PathObject ID=\"7\" Boundary=\"68 20 20 12\" Fill=\"true\" Stroke=\"false\">\n"
    "<ofd:FillColor Value=\"0 160 0\"></ofd:FillColor>\n"
    "<ofd:Clips TransFlag=\"false\">\n"
    "<ofd:Clip>\n"
    "<ofd:Area>\n"
    "<ofd:Path Boundary=\"0 0 10 12\" Fill=\"true\">\n"
    "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 12 L 0 12 C</ofd:AbbreviatedData>\n"
    "</ofd:Path>\n"
    "</ofd:Area>\n"
    "</ofd:Clip>\n"
    "</ofd:Clips>\n"
    "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 12 L 0 12 C</ofd:AbbreviatedData>\n"
    "</ofd:PathObject>\n"
    "<ofd:ImageObject ID=\"8\" ResourceID=\"9\" CTM=\"16 0 0 16 0 0\" Boundary=\"70 40 16 16\"></ofd:ImageObject>\n"
    "<ofd:TextObject ID=\"10\" Boundary=\"10 40 50 12\" Font=\"11\" Size=\"8\">\n"
    "<ofd:FillColor Value=\"0 0 0\"></ofd:FillColor>\n"
    "<ofd:TextCode X=\"0\" Y=\"8\" DeltaX=\"8 8 8\">HHHH</ofd:TextCode>\n"
    "</ofd:TextObject>\n"
    "</ofd:Layer>\n"
    "</ofd:Content>\n"
    "</ofd:Page>\n";

// Compared byte for byte like UnturnedPage, after the same line-end conversion.
const char UnturnedAnnotations[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ofd:PageAnnot xmlns:ofd=\"http://www.ofdspec.org/2016\">\n"
    "<ofd:Annot ID=\"14\" Type=\"Stamp\" Creator=\"fixture\">\n"
    "<ofd:Appearance Boundary=\"65 5 30 10\">\n"
    "<ofd:PathObject ID=\"15\" Boundary=\"0 0 10 10\" Fill=\"true\" Stroke=\"false\">\n"
    "<ofd:FillColor Value=\"255 0 255\"></ofd:FillColor>\n"
    "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C</ofd:AbbreviatedData>\n"
    "</ofd:PathObject>\n"
    "</ofd:Appearance>\n"
    "</ofd:Annot>\n"
    "</ofd:PageAnnot>\n";

// Every page is the fixture's one page, turned by its rotation.
QByteArray Save(const QByteArray &source, const QVector<int> &rotations)
{
    // Items carry only bytes, so the job opens the package itself for each one; all share docKey 1
    // because they come from the same package. Rotations go in unreduced, such as 360 or -90.
    auto list = QSharedPointer<ExportPageList>::create();
    for (const int rotation : rotations) {
        auto item = QSharedPointer<ExportPageItem>::create();
        item->packageBytes = source;
        item->docKey = 1;
        item->rotation = rotation;
        list->pages.append(item);
    }
    OfdPageExportJob job;
    return job.Run(list, QString())->data;
}

// Gives a null image when the package cannot be parsed or has no page; otherwise it draws page 0
// at scale 1.0, converted to RGB32 so that both pictures being compared have the same pixel
// format.
QImage Render(const QByteArray &package)
{
    OfdToImage images;
    if (!images.ParseOfdData(package, 0) || images.GetPageCount() < 1)
        return QImage();
    return images.GetPageImage(0, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where a point of the unturned page lands on the page turned clockwise.
QPointF Turned(const QPointF &point, int rotation)
{
    // Clockwise turns in y-down page coordinates. Turning the annotation box 65 5 30 10 by 90 on a
    // page 60 mm high sends (65, 5) to (55, 65) and (95, 15) to (45, 95), which is the box 45 65
    // 10 30 that annotationTurnsWithPage expects. Any other value, 0 included, leaves the point
    // where it is, so callers pass a rotation already reduced to 0..359.
    const double w = TurnPagePackage::PageWidth;
    const double h = TurnPagePackage::PageHeight;
    switch (rotation) {
    case 90:
        return {h - point.y(), point.x()};
    case 180:
        return {w - point.x(), h - point.y()};
    case 270:
        return {point.y(), w - point.x()};
    default:
        return point;
    }
}

// A quarter or three-quarter turn swaps width and height; 0 and 180 keep them.
QSizeF TurnedSize(int rotation)
{
    const QSizeF size(TurnPagePackage::PageWidth, TurnPagePackage::PageHeight);
    return rotation % 180 == 0 ? size : size.transposed();
}

// Pixels per millimetre come from the picture's width over the turned page's width, so the same
// point works on pictures drawn at any scale.
QColor PixelAt(const QImage &image, const QPointF &mm, int rotation)
{
    const double perMm = image.width() / TurnedSize(rotation).width();
    return image.pixelColor(qFloor(mm.x() * perMm), qFloor(mm.y() * perMm));
}

// A tolerance of 24 per channel allows for small drawing differences between the two pictures.
bool Near(const QColor &a, const QColor &b)
{
    const int tolerance = 24;
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Dark pixels (text) inside a box of the unturned page, found on the turned picture.
int DarkPixels(const QImage &image, const QRectF &box, int rotation)
{
    // Both corners are turned separately and then normalised, because a turn can change which
    // corner is top left. The pixel bounds are inclusive, and a pixel counts as dark when its grey
    // value is under 96.
    const double perMm = image.width() / TurnedSize(rotation).width();
    const QRectF turned = QRectF(Turned(box.topLeft(), rotation), Turned(box.bottomRight(), rotation)).normalized();
    const QRect pixels(QPoint(qFloor(turned.left() * perMm), qFloor(turned.top() * perMm)),
                       QPoint(qFloor(turned.right() * perMm), qFloor(turned.bottom() * perMm)));
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    }
    return count;
}

// Reads only the page's own Area, giving an empty string when the page, its Area or its
// PhysicalBox is missing.
QString BoxText(const XmlNodePtr &page)
{
    const XmlNodePtr area = page ? page->GetChild(QStringLiteral("Area")) : XmlNodePtr();
    const XmlNodePtr box = area ? area->GetChild(QStringLiteral("PhysicalBox")) : XmlNodePtr();
    return box ? box->GetText() : QString();
}

} // namespace

class TestPageTurn : public QObject
{
    Q_OBJECT

private slots:
    void savedPageLooksTurned_data();
    void savedPageLooksTurned();
    void templateComesIntoTurnedPageOnly();
    void annotationTurnsWithPage();
    void unturnedPageWrittenAsBefore_data();
    void unturnedPageWrittenAsBefore();
};

// Each row gives the rotation and the PhysicalBox the saved page must state; 360 and -90 check
// that whole and negative turns are reduced first, -90 giving the quarter turn's swapped box.
void TestPageTurn::savedPageLooksTurned_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("box");
    QTest::newRow("unturned") << 0 << "0 0 100 60";
    QTest::newRow("quarter") << 90 << "0 0 60 100";
    QTest::newRow("half") << 180 << "0 0 100 60";
    QTest::newRow("three quarters") << 270 << "0 0 60 100";
    QTest::newRow("whole turn") << 360 << "0 0 100 60";
    QTest::newRow("quarter back") << -90 << "0 0 60 100";
}

void TestPageTurn::savedPageLooksTurned()
{
    QFETCH(int, rotation);
    QFETCH(QString, box);
    const QByteArray source = TurnPagePackage::Document();
    const QByteArray saved = Save(source, {rotation});
    QVERIFY(!saved.isEmpty());
    QCOMPARE(CreatedPackageCheck::IdProblems(saved), QStringList());
    QCOMPARE(BoxText(CreatedPackageCheck::EntryTree(saved, PagePart.arg(0))), box);

    // Reduces any rotation to 0..359: -90 gives (-90 + 360) % 360 = 270, and 360 gives 0.
    const int turn = (rotation % 360 + 360) % 360;
    // In image coordinates y runs downwards, so a positive QTransform rotation turns the picture
    // clockwise, matching Turned.
    const QImage expected = Render(source).transformed(QTransform().rotate(turn));
    const QImage actual = Render(saved);
    QVERIFY(!actual.isNull() && !expected.isNull());
    // A difference of one pixel per side is allowed for rounding when each picture is sized.
    QVERIFY2(qAbs(actual.width() - expected.width()) <= 1 && qAbs(actual.height() - expected.height()) <= 1,
             qPrintable(QStringLiteral("%1x%2 against %3x%4").arg(actual.width()).arg(actual.height())
                            .arg(expected.width()).arg(expected.height())));
    for (const TurnPagePackage::Probe &probe : TurnPagePackage::Probes()) {
        const QPointF at = Turned(probe.point, turn);
        const QColor seen = PixelAt(actual, at, turn);
        const QString where = QStringLiteral("at %1,%2 mm of the unturned page: %3, turned picture %4, wanted %5")
                                  .arg(probe.point.x()).arg(probe.point.y())
                                  .arg(seen.name(), PixelAt(expected, at, turn).name(), probe.colour.name());
        // The saved page must show the probe's wanted colour and also agree with the rotated
        // source picture, so both a wrong colour and a wrong turn fail.
        QVERIFY2(Near(seen, probe.colour) && Near(seen, PixelAt(expected, at, turn)), qPrintable(where));
    }
    const int textPixels = DarkPixels(actual, TurnPagePackage::TextBox, turn);
    const int turnedTextPixels = DarkPixels(expected, TurnPagePackage::TextBox, turn);
    QVERIFY(turnedTextPixels > 0);
    // The counts may differ by a fifth of the rotated picture's count, using integer division:
    // with 500 dark pixels there, anything from 400 to 600 passes.
    QVERIFY2(qAbs(textPixels - turnedTextPixels) <= turnedTextPixels / 5,
             qPrintable(QStringLiteral("%1 text pixels, turned picture %2").arg(textPixels).arg(turnedTextPixels)));
}

void TestPageTurn::templateComesIntoTurnedPageOnly()
{
    // Page 0 is saved turned and page 1 unturned from the same source page, so both ways of
    // carrying the template land in one package.
    const QByteArray saved = Save(TurnPagePackage::Document(), {90, 0});
    QCOMPARE(CreatedPackageCheck::IdProblems(saved), QStringList());
    const XmlNodePtr turned = CreatedPackageCheck::EntryTree(saved, PagePart.arg(0));
    const XmlNodePtr unturned = CreatedPackageCheck::EntryTree(saved, PagePart.arg(1));
    QVERIFY(turned && unturned);
    // The turned page carries no Template reference; the template's drawing is copied in as a
    // layer instead.
    QVERIFY(!turned->GetChild(QStringLiteral("Template")));
    // The template's layer is the turned page's first, under the page's own.
    const XmlNodeList layers = turned->GetChild(QStringLiteral("Content"))->GetChildrenByName(QStringLiteral("Layer"));
    QCOMPARE(layers.size(), 2);
    const XmlNodePtr grey = layers.first()->FindDescendant(QStringLiteral("FillColor"), XmlSearchDepth::Any());
    QVERIFY(grey);
    QCOMPARE(grey->GetAttribute(QStringLiteral("Value")), QStringLiteral("128 128 128"));
    QCOMPARE(layers.first()->GetAttribute(QStringLiteral("Type")), QStringLiteral("Body"));

    // The unturned page keeps its reference, and Document.xml must list exactly one TemplatePage,
    // the one that reference names, so the turned copy added no template of its own.
    const XmlNodePtr reference = unturned->GetChild(QStringLiteral("Template"));
    QVERIFY(reference);
    const XmlNodePtr document = CreatedPackageCheck::EntryTree(saved, QStringLiteral("Doc_0/Document.xml"));
    const XmlNodeList templates = document->GetChild(QStringLiteral("CommonData"))->GetChildrenByName(QStringLiteral("TemplatePage"));
    QCOMPARE(templates.size(), 1);
    QCOMPARE(templates.first()->GetAttribute(QStringLiteral("ID")), reference->GetAttribute(QStringLiteral("TemplateID")));
}

void TestPageTurn::annotationTurnsWithPage()
{
    // The same two pages as in templateComesIntoTurnedPageOnly: page 0 turned, page 1 unturned.
    const QByteArray saved = Save(TurnPagePackage::Document(), {90, 0});
    const auto appearance = [&saved](int page) {
        const XmlNodePtr root = CreatedPackageCheck::EntryTree(saved, AnnotPart.arg(page));
        return root ? root->FindDescendant(QStringLiteral("Appearance"), XmlSearchDepth::Any()) : XmlNodePtr();
    };
    QVERIFY(appearance(0) && appearance(1));
    // 65 5 30 10 turned clockwise on a page 60 mm high.
    QCOMPARE(appearance(0)->GetAttribute(QStringLiteral("Boundary")), QStringLiteral("45 65 10 30"));
    // The unturned page's annotation box stays as in the source.
    QCOMPARE(appearance(1)->GetAttribute(QStringLiteral("Boundary")), QStringLiteral("65 5 30 10"));
}

void TestPageTurn::unturnedPageWrittenAsBefore_data()
{
    QTest::addColumn<int>("rotation");
    QTest::newRow("unturned") << 0;
    QTest::newRow("whole turn") << 360;
}

// The bytes the creator wrote for this page before pages could be turned, its children in
// the schema's order (the template reference ahead of the page area).
void TestPageTurn::unturnedPageWrittenAsBefore()
{
    // Both 0 and 360 must produce the same bytes.
    QFETCH(int, rotation);
    const QByteArray saved = Save(TurnPagePackage::Document(), {rotation});
    // The saved parts use \r\n line ends, so the expected text is converted before the
    // byte-for-byte compare.
    const auto lines = [](const char *text) { return QByteArray(text).replace("\n", "\r\n"); };
    QCOMPARE(CreatedPackageCheck::Entry(saved, PagePart.arg(0)), lines(UnturnedPage));
    QCOMPARE(CreatedPackageCheck::Entry(saved, AnnotPart.arg(0)), lines(UnturnedAnnotations));
}

OFD_TEST_MAIN(TestPageTurn)
#include "tst_pageturn.moc"

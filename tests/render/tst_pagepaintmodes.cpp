/*
 * Builds a one-page OFD package in memory from fixed document and resource XML plus page objects
 * given per row. It then paints the page four ways and demands the same pixels from each: one item
 * per object or all batched into one item, each painted directly or through tiles. OpenFixture
 * assembles the package, Path and Image write the page objects, and PagePainting supplies the page
 * size, its layers, the scene items and the painting. A second test checks that a batched layer
 * still obeys the layer panel's content visibility.
 */
#include "PagePainting.h"

#include "support/ImageDump.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtTest>

namespace {

// The page box is 60 × 60 with one page, whose content lives at Pages/Page_0/Content.xml;
// PublicRes.xml holds the shared resources.
const char DocumentXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">
<ofd:CommonData><ofd:MaxUnitID>900</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 60 60</ofd:PhysicalBox></ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>
<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages>
</ofd:Document>
)";

// Draw parameter 20 (blue fill, green stroke, width 1.5) is what path 15 uses. Media 30 is the
// checker picture that every ImageObject names through ResourceID.
const char PublicResXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
<ofd:DrawParams><ofd:DrawParam ID="20" LineWidth="1.5"><ofd:FillColor Value="0 0 255"/>
<ofd:StrokeColor Value="0 128 0"/></ofd:DrawParam></ofd:DrawParams>
<ofd:MultiMedias><ofd:MultiMedia ID="30" Type="Image"><ofd:MediaFile>checker.png</ofd:MediaFile></ofd:MultiMedia>
</ofd:MultiMedias>
</ofd:Res>
)";

// A 16 x 16 picture: red and blue quarters over a transparent ring.
QByteArray CheckerPng()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(2, 2, 6, 6, Qt::red);
    painter.fillRect(8, 8, 6, 6, Qt::red);
    painter.fillRect(8, 2, 6, 6, Qt::blue);
    painter.fillRect(2, 8, 6, 6, Qt::blue);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as PNG, these bytes become the package entry that MediaFile checker.png points to.
    image.save(&buffer, "PNG");
    return bytes;
}

// All objects go into one body layer with ID 3.
QString PageXml(const QString &objects)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                          "<ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
        .arg(objects);
}

// Entry paths match the BaseLoc and PublicRes names in DocumentXml, and the Res BaseLoc places the
// picture at Doc_0/Res/checker.png.
QSharedPointer<OfdFileManage> OpenFixture(const QString &objects)
{
    return PagePainting::OpenPackage(
        OfdPackageBuilder::Minimal()
            .SetXml(QStringLiteral("Doc_0/Document.xml"), QString::fromUtf8(DocumentXml))
            .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), QString::fromUtf8(PublicResXml))
            .SetEntry(QStringLiteral("Doc_0/Res/checker.png"), CheckerPng())
            .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), PageXml(objects))
            .Build());
}

// The id is substituted first, so the multi-argument arg then fills %2 to %5 in order: boundary,
// attributes, children and data. Children (such as a FillColor or Clips) therefore land before
// AbbreviatedData.
QString Path(int id, const QString &boundary, const QString &attributes, const QString &data,
             const QString &children = QString())
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2\" %3>%4<ofd:AbbreviatedData>%5"
                          "</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(boundary, attributes, children, data);
}

QString Image(int id, const QString &boundary, const QString &ctm, const QString &attributes = QString())
{
    return QStringLiteral("<ofd:ImageObject ID=\"%1\" Boundary=\"%2\" CTM=\"%3\" ResourceID=\"30\" %4/>")
        .arg(id)
        .arg(boundary, ctm, attributes);
}

const QString RedFill = QStringLiteral("<ofd:FillColor Value=\"255 0 0\"/>");
// The star's outline crosses itself, so its fill also shows how the inner pentagon is treated.
const QString Star = QStringLiteral("M 10 0 L 16 19 L 0 7 L 20 7 L 4 19 C");
const QString Square20 = QStringLiteral("M 0 0 L 20 0 L 20 20 L 0 20 C");

} // namespace

class TstPagePaintModes : public QObject
{
    Q_OBJECT

private slots:
    void allModesPaintTheSamePixels_data();
    void allModesPaintTheSamePixels();
    void batchedLayerFollowsTheLayerPanel();
};

void TstPagePaintModes::allModesPaintTheSamePixels_data()
{
    QTest::addColumn<QString>("objects");

    // Path 11's even-odd rule cuts the inner square out of the outer one. Path 12 adds round caps
    // and dashes, 13 an arc with round joins, and 14 a hairline of width 0.05. Path 15 takes its
    // colours and width from draw parameter 20.
    QTest::newRow("fills, holes and strokes")
        << Path(10, "5 5 20 20", "Fill=\"true\" LineWidth=\"0.5\"", Star, RedFill)
               + Path(11, "30 5 25 25", "Fill=\"true\" Stroke=\"false\" Rule=\"Even-Odd\"",
                      "M 0 0 L 25 0 L 25 25 L 0 25 C M 6 6 L 19 6 L 19 19 L 6 19 C",
                      "<ofd:FillColor Value=\"0 120 0\"/>")
               + Path(12, "5 32 50 10", "LineWidth=\"1.2\" Cap=\"Round\" DashPattern=\"3 2\"", "M 0 5 L 50 5")
               + Path(13, "5 40 20 20", "LineWidth=\"0.8\" Join=\"Round\"", "M 0 10 A 8 8 0 0 1 16 10 L 16 18",
                      "<ofd:StrokeColor Value=\"0 0 200\"/>")
               + Path(14, "30 45 25 10", "LineWidth=\"0.05\"", "M 0 0 L 25 10 M 0 10 L 25 0")
               + Path(15, "30 35 20 8", "DrawParam=\"20\" Fill=\"true\"", "M 0 0 L 20 0 L 20 8 L 0 8 C");
    // Path 20's diamond clip is scaled with the object by the CTM of 2. Path 21's clip sets
    // TransFlag="false" and keeps only a triangle of its square.
    QTest::newRow("clips under a CTM")
        << Path(20, "5 5 50 50", "Fill=\"true\" Stroke=\"false\" CTM=\"2 0 0 2 0 0\"", Square20,
                RedFill
                    + "<ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 20 20\"><ofd:AbbreviatedData>"
                      "M 10 0 L 20 10 L 10 20 L 0 10 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>")
               + Path(21, "10 10 40 40", "Fill=\"true\" Stroke=\"false\"", Square20,
                      "<ofd:FillColor Value=\"0 0 255\"/><ofd:Clips TransFlag=\"false\"><ofd:Clip><ofd:Area>"
                      "<ofd:Path Boundary=\"0 0 40 40\"><ofd:AbbreviatedData>M 0 0 L 15 0 L 0 15 C"
                      "</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>");
    // Two translucent squares, alpha 128 and 100, overlap, so each mode must blend them in the
    // same order.
    QTest::newRow("translucent overlaps")
        << Path(30, "5 5 30 30", "Fill=\"true\" Stroke=\"false\" Alpha=\"128\" CTM=\"1.5 0 0 1.5 0 0\"", Square20,
                RedFill)
               + Path(31, "20 20 30 30", "Fill=\"true\" LineWidth=\"2\" Alpha=\"100\" CTM=\"1.5 0 0 1.5 0 0\"",
                      Square20, "<ofd:FillColor Value=\"0 0 255\"/>");
    QTest::newRow("images scaled, rotated and translucent")
        << Image(40, "5 5 20 20", "20 0 0 20 0 0") + Image(41, "25 5 30 30", "14.14 14.14 -14.14 14.14 15 0")
               + Image(42, "5 30 25 25", "25 0 0 25 0 0", "Alpha=\"128\"")
               + Path(43, "0 0 60 60", "LineWidth=\"0.3\"", "M 3 3 L 57 3 L 57 57 L 3 57 C");
    // A 6-unit pattern cell holding a 3 × 3 black square tiles the triangle.
    QTest::newRow("pattern fill")
        << Path(50, "5 5 50 50", "Fill=\"true\" Stroke=\"false\"", "M 0 0 L 50 0 L 25 50 C",
                "<ofd:FillColor><ofd:Pattern Width=\"6\" Height=\"6\" XStep=\"6\" YStep=\"6\"><ofd:CellContent>"
                "<ofd:PathObject ID=\"500\" Boundary=\"0 0 3 3\" Fill=\"true\" Stroke=\"false\">"
                "<ofd:FillColor Value=\"0 0 0\"/><ofd:AbbreviatedData>M 0 0 L 3 0 L 3 3 L 0 3 C"
                "</ofd:AbbreviatedData></ofd:PathObject></ofd:CellContent></ofd:Pattern></ofd:FillColor>");
    // An axial shading runs from red to blue along the square's diagonal.
    QTest::newRow("axial shading")
        << Path(60, "5 5 50 50", "Fill=\"true\" Stroke=\"false\"", "M 0 0 L 50 0 L 50 50 L 0 50 C",
                "<ofd:FillColor><ofd:AxialShd StartPoint=\"0 0\" EndPoint=\"50 50\">"
                "<ofd:Segment Position=\"0\"><ofd:Color Value=\"255 0 0\"/></ofd:Segment>"
                "<ofd:Segment Position=\"1\"><ofd:Color Value=\"0 0 255\"/></ofd:Segment>"
                "</ofd:AxialShd></ofd:FillColor>");
}

void TstPagePaintModes::allModesPaintTheSamePixels()
{
    QFETCH(QString, objects);
    const QSharedPointer<OfdFileManage> document = OpenFixture(objects);
    QVERIFY(document);
    const int pageId = document->GetPageIdAt(0);
    const QSize size = PagePainting::PageSize(*document, pageId);
    const QVector<PagePainting::Layer> layers = PagePainting::PageLayers(*document, pageId);

    FakePageScene single;
    // Painted one item per object, the page must yield at least one item; batched, all objects
    // must become exactly one item.
    QVERIFY(PagePainting::AddPageItems(single, layers, false) > 0);
    FakePageScene batched;
    PagePainting::AddPageItems(batched, layers, true);
    QCOMPARE(batched.items().size(), 1);

    // Both scenes settle at the page size before any painting, so every mode paints from the same
    // state.
    PagePainting::Settle(single, size);
    PagePainting::Settle(batched, size);
    const QImage direct = PagePainting::PaintDirect(single, size);
    // More than 100 non-white pixels rule out the modes agreeing only because the page is blank.
    QVERIFY(TileCompare::CountNonWhitePixels(direct) > 100);
    const QVector<QPair<QString, QImage>> others{
        {QStringLiteral("batched"), PagePainting::PaintDirect(batched, size)},
        {QStringLiteral("tile"), PagePainting::PaintThroughTile(single, size)},
        {QStringLiteral("batched tile"), PagePainting::PaintThroughTile(batched, size)}};
    for (const auto &other : others) {
        // The side-by-side picture is kept before the comparison, so it remains even when QVERIFY2
        // ends the row.
        ImageDump::Keep(TileCompare::SideBySide(direct, other.second),
                        QStringLiteral("modes_%1_%2").arg(QTest::currentDataTag(), other.first));
        // EdgeTolerance lets antialiased edges differ; any other differing pixel fails the row,
        // naming the mode.
        QVERIFY2(TileCompare::CountDifferentPixels(direct, other.second, TileCompare::EdgeTolerance) == 0,
                 qPrintable(other.first));
    }
}

void TstPagePaintModes::batchedLayerFollowsTheLayerPanel()
{
    const QSharedPointer<OfdFileManage> document
        = OpenFixture(Path(10, "5 5 50 50", "Fill=\"true\" Stroke=\"false\"", "M 0 0 L 50 0 L 50 50 L 0 50 C", RedFill)
                      + Image(11, "20 20 20 20", "20 0 0 20 0 0"));
    QVERIFY(document);
    const int pageId = document->GetPageIdAt(0);
    const QSize size = PagePainting::PageSize(*document, pageId);
    FakePageScene scene;
    PagePainting::AddPageItems(scene, PagePainting::PageLayers(*document, pageId), true);
    // Something must be painted while content is visible, so the zero counts below come from
    // hiding it.
    QVERIFY(TileCompare::CountNonWhitePixels(PagePainting::PaintDirect(scene, size)) > 0);

    // Hiding the page's content hides the batched paths and images, directly and in tiles.
    scene.selection = QSharedPointer<PageLayerSelectInfo>::create();
    scene.selection->contentVisible = false;
    QCOMPARE(TileCompare::CountNonWhitePixels(PagePainting::PaintDirect(scene, size)), 0);
    QCOMPARE(TileCompare::CountNonWhitePixels(PagePainting::PaintThroughTile(scene, size)), 0);

    // Showing content again must paint through tiles too, so hiding leaves no lasting state.
    scene.selection->contentVisible = true;
    QVERIFY(TileCompare::CountNonWhitePixels(PagePainting::PaintThroughTile(scene, size)) > 0);
}

OFD_TEST_MAIN(TstPagePaintModes)
#include "tst_pagepaintmodes.moc"

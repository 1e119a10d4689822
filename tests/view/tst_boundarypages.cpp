#include "render/TextPageFixture.h"

#include "render/TileRasterizer.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"

#include <QtTest>

Q_DECLARE_METATYPE(OfdPageRenderer::Purpose)

using namespace TextPageFixture;

// Pages whose objects have Boundaries of negative or zero width or height, painted whole
// as a picture and as a tile: their content shows where readers show it.
namespace {

using Purpose = OfdPageRenderer::Purpose;

// A right-aligned amount, as an e-invoice generator writes it: the Boundary runs left
// from the column's right edge and the text starts at its negative width. Characters
// are 4 mm "A" blocks (0.4 .. 3.6 mm of each 4 mm step, 1.2 .. 4 mm down the box).
struct Amount
{
    double right;
    double top;
    double width;
    int characters;

    QRectF Box() const { return QRectF(right - width, top, width, 5); }
    QString Xml(int id) const
    {
        const QString deltas = characters > 1 ? QStringLiteral(" DeltaX=\"g %1 4\"").arg(characters - 1) : QString();
        return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 -%4 5\" Font=\"2\" Size=\"4\">"
                              "<ofd:TextCode X=\"-%4\" Y=\"4\"%5>%6</ofd:TextCode></ofd:TextObject>")
            .arg(id)
            .arg(right)
            .arg(top)
            .arg(width)
            .arg(deltas, QString(characters, QLatin1Char('A')));
    }
};

// Unit, quantity, price, amount, rate and tax of one line, then the two totals; the
// total amount's text runs 4 mm past its box, as generators measuring another font do.
const QVector<Amount> Amounts{{70, 60, 8, 2},   {95, 60, 4, 1},   {120, 60, 12, 3}, {145, 60, 16, 4},
                              {160, 60, 8, 2},  {185, 60, 12, 3}, {145, 90, 16, 5}, {185, 90, 16, 4}};

// A rotated watermark whose Boundary runs up from its origin (60, 200) mm; the text goes
// up and to the right inside the box 60 .. 140 x 120 .. 200 mm.
const QString Watermark = QStringLiteral(
    "<ofd:TextObject ID=\"40\" Boundary=\"60 200 80 -80\" CTM=\"0.7071 -0.7071 0.7071 0.7071 0 0\" Font=\"2\" "
    "Size=\"10\"><ofd:FillColor Value=\"128 128 128\"/>"
    "<ofd:TextCode X=\"10\" Y=\"10\" DeltaX=\"g 3 12\">AAAA</ofd:TextCode></ofd:TextObject>");
const QRectF WatermarkBox(60, 120, 80, 80);

// A column of characters at (190, 100) mm without height, clipped to a line of no area.
const QString ClippedColumn = QStringLiteral(
    "<ofd:TextObject ID=\"41\" Boundary=\"190 100 0.5 0\" Font=\"2\" Size=\"4\"><ofd:Clips TransFlag=\"false\">"
    "<ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 0.5 0\"><ofd:AbbreviatedData>M 0 0 L 0.5 0 L 0 0 C"
    "</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>"
    "<ofd:TextCode X=\"0\" Y=\"9\" DeltaY=\"g 9 5\">AAAAAAAAAA</ofd:TextCode></ofd:TextObject>");

QByteArray InvoicePackage()
{
    QString objects;
    for (int i = 0; i < Amounts.size(); ++i)
        objects += Amounts.at(i).Xml(20 + i);
    return OfdPackageBuilder::Minimal()
        .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), ResourcesXml())
        .SetEntry(QStringLiteral("Doc_0/Res/text_embedded.ttf"), FontBytes(QStringLiteral("text_embedded.ttf")))
        .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), PageXml(objects + Watermark + ClippedColumn))
        .Build();
}

// The first page painted whole, as an exported picture or as the rasterised recording of a
// tile, at zoom 1.
QImage PaintPage(const QSharedPointer<OfdFileManage> &document, Purpose purpose)
{
    if (!document)
        return QImage();
    const QSharedPointer<OfdPageScene> scene =
        OfdPageRenderer::BuildPageScene(document, document->GetPageIdAt(0), OfdPageSceneContext::ImageRenderPage);
    const OfdPageRenderer renderer(*scene);
    const QSize size = renderer.PageRect().size().toSize();
    if (purpose == Purpose::TileRecording)
        return TileRasterizer::RasterizeToImage(renderer.Record(size, renderer.PageRect(), purpose));
    QImage image;
    return renderer.PaintImage(image, size, purpose) ? image : QImage();
}

QString Where(const QRectF &mm)
{
    return QStringLiteral("%1, %2, %3 x %4 mm").arg(mm.x()).arg(mm.y()).arg(mm.width()).arg(mm.height());
}

// Pixels of the area (mm) that differ from the other picture by more than a little.
int Differences(const QImage &a, const QImage &b, const QRectF &mm)
{
    const QRect area =
        QRectF(Px(mm.x()), Px(mm.y()), Px(mm.width()), Px(mm.height())).toAlignedRect().intersected(a.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            count += qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) + qAbs(p.blue() - q.blue()) > 24 ? 1 : 0;
        }
    }
    return count;
}

// The page of the corpus certificate with one of its objects hidden, or with all shown.
QImage KeywordPage(Purpose purpose, int hiddenObject)
{
    const QSharedPointer<OfdFileManage> document =
        OpenDocument(ReadFileBytes(TestSourcePath(QStringLiteral("render/data/corpus/ofdrw_layout_keyword.ofd"))));
    if (!document)
        return QImage();
    for (const QSharedPointer<OfdPageItem> &object : PageObjects(document, document->GetPageIdAt(0))) {
        if (object->ID == hiddenObject)
            object->Visible = false;
    }
    return PaintPage(document, purpose);
}

} // namespace

class TestBoundaryPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(!FontFolder().isEmpty(), "the fixture fonts could not be made"); }

    void AmountsShowInTheirBoxes_data()
    {
        QTest::addColumn<Purpose>("purpose");
        QTest::newRow("picture") << Purpose::ImageExport;
        QTest::newRow("tile") << Purpose::TileRecording;
    }

    // Every amount leaves ink in its box, the watermark in its box, and nothing lands at
    // the page's left edge, where the content went while negative and zero extents kept
    // objects at the page origin.
    void AmountsShowInTheirBoxes()
    {
        QFETCH(Purpose, purpose);
        const QImage page = PaintPage(OpenDocument(InvoicePackage()), purpose);
        QVERIFY(!page.isNull());
        ImageDump::Keep(page, QStringLiteral("boundarypages_invoice_%1").arg(QTest::currentDataTag()));
        for (const Amount &amount : Amounts)
            QVERIFY2(InkIn(page, amount.Box()) > 0, qPrintable(QStringLiteral("no ink at ") + Where(amount.Box())));
        QVERIFY2(InkIn(page, WatermarkBox) > 200, qPrintable(QString::number(InkIn(page, WatermarkBox))));
        const QRectF leftEdge(0, 0, 30, 297);
        QCOMPARE(InkIn(page, leftEdge), 0);
        // The clipped column draws nothing where it stands either.
        QCOMPARE(InkIn(page, QRectF(180, 95, 30, 60)), 0);
    }

    void CertificateWatermarkShowsAndClippedHexHides_data()
    {
        QTest::addColumn<Purpose>("purpose");
        QTest::newRow("picture") << Purpose::ImageExport;
        QTest::newRow("tile") << Purpose::TileRecording;
    }

    // The corpus certificate: its rotated watermark (object 22, Boundary height -87.48 mm)
    // shows in its box over the paper picture; the hex string (object 20, Boundary height
    // 0, clipped to a line of no area) adds nothing anywhere.
    void CertificateWatermarkShowsAndClippedHexHides()
    {
        QFETCH(Purpose, purpose);
        const QImage page = KeywordPage(purpose, 0);
        QVERIFY(!page.isNull());
        ImageDump::Keep(page, QStringLiteral("boundarypages_keyword_%1").arg(QTest::currentDataTag()));
        const QRectF watermarkBox(97.76, 54.28, 87.48, 87.48);
        QVERIFY(Differences(page, KeywordPage(purpose, 22), watermarkBox) > 1000);
        const QRectF wholePage(0, 0, 283, 196);
        QCOMPARE(Differences(page, KeywordPage(purpose, 20), wholePage), 0);
    }
};

OFD_TEST_MAIN(TestBoundaryPages)
#include "tst_boundarypages.moc"

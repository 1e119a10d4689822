#include "render/TextPageFixture.h"

#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QRegularExpression>

using namespace TextPageFixture;

namespace {

const QColor blue(0, 0, 255);
const QColor red(255, 0, 0);
const QColor green(0, 128, 0);
const QColor white(255, 255, 255);

QString Square(int id, const QString &boundary, const QString &data, const QString &rgb)
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"%3\"/><ofd:AbbreviatedData>%4</ofd:AbbreviatedData>"
                          "</ofd:PathObject>")
        .arg(id)
        .arg(boundary, rgb, data);
}

// Unit 50 (200 x 200 units) holds a blue square (20..60 units), optionally an "A" of a
// 10-unit em at (20, 100) units, and composite 53 placing unit 60 (a red 10-unit square)
// at (100, 0) units, doubled. Placed on the page by composite 70 at (10, 10) mm, halved:
//   blue square   page (20..40, 20..40) mm
//   red square    page (60..70, 10..20) mm
//   "A"           em 5 mm, baseline (20, 60) mm: glyph box (20.5..24.5, 56.5..60) mm
// Without the composite transforms the same content lands at its unit numbers in
// millimetres: blue (20..60), red (0..10), "A" box (21..29, 93..100).
// A green square (150..160 mm) stands directly on the page.
QString Units(bool withText)
{
    const QString text = withText ? QStringLiteral("<ofd:TextObject ID=\"52\" Boundary=\"0 0 200 200\" "
                                                   "CTM=\"10 0 0 10 0 0\" Font=\"2\" Size=\"1\">"
                                                   "<ofd:TextCode X=\"2\" Y=\"10\">A</ofd:TextCode></ofd:TextObject>")
                                  : QString();
    return QStringLiteral("<ofd:CompositeGraphicUnits>"
                          "<ofd:CompositeGraphicUnit ID=\"50\" Width=\"200\" Height=\"200\"><ofd:Content>")
        + Square(51, QStringLiteral("0 0 200 200"), QStringLiteral("M 20 20 L 60 20 L 60 60 L 20 60 C"),
                 QStringLiteral("0 0 255"))
        + text
        + QStringLiteral("<ofd:CompositeObject ID=\"53\" ResourceID=\"60\" Boundary=\"100 0 60 60\" "
                         "CTM=\"2 0 0 2 0 0\"/></ofd:Content></ofd:CompositeGraphicUnit>"
                         "<ofd:CompositeGraphicUnit ID=\"60\" Width=\"30\" Height=\"30\"><ofd:Content>")
        + Square(61, QStringLiteral("0 0 30 30"), QStringLiteral("M 0 0 L 10 0 L 10 10 L 0 10 C"),
                 QStringLiteral("255 0 0"))
        + QStringLiteral("</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>");
}

QByteArray CompositePackage(bool withText, const QString &ctm = QStringLiteral("0.5 0 0 0.5 0 0"))
{
    QString resources = ResourcesXml();
    resources.replace(QLatin1String("</ofd:Res>"), Units(withText) + QLatin1String("</ofd:Res>"));
    const QString objects = QStringLiteral("<ofd:CompositeObject ID=\"70\" ResourceID=\"50\" Boundary=\"10 10 80 80\" "
                                           "CTM=\"%1\"/>")
                                .arg(ctm)
        + Square(71, QStringLiteral("150 150 10 10"), QStringLiteral("M 0 0 L 10 0 L 10 10 L 0 10 C"),
                 QStringLiteral("0 128 0"));
    return OfdPackageBuilder::Minimal()
        .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), resources)
        .SetEntry(QStringLiteral("Doc_0/Res/text_embedded.ttf"), FontBytes(QStringLiteral("text_embedded.ttf")))
        .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), PageXml(objects))
        .Build();
}

QImage RenderDirect(const QByteArray &package)
{
    OfdPageScene scene;
    scene.SetOfdFileManage(OpenDocument(package));
    scene.SetPageId(1);
    scene.TryCreateScene(true);
    return RenderScene(scene);
}

// The page as the document view shows it at zoom 1: recorded and rasterised as a tile.
QImage RenderTile(const QByteArray &package)
{
    const auto status = QSharedPointer<OfdViewStatus>::create();
    status->SetZoom(1.0);
    FormOfdPage page;
    page.SetPageUsage(1);
    page.SetOfdFileManage(OpenDocument(package));
    page.SetPageId(1);
    page.SetViewStatus(status);
    page.InitViewSize();
    page.ShowViewReal();
    OfdPageScene &scene = *page.GetPageScene();
    if (!QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }))
        return QImage();
    QImage image = WhiteImage(scene.sceneRect().size().toSize());
    QPainter painter(&image);
    const bool painted = scene.TileFastPath(&painter, scene.sceneRect(), 0);
    painter.end();
    return painted ? image : QImage();
}

QImage Render(const QByteArray &package, bool tile)
{
    return tile ? RenderTile(package) : RenderDirect(package);
}

bool Near(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) <= 8 && qAbs(actual.green() - expected.green()) <= 8
        && qAbs(actual.blue() - expected.blue()) <= 8;
}

#define COMPARE_PIXEL(image, x, y, colour)                                                                 \
    QVERIFY2(Near((image).pixelColor(PxPoint(x, y)), colour), Describe(image, x, y))

} // namespace

class TestCompositeObjectPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!FontFolder().isEmpty(), "the fixture fonts could not be made");
    }

    // Paths alone make a layer that could be batched; with text it is drawn item by item.
    // Either way, directly or through a tile, the content goes through the composite's
    // CTM and then to its Boundary, nested composite included.
    void ContentIsPlacedByTheComposite_data()
    {
        QTest::addColumn<bool>("withText");
        QTest::addColumn<bool>("tile");
        QTest::newRow("paths, direct") << false << false;
        QTest::newRow("paths, tile") << false << true;
        QTest::newRow("paths and text, direct") << true << false;
        QTest::newRow("paths and text, tile") << true << true;
    }

    void ContentIsPlacedByTheComposite()
    {
        QFETCH(bool, withText);
        QFETCH(bool, tile);
        const QImage image = Render(CompositePackage(withText), tile);
        QVERIFY(!image.isNull());
        COMPARE_PIXEL(image, 21, 21, blue);
        COMPARE_PIXEL(image, 39, 39, blue);
        COMPARE_PIXEL(image, 45, 45, white);
        COMPARE_PIXEL(image, 55, 55, white);
        COMPARE_PIXEL(image, 61, 11, red);
        COMPARE_PIXEL(image, 69, 19, red);
        COMPARE_PIXEL(image, 5, 5, white);
        COMPARE_PIXEL(image, 155, 155, green);
        if (!withText)
            return;
        // The glyph fills its 4 x 3.5 mm box at a 5 mm em; nothing around it.
        QVERIFY(InkIn(image, QRectF(21, 57, 3, 2.5)) >= 0.9 * Px(3) * Px(2.5));
        QCOMPARE(InkIn(image, QRectF(25.5, 50, 10, 12)), 0);
        QCOMPARE(InkIn(image, QRectF(15, 50, 5, 12)), 0);
        QCOMPARE(InkIn(image, QRectF(15, 61, 20, 45)), 0);
    }

    // A composite whose CTM cannot place anything is left out with a log line; the rest
    // of the page is drawn.
    void UnusableCtmDrawsNothing_data()
    {
        QTest::addColumn<QString>("ctm");
        QTest::newRow("singular") << "1 0 1 0 0 0";
        QTest::newRow("all zero") << "0 0 0 0 0 0";
        QTest::newRow("infinite") << "1e400 0 0 1e400 0 0";
    }

    void UnusableCtmDrawsNothing()
    {
        QFETCH(QString, ctm);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdXmlPageBlock::ParseXml\\] "
                                                                           "CompositeObject 70 .*CTM")));
        const QImage image = RenderDirect(CompositePackage(true, ctm));
        QCOMPARE(InkIn(image, QRectF(0, 0, 140, 140)), 0);
        COMPARE_PIXEL(image, 155, 155, green);
    }
};

OFD_TEST_MAIN(TestCompositeObjectPages)
#include "tst_compositeobjectpages.moc"

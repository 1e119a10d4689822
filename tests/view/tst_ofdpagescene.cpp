/*
 * Tests for the scene that turns one page of an OFD package into graphics items. Each test builds
 * a small package in memory from the XML helpers below (page 1 drawn over template page 5) and
 * hands it to an OfdPageScene, or to the layer manager alone. The tests check the stacking values
 * of built items and batch layers, rendered pixels, the text-paint counter and its signal,
 * rebuilding after a reset, pending timers and the page cover. BuiltScene fixes the call order the
 * scene tests rely on: document, then page ID, then TryCreateScene.
 */
#include "model/DocumentPackages.h"
#include "render/OfdGraphicsBatchLayer.h"
#include "render/OfdGraphicsItem.h"
#include "support/TestMain.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdGraphicsCover.h"
#include "view/OfdPageScene.h"

#include <QAbstractEventDispatcher>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace DocumentPackages;

namespace {

// A one-letter text object in font 2 with a fixed 100 x 10 boundary; only its ID varies, so any
// number of them can share a layer. A text in a layer is what keeps that layer from being batched.
QString TextObject(int id)
{
    return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"20 20 100 10\" Font=\"2\" Size=\"5\">"
                          "<ofd:TextCode X=\"0\" Y=\"5\">T</ofd:TextCode></ofd:TextObject>")
        .arg(id);
}

// A filled, unstroked path object with the caller's Boundary and "R G B" fill colour; it has no
// text and no clip, so a layer made only of these is batched.
QString FilledRect(int id, const QString &boundary, const QString &color)
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"%3\"></ofd:FillColor>"
                          "<ofd:AbbreviatedData>M 0 0 L 1000 0 L 1000 1000 L 0 1000 C</ofd:AbbreviatedData>"
                          "</ofd:PathObject>")
        .arg(id)
        .arg(boundary, color);
}

QString Layer(int id, const QString &type, const QString &objects)
{
    // Type is passed through unchecked, which lets the tests feed in a misspelt layer type.
    return QStringLiteral("<ofd:Layer ID=\"%1\" Type=\"%2\">%3</ofd:Layer>").arg(id).arg(type, objects);
}

// Background, Body and Foreground layers of two text objects each; the object IDs are
// base + 1 .. base + 6 in that order.
QString ThreeLayers(int base)
{
    return Layer(base + 10, "Background", TextObject(base + 1) + TextObject(base + 2))
        + Layer(base + 11, "Body", TextObject(base + 3) + TextObject(base + 4))
        + Layer(base + 12, "Foreground", TextObject(base + 5) + TextObject(base + 6));
}

// One page (ID 1) over template page 5; templates lists the page's template references.
OfdPackageBuilder PackageBuilder(const QString &pageContent, const QString &templateContent, const QString &templates,
                                 const QString &pageArea)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    // The document part is overwritten to declare template 5 and page 1 at the paths set below.
    // pageArea is spliced into CommonData as given, so an empty string yields a document with no
    // page area.
    builder.SetXml("Doc_0/Document.xml",
                   OfdPackageBuilder::Part("Document", "<ofd:CommonData><ofd:MaxUnitID>500</ofd:MaxUnitID>" + pageArea
                                        + "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                                          "<ofd:TemplatePage ID=\"5\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"></ofd:TemplatePage>"
                                          "</ofd:CommonData><ofd:Pages>"
                                          "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"></ofd:Page>"
                                          "</ofd:Pages>"));
    builder.SetXml("Doc_0/Tpls/Tpl_0/Content.xml", OfdPackageBuilder::Part("Page", "<ofd:Content>" + templateContent + "</ofd:Content>"));
    // templates goes before Content, so the page part carries its Template references ahead of its
    // layers.
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml",
                   OfdPackageBuilder::Part("Page", templates + "<ofd:Content>" + pageContent + "</ofd:Content>"));
    return builder;
}

// The default page area is a 210 x 297 box; the rendering tests turn millimetres into pixels by
// dividing the image width by 210.
QByteArray Package(const QString &pageContent, const QString &templateContent, const QString &templates,
                   const QString &pageArea = "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>")
{
    return PackageBuilder(pageContent, templateContent, templates, pageArea).Build();
}

// Timers the scene or the objects it owns (its item index) have running.
int PendingTimers(const QObject &scene)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    // registeredTimers takes a non-const object, hence the const_cast; findChildren searches
    // recursively by default, so objects nested under the scene are counted too.
    int count = dispatcher->registeredTimers(const_cast<QObject *>(&scene)).size();
    for (QObject *child : scene.findChildren<QObject *>())
        count += dispatcher->registeredTimers(child).size();
    return count;
}

// Read back from the rendered image in TemplatePaperShowsOverItsWhitePage, within a tolerance.
const QColor paper(200, 170, 90);

// The same with image resource 9, a PNG of the paper colour.
QByteArray PicturePackage(const QString &pageContent, const QString &templateContent, const QString &templates)
{
    // A 16 x 16 image of the paper colour is encoded as PNG in memory. The package stores it as
    // Doc_0/Res/image_9.png, and PublicRes.xml declares it as MultiMedia 9 under BaseLoc Res, next
    // to font 2 used by TextObject.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(paper);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return PackageBuilder(pageContent, templateContent, templates,
                          "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>")
        .SetXml("Doc_0/PublicRes.xml",
                OfdPackageBuilder::Part("Res",
                                        "<ofd:Fonts><ofd:Font ID=\"2\" FontName=\"SimSun\" FamilyName=\"SimSun\"/>"
                                        "</ofd:Fonts><ofd:MultiMedias><ofd:MultiMedia ID=\"9\" Type=\"Image\">"
                                        "<ofd:MediaFile>image_9.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>",
                                        " BaseLoc=\"Res\""))
        .SetEntry("Doc_0/Res/image_9.png", png)
        .Build();
}

// A page-sized picture of resource 9.
QString FullPagePicture(int id)
{
    // The CTM stretches the unit image square to 210 x 297, the whole default page.
    return QStringLiteral("<ofd:ImageObject ID=\"%1\" Boundary=\"0 0 210 297\" CTM=\"210 0 0 297 0 0\" "
                          "ResourceID=\"9\"></ofd:ImageObject>")
        .arg(id);
}

// Places template 5 in Background order; page 1 refers to its template only through this string.
const QString templateRef = "<ofd:Template TemplateID=\"5\" ZOrder=\"Background\"></ofd:Template>";

QSharedPointer<OfdPageScene> BuiltScene(const QByteArray &package)
{
    // The scene builds only once it knows both the document and the page, so SetOfdFileManage and
    // SetPageId must come before TryCreateScene.
    const QSharedPointer<OfdFileManage> document = Open(package);
    auto scene = QSharedPointer<OfdPageScene>::create();
    scene->SetOfdFileManage(document);
    scene->SetPageId(1);
    scene->TryCreateScene(true);
    return scene;
}

// z value of every built item by the ID of its page object.
QMap<int, double> ZByObject(const OfdPageScene &scene)
{
    // Batch layers and other item types are skipped; if two items shared an object ID, only the z
    // of the last one seen would remain.
    QMap<int, double> z;
    for (QGraphicsItem *item : scene.items()) {
        if (auto *graphicsItem = dynamic_cast<OfdGraphicsItem *>(item))
            z.insert(graphicsItem->GetPageItemId(), graphicsItem->zValue());
    }
    return z;
}

QList<OfdGraphicsBatchLayer *> BatchLayers(const OfdPageScene &scene)
{
    QList<OfdGraphicsBatchLayer *> layers;
    for (QGraphicsItem *item : scene.items()) {
        if (auto *layer = dynamic_cast<OfdGraphicsBatchLayer *>(item))
            layers.append(layer);
    }
    return layers;
}

} // namespace

class TestOfdPageScene : public QObject
{
    Q_OBJECT

private slots:
    // Template Background < page Background < template Body < page Body < template
    // Foreground < page Foreground, each band rising with the build order.
    void LayersAndTemplatesStackByGroup()
    {
        // Page objects are 101..106 and template objects 201..206, so an ID above 200 marks a
        // template item.
        const auto scene = BuiltScene(Package(ThreeLayers(100), ThreeLayers(200), templateRef));
        const QMap<int, double> z = ZByObject(*scene);
        // Each group has its own band, a thousand apart, plus a counter that rises over the whole
        // build. Template Background 201 is built first at 4000 + 0, page Background 101 third at
        // 5000 + 2, and page Foreground 106 last at 9000 + 11.
        const QMap<int, double> expected{{201, 4000}, {202, 4001}, {101, 5002}, {102, 5003},
                                         {203, 6004}, {204, 6005}, {103, 7006}, {104, 7007},
                                         {205, 8008}, {206, 8009}, {105, 9010}, {106, 9011}};
        QCOMPARE(z, expected);
        for (QGraphicsItem *item : scene->items()) {
            auto *graphicsItem = dynamic_cast<OfdGraphicsItem *>(item);
            QVERIFY(graphicsItem);
            // Item kind 1 marks a template object and 0 a page object.
            QCOMPARE(graphicsItem->GetItemKind(), graphicsItem->GetPageItemId() > 200 ? 1 : 0);
        }
        QCOMPARE(scene->sceneRect(), QRectF(0, 0, scene->GetPageWidth(), scene->GetPageHeight()));
        QVERIFY(scene->GetPageWidth() > 0);
    }

    // Text-free, unclipped layers become one batch item half a unit below their group.
    void TextFreeLayersAreBatched()
    {
        // Both layers hold only filled paths, so each becomes one OfdGraphicsBatchLayer and no
        // OfdGraphicsItem is left in the scene.
        const QString page = Layer(10, "Body", FilledRect(11, "50 50 100 100", "0 0 255") + FilledRect(12, "0 0 10 10", "0 255 0"));
        const QString tpl = Layer(20, "Background", FilledRect(21, "0 0 210 297", "255 0 0"));
        const auto scene = BuiltScene(Package(page, tpl, templateRef));
        QList<double> z;
        for (OfdGraphicsBatchLayer *layer : BatchLayers(*scene))
            z.append(layer->zValue());
        std::sort(z.begin(), z.end());
        // 3999.5 is half a unit under the template Background band at 4000, and 6999.5 half a unit
        // under the page Body band at 7000.
        QCOMPARE(z, (QList<double>{3999.5, 6999.5}));
        QVERIFY(ZByObject(*scene).isEmpty());
    }

    // The batching rule and the layer groups, through the layer manager alone.
    void LayerManagerBatchesAndGroups_data()
    {
        // Each row gives the layer, whether it is read as template 5 or page 1, the number of
        // unbatched items, the z of each batch layer, and the layer group every unbatched item
        // must carry; -1 fills the group in rows with no items.
        QTest::addColumn<QString>("layer");
        QTest::addColumn<bool>("isTemplate");
        QTest::addColumn<int>("itemCount");
        QTest::addColumn<QList<double>>("batchZ");
        QTest::addColumn<int>("group");

        QString paths;
        // The 500 rectangles are alike, so a single text or a single clipped path added to them is
        // all that decides whether the layer is batched.
        for (int i = 0; i < 500; ++i)
            paths += FilledRect(1000 + i, "0 0 10 10", "0 0 0");
        const QString clipped = QStringLiteral(
            "<ofd:PathObject ID=\"999\" Boundary=\"0 0 10 10\"><ofd:Clips><ofd:Clip><ofd:Area>"
            "<ofd:Path Boundary=\"0 0 5 5\"><ofd:AbbreviatedData>M 0 0 L 5 0 L 5 5 C</ofd:AbbreviatedData></ofd:Path>"
            "</ofd:Area></ofd:Clip></ofd:Clips>"
            "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 C</ofd:AbbreviatedData></ofd:PathObject>");
        const QString video = "<ofd:VideoObject ID=\"998\" Boundary=\"0 0 10 10\" ResourceID=\"9\"></ofd:VideoObject>";
        QTest::newRow("500 paths: one batch") << Layer(10, "Body", paths) << false << 0 << QList<double>{6999.5} << -1;
        QTest::newRow("a text among them: items") << Layer(10, "Body", paths + TextObject(997)) << false << 501
                                                  << QList<double>{} << 3;
        QTest::newRow("a clipped path among them: items") << Layer(10, "Body", clipped + paths) << false << 501
                                                          << QList<double>{} << 3;
        // A video object alone yields neither an item nor a batch.
        QTest::newRow("video only: nothing") << Layer(10, "Body", video) << false << 0 << QList<double>{} << -1;
        // The same 500 paths read from a template sit half a unit under 6000 instead of 7000.
        QTest::newRow("template Body batch") << Layer(10, "Body", paths) << true << 0 << QList<double>{5999.5} << -1;
        // A page layer with an unknown Type gets group 3, the same as page Body items. On a
        // template the expected group is 4, and a template Foreground text gets group 2.
        QTest::newRow("misspelt Type on a page") << Layer(10, "Bodi", TextObject(997)) << false << 1
                                                 << QList<double>{} << 3;
        QTest::newRow("misspelt Type on a template") << Layer(10, "Bodi", TextObject(997)) << true << 1
                                                     << QList<double>{} << 4;
        QTest::newRow("template Foreground") << Layer(10, "Foreground", TextObject(997)) << true << 1
                                             << QList<double>{} << 2;
    }

    void LayerManagerBatchesAndGroups()
    {
        QFETCH(QString, layer);
        QFETCH(bool, isTemplate);
        QFETCH(int, itemCount);
        QFETCH(QList<double>, batchZ);
        QFETCH(int, group);
        // The same layer is written both as page content and as template content; isTemplate picks
        // which of the two is built.
        const QSharedPointer<OfdFileManage> document = Open(Package(layer, layer, templateRef));
        const QSharedPointer<OfdXmlPage> page = isTemplate ? document->GetTemplatePage(5) : document->GetPage(1);
        QVERIFY(page);
        GraphicsItemLayerManage manage;
        manage.SetOfdFileManage(document);
        manage.BuildPageLayers(page, isTemplate);

        QList<OfdGraphicsItem *> items;
        // GetAllItemsByLayer fills items and returns their count. Neither these items nor the
        // batch layers are in a scene here, so the test deletes them itself at the end.
        QCOMPARE(manage.GetAllItemsByLayer(items), itemCount);
        QList<OfdGraphicsBatchLayer *> batchLayers;
        manage.GetBatchLayers(batchLayers);
        QList<double> z;
        for (OfdGraphicsBatchLayer *batchLayer : batchLayers)
            z.append(batchLayer->zValue());
        QCOMPARE(z, batchZ);
        for (OfdGraphicsItem *item : items) {
            QCOMPARE(item->GetLayerGroup(), group);
            QCOMPARE(item->GetItemKind(), isTemplate ? 1 : 0);
            QVERIFY(item->GetObjectId() > 0);
        }
        qDeleteAll(items);
        qDeleteAll(batchLayers);
    }

    // Rendered: a page-sized red template rectangle and a blue square of the page.
    void RenderedTemplateUnderPageLayer_data()
    {
        // The blue square spans 50..150 mm on both axes and the red rectangle the whole page. The
        // point at 10 mm is therefore always red, and the point at 100 mm is blue exactly when the
        // page layer stacks above the template layer.
        QTest::addColumn<QString>("templateType");
        QTest::addColumn<QString>("pageType");
        QTest::addColumn<QColor>("centre");
        QTest::newRow("template Background under page Body") << "Background" << "Body" << QColor(0, 0, 255);
        QTest::newRow("template Body under page Body") << "Body" << "Body" << QColor(0, 0, 255);
        QTest::newRow("template Foreground under page Foreground") << "Foreground" << "Foreground" << QColor(0, 0, 255);
        QTest::newRow("template Foreground over page Body") << "Foreground" << "Body" << QColor(255, 0, 0);
        QTest::newRow("template Body over page Background") << "Body" << "Background" << QColor(255, 0, 0);
    }

    void RenderedTemplateUnderPageLayer()
    {
        QFETCH(QString, templateType);
        QFETCH(QString, pageType);
        QFETCH(QColor, centre);
        const QString page = Layer(10, pageType, FilledRect(11, "50 50 100 100", "0 0 255"));
        const QString tpl = Layer(20, templateType, FilledRect(21, "0 0 210 297", "255 0 0"));
        const auto scene = BuiltScene(Package(page, tpl, templateRef));
        QImage image(scene->sceneRect().size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene->render(&painter, QRectF(image.rect()), scene->sceneRect());
        painter.end();
        // The scene rect is 210 units across, so for an image w pixels wide, 10 mm falls at pixel
        // int(10 * w / 210).
        const double mm = image.width() / 210.0;
        QCOMPARE(image.pixelColor(int(10 * mm), int(10 * mm)), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(int(100 * mm), int(100 * mm)), centre);
    }

    // A page-sized picture sinks 500 below its build value, under the text built before it.
    void FullPagePictureSinks_data()
    {
        QTest::addColumn<QString>("boundary");
        QTest::addColumn<QString>("ctm");
        QTest::addColumn<double>("z");
        // Twenty texts 100..119 come first in page Body band 7000, so text 119 is at 7019 and the
        // picture, built twenty-first, at 7020. A page-sized picture sinks to 7020 - 500 = 6520.
        QTest::newRow("scanned A4 page") << "0 0 210 297" << "210 0 0 297 0 0" << 6520.0;
        // A Boundary far wider than the page keeps 7020 even with a page-sized CTM. An all-zero
        // CTM falls back to the Boundary area and sinks. A 20 x 20 CTM keeps its place.
        QTest::newRow("wide Boundary keeps its place") << "0 0 9999 297" << "210 0 0 297 0 0" << 7020.0;
        QTest::newRow("zero determinant: Boundary area") << "0 0 210 297" << "0 0 0 0 0 0" << 6520.0;
        QTest::newRow("small picture") << "0 0 210 297" << "20 0 0 20 0 0" << 7020.0;
    }

    void FullPagePictureSinks()
    {
        QFETCH(QString, boundary);
        QFETCH(QString, ctm);
        QFETCH(double, z);
        QString objects;
        for (int i = 0; i < 20; ++i)
            objects += TextObject(100 + i);
        objects += QStringLiteral("<ofd:ImageObject ID=\"300\" Boundary=\"%1\" CTM=\"%2\" ResourceID=\"9\">"
                                  "</ofd:ImageObject>")
                       .arg(boundary, ctm);
        // No template is referenced and the template content is empty, so only the page layer is
        // built.
        const auto scene = BuiltScene(Package(Layer(10, "Body", objects), QString(), QString()));
        const QMap<int, double> zByObject = ZByObject(*scene);
        QCOMPARE(zByObject.value(300), z);
        QCOMPARE(zByObject.value(119), 7019.0);
    }

    // A page-sized picture sinks below the text built before it, but never below an earlier
    // drawing or picture of its layer group. Letters: F a page-sized white rectangle, T a
    // text, P a page-sized picture; the expected letters from the bottom up.
    void SunkPictureStaysAboveEarlierDrawings_data()
    {
        QTest::addColumn<QString>("objects");
        QTest::addColumn<QString>("stacked");
        // Trace of "FTP": the picture may sink below the text but not below the earlier white
        // rectangle, so bottom-up it reads F, P, T.
        QTest::newRow("scan over text") << "TTP" << "PTT";
        QTest::newRow("paper over a white page") << "FPT" << "FPT";
        QTest::newRow("text between the white page and the paper") << "FTP" << "FPT";
        QTest::newRow("text before the white page stays under it") << "TFTP" << "TFPT";
        QTest::newRow("two pictures keep their order") << "TPTP" << "PPTT";
    }

    void SunkPictureStaysAboveEarlierDrawings()
    {
        QFETCH(QString, objects);
        QFETCH(QString, stacked);
        QString xml;
        QMap<int, QChar> letterById;
        for (int i = 0; i < objects.size(); ++i) {
            const int id = 100 + i;
            letterById.insert(id, objects.at(i));
            if (objects.at(i) == QLatin1Char('F'))
                xml += FilledRect(id, "0 0 210 297", "255 255 255");
            else if (objects.at(i) == QLatin1Char('T'))
                xml += TextObject(id);
            else
                xml += FullPagePicture(id);
        }
        // All objects go into one template Background layer under an empty page, so they share one
        // layer group.
        const auto scene = BuiltScene(Package(QString(), Layer(20, "Background", xml), templateRef));
        const QMap<int, double> zByObject = ZByObject(*scene);
        QList<int> ids = letterById.keys();
        // Sorting the IDs by z gives the bottom-up letter order that is compared with stacked.
        std::sort(ids.begin(), ids.end(), [&zByObject](int a, int b) { return zByObject.value(a) < zByObject.value(b); });
        QString order;
        for (int id : qAsConst(ids))
            order += letterById.value(id);
        QCOMPARE(order, stacked);
    }

    // A certificate's template: a page-sized white rectangle, then the paper picture, then
    // the labels. The paper shows.
    void TemplatePaperShowsOverItsWhitePage()
    {
        // The white rectangle is a drawing built before the picture, so the picture may not sink
        // under it, and the centre pixel shows the paper colour rather than white.
        const QString tpl = Layer(20, "Background", FilledRect(21, "0 0 210 297", "255 255 255") + FullPagePicture(22)
                                                        + TextObject(23));
        const auto scene = BuiltScene(PicturePackage(QString(), tpl, templateRef));
        QImage image(scene->sceneRect().size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene->render(&painter, QRectF(image.rect()), scene->sceneRect());
        painter.end();
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        // Each channel may differ by up to 8 from the paper colour; on failure the message names
        // the colour found.
        QVERIFY2(qAbs(centre.red() - paper.red()) <= 8 && qAbs(centre.green() - paper.green()) <= 8
                     && qAbs(centre.blue() - paper.blue()) <= 8,
                 qPrintable(centre.name()));
    }

    void ClearedSceneBuildsAgain()
    {
        const auto scene = BuiltScene(Package(ThreeLayers(100), ThreeLayers(200), templateRef));
        const QMap<int, double> first = ZByObject(*scene);
        QVERIFY(!first.isEmpty());
        // Calling TryCreateScene on a scene already built adds no items.
        scene->TryCreateScene(true);
        QCOMPARE(scene->items().size(), first.size());

        scene->clear();
        // After clear and ResetSceneState the scene reports itself unbuilt and the lookup of texts
        // by object ID is empty.
        scene->ResetSceneState();
        QVERIFY(!scene->IsSceneBuilt());
        QVERIFY(!scene->TextItemsById(101));
        scene->TryCreateScene(true);
        QVERIFY(scene->IsSceneBuilt());
        // The rebuild reproduces every z value, so the build counter starts from zero again. The
        // paint counter expects one paint per text, and all twelve items here are texts.
        QCOMPARE(ZByObject(*scene), first);
        QCOMPARE(scene->TextItemsById(101)->size(), 1);
        QCOMPARE(scene->GetTextPaintCounter()->expected, first.size());
    }

    void AllTextPaintedIsSignalledOnce()
    {
        OfdPageScene scene;
        QSignalSpy spy(&scene, &OfdPageScene::SignalAllTextPaintOver);
        scene.SetOfdFileManage(Open(Package(Layer(10, "Body", TextObject(101) + TextObject(102)), QString(), QString())));
        scene.SetPageId(1);
        scene.TryCreateScene(true);
        QCOMPARE(scene.GetTextPaintCounter()->expected, 2);
        // The scene is rendered twice, yet painted stays at 2 and the signal fires once, so each
        // text counts only on its first paint.
        for (int pass = 0; pass < 2; ++pass) {
            QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32);
            QPainter painter(&image);
            scene.render(&painter);
        }
        QCOMPARE(scene.GetTextPaintCounter()->painted, 2);
        QCOMPARE(spy.count(), 1);
    }

    // A page without text has nothing to wait for: waiting work must not stall on it.
    void PageWithoutTextIsReadyWhenBuilt()
    {
        OfdPageScene scene;
        QSignalSpy spy(&scene, &OfdPageScene::SignalAllTextPaintOver);
        scene.SetOfdFileManage(Open(Package(QString(), QString(), QString())));
        scene.SetPageId(1);
        scene.TryCreateScene(true);
        // With no text expected, the signal fires during the build itself; the second build call
        // below emits nothing more.
        QCOMPARE(scene.GetTextPaintCounter()->expected, 0);
        QCOMPARE(spy.count(), 1);
        QVERIFY(scene.IsAllTextPainted());
        scene.TryCreateScene(true);
        QCOMPARE(spy.count(), 1);
    }

    void MissingTemplateIsSkipped()
    {
        const QString missingRef = "<ofd:Template TemplateID=\"99\"></ofd:Template>";
        // Template 99 is not in the document; the page still builds its six items and the six of
        // template 5.
        const auto scene = BuiltScene(Package(ThreeLayers(100), ThreeLayers(200), missingRef + templateRef));
        QCOMPARE(ZByObject(*scene).size(), 12);
    }

    void EmptyPageAreaShowsNothing()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[OfdPageScene\\] empty page area"));
        // An empty page-area string leaves the page without a size: the scene logs the warning and
        // builds no items.
        const auto scene = BuiltScene(Package(ThreeLayers(100), QString(), QString(), QString()));
        QVERIFY(scene->items().isEmpty());
        QCOMPARE(scene->sceneRect(), QRectF());
    }

    // Scenes built one after another without the event loop (printing, export) must not each
    // leave their item index's timer waiting: every later index change scanned them all.
    void BuiltScenesLeaveNoIndexTimer_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("empty page") << QString();
        QTest::newRow("page with text") << Layer(10, "Body", TextObject(101));
    }

    void BuiltScenesLeaveNoIndexTimer()
    {
        QFETCH(QString, content);
        const auto document = Open(Package(content, QString(), QString()));
        QVector<QSharedPointer<OfdPageScene>> scenes;
        for (int i = 0; i < 3; ++i) {
            scenes.append(QSharedPointer<OfdPageScene>::create());
            // Timers are counted on each fresh scene and again on every scene after all three are
            // built, without the event loop ever running.
            QCOMPARE(PendingTimers(*scenes.last()), 0);
            scenes.last()->SetOfdFileManage(document);
            scenes.last()->SetPageId(1);
            scenes.last()->TryCreateScene(true);
            QVERIFY(scenes.last()->IsSceneBuilt());
        }
        for (const auto &scene : qAsConst(scenes))
            QCOMPARE(PendingTimers(*scene), 0);
    }

    void NoDocumentBuildsNothing()
    {
        OfdPageScene scene;
        scene.TryCreateScene(true);
        QVERIFY(!scene.IsSceneBuilt());
        QVERIFY(scene.items().isEmpty());
    }

    void CoverIsSizedToThePageOutsideTheScene()
    {
        OfdGraphicsCover cover;
        // The bounding rect is the set size plus 2 on each axis: the unsized cover gives 1002 x
        // 2002, and 595 x 842 gives 597 x 844.
        QCOMPARE(cover.boundingRect(), QRectF(0, 0, 1002, 2002));
        cover.SetWidth(595);
        cover.SetHeight(842);
        QCOMPARE(cover.boundingRect(), QRectF(0, 0, 597, 844));
        QImage image(600, 850, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        cover.paint(&painter, nullptr, nullptr);
        painter.end();
        // Painted on black, the cover fills up to pixel (596, 843) with (243, 243, 243) and leaves
        // column 597 and row 844 untouched.
        QCOMPARE(image.pixelColor(596, 843), QColor(243, 243, 243));
        QCOMPARE(image.pixelColor(597, 843), QColor(Qt::black));
        QCOMPARE(image.pixelColor(596, 844), QColor(Qt::black));

        const auto scene = BuiltScene(Package(ThreeLayers(100), QString(), QString()));
        // A built scene gives its cover z 12000, sizes it to the page plus 2, and keeps it out of
        // its own item list.
        QCOMPARE(scene->GetCover()->zValue(), 12000.0);
        QVERIFY(!scene->GetCover()->scene());
        QCOMPARE(scene->GetCover()->boundingRect().size(),
                 QSizeF(scene->GetPageWidth() + 2, scene->GetPageHeight() + 2));
    }
};

OFD_TEST_MAIN(TestOfdPageScene)
#include "tst_ofdpagescene.moc"

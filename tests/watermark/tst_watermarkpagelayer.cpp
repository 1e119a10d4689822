/*
 * Checks the per-scene watermark layer: watermark items added or updated by ID, kept above the
 * built page content at z 13000, left out of tile recordings, written to the annotation store,
 * removed and restored, and kept through unloading and scene reuse. The helpers open a one-page
 * package, bind an unbuilt scene to page ID 1, paint a scene into a white image of the page's
 * size, count the clearly red pixels of the fixtures' text, and count ID attributes in a rewritten
 * annotation file. Every test reaches the layer through WatermarkPageLayer::Of(scene) rather than
 * holding it, except the reuse test, which needs the same layer object before and after.
 */
#include "support/AnnotListPackage.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "support/WatermarkFixtures.h"

#include "core/XmlNode.h"
#include "model/AnnotationStore.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"
#include "render/OfdGraphicsWatermark.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "watermark/WatermarkPageLayer.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Name of the page's annotation part inside the package; the tests look up the document's changed
// part under this name to read what the writers put back into the file.
const QString PageAnnotFile = QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml");

// One white 100 x 100 mm page (ID 1) with the stored annotations.
QSharedPointer<OfdFileManage> OpenPage(const QString &annots = QString())
{
    return OpenOfdDocument(AnnotListPackage::Build({annots}));
}

// What the scene puts into its document's annotation store, which the writers read.
PageAnnotations StoredOf(OfdPageScene &scene)
{
    // StoreAnnotations has to run first so the store holds the scene's pending changes; GetChanges
    // then reads them under the page ID the scene takes from the model.
    scene.StoreAnnotations();
    return scene.GetOfdFileManage()->GetAnnotationStore()->GetChanges(scene.GetPageIdFromModel());
}

QSharedPointer<OfdPageScene> SceneOf(const QSharedPointer<OfdFileManage> &document)
{
    // The scene is bound to the document and page 1 but not built; the tests call TryCreateScene
    // themselves when they need built content.
    QSharedPointer<OfdPageScene> scene(new OfdPageScene);
    scene->SetOfdFileManage(document);
    scene->SetPageId(1);
    return scene;
}

// Pixels that are clearly red: the fixtures' text colour.
int RedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison yields a bool that adds 0 or 1; the strict bounds leave out
            // antialiased glyph edges blended towards white.
            count += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    }
    return count;
}

QImage Painted(OfdPageScene &scene, OfdPageRenderer::Purpose purpose)
{
    // The image takes the page's own size, so the target and source rectangles passed to Paint
    // match and the page is drawn without scaling.
    const QRectF page(0, 0, scene.GetPageWidth(), scene.GetPageHeight());
    QImage image(page.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    OfdPageRenderer(scene).Paint(&painter, QRectF(QPointF(), image.size()), page, purpose);
    return image;
}

int CountIds(const QByteArray &xml, const QString &id)
{
    // Counts the exact bytes ID="<id>" in the raw XML; because the quote comes first, id "3"
    // matches ID="3" but not ID="13".
    return xml.count(QStringLiteral("ID=\"%1\"").arg(id).toUtf8());
}
} // namespace

class TestWatermarkPageLayer : public QObject
{
    Q_OBJECT

private slots:
    // Setting a watermark on a page that was never built places an item in the scene without
    // building the page.
    void SetWatermarkAddsOrUpdatesByIdWithoutBuilding()
    {
        const QSharedPointer<OfdPageScene> scene = SceneOf(OpenPage());
        const auto first = WatermarkFixtures::Text(QStringLiteral("内部资料"));
        WatermarkPageLayer::Of(scene)->SetWatermark(first);
        QCOMPARE(WatermarkPageLayer::Of(scene)->GetWatermarkItems().size(), 1);
        OfdGraphicsWatermark *item = WatermarkPageLayer::Of(scene)->FindWatermarkItem(first->WatermarkId);
        QVERIFY(item);
        QCOMPARE(item->scene(), scene.data());
        QCOMPARE(item->zValue(), 13000.0);
        QVERIFY(!scene->IsSceneBuilt());
        // The page size is known without a build, which the item needs for its layout.
        QVERIFY(scene->GetPageWidth() > 0);

        // The same ID again updates the item in place; a new ID adds a second item.
        const auto update = WatermarkFixtures::Text(QStringLiteral("副本"));
        // Reusing the first template's ID makes this an update: the same item object now holds the
        // new template.
        update->WatermarkId = first->WatermarkId;
        WatermarkPageLayer::Of(scene)->SetWatermark(update);
        QCOMPARE(WatermarkPageLayer::Of(scene)->GetWatermarkItems().size(), 1);
        QCOMPARE(WatermarkPageLayer::Of(scene)->FindWatermarkItem(first->WatermarkId), item);
        QCOMPARE(item->GetWatermarkTemplate(), update);
        // A fresh fixture carries an ID of its own, so it adds a second item instead of updating.
        WatermarkPageLayer::Of(scene)->SetWatermark(WatermarkFixtures::Text(QStringLiteral("副本")));
        QCOMPARE(WatermarkPageLayer::Of(scene)->GetWatermarkItems().size(), 2);
        QVERIFY(!WatermarkPageLayer::Of(scene)->FindWatermarkItem(QStringLiteral("unknown")));
        // A null template is ignored and leaves the two items as they are.
        WatermarkPageLayer::Of(scene)->SetWatermark(nullptr);
        QCOMPARE(WatermarkPageLayer::Of(scene)->GetWatermarkItems().size(), 2);
    }

    // Added before the page is built, the watermark is on top of the built content.
    void BuildPutsWatermarksBackOnTop()
    {
        // The stamp gives the page built content that the watermark must stay above once the scene
        // is built.
        const QSharedPointer<OfdPageScene> scene = SceneOf(OpenPage(AnnotListPackage::Stamp(5, 40, 40, "甲")));
        const auto watermark = WatermarkFixtures::Text(QStringLiteral("WM"));
        WatermarkPageLayer::Of(scene)->SetWatermark(watermark);
        // Building after the watermark was set must neither drop the item nor bury it below the
        // new content.
        scene->TryCreateScene(true);
        QVERIFY(scene->IsSceneBuilt());
        OfdGraphicsWatermark *item = WatermarkPageLayer::Of(scene)->FindWatermarkItem(watermark->WatermarkId);
        QCOMPARE(item->scene(), scene.data());
        QCOMPARE(item->zValue(), 13000.0);
        QVERIFY(RedPixels(Painted(*scene, OfdPageRenderer::Purpose::View)) > 50);
    }

    // A tile holds the page content only: the live watermark item is painted over it, so a
    // translucent watermark recorded into the tile as well would show twice as dark.
    void TileRecordingLeavesWatermarksOut()
    {
        const QSharedPointer<OfdPageScene> scene = SceneOf(OpenPage());
        scene->TryCreateScene(true);
        WatermarkPageLayer::Of(scene)->SetWatermark(WatermarkFixtures::Text(QStringLiteral("WM")));
        // With the TileRecording purpose no red is painted, although the item stays visible, so
        // the exclusion comes from the purpose and not from hiding the item.
        QCOMPARE(RedPixels(Painted(*scene, OfdPageRenderer::Purpose::TileRecording)), 0);
        QVERIFY(RedPixels(Painted(*scene, OfdPageRenderer::Purpose::View)) > 50);
        QVERIFY(WatermarkPageLayer::Of(scene)->GetWatermarkItems().first()->isVisible());
    }

    void UnbuiltPageSavesOnlyItsWatermarkAnnotation()
    {
        const QSharedPointer<OfdPageScene> scene = SceneOf(OpenPage(AnnotListPackage::Stamp(5, 40, 40, "甲")));
        // Before any watermark the unbuilt page stores no changes, so the stamp read from the file
        // is not written back.
        QVERIFY(StoredOf(*scene).IsEmpty());
        WatermarkPageLayer::Of(scene)->SetWatermark(WatermarkFixtures::Text(QStringLiteral("WM")));
        const PageAnnotations annotations = StoredOf(*scene);
        // Only the watermark's own Annot node is added; nothing of the file is replaced, and
        // storing does not build the page.
        QVERIFY(annotations.replaced.isEmpty());
        QCOMPARE(annotations.added.size(), 1);
        QCOMPARE(annotations.added.first()->GetName(), QStringLiteral("Annot"));
        QCOMPARE(annotations.added.first()->GetAttribute(QStringLiteral("Type")), QStringLiteral("Watermark"));
        QVERIFY(!scene->IsSceneBuilt());
    }

    void RemoveWatermarkTakesOnlyThatItemOff()
    {
        const QSharedPointer<OfdPageScene> scene = SceneOf(OpenPage());
        scene->TryCreateScene(true);
        const auto kept = WatermarkFixtures::Text(QStringLiteral("A"));
        const auto removed = WatermarkFixtures::Text(QStringLiteral("B"));
        WatermarkPageLayer::Of(scene)->SetWatermark(kept);
        WatermarkPageLayer::Of(scene)->SetWatermark(removed);
        OfdGraphicsWatermark *item = WatermarkPageLayer::Of(scene)->FindWatermarkItem(removed->WatermarkId);
        // An unknown ID returns false and removes nothing.
        QVERIFY(!WatermarkPageLayer::Of(scene)->RemoveWatermark(QStringLiteral("unknown")));
        QCOMPARE(WatermarkPageLayer::Of(scene)->GetWatermarkItems().size(), 2);
        QVERIFY(WatermarkPageLayer::Of(scene)->RemoveWatermark(removed->WatermarkId));
        QVERIFY(!WatermarkPageLayer::Of(scene)->FindWatermarkItem(removed->WatermarkId));
        // The removed item leaves the scene as well as the layer.
        QVERIFY(!scene->items().contains(item));
        QVERIFY(WatermarkPageLayer::Of(scene)->FindWatermarkItem(kept->WatermarkId));
        // A second removal of the same ID returns false.
        QVERIFY(!WatermarkPageLayer::Of(scene)->RemoveWatermark(removed->WatermarkId));
        // Only the kept watermark's annotation is still pending in the store.
        QVERIFY(StoredOf(*scene).added.size() == 1);
    }

    // Stored watermark annotations leave the document's annotation file, built page or not.
    void StoredWatermarkAnnotationsLeaveTheFile_data()
    {
        // Rows: built says whether the scene is built; id empty means every watermark; removed is
        // the expected return; gone lists the IDs that must vanish from the rewritten file and
        // left those that must stay exactly once.
        QTest::addColumn<bool>("built");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("left");
        // IDs 3 and 5 are the two annotations stored with the Watermark type; ID 1 is a plain
        // stamp.
        const QStringList all{"3", "5"};
        for (const bool built : {false, true}) {
            const char *const page = built ? "built" : "never built";
            QTest::addRow("%s, every watermark", page) << built << QString() << true << all << QStringList{"1"};
            QTest::addRow("%s, one by ID", page) << built << "5" << true << QStringList{"5"} << QStringList{"1", "3"};
            QTest::addRow("%s, no such ID", page) << built << "7" << false << QStringList() << QStringList{"1", "3", "5"};
            // A stamp's ID is not a watermark's, so nothing is removed and the file stays
            // unchanged.
            QTest::addRow("%s, a stamp's ID", page) << built << "1" << false << QStringList() << QStringList{"1", "3", "5"};
        }
    }
    void StoredWatermarkAnnotationsLeaveTheFile()
    {
        QFETCH(bool, built);
        QFETCH(QString, id);
        QFETCH(bool, removed);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, left);
        const QSharedPointer<OfdFileManage> document =
            OpenPage(AnnotListPackage::Stamp(1, 10, 10, "甲") + AnnotListPackage::Stamp(3, 30, 30, "乙", "0 0 255", "Watermark")
                     + AnnotListPackage::Stamp(5, 50, 50, "丙", "0 0 255", "Watermark"));
        const QSharedPointer<OfdPageScene> scene = SceneOf(document);
        scene->TryCreateScene(built);
        const int annotItemsBefore = scene->items().size();
        // The spy checks that a successful removal signals the annotation change exactly once and
        // a failed one not at all.
        QSignalSpy annotChanges(scene.data(), &OfdPageScene::SignalAnnotChanged);
        QCOMPARE(WatermarkPageLayer::Of(scene)->RemoveWatermark(id), removed);
        QCOMPARE(annotChanges.count(), removed ? 1 : 0);
        const QSharedPointer<OfdChangedPart> part = document->GetChangedPart(PageAnnotFile);
        // The annotation part is rewritten only when something was removed.
        QCOMPARE(bool(part), removed);
        if (built)
            QCOMPARE(scene->items().size() < annotItemsBefore, removed);
        if (!part)
            return;
        // The removal rewrites that one part and no other.
        QCOMPARE(document->GetChangedParts().size(), 1);
        for (const QString &annot : gone)
            QCOMPARE(CountIds(part->Data, annot), 0);
        for (const QString &annot : left)
            QCOMPARE(CountIds(part->Data, annot), 1);
    }

    // Taking every watermark takes the added items and the stored annotations; putting back what
    // was taken (undo) brings both back, the stored one into its file again.
    void TakeAllWatermarksAndPutThemBack()
    {
        const QSharedPointer<OfdFileManage> document =
            OpenPage(AnnotListPackage::Stamp(1, 10, 10, "甲") + AnnotListPackage::Stamp(3, 30, 30, "乙", "0 0 255", "Watermark"));
        const QSharedPointer<OfdPageScene> scene = SceneOf(document);
        scene->TryCreateScene(true);
        WatermarkPageLayer::Of(scene)->SetWatermark(WatermarkFixtures::Text(QStringLiteral("A")));
        WatermarkPageLayer::Of(scene)->SetWatermark(WatermarkFixtures::Text(QStringLiteral("B")));
        const int paintedBefore = RedPixels(Painted(*scene, OfdPageRenderer::Purpose::View));
        QVERIFY(paintedBefore > 50);
        // An empty ID takes every watermark; the removal lists the two items added in this session
        // under added, and the stored watermark 3 under shown or stored, which the test counts
        // together.
        const PageWatermarkRemoval removal = WatermarkPageLayer::Of(scene)->TakeWatermarks(QString());
        QCOMPARE(removal.added.size(), 2);
        QCOMPARE(removal.shown.size() + removal.stored.size(), 1);
        QVERIFY(WatermarkPageLayer::Of(scene)->GetWatermarkItems().isEmpty());
        // The added watermarks' annotations are gone from the store as well.
        QVERIFY(StoredOf(*scene).added.isEmpty());
        const QSharedPointer<OfdChangedPart> part = document->GetChangedPart(PageAnnotFile);
        QVERIFY(part);
        // The stored watermark is cut from the file while the stamp with ID 1 stays.
        QCOMPARE(CountIds(part->Data, "3"), 0);
        QCOMPARE(CountIds(part->Data, "1"), 1);
        QCOMPARE(RedPixels(Painted(*scene, OfdPageRenderer::Purpose::View)), 0);

        // Putting the removal back restores both kinds: the two items, and the stored annotation
        // written into the file again.
        WatermarkPageLayer::Of(scene)->RestoreWatermarks(removal);
        QCOMPARE(WatermarkPageLayer::Of(scene)->GetWatermarkItems().size(), 2);
        const QSharedPointer<OfdChangedPart> restored = document->GetChangedPart(PageAnnotFile);
        QCOMPARE(CountIds(restored->Data, "3"), 1);
        QCOMPARE(CountIds(restored->Data, "1"), 1);
        // The same red count as before shows the items are back where they were drawn.
        QCOMPARE(RedPixels(Painted(*scene, OfdPageRenderer::Purpose::View)), paintedBefore);
    }

    void ClearWatermarksOnAPageWithoutThemDoesNothing()
    {
        const QSharedPointer<OfdFileManage> document = OpenPage(AnnotListPackage::Stamp(1, 10, 10, "甲"));
        const QSharedPointer<OfdPageScene> scene = SceneOf(document);
        scene->TryCreateScene(true);
        // With no watermark to take, nothing may change: no repaint signal, no change to the
        // scene's items, no changed part.
        QSignalSpy repaints(scene.data(), &OfdPageScene::SignalSceneNeedsRepaint);
        const int items = scene->items().size();
        QVERIFY(WatermarkPageLayer::Of(scene)->TakeWatermarks(QString()).IsEmpty());
        QCOMPARE(repaints.count(), 0);
        QCOMPARE(scene->items().size(), items);
        QVERIFY(document->GetChangedParts().isEmpty());
    }

    // A page whose watermark writes an annotation is never unloaded; one whose watermark writes
    // nothing unloads, and the item comes back with the next build.
    void UnloadKeepsWatermarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        // This text writes an annotation, so the page has unsaved changes; line breaks alone write
        // nothing and let the page unload.
        QTest::newRow("written text") << QStringLiteral("内部资料") << true;
        QTest::newRow("line breaks only") << QStringLiteral("\r\n") << false;
    }
    void UnloadKeepsWatermarks()
    {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        const QSharedPointer<OfdFileManage> document = OpenPage();
        FormOfdPage page;
        // Usage, document and page ID are set before the view size; ShowViewReal then builds the
        // scene.
        page.SetPageUsage(1);
        page.SetOfdFileManage(document);
        page.SetPageId(1);
        page.InitViewSize();
        page.ShowViewReal();
        const QSharedPointer<OfdPageScene> scene = page.GetPageScene();
        const auto watermark = WatermarkFixtures::Text(text);
        WatermarkPageLayer::Of(scene)->SetWatermark(watermark);
        QSignalSpy unloaded(&page, &FormOfdPage::SignalPageUnloaded);
        if (kept)
            QTest::ignoreMessage(QtWarningMsg, "FormOfdPage::ClearSceneCache - Page 1 has unsaved annotations, "
                                               "skip unload to prevent data loss");
        page.ClearSceneCache();
        QCOMPARE(unloaded.count(), kept ? 0 : 1);
        // A kept page stays built; an unloaded one is not built any more.
        QCOMPARE(scene->IsSceneBuilt(), kept);
        OfdGraphicsWatermark *item = WatermarkPageLayer::Of(scene)->FindWatermarkItem(watermark->WatermarkId);
        QVERIFY(item);
        // After an unload the item stays in the layer but is no longer in the scene.
        QCOMPARE(item->scene() == scene.data(), kept);
        // The next build puts the item back into the scene, above the content at z 13000.
        page.ShowViewReal();
        QVERIFY(scene->IsSceneBuilt());
        QCOMPARE(item->scene(), scene.data());
        QCOMPARE(item->zValue(), 13000.0);
    }

    // A scene reused for another page keeps none of the former page's watermarks.
    void ReusedSceneDropsWatermarks()
    {
        const QSharedPointer<OfdPageScene> scene = SceneOf(OpenPage());
        // The layer pointer is held across ClearForReuse, showing that the same layer object
        // survives but empties.
        WatermarkPageLayer *layer = WatermarkPageLayer::Of(scene);
        layer->SetWatermark(WatermarkFixtures::Text(QStringLiteral("WM")));
        // A QPointer turns null when its object is deleted, so the check below proves the item was
        // destroyed and not just detached.
        const QPointer<OfdGraphicsWatermark> item = layer->GetWatermarkItems().first();
        scene->ClearForReuse();
        QVERIFY(layer->GetWatermarkItems().isEmpty());
        QVERIFY(!item);
        QVERIFY(scene->items().isEmpty());
    }
};

OFD_TEST_MAIN(TestWatermarkPageLayer)
#include "tst_watermarkpagelayer.moc"

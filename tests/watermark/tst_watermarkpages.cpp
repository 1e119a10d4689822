/*
 * Checks placing one watermark template across the pages of a five-page view by its page range,
 * taking it off by ID or all at once, and putting taken watermarks back. A page without a scene
 * holds the watermark pending in the document's annotation store, as a template plus an added
 * annotation, and a scene made for it later takes the watermark as an item. The PagesWith helper
 * accepts either form, judging a page with a scene by its layer alone; ScenesMade counts built
 * pages that have a scene, so the tests can show that setting and taking create none.
 */
#include "support/BlankPagesPackage.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "support/WatermarkFixtures.h"

#include "model/AnnotationStore.h"
#include "model/OfdFileManage.h"
#include "model/WatermarkTemplate.h"
#include "render/OfdGraphicsWatermark.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageId.h"
#include "view/OfdPageScene.h"
#include "watermark/WatermarkPageLayer.h"
#include "watermark/WatermarkPages.h"

#include <QtTest>

#include <algorithm>

namespace {
const int PageCount = 5;

QSharedPointer<OfdFileManage> OpenFivePages()
{
    return ShownPageView::Open(BlankPagesPackage(QVector<QSizeF>(PageCount, QSizeF(210, 297)), 30, 40));
}

bool HasTemplate(const QList<QSharedPointer<WatermarkTemplate>> &templates, const QString &watermarkId)
{
    // Templates are matched by watermark ID only.
    return std::any_of(templates.cbegin(), templates.cend(),
                       [&watermarkId](const QSharedPointer<WatermarkTemplate> &t) { return t->WatermarkId == watermarkId; });
}

// The 0-based indexes of the pages that carry the watermark of that ID: as an item of the
// page's scene, or pending in the document's store with its annotation for a page without one.
QList<int> PagesWith(const FormPageManage &view, const QString &watermarkId)
{
    QList<int> pages;
    const QSharedPointer<AnnotationStore> store = view.GetOfdFileManage()->GetAnnotationStore();
    for (int index = 0; index < view.GetPageCount(); ++index) {
        const QSharedPointer<OfdPageScene> scene = view.GetPageScene(index);
        const int pageId = view.GetPageRef(index)->_pageId;
        // A pending watermark needs both its template and an added annotation for the page; a
        // template alone does not count.
        const bool pending = HasTemplate(store->GetWatermarkTemplates(pageId), watermarkId)
                             && !store->GetChanges(pageId).added.isEmpty();
        if (scene ? WatermarkPageLayer::Of(scene)->FindWatermarkItem(watermarkId) != nullptr : pending)
            pages.append(index);
    }
    return pages;
}

int ScenesMade(const FormPageManage &view)
{
    int made = 0;
    for (int index = 0; index < view.GetPageCount(); ++index)
        made += view.GetBuiltPageAt(index) && view.GetBuiltPageAt(index)->GetPageScene() ? 1 : 0;
    return made;
}
} // namespace

class TestWatermarkPages : public QObject
{
    Q_OBJECT

private slots:
    // The page view never shown: no page gets a scene; the pages hold the watermark pending,
    // and a page's scene made later takes it as its item.
    void RangeSelectsThePagesAndAChangedRangeMovesIt()
    {
        ShownPageView shown(OpenFivePages());
        FormPageManage &view = shown.view;
        QCOMPARE(view.GetPageCount(), PageCount);
        QCOMPARE(ScenesMade(view), 0);

        // The range holds 0-based page indexes, so {0, 2} places the watermark on the first and
        // third pages.
        const auto watermark = WatermarkFixtures::Text(QStringLiteral("内部资料"), {0, 2});
        WatermarkPages::SetOnPages(&view, watermark);
        QCOMPARE(PagesWith(view, watermark->WatermarkId), (QList<int>{0, 2}));
        QCOMPARE(ScenesMade(view), 0);
        const QSharedPointer<AnnotationStore> store = view.GetOfdFileManage()->GetAnnotationStore();
        QVERIFY(store->GetChanges(view.GetPageRef(1)->_pageId).added.isEmpty());
        // Each page's annotation takes object IDs of its own.
        const XmlNodePtr first = store->GetChanges(view.GetPageRef(0)->_pageId).added.value(0);
        const XmlNodePtr third = store->GetChanges(view.GetPageRef(2)->_pageId).added.value(0);
        QVERIFY(first && third);
        QCOMPARE(first->GetAttribute(QStringLiteral("Type")), QStringLiteral("Watermark"));
        // Each page's annotation gets its own object ID although the template is shared.
        QVERIFY(first->GetAttribute(QStringLiteral("ID")) != third->GetAttribute(QStringLiteral("ID")));

        // The clone keeps the watermark ID, so setting it with another range moves the watermark:
        // page 0 loses its pending annotation and page 1 gains one.
        const QSharedPointer<WatermarkTemplate> moved = watermark->Clone();
        moved->PageRange = {1};
        WatermarkPages::SetOnPages(&view, moved);
        QCOMPARE(PagesWith(view, watermark->WatermarkId), (QList<int>{1}));
        QVERIFY(store->GetChanges(view.GetPageRef(0)->_pageId).added.isEmpty());
        // The scene made now takes the moved template itself, which the pointer comparison checks.
        const QSharedPointer<OfdPageScene> made = view.GetPageAt(1)->GetOrCreatePageScene();
        QCOMPARE(WatermarkPageLayer::Of(made)->GetWatermarkItems().size(), 1);
        QCOMPARE(WatermarkPageLayer::Of(made)->FindWatermarkItem(watermark->WatermarkId)->GetWatermarkTemplate(), moved);
        QVERIFY(WatermarkPageLayer::Of(view.GetPageAt(0)->GetOrCreatePageScene())->GetWatermarkItems().isEmpty());

        // -1 in a range stands for every page, so {3, -1} covers all five.
        const auto everywhere = WatermarkFixtures::Text(QStringLiteral("副本"), {3, -1});
        WatermarkPages::SetOnPages(&view, everywhere);
        QCOMPARE(PagesWith(view, everywhere->WatermarkId), (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(PagesWith(view, watermark->WatermarkId), (QList<int>{1}));
    }

    // Pages with a scene and pages without one alike.
    void RemoveReportsWhetherAnyPageHadIt()
    {
        ShownPageView shown(OpenFivePages());
        FormPageManage &view = shown.view;
        // Only pages 0 and 1 get scenes; pages 2 to 4 go through the pending path.
        view.GetPageAt(0)->GetOrCreatePageScene();
        view.GetPageAt(1)->GetOrCreatePageScene();
        const auto first = WatermarkFixtures::Text(QStringLiteral("A"), {1, 3});
        const auto second = WatermarkFixtures::Text(QStringLiteral("B"), {-1});
        WatermarkPages::SetOnPages(&view, first);
        WatermarkPages::SetOnPages(&view, second);
        QVERIFY(WatermarkPages::TakeFromPages(&view, QStringLiteral("unknown")).isEmpty());
        QCOMPARE(PagesWith(view, first->WatermarkId), (QList<int>{1, 3}));
        // The result is keyed by page index, one removal for each page that had the watermark,
        // here pages 1 and 3.
        const QHash<int, PageWatermarkRemoval> taken = WatermarkPages::TakeFromPages(&view, first->WatermarkId);
        QCOMPARE(QSet<int>(taken.keyBegin(), taken.keyEnd()), (QSet<int>{1, 3}));
        QVERIFY(PagesWith(view, first->WatermarkId).isEmpty());
        QCOMPARE(PagesWith(view, second->WatermarkId).size(), PageCount);
        QVERIFY(WatermarkPages::TakeFromPages(&view, first->WatermarkId).isEmpty());
        WatermarkPages::RestoreOnPages(&view, taken);
        QCOMPARE(PagesWith(view, first->WatermarkId), (QList<int>{1, 3}));

        // Setting, taking and restoring made no scene beyond the two made above.
        QCOMPARE(ScenesMade(view), 2);

        // An empty ID takes every watermark; the second one covers all five pages, so all five
        // report a removal and the store ends empty.
        QCOMPARE(WatermarkPages::TakeFromPages(&view, QString()).size(), PageCount);
        QVERIFY(view.GetOfdFileManage()->GetAnnotationStore()->IsEmpty());
        for (int index = 0; index < PageCount; ++index)
            QVERIFY(WatermarkPageLayer::Of(view.GetPageAt(index)->GetOrCreatePageScene())->GetWatermarkItems().isEmpty());
    }
};

OFD_TEST_MAIN(TestWatermarkPages)
#include "tst_watermarkpages.moc"

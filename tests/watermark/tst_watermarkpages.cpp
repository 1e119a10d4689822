#include "support/BlankPagesPackage.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "support/WatermarkFixtures.h"

#include "model/WatermarkTemplate.h"
#include "render/OfdGraphicsWatermark.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "watermark/WatermarkPageLayer.h"
#include "watermark/WatermarkPages.h"

#include <QtTest>

namespace {
const int PageCount = 5;

QSharedPointer<OfdFileManage> OpenFivePages()
{
    return ShownPageView::Open(BlankPagesPackage(QVector<QSizeF>(PageCount, QSizeF(210, 297)), 30, 40));
}

// The 0-based indexes of the pages whose scene holds the watermark of that ID.
QList<int> PagesWith(const FormPageManage &view, const QString &watermarkId)
{
    QList<int> pages;
    for (int index = 0; index < view.GetPageCount(); ++index) {
        const QSharedPointer<OfdPageScene> scene = view.GetPageScene(index);
        if (scene && WatermarkPageLayer::Of(scene)->FindWatermarkItem(watermarkId))
            pages.append(index);
    }
    return pages;
}
} // namespace

class TestWatermarkPages : public QObject
{
    Q_OBJECT

private slots:
    // The page view never shown: every page gets its scene, none is built.
    void RangeSelectsThePagesAndAChangedRangeMovesIt()
    {
        ShownPageView shown(OpenFivePages());
        FormPageManage &view = shown.view;
        QCOMPARE(view.GetPageCount(), PageCount);
        for (int index = 0; index < PageCount; ++index)
            QVERIFY(!view.GetBuiltPageAt(index) || !view.GetBuiltPageAt(index)->GetPageScene());

        const auto watermark = WatermarkFixtures::Text(QStringLiteral("内部资料"), {0, 2});
        WatermarkPages::SetOnPages(&view, watermark);
        QCOMPARE(PagesWith(view, watermark->WatermarkId), (QList<int>{0, 2}));
        for (int index = 0; index < PageCount; ++index) {
            QVERIFY(view.GetBuiltPageAt(index)->GetPageScene());
            QVERIFY(!view.GetBuiltPageAt(index)->GetPageScene()->IsSceneBuilt());
        }

        const QSharedPointer<WatermarkTemplate> moved = watermark->Clone();
        moved->PageRange = {1};
        WatermarkPages::SetOnPages(&view, moved);
        QCOMPARE(PagesWith(view, watermark->WatermarkId), (QList<int>{1}));
        QCOMPARE(WatermarkPageLayer::Of(view.GetPageScene(1))->FindWatermarkItem(watermark->WatermarkId)->GetWatermarkTemplate(), moved);

        const auto everywhere = WatermarkFixtures::Text(QStringLiteral("副本"), {3, -1});
        WatermarkPages::SetOnPages(&view, everywhere);
        QCOMPARE(PagesWith(view, everywhere->WatermarkId), (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(PagesWith(view, watermark->WatermarkId), (QList<int>{1}));
    }

    void RemoveReportsWhetherAnyPageHadIt()
    {
        ShownPageView shown(OpenFivePages());
        FormPageManage &view = shown.view;
        const auto first = WatermarkFixtures::Text(QStringLiteral("A"), {1, 3});
        const auto second = WatermarkFixtures::Text(QStringLiteral("B"), {-1});
        WatermarkPages::SetOnPages(&view, first);
        WatermarkPages::SetOnPages(&view, second);
        QVERIFY(WatermarkPages::TakeFromPages(&view, QStringLiteral("unknown")).isEmpty());
        QCOMPARE(PagesWith(view, first->WatermarkId), (QList<int>{1, 3}));
        const QHash<int, PageWatermarkRemoval> taken = WatermarkPages::TakeFromPages(&view, first->WatermarkId);
        QCOMPARE(QSet<int>(taken.keyBegin(), taken.keyEnd()), (QSet<int>{1, 3}));
        QVERIFY(PagesWith(view, first->WatermarkId).isEmpty());
        QCOMPARE(PagesWith(view, second->WatermarkId).size(), PageCount);
        QVERIFY(WatermarkPages::TakeFromPages(&view, first->WatermarkId).isEmpty());
        WatermarkPages::RestoreOnPages(&view, taken);
        QCOMPARE(PagesWith(view, first->WatermarkId), (QList<int>{1, 3}));

        QCOMPARE(WatermarkPages::TakeFromPages(&view, QString()).size(), PageCount);
        for (int index = 0; index < PageCount; ++index)
            QVERIFY(WatermarkPageLayer::Of(view.GetPageScene(index))->GetWatermarkItems().isEmpty());
    }
};

OFD_TEST_MAIN(TestWatermarkPages)
#include "tst_watermarkpages.moc"

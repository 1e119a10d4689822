#include "core/OfdCommon.h"
#include "support/BlankPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/EventWait.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "view/FormOfdPage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/PageTileScheduler.h"

#include <QtTest>

namespace {
QString Invoice()
{
    return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
}

QSharedPointer<OfdFileManage> ThreePages()
{
    return ShownPageView::Open(BlankPagesPackage({QSizeF(100, 150), QSizeF(100, 150), QSizeF(100, 150)}, 30, 40));
}

// What the first page's tile had become when the first paint that shows the built page began.
class FirstPaintProbe : public QObject
{
public:
    explicit FirstPaintProbe(ShownPageView &shown)
        : shown(shown)
    {
        shown.DocView()->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        const QSharedPointer<OfdPageScene> scene = shown.view.GetPageCount() > 0 ? shown.view.GetPageScene(0) : nullptr;
        if (event->type() == QEvent::Paint && !seen && scene && scene->IsSceneBuilt()) {
            seen = true;
            generationAtPaint = scene->GetTileScheduler()->GetTileGeneration();
            shownAtPaint = shown.status->IsFirstPageShown();
        }
        return false;
    }

    ShownPageView &shown;
    bool seen = false;
    int generationAtPaint = -1;
    bool shownAtPaint = true;
};
} // namespace

// The first page of a document view is painted before anything else takes the GUI thread,
// once: the frame that shows it paints it into its tile and shows the tile, and no recording
// paints it again.
class TestFormPageManageFirstPage : public QObject
{
    Q_OBJECT

private slots:
    void FirstFramePaintsThePageOnceIntoItsTile()
    {
        const QSharedPointer<OfdFileManage> document = ShownPageView::Open(ReadFileBytes(Invoice()));
        QVERIFY(document);
        ShownPageView shown(document, QSize(1000, 700));
        QVERIFY(shown.exposed);
        FirstPaintProbe probe(shown);
        QVERIFY(shown.WaitFirstPage());
        QVERIFY(EventWait::Until([&probe] { return probe.seen; }));
        QCOMPARE(probe.generationAtPaint, 0);
        QVERIFY(!probe.shownAtPaint);
        const QSharedPointer<OfdPageScene> scene = shown.view.GetPageScene(0);
        // Shown already, by the frame that painted it: nothing is on its way to replace it.
        QVERIFY(scene->IsTileSharp());
        QVERIFY(!scene->IsTileComing());
        QCOMPARE(scene->GetTileScheduler()->GetTileGeneration(), 1);
        QVERIFY(EventWait::Until([&shown] { return shown.status->IsFirstPageShown(); }));
        QCOMPARE(scene->GetTileScheduler()->GetTileGeneration(), 1);

        // The tile shows what the items paint; the seal's verdict, which marks it, is in first.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        const QImage fromTile = shown.Grab(QStringLiteral("first_frame_tile"));
        scene->SuspendTileMode();
        QVERIFY(!scene->IsTileModeReady());
        const QImage fromItems = shown.Grab(QStringLiteral("first_frame_items"));
        scene->ResumeTileMode();
        QCOMPARE(fromTile.size(), fromItems.size());
        QVERIFY(fromTile != QImage(fromTile.size(), fromTile.format()));
        int different = 0;
        for (int y = 0; y < fromTile.height(); ++y) {
            for (int x = 0; x < fromTile.width(); ++x)
                different += fromTile.pixel(x, y) != fromItems.pixel(x, y);
        }
        QCOMPARE(different, 0);
    }

    // A page wider than the view is shown in part: only that part is painted, and its tile is
    // recorded as before once the page is on the screen.
    void PartlyShownPageIsRecordedLater()
    {
        const QSharedPointer<OfdFileManage> document = ThreePages();
        QVERIFY(document);
        ShownPageView shown(document, QSize(300, 160));
        QVERIFY(shown.exposed);
        QVERIFY(EventWait::Until([&shown] { return shown.firstPageReady; }));
        const QSharedPointer<OfdPageScene> scene = shown.view.GetPageScene(0);
        QVERIFY(!scene->IsTileModeReady());
        QVERIFY(EventWait::Until([&shown] { return shown.status->IsFirstPageShown(); }));
        QVERIFY(EventWait::Until([&scene] { return scene->IsTileSharp(); }));
        QVERIFY(scene->GetTileScheduler()->GetTileGeneration() >= 1);
    }

    // A view whose first page never reaches the screen still has its tiles made.
    void HiddenViewStillGetsItsTiles()
    {
        const QSharedPointer<OfdFileManage> document = ThreePages();
        QVERIFY(document);
        ShownPageView hidden(document);
        hidden.view.resize(900, 500);
        hidden.view.GetPageAt(0)->ShowViewReal();
        const QSharedPointer<OfdPageScene> scene = hidden.view.GetPageScene(0);
        QVERIFY(scene && scene->IsSceneBuilt());
        QVERIFY(!hidden.status->IsFirstPageShown());
        QVERIFY(EventWait::Until([&scene] { return scene->GetTileScheduler()->GetTileGeneration() > 0; }));
        QVERIFY(EventWait::Until([&scene] { return !scene->IsTileComing(); }));
    }
};

OFD_TEST_MAIN(TestFormPageManageFirstPage)
#include "tst_formpagemanage_firstpage.moc"

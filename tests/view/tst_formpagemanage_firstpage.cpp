#include "support/BlankPagesPackage.h"
#include "support/EventWait.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "view/FormOfdPage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/PageTileScheduler.h"

#include <QtTest>

namespace {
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

// The first page of a document view is painted before anything else takes the GUI thread:
// its tile is recorded only once the page is on the screen, and then comes as usual.
class TestFormPageManageFirstPage : public QObject
{
    Q_OBJECT

private slots:
    void FirstPagePaintsBeforeItsTileIsRecorded()
    {
        const QSharedPointer<OfdFileManage> document = ThreePages();
        QVERIFY(document);
        ShownPageView shown(document, QSize(900, 500));
        QVERIFY(shown.exposed);
        FirstPaintProbe probe(shown);
        QVERIFY(shown.WaitFirstPage());
        QVERIFY(EventWait::Until([&probe] { return probe.seen; }));
        QCOMPARE(probe.generationAtPaint, 0);
        QVERIFY(!probe.shownAtPaint);
        const QSharedPointer<OfdPageScene> scene = shown.view.GetPageScene(0);
        QVERIFY(EventWait::Until([&shown] { return shown.status->IsFirstPageShown(); }));
        QVERIFY(EventWait::Until([&scene] { return scene->IsTileModeReady(); }));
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

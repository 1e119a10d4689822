#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "support/BlankPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/EventWait.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "view/FormOfdPage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/OpeningPagePicture.h"
#include "view/PageTileScheduler.h"

#include <QtTest>

#include <functional>

namespace {
QString Invoice()
{
    return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
}

QSharedPointer<OfdFileManage> ThreePages()
{
    return ShownPageView::Open(BlankPagesPackage({QSizeF(100, 150), QSizeF(100, 150), QSizeF(100, 150)}, 30, 40));
}

// A picture of the first page as the start would have drawn it, in one colour that no page has.
QSharedPointer<const OpeningPagePicture> MarkerPicture(const ShownPageView &shown, int pageId, const QSize &size)
{
    auto opening = QSharedPointer<OpeningPagePicture>::create();
    opening->page.document = shown.document;
    opening->page.pageId = pageId;
    opening->page.dpi = DpiScope::CurrentDpi();
    opening->picture.image = QImage(size, QImage::Format_RGB32);
    opening->picture.image.fill(QColor(Qt::magenta));
    opening->picture.fallback = opening->picture.image;
    return opening;
}

// Runs step as each paint of the widget begins.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *widget, const std::function<void()> &step)
        : step(step)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            step();
        return false;
    }

    std::function<void()> step;
};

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

    void OpeningPicture_data()
    {
        QTest::addColumn<bool>("samePage");
        QTest::addColumn<int>("extraWidth");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the first page at its size") << true << 0 << true;
        QTest::newRow("another page") << false << 0 << false;
        QTest::newRow("another zoom") << true << 40 << false;
    }
    // The start's picture of the first page is what the first frame shows, before the page is
    // built, and then the page's tile: the GUI thread paints the page into no tile of its own.
    // A picture of anything else is not shown.
    void OpeningPicture()
    {
        QFETCH(bool, samePage);
        QFETCH(int, extraWidth);
        QFETCH(bool, shown);
        const QSharedPointer<OfdFileManage> document = ShownPageView::Open(ReadFileBytes(Invoice()));
        QVERIFY(document);
        ShownPageView view(document, QSize(1200, 800));
        QVERIFY(view.exposed);
        FormOfdPage *first = view.view.GetPageAt(0);
        const QSize size(qRound(first->GetViewWidth()) + extraWidth, qRound(first->GetViewHeight()));
        view.view.SetOpeningPicture(MarkerPicture(view, samePage ? first->GetPageId() : first->GetPageId() + 1, size));
        bool builtAtFirstPaint = true;
        QImage pictureAtFirstPaint;
        PaintWatch watch(view.DocView()->viewport(), [&] {
            if (!pictureAtFirstPaint.isNull() || !view.view.GetCanvasItem(0))
                return;
            const QSharedPointer<OfdPageScene> scene = view.view.GetPageScene(0);
            builtAtFirstPaint = scene && scene->IsSceneBuilt();
            pictureAtFirstPaint = view.view.GetCanvasItem(0)->GetTurnPicture();
            if (pictureAtFirstPaint.isNull())
                pictureAtFirstPaint = QImage(1, 1, QImage::Format_RGB32);
        });
        QVERIFY(view.WaitFirstPage());
        QVERIFY(EventWait::Until([&view] { return view.status->IsFirstPageShown(); }));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        const QImage grab = view.Grab(QStringLiteral("opening_picture"));
        const QPoint inViewport = view.DocView()->mapFromScene(view.view.GetCanvasItem(0)->sceneBoundingRect().center());
        const QPoint centre = view.DocView()->viewport()->mapTo(&view.view, inViewport);
        QCOMPARE(grab.pixelColor(centre) == QColor(Qt::magenta), shown);
        QCOMPARE(pictureAtFirstPaint.size() == size, shown);
        if (shown) {
            QVERIFY(!builtAtFirstPaint);
            QCOMPARE(view.view.GetPageScene(0)->GetTileScheduler()->GetTileGeneration(), 1);
        }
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

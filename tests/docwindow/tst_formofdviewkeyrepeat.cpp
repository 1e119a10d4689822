#include "docwindow/HostedDocumentWindow.h"
#include "docwindow/ViewportProbe.h"
#include "support/CorpusFiles.h"
#include "support/MixedDocumentPackage.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "sign/OfdGraphicsSeal.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/PageTurnPictures.h"
#include "view/PageTurnProbe.h"
#include "render/TileRasterizer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

// Page Down held in the real window: the page each key turns to shows its content, the pages
// the turns go on to are made ready before their keys (whole pictures of them made on the
// pool stand for pages not built yet, and a quick draft for those slow to draw), the page
// shown once the keys stop is painted sharp,
// the pictures kept stay few, and a view zoomed far out draws every page it shows.
namespace {

const int OpenTimeoutMs = 60000;
const int ReadyTimeoutMs = 20000;

// Counts the paints of a widget and of the widgets inside it.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) : widget(widget) { qApp->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *painted = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && painted && (painted == widget || widget->isAncestorOf(painted)))
            ++paints;
        return false;
    }

private:
    QWidget *widget;
};

// A generated document of text, vector and scanned pages in a hosted window.
struct OpenedWindow
{
    HostedDocumentWindow hosted;
    FormPageManage *pages = nullptr;
    OfdDocumentView *view = nullptr;

    bool Open(int pageCount)
    {
        const QString path = QDir::tempPath() + QStringLiteral("/keyrepeat_%1.ofd").arg(pageCount);
        return WriteFileBytes(path, MixedDocumentPackage::Build(pageCount)) && OpenPath(path);
    }

    bool OpenPath(const QString &path)
    {
        hosted.host.resize(1200, 900);
        if (!hosted.exposed || !hosted.window->OpenFile(path) || !hosted.WaitOpenReady(OpenTimeoutMs))
            return false;
        pages = hosted.window->GetPageManage();
        view = pages ? pages->findChild<OfdDocumentView *>() : nullptr;
        if (!view)
            return false;
        view->setFocus();
        return true;
    }

    // A generated document opened until its first page is drawn, and no further; the caller sizes
    // the host and sets the window's state first.
    bool OpenToFirstPageDrawn(int pageCount)
    {
        const QString path = QDir::tempPath() + QStringLiteral("/keyrepeat_first_%1.ofd").arg(pageCount);
        QSignalSpy firstPage(hosted.window, &FormOfdView::SignalFirstPageReady);
        if (!hosted.exposed || !WriteFileBytes(path, MixedDocumentPackage::Build(pageCount))
            || !hosted.window->OpenFile(path) || !firstPage.wait(OpenTimeoutMs))
            return false;
        pages = hosted.window->GetPageManage();
        view = pages ? pages->findChild<OfdDocumentView *>() : nullptr;
        return view != nullptr;
    }

    bool WaitSharp(int index) const
    {
        return QTest::qWaitFor([this, index] { return ViewportProbe::IsPageSharp(pages, index); }, ReadyTimeoutMs);
    }

    // The viewport once the page is shown at the top and painted sharp.
    QImage Settled(int index) const
    {
        pages->MoveToPage(index, true);
        if (!WaitSharp(index))
            return QImage();
        view->viewport()->repaint();
        return ViewportProbe::Shown(view->viewport());
    }

    // Waits for the next paint of the viewport and for the event loop to run again after it.
    bool NextPaint(PaintCounter &counter) const
    {
        const int before = counter.paints;
        if (!QTest::qWaitFor([&] { return counter.paints > before; }, ReadyTimeoutMs))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    QImage TurnPicture(int index) const
    {
        const OfdPageCanvasItem *item = pages->GetCanvasItem(index);
        return item ? item->GetTurnPicture() : QImage();
    }

    // The page shows sharp or has a picture to show meanwhile.
    bool IsPictured(int index) const { return ViewportProbe::IsPageSharp(pages, index) || !TurnPicture(index).isNull(); }

    // The turn image the view shows, when it is not one of the page's own tile.
    bool ShowsForeignTurnImage(int index) const
    {
        const QImage image = view->GetPageTurnImage();
        if (image.isNull())
            return false;
        const QImage tile = pages->GetPageScene(index) ? pages->GetPageScene(index)->GetTurnTile() : QImage();
        return tile.isNull() || image.constBits() < tile.constBits()
            || image.constBits() >= tile.constBits() + tile.sizeInBytes();
    }
};

// Keeps every thread of the global pool busy until released, so that work given to it waits.
class PoolBlocker
{
public:
    PoolBlocker()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([this] {
                started.release();
                release.acquire();
            });
        started.acquire(pool->maxThreadCount());
    }
    ~PoolBlocker() { Release(); }

    void Release()
    {
        if (!released)
            release.release(QThreadPool::globalInstance()->maxThreadCount());
        released = true;
    }

private:
    QSemaphore started;
    QSemaphore release;
    bool released = false;
};

// Holds back the pool's sharp page-turn pictures and the tiles of pages while it lives: a page
// drawn slowly. Drafts are let through.
class SlowPages
{
public:
    SlowPages()
    {
        Gate().lockForWrite();
        PageTurnPictures::SetPaintHook([](bool draft) {
            if (!draft)
                Pass();
        });
        TileRasterizer::SetJobHook(&SlowPages::Pass);
    }
    ~SlowPages() { Release(); }

    void Release()
    {
        if (released)
            return;
        released = true;
        Gate().unlock();
        PageTurnPictures::SetPaintHook(nullptr);
        TileRasterizer::SetJobHook(nullptr);
    }

private:
    static QReadWriteLock &Gate()
    {
        static QReadWriteLock gate;
        return gate;
    }
    static void Pass()
    {
        Gate().lockForRead();
        Gate().unlock();
    }

    bool released = false;
};

} // namespace

class TestFormOfdViewKeyRepeat : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    // Each key finds its page ready: the two pages the turns go on to are built and tiled
    // while the keys come, so the first paint after a key shows the page's own content. The
    // pages are settled for the comparison only afterwards, so that nothing readies them first.
    void EveryTurnedPageShowsItsContent()
    {
        OpenedWindow opened;
        QVERIFY(opened.Open(8));
        FormPageManage *pages = opened.pages;
        QVERIFY(opened.WaitSharp(0));
        QVERIFY(opened.WaitSharp(1));
        PaintCounter counter(opened.view->viewport());
        QVector<QImage> shown{QImage()};
        for (int turn = 1; turn <= 5; ++turn) {
            QTest::keyClick(opened.view, Qt::Key_PageDown);
            QCOMPARE(pages->GetCurrentPageIndex(), turn);
            QVERIFY(opened.NextPaint(counter));
            shown.append(ViewportProbe::Shown(opened.view->viewport()));
            // The next two pages get ready without an idle moment after the key.
            for (int ahead = turn + 1; ahead <= qMin(turn + 2, 7); ++ahead)
                QVERIFY2(opened.WaitSharp(ahead), qPrintable(QStringLiteral("page %1 was not made ready").arg(ahead + 1)));
        }
        for (int turn = 1; turn <= 5; ++turn)
            QVERIFY2(ViewportProbe::ShowsContent(shown[turn], opened.Settled(turn)),
                     qPrintable(QStringLiteral("page %1 did not show its content").arg(turn + 1)));
    }

    // Keys faster than any page renders: the view never keeps showing the image of a page
    // turned away from, and the page shown when the keys stop is painted sharp.
    void BurstEndsOnASharpPage()
    {
        OpenedWindow opened;
        QVERIFY(opened.Open(10));
        FormPageManage *pages = opened.pages;
        const QImage last = opened.Settled(6);
        QVERIFY(!last.isNull());
        pages->MoveToPage(0, true);
        QVERIFY(opened.WaitSharp(0));
        QVERIFY(opened.WaitSharp(1));
        for (int turn = 1; turn <= 6; ++turn) {
            QTest::keyClick(opened.view, Qt::Key_PageDown);
            QCOMPARE(pages->GetCurrentPageIndex(), turn);
            QVERIFY2(!opened.ShowsForeignTurnImage(turn),
                     qPrintable(QStringLiteral("turned to page %1, the view showed another page").arg(turn + 1)));
            QCoreApplication::processEvents();
        }
        const QSharedPointer<OfdPageScene> scene = pages->GetPageScene(6);
        QVERIFY(scene);
        if (!scene->IsTileSharp()) {
            QSignalSpy arrived(scene.data(), &OfdPageScene::SignalTileArrived);
            QTRY_VERIFY_WITH_TIMEOUT(scene->IsTileSharp(), ReadyTimeoutMs);
        }
        PaintCounter counter(opened.view->viewport());
        opened.view->viewport()->update();
        QVERIFY(opened.NextPaint(counter));
        QVERIFY(ViewportProbe::ShowsContent(ViewportProbe::Shown(opened.view->viewport()), last));
    }

    // Keys back to back, none waiting for a page to be built: each page turned to shows its
    // picture at the first paint after its key, and once the keys stop the last page shows
    // sharp with its picture as its tile, recorded and painted once only.
    void BurstShowsPicturesOfPagesNotBuilt()
    {
        OpenedWindow opened;
        QVERIFY(opened.Open(12));
        FormPageManage *pages = opened.pages;
        QVERIFY(opened.WaitSharp(0));
        const int turns = 4;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (int index = 1; index <= turns; ++index) {
                             if (!opened.IsPictured(index))
                                 return false;
                         }
                         return true;
                     },
                     ReadyTimeoutMs),
                 "the pages ahead got no pictures");
        QVERIFY2(!pages->GetPageScene(turns) || !pages->GetPageScene(turns)->IsSceneBuilt(),
                 "the last page was built before its key");
        const QImage picture = opened.TurnPicture(turns);
        QVERIFY(!picture.isNull());
        PaintCounter counter(opened.view->viewport());
        QVector<QImage> shown{QImage()};
        for (int turn = 1; turn <= turns; ++turn) {
            QTest::keyClick(opened.view, Qt::Key_PageDown);
            QCOMPARE(pages->GetCurrentPageIndex(), turn);
            QVERIFY(opened.NextPaint(counter));
            shown.append(ViewportProbe::Shown(opened.view->viewport()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(ViewportProbe::IsPageSharp(pages, turns), ReadyTimeoutMs);
        const QImage tile = pages->GetPageScene(turns)->GetTurnTile();
        QVERIFY2(!tile.isNull() && tile.constBits() == picture.constBits(), "the last page recorded a tile of its own");
        for (int turn = 1; turn <= turns; ++turn)
            QVERIFY2(ViewportProbe::ShowsContent(shown[turn], opened.Settled(turn)),
                     qPrintable(QStringLiteral("page %1 did not show its content").arg(turn + 1)));
    }

    // Keys may come before the frame that shows the first page: the pages they turn to are
    // pictured from the moment the first page is drawn, with no frame painted in between.
    void PagesAheadArePicturedBeforeTheFirstFrame()
    {
        OpenedWindow opened;
        opened.hosted.host.resize(1200, 900);
        QCoreApplication::processEvents();
        // Every paint in the window from before the open, the page viewport's among them.
        PaintCounter counter(opened.hosted.window);
        opened.hosted.window->setUpdatesEnabled(false);
        QVERIFY(opened.OpenToFirstPageDrawn(6));
        const bool arrived = QTest::qWaitFor([&] { return !opened.TurnPicture(1).isNull(); }, ReadyTimeoutMs);
        const int paints = counter.paints;
        opened.hosted.window->setUpdatesEnabled(true);
        QVERIFY2(arrived, "the page after the first got no picture before the first frame");
        QCOMPARE(paints, 0);
    }

    // A document opened behind another (its view not shown) draws no pictures of the pages
    // ahead; once shown, each page ahead has a picture or has been built meanwhile.
    void HiddenViewPicturesPagesAheadOnceShown()
    {
        OpenedWindow opened;
        opened.hosted.host.resize(1200, 900);
        opened.hosted.window->hide();
        QVERIFY(opened.OpenToFirstPageDrawn(6));
        QVERIFY(QThreadPool::globalInstance()->waitForDone(ReadyTimeoutMs));
        QCoreApplication::processEvents();
        QVERIFY2(opened.TurnPicture(1).isNull(), "a view not shown drew the pages ahead");
        opened.hosted.window->show();
        const auto ready = [&] {
            for (int index = 1; index < opened.pages->GetPageCount(); ++index) {
                if (!opened.IsPictured(index))
                    return false;
            }
            return true;
        };
        QVERIFY2(QTest::qWaitFor(ready, ReadyTimeoutMs), "a page ahead got neither a picture nor its tile once shown");
    }

    // Seals are left out of a page's picture as they are of its tile, so pages with seals get
    // pictures too; once built, the page shows its seal.
    void SealedPagesGetPictures()
    {
        OpenedWindow opened;
        QVERIFY(opened.OpenPath(InTreeCorpusFile(QStringLiteral("ofdrw_converter_h.ofd"))));
        FormPageManage *pages = opened.pages;
        QVERIFY(opened.WaitSharp(0));
        int pictured = -1;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (int index = 1; index < pages->GetPageCount(); ++index) {
                             const QSharedPointer<OfdPageScene> scene = pages->GetPageScene(index);
                             if ((!scene || !scene->IsSceneBuilt()) && !opened.TurnPicture(index).isNull())
                                 pictured = index;
                         }
                         return pictured > 0;
                     },
                     ReadyTimeoutMs),
                 "no sealed page ahead got a picture");
        QVERIFY(!opened.Settled(pictured).isNull());
        const QList<QGraphicsItem *> items = pages->GetPageScene(pictured)->items();
        QVERIFY2(std::any_of(items.begin(), items.end(),
                             [](QGraphicsItem *item) { return dynamic_cast<OfdGraphicsSeal *>(item) && item->isVisible(); }),
                 "the built page shows no seal");
    }

    // A page whose picture is still on its way when the keys reach it is not built on the GUI
    // thread while the keys come, as one whose picture has come is not: the keys are handled in
    // time. Once they stop, the page is built and shows sharp.
    void PageWithPictureOnItsWayWaitsWhileKeysCome()
    {
        OpenedWindow opened;
        QVERIFY(opened.Open(12));
        FormPageManage *pages = opened.pages;
        QVERIFY(opened.WaitSharp(0));
        // The pages the keys reach are prepared; pictures for the ones not pictured yet will queue.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(ReadyTimeoutMs));
        const int last = 7;
        QVERIFY(opened.TurnPicture(last).isNull());
        PoolBlocker blocker;
        for (int turn = 1; turn <= last; ++turn)
            QTest::keyClick(opened.view, Qt::Key_PageDown);
        QCOMPARE(pages->GetCurrentPageIndex(), last);
        const auto built = [&] {
            const QSharedPointer<OfdPageScene> scene = pages->GetPageScene(last);
            return scene && scene->IsSceneBuilt();
        };
        const QElapsedTimer &sinceKey = PageTurnProbe::Instance().clickTimer;
        // Well inside the time a key holds the builds back.
        while (sinceKey.elapsed() < 30) {
            QCoreApplication::processEvents();
            if (sinceKey.elapsed() < 30)
                QVERIFY2(!built(), "the page was built while the keys came");
        }
        blocker.Release();
        QVERIFY2(opened.WaitSharp(last), "the page the keys stopped at did not show sharp");
    }

    // A page turned to before its picture and its tile are drawn shows a draft of its content
    // meanwhile, not blank paper; the draft is never taken for the page's tile.
    void PageSlowToDrawShowsItsDraft_data()
    {
        QTest::addColumn<int>("last");
        QTest::newRow("embedded-font text") << 8;
        QTest::newRow("installed-font text") << 9;
        QTest::newRow("vector") << 10;
        QTest::newRow("scanned image") << 7;
    }

    void PageSlowToDrawShowsItsDraft()
    {
        QFETCH(int, last);
        OpenedWindow opened;
        QVERIFY(opened.Open(12));
        FormPageManage *pages = opened.pages;
        QVERIFY(opened.WaitSharp(0));
        QVERIFY(QThreadPool::globalInstance()->waitForDone(ReadyTimeoutMs));
        QVERIFY(opened.TurnPicture(last).isNull());
        SlowPages slow;
        for (int turn = 1; turn <= last; ++turn)
            QTest::keyClick(opened.view, Qt::Key_PageDown);
        QCOMPARE(pages->GetCurrentPageIndex(), last);
        OfdPageCanvasItem *item = pages->GetCanvasItem(last);
        QVERIFY(item);
        QTRY_VERIFY_WITH_TIMEOUT(!item->GetTurnDraft().isNull(), ReadyTimeoutMs);
        QVERIFY(opened.TurnPicture(last).isNull());
        QVERIFY(!ViewportProbe::IsPageSharp(pages, last));
        // Still within the turn: the page waits for its tile rather than drawing itself here.
        PageTurnProbe::Instance().clickTimer.restart();
        opened.view->viewport()->repaint();
        const QImage shown = ViewportProbe::Shown(opened.view->viewport());
        QVERIFY(!ViewportProbe::IsPageSharp(pages, last));
        slow.Release();
        QVERIFY(opened.WaitSharp(last));
        const QImage tile = pages->GetPageScene(last)->GetTurnTile();
        QVERIFY2(tile.isNull() || tile.width() >= 0.9 * item->boundingRect().width(),
                 qPrintable(QStringLiteral("a tile %1 wide for a page %2 wide").arg(tile.width()).arg(item->boundingRect().width())));
        QVERIFY2(ViewportProbe::ShowsContent(shown, opened.Settled(last)), "the page showed blank paper");
    }

    // Pictures are made for the pages ahead of every turn, yet only a few pages keep one.
    void TurnPicturesStayFew()
    {
        OpenedWindow opened;
        QVERIFY(opened.Open(30));
        FormPageManage *pages = opened.pages;
        QVERIFY(opened.WaitSharp(0));
        PaintCounter counter(opened.view->viewport());
        const int turns = 20;
        int mostKept = 0;
        for (int turn = 1; turn <= turns; ++turn) {
            QTest::keyClick(opened.view, Qt::Key_PageDown);
            QVERIFY(opened.NextPaint(counter));
            // Time for the pool to bring in the pictures of the pages ahead.
            QVERIFY(QTest::qWaitFor([&] { return opened.IsPictured(qMin(turn + 2, 29)); }, ReadyTimeoutMs));
            int kept = 0;
            for (int index = 0; index < pages->GetPageCount(); ++index)
                kept += !opened.TurnPicture(index).isNull();
            mostKept = qMax(mostKept, kept);
        }
        QVERIFY2(mostKept > 0, "no page had a picture");
        QVERIFY2(mostKept <= PageTurnPictures::MaxPictures, qPrintable(QString::number(mostKept)));
    }

    void ZoomedFarOutEveryVisiblePageIsDrawn_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("8 %") << 0.08;
        QTest::newRow("10 %") << 0.10;
    }

    void ZoomedFarOutEveryVisiblePageIsDrawn()
    {
        QFETCH(double, zoom);
        OpenedWindow opened;
        QVERIFY(opened.Open(24));
        FormPageManage *pages = opened.pages;
        QVERIFY(opened.WaitSharp(0));
        pages->ZoomTo(zoom);
        const QVector<FormPageManage::VisiblePageEntry> visible = pages->GetVisiblePages();
        QVERIFY2(visible.size() >= 6, qPrintable(QString::number(visible.size())));
        for (const FormPageManage::VisiblePageEntry &entry : visible)
            QVERIFY2(opened.WaitSharp(entry.index), qPrintable(QStringLiteral("page %1").arg(entry.index + 1)));
        PaintCounter counter(opened.view->viewport());
        opened.view->viewport()->update();
        QVERIFY(opened.NextPaint(counter));
        const QImage shown = ViewportProbe::Shown(opened.view->viewport());
        // What each page draws, where the viewport shows it.
        QImage drawn(shown.size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        QVector<QRect> areas;
        for (const FormPageManage::VisiblePageEntry &entry : visible) {
            const QRect area =
                opened.view->mapFromScene(pages->GetCanvasItem(entry.index)->sceneBoundingRect()).boundingRect();
            painter.drawPixmap(area, pages->GetPageImage(entry.index, float(zoom)));
            areas.append(area.adjusted(2, 2, -2, -2));
        }
        painter.end();
        // Pages this small are mostly soft grey: what is not paper counts.
        const auto marked = [](const QImage &image, const QRect &area) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += ViewportProbe::Darkest(image.pixel(x, y)) < 235;
            return count;
        };
        for (int i = 0; i < visible.size(); ++i) {
            const QRect area = areas[i] & shown.rect();
            const int want = marked(drawn, area);
            QVERIFY2(want > 0 && marked(shown, area) >= want / 2,
                     qPrintable(QStringLiteral("page %1 shows no content").arg(visible[i].index + 1)));
        }
    }
};

OFD_TEST_MAIN(TestFormOfdViewKeyRepeat)
#include "tst_formofdviewkeyrepeat.moc"

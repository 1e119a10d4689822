/*
 * Tests the page view controller FormPageManage against a generated three-page blank document and
 * two corpus documents. Each test opens the package with ShownView, which hands the pages to the
 * controller the way the document window does, then calls public methods and checks canvas
 * positions, page rects, zooms, scroll values and emitted signals. Expected layout numbers are
 * built from the page sizes in millimetres through Px, plus the 20-pixel gaps between rows, which
 * keep their on-screen size at any zoom. Tests that need a real viewport resize and show the
 * widget and wait for exposure before they measure anything.
 */
#include "support/BlankPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/OpenedDocument.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "core/OfdCommon.h"
#include "core/OfdUnits.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageId.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewLifecycle.h"
#include "view/OfdViewStatus.h"
#include "view/PageOrderMap.h"
#include "view/DocumentExport.h"

#include <QDir>
#include <QGraphicsScene>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Page sizes of the generated document, millimetres.
const QSizeF PageSizesMm[] = {{100, 150}, {200, 100}, {100, 120}};

// Converts millimetres to zoom-1 scene pixels through PixelsPerMm. Every expected position and
// size below is built from it rather than from fixed pixel counts, so the expectations use the
// same conversion as the view.
double Px(double mm)
{
    return mm * PixelsPerMm();
}

// Three pages of different sizes, IDs 11, 12, 13.
QByteArray ThreePagePackage()
{
    return BlankPagesPackage({PageSizesMm[0], PageSizesMm[1], PageSizesMm[2]}, 20, 30);
}

using PageLists = FormPageManage::DocPageLists;
} // namespace

// Registers the page-list collection type so that BrokenPageListsShowNothing_data can use it as a
// QTest data column.
Q_DECLARE_METATYPE(PageLists)

namespace {

// A page view over a document, set up as the document window does it.
struct ShownView : ShownPageView
{
    // With no order map the pages come in document order, IDs 11, 12, 13. The empty size leaves
    // showing the widget to the tests that need a real viewport, which resize and show it
    // themselves.
    explicit ShownView(const QSharedPointer<OfdFileManage> &doc, const QSharedPointer<PageOrderMap> &order = {})
        : ShownPageView(doc, QSize(), order)
    {
    }
};

// Each call opens a new document object from the same bytes. PageLookups relies on two calls
// giving two distinct objects.
QSharedPointer<OfdFileManage> OpenThreePages()
{
    return ShownPageView::Open(ThreePagePackage());
}

QString CorpusPath(const QString &name)
{
    return InTreeCorpusFile(name);
}

} // namespace

class TestFormPageManage : public QObject
{
    Q_OBJECT

private slots:
    // Fails the whole run early if the generated package cannot be opened, since every test below
    // depends on it.
    void initTestCase() { QVERIFY(OpenThreePages()); }

    // One controller per page in order, its canvas placed where the layout put the page.
    void ShowPagesBuildsOneControllerAndCanvasPerPage()
    {
        // Building the view builds the page list at once: three page controllers, with the
        // lifecycle already at StructureLoaded.
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        QCOMPARE(view.GetPageCount(), 3);
        QCOMPARE(shown.Lifecycle()->GetState(), OfdLoadingState::StructureLoaded);
        QGraphicsScene *scene = shown.DocView()->scene();
        for (int i = 0; i < 3; ++i) {
            FormOfdPage *page = view.GetPageAt(i);
            QCOMPARE(page->GetPageId(), 11 + i);
            QCOMPARE(page->GetPageIndex(), i);
            QCOMPARE(page->GetPageUsage(), 1);
            OfdPageCanvasItem *canvas = view.GetCanvasItem(i);
            QVERIFY(canvas);
            // A second request for the same index returns the same canvas, not a newly made one.
            QCOMPARE(view.GetCanvasItem(i), canvas);
            QCOMPARE(canvas->scene(), scene);
            // At zoom 1 the page rect and the scene share units, so the canvas sits exactly at the
            // rect's top-left corner.
            QCOMPARE(canvas->pos(), QPointF(page->GetPageRect().topLeft()));
            // The canvas width is the page width converted with Px: 100, 200 and 100 mm for the
            // three pages.
            QVERIFY(qAbs(canvas->boundingRect().width() - Px(PageSizesMm[i].width())) < 1e-6);
        }
        // Indices past either end give a null canvas rather than failing.
        QVERIFY(!view.GetCanvasItem(3));
        QVERIFY(!view.GetCanvasItem(-1));
        // The scene holds the three canvases and nothing else.
        QCOMPARE(scene->items().size(), 3);
    }

    // Pages handed in at positions 2, 0, 1 are listed by position.
    void PagesAreListedByPosition()
    {
        // AddMapping takes a source page and a list position: source 0 goes to position 2, source
        // 1 to position 0 and source 2 to position 1. Position 0 therefore shows source 1, whose
        // ID is 12.
        auto order = QSharedPointer<PageOrderMap>::create();
        order->AddMapping(0, 2);
        order->AddMapping(1, 0);
        order->AddMapping(2, 1);
        ShownView shown(OpenThreePages(), order);
        QCOMPARE(shown.view.GetPageAt(0)->GetPageId(), 12);
        QCOMPARE(shown.view.GetPageAt(1)->GetPageId(), 13);
        QCOMPARE(shown.view.GetPageAt(2)->GetPageId(), 11);
        // IndexOfPage gives the list position, not the source index: ID 11 comes from source 0 but
        // sits at position 2.
        QCOMPARE(shown.view.IndexOfPage(shown.view.GetPageAt(2)), 2);
    }

    void LayoutPlacesRowsAndGaps_data()
    {
        QTest::addColumn<int>("perRow");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QVector<double>>("xs");
        QTest::addColumn<QVector<double>>("ys");
        QTest::addColumn<QSizeF>("sceneSize");
        // k is one millimetre in zoom-1 scene pixels. The xs and ys columns hold the expected
        // canvas positions, and sceneSize the scene rect, all in those units.
        const double k = Px(1);
        // Widest row 200 mm; the narrower pages centred in it; 20 pixels above and below each row.
        QTest::newRow("one per row") << 1 << 1.0 << 0 << QVector<double>{50 * k, 0, 50 * k}
                                     << QVector<double>{20, 40 + 150 * k, 60 + 250 * k}
                                     << QSizeF(200 * k, 80 + 370 * k);
        // Row 0 holds the first two pages side by side; the shorter last row is centred.
        QTest::newRow("two per row") << 2 << 1.0 << 0 << QVector<double>{0, 100 * k + 20, 100 * k + 10}
                                     << QVector<double>{20, 20, 40 + 150 * k} << QSizeF(300 * k + 20, 60 + 270 * k);
        // At zoom 2 the gaps stay 20 view pixels, 10 zoom-1 units.
        QTest::newRow("two per row zoom 2") << 2 << 2.0 << 0 << QVector<double>{0, 100 * k + 10, 100 * k + 5}
                                            << QVector<double>{10, 10, 20 + 150 * k}
                                            << QSizeF(300 * k + 10, 30 + 270 * k);
        // Turned a quarter, widths and heights swap: widths 150, 100, 120 mm.
        QTest::newRow("rotation 90") << 1 << 1.0 << 90 << QVector<double>{0, 25 * k, 15 * k}
                                     << QVector<double>{20, 40 + 100 * k, 60 + 300 * k}
                                     << QSizeF(150 * k, 80 + 400 * k);
    }

    // The canvases are fetched before the change, so the same items are checked afterwards. This
    // shows that the layout moves the existing canvases rather than making new ones.
    void LayoutPlacesRowsAndGaps()
    {
        QFETCH(int, perRow);
        QFETCH(double, zoom);
        QFETCH(int, rotation);
        QFETCH(QVector<double>, xs);
        QFETCH(QVector<double>, ys);
        QFETCH(QSizeF, sceneSize);
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        QList<OfdPageCanvasItem *> canvases;
        for (int i = 0; i < 3; ++i)
            canvases.append(view.GetCanvasItem(i));
        // The status zoom is set first, then every page takes the zoom and rotation, and only then
        // does LayoutPages place the rows.
        shown.status->SetZoom(zoom);
        for (FormOfdPage *page : view.GetPageList())
            page->ShowPageViewLightweight(false, zoom, rotation);
        view.LayoutPages(perRow);

        for (int i = 0; i < 3; ++i) {
            FormOfdPage *page = view.GetPageAt(i);
            const QPointF pos = canvases[i]->pos();
            QVERIFY2(qAbs(pos.x() - xs[i]) < 1e-6 && qAbs(pos.y() - ys[i]) < 1e-6,
                     qPrintable(QStringLiteral("page %1 at %2,%3 expected %4,%5").arg(i).arg(pos.x(), 0, 'g', 12).arg(pos.y(), 0, 'g', 12).arg(xs[i], 0, 'g', 12).arg(ys[i], 0, 'g', 12)));
            // Page rects are in view pixels: the zoom-1 canvas position and the zoom-1 view size,
            // each multiplied by zoom and rounded. In the zoom-2 row, page 0's top is qRound(2 *
            // 10) = 20, the gap as it appears on screen.
            const QRect expected(qRound(zoom * xs[i]), qRound(zoom * ys[i]), qRound(zoom * page->GetViewWidth()),
                                 qRound(zoom * page->GetViewHeight()));
            QCOMPARE(page->GetPageRect(), expected);
            QPoint position;
            // GetPagePosition returns success and writes the rect's top-left corner into its out
            // parameter.
            QVERIFY(view.GetPagePosition(i, position));
            QCOMPARE(position, expected.topLeft());
        }
        // Pages on the same row share a top, even though their heights differ, 150 mm and 100 mm.
        if (perRow == 2)
            QCOMPARE(view.GetPageAt(1)->GetPageRect().top(), view.GetPageAt(0)->GetPageRect().top());
        const QRectF sceneRect = shown.DocView()->scene()->sceneRect();
        QVERIFY2(qAbs(sceneRect.width() - sceneSize.width()) < 1e-6
                     && qAbs(sceneRect.height() - sceneSize.height()) < 1e-6,
                 qPrintable(QStringLiteral("%1 x %2").arg(sceneRect.width()).arg(sceneRect.height())));
        // Zoom is applied as the document view's transform scale, while the scene stays in zoom-1
        // units.
        QCOMPARE(shown.DocView()->transform().m11(), zoom);
    }

    void PageLookups()
    {
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        // An OfdPageId pairs a document object with a page ID, and lookups match on both parts.
        auto pageId = QSharedPointer<OfdPageId>::create(shown.document, 12);
        QCOMPARE(view.FindPageIndex(pageId), 1);
        QCOMPARE(view.FindPageByRef(pageId), view.GetPageAt(1));
        // Same page ID of another document object is another page.
        auto otherDocument = QSharedPointer<OfdPageId>::create(OpenThreePages(), 12);
        QCOMPARE(view.FindPageIndex(otherDocument), -1);
        QVERIFY(!view.FindPageByRef(otherDocument));
        QVERIFY(!view.FindPageByRef({}));

        // GetOrCreatePageScene builds the scene on demand. After that, GetPageScene returns the
        // same shared scene by list index.
        const QSharedPointer<OfdPageScene> scene = view.GetPageAt(2)->GetOrCreatePageScene();
        QVERIFY(scene);
        QCOMPARE(view.GetPageScene(2), scene);
        QCOMPARE(view.GetPageRef(2)->_pageId, scene->GetPageIdFromModel());
        QVERIFY(!view.GetPageRef(3));

        // An invalid index logs a warning that names the method and the index, then returns a null
        // image or a null scene.
        QTest::ignoreMessage(QtWarningMsg, "GetPageImage: invalid pageIndex 3");
        QVERIFY(view.GetPageImage(3, 1.0f).isNull());
        QTest::ignoreMessage(QtWarningMsg, "GetPageScene: invalid pageIndex -1");
        QVERIFY(!view.GetPageScene(-1));
        // Once page 0 has been shown with ShowViewReal, GetPageImage renders it at half scale into
        // a non-null image.
        view.GetPageAt(0)->ShowViewReal();
        QVERIFY(!view.GetPageImage(0, 0.5f).isNull());
    }

    void PageIndexArithmetic()
    {
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        // ClampPageIndex clamps into 0..count-1, so with three pages 5 becomes 2 and -3 becomes 0.
        QCOMPARE(view.ClampPageIndex(5), 2);
        QCOMPARE(view.ClampPageIndex(-3), 0);
        shown.status->SetPagesPerRow(2);
        // The index is clamped first and then rounded down to a multiple of the pages per row.
        // Index 5 clamps to 2, which starts row 1, while index 1 shares row 0 with index 0.
        QCOMPARE(view.GetRowStartIndex(5), 2);
        QCOMPARE(view.GetRowStartIndex(1), 0);
        QCOMPARE(view.GetCurrentPageIndex(), 0);
        QCOMPARE(view.GetLayoutSettleDelay(0), 322);
        QCOMPARE(view.GetLayoutSettleDelay(2), 200);
        QCOMPARE(view.GetLayoutSettleDelay(1), 160);

        // A view with no status and no lists reports -1 for index queries and no current page,
        // instead of failing.
        FormPageManage empty;
        QCOMPARE(empty.ClampPageIndex(5), -1);
        QCOMPARE(empty.GetCurrentPageIndex(), -1);
        QVERIFY(!empty.GetCurrentPage());
    }

    void FitZoomForTheViewport()
    {
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        view.resize(900, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const double width = view.GetViewportWidth();
        const double height = view.GetViewportHeight();
        QVERIFY(width > 500 && height > 400);
        // Fit width (kind 7) divides the viewport width by the width of page 0, the current page,
        // which is 100 mm. It does not use the widest page.
        QCOMPARE(view.ComputeFitZoom(7), width / Px(100));
        // The whole page: its height, less the scroll bar that the wider second page brings.
        const int barHeight = shown.DocView()->horizontalScrollBar()->sizeHint().height();
        // Fit page (kind 8) takes the smaller of the two ratios. Here height / 150 mm is smaller
        // than width / 100 mm, so the height decides, less the horizontal scroll bar's height.
        QCOMPARE(view.ComputeFitZoom(8), (height - barHeight) / Px(150));
        // A kind that is neither 7 nor 8 gives 1.0.
        QCOMPARE(view.ComputeFitZoom(5), 1.0);
        // Two per row: the row's widths, with the gap between them that does not scale.
        shown.status->SetPagesPerRow(2);
        // With two per row, the fixed 20-pixel gap is taken off the viewport width before dividing
        // by the row's 100 + 200 mm.
        QCOMPARE(view.ComputeFitZoom(7), (width - 20) / Px(300));
        // The row is too wide for its tallest page to fill the height.
        QCOMPARE(view.ComputeFitZoom(8), (width - 20) / Px(300));
    }

    // A zoom change keeps the content under the viewport centre in place.
    void ZoomKeepsTheCentre()
    {
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        view.resize(900, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QPoint centre = shown.DocView()->GetViewportCentre();
        // Maps the viewport centre through the scene into page 0's item coordinates, which are in
        // zoom-1 units.
        const auto pointAtCentre = [&] { return view.GetCanvasItem(0)->mapFromScene(shown.DocView()->mapToScene(centre)); };
        const QPointF before = pointAtCentre();
        // The centre has to start inside page 0, so that the comparison follows a point on that
        // page.
        QVERIFY(before.y() > 0 && before.y() < Px(150));
        view.ZoomTo(2.0);
        // The same point of the first page, within a pixel at zoom 2.
        QVERIFY(qAbs(pointAtCentre().y() - before.y()) * 2 <= 1);
        QVERIFY(qAbs(pointAtCentre().x() - before.x()) * 2 <= 1);
    }

    void DiscreteTargetFollowsTheScroll_data()
    {
        // The number of background rows between page 0's bottom row and the viewport's last row.
        QTest::addColumn<int>("belowPageBottom");
        QTest::addColumn<int>("target");
        QTest::newRow("62 below turns") << 62 << 1;
        QTest::newRow("61 below stays") << 61 << 0;
    }

    // A page taller than the viewport is left once more than the margin shows below it.
    void DiscreteTargetFollowsTheScroll()
    {
        QFETCH(int, belowPageBottom);
        QFETCH(int, target);
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        view.resize(900, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Page-by-page mode with page 0 current, so DiscreteTargetPage decides whether the scroll
        // has moved past it.
        shown.status->SetContinuous(false);
        shown.status->SetCurrentPageIndex(0);
        const QRect page = view.GetPageAt(0)->GetPageRect();
        const int viewportHeight = int(view.GetViewportHeight());
        QVERIFY(viewportHeight < page.height());
        QScrollBar *bar = shown.DocView()->verticalScrollBar();
        // Only the target is asked here; a live sync would already turn the page.
        const QSignalBlocker blocker(bar);
        // A value of bottom + below - height + 1 puts the viewport's last row exactly `below` rows
        // past page.bottom(). For example, with bottom 799, height 400 and below 62, the value is
        // 462 and the viewport shows rows 462 to 861.
        bar->setValue(page.bottom() + belowPageBottom - viewportHeight + 1);
        // Confirms the bar did not clamp the value, so the gap below the page is exact.
        QCOMPARE(bar->value(), page.bottom() + belowPageBottom - viewportHeight + 1);
        // 62 rows of background move the target to page 1, while 61 rows keep page 0.
        QCOMPARE(view.DiscreteTargetPage(), target);
    }

    // Two zoom reports in quick succession are applied once, with the later value.
    void ViewZoomIsDebounced()
    {
        ShownView shown(OpenThreePages());
        QSignalSpy changed(&shown.view, &FormPageManage::SignalPageViewChanged);
        // The two reports arrive back to back. The view applies nothing at once: after its timer
        // it applies only the later 2.0.
        emit shown.DocView()->SignalZoomChanged(1.5);
        emit shown.DocView()->SignalZoomChanged(2.0);
        QVERIFY(changed.wait(2000));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(shown.status->GetZoom(), 2.0);
        // A zoom that comes from the document view leaves the status in mode 3, the "free" mode of
        // ResizeRefitsInFitModes_data.
        QCOMPARE(shown.status->GetEffectiveZoomMode(), 3);
    }

    void ResizeRefitsInFitModes_data()
    {
        QTest::addColumn<int>("zoomMode");
        QTest::addColumn<int>("fitKind");
        // Each zoom mode is paired with the fit kind whose zoom it should converge to; free mode
        // has none.
        QTest::newRow("fit width") << 1 << 7;
        QTest::newRow("fit page") << 2 << 8;
        QTest::newRow("free") << 3 << 0;
    }

    // The refit runs after the resize event, with the new viewport.
    void ResizeRefitsInFitModes()
    {
        QFETCH(int, zoomMode);
        QFETCH(int, fitKind);
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        view.resize(700, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // 0.5 differs from both fit zooms at these sizes, so a refit shows as a change.
        shown.status->SetZoom(0.5);
        shown.status->SetZoomMode(zoomMode);
        view.resize(900, 650);
        // Straight after the resize the zoom is still 0.5, because the refit is deferred until
        // after the resize event.
        QCOMPARE(shown.status->GetZoom(), 0.5);
        if (fitKind == 0) {
            QCoreApplication::processEvents();
            QCOMPARE(shown.status->GetZoom(), 0.5);
            return;
        }
        // Polls until the deferred refit lands on the fit zoom for the new viewport.
        QTRY_COMPARE(shown.status->GetZoom(), view.ComputeFitZoom(fitKind));
        // Guards the test: if the fit zoom equalled 0.5, the refit would be invisible.
        QVERIFY(view.ComputeFitZoom(fitKind) != 0.5);
    }

    void FirstPageReadyOncePerShowing()
    {
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        QSignalSpy ready(&view, &FormPageManage::SignalFirstPageReady);
        // OnPageRendered is called directly in place of real paints. Page 0 twice and then page 1
        // together emit SignalFirstPageReady only once.
        view.OnPageRendered(view.GetPageAt(0));
        view.OnPageRendered(view.GetPageAt(0));
        view.OnPageRendered(view.GetPageAt(1));
        QCOMPARE(ready.count(), 1);
        QVERIFY(shown.Lifecycle()->IsFirstPageReady());

        // Showing again resets the lifecycle but keeps the built list.
        view.ShowPages(false);
        QCOMPARE(shown.Lifecycle()->GetState(), OfdLoadingState::Initializing);
        QCOMPARE(view.GetPageCount(), 3);
        // A page below the one the view opens on does not count.
        view.OnPageRendered(view.GetPageAt(2));
        QCOMPARE(ready.count(), 1);
        view.OnPageRendered(view.GetPageAt(0));
        QCOMPARE(ready.count(), 2);
    }

    void RebuildReplacesPagesAndCanvases()
    {
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        // Creates page 0's canvas, so the scene has something for the rebuild to remove.
        view.GetCanvasItem(0);
        FormOfdPage *oldFirst = view.GetPageAt(0);
        // An identity order over two positions gives a list of two pages from the same document.
        view.SetDocPageLists(ShownPageView::ListsOf(shown.document, PageOrderMap::CreateIdentity(2)));
        // ShowPages(true) rebuilds the list. It makes new controllers, removes the old canvases
        // from the scene and does not yet create canvases for the new pages.
        view.ShowPages(true);
        QCOMPARE(view.GetPageCount(), 2);
        QVERIFY(view.GetPageAt(0) != oldFirst);
        QVERIFY(shown.DocView()->scene()->items().isEmpty());
        // The old pointer is only compared here, never used: it is no longer in the list, so
        // IndexOfPage gives -1.
        QCOMPARE(view.IndexOfPage(oldFirst), -1);
    }

    void BrokenPageListsShowNothing_data()
    {
        QTest::addColumn<PageLists>("lists");
        // The three broken shapes are a null collection, an empty one, and one holding a null
        // record plus a record whose order map is null.
        QTest::newRow("no collection") << PageLists();
        QTest::newRow("empty collection") << PageLists::create();
        auto withNull = PageLists::create();
        withNull->append(QSharedPointer<DocPageList>());
        withNull->append(QSharedPointer<DocPageList>::create(OpenThreePages(), QSharedPointer<PageOrderMap>()));
        QTest::newRow("null records") << withNull;
    }

    void BrokenPageListsShowNothing()
    {
        QFETCH(PageLists, lists);
        // Built by hand with only a status, so that the lists under test are the only source of
        // pages.
        QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
        FormPageManage view;
        view.SetViewStatus(status);
        view.SetDocPageLists(lists);
        // ShowPages warns that there are zero pages; ignoreMessage fails the test if this warning
        // does not appear.
        QTest::ignoreMessage(QtWarningMsg, "FormPageManage: totalPages is 0 or negative, skip preloading");
        view.ShowPages(false);
        QCOMPARE(view.GetPageCount(), 0);
        QVERIFY(!view.GetCanvasItem(0));
        // The document view child exists even with no pages, and its scene stays empty.
        QVERIFY(view.findChild<OfdDocumentView *>()->scene()->items().isEmpty());
        // With no pages, fit zoom falls back to 1.0 and ApplyViewChange reports that nothing
        // changed.
        QCOMPARE(view.ComputeFitZoom(7), 1.0);
        QVERIFY(!view.ApplyViewChange(false, 2.0, 0));
    }

    // A page the document does not have is still listed.
    void SourceOutsideTheDocumentIsListed()
    {
        // Source page 7 does not exist in a three-page document.
        auto order = QSharedPointer<PageOrderMap>::create();
        order->AddMapping(0, 0);
        order->AddMapping(7, 1);
        ShownView shown(OpenThreePages(), order);
        QCOMPARE(shown.view.GetPageCount(), 2);
        // The missing page gets ID -1 but keeps its controller and canvas, so the mapped positions
        // stay as given.
        QCOMPARE(shown.view.GetPageAt(1)->GetPageId(), -1);
        QVERIFY(shown.view.GetCanvasItem(1));
    }

    void ExportSvgWritesOneFilePerPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        // ExportSvg rewrites the path to the base name, removing only the last extension of the
        // file name. "a.b.svg" becomes "a.b", and the dot in "x.y/" is left alone.
        QTest::newRow("last dot only") << "a.b.svg" << "a.b";
        QTest::newRow("no extension") << "doc" << "doc";
        QTest::newRow("dot in folder") << "x.y/doc" << "x.y/doc";
    }

    void ExportSvgWritesOneFilePerPage()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QTemporaryDir dir;
        // The x.y folder has to exist for the third row, whose only dot is in the folder name.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("x.y")));
        ShownView shown(OpenThreePages());
        QString path = dir.filePath(name);
        // ExportSvg returns the number of pages written and rewrites path in place.
        QCOMPARE(DocumentExport::Of(&shown.view)->ExportSvg(path), 3);
        QCOMPARE(path, dir.filePath(base));
        for (int i = 1; i <= 3; ++i) {
            // The files are numbered from 1 and appended straight to the base: base1.svg,
            // base2.svg and base3.svg.
            QFile file(dir.filePath(base + QString::number(i) + QStringLiteral(".svg")));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            QVERIFY(file.readAll().contains("<svg"));
        }
    }

    void MapGlobalRectToPageUndoesTheLayout()
    {
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        view.resize(900, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.GetPageAt(0)->ShowViewReal();
        OfdDocumentView *docView = shown.DocView();
        const QPointF pagePoint(30, 40);
        // Takes the point (30, 40) from page item coordinates to the scene, then to the viewport,
        // then to global coordinates. MapGlobalRectToPage has to undo this whole path.
        const QPointF scenePoint = view.GetCanvasItem(0)->mapToScene(pagePoint);
        const QPoint global = docView->viewport()->mapToGlobal(docView->mapFromScene(scenePoint));
        const QRectF mapped = view.MapGlobalRectToPage(view.GetPageAt(0), QRectF(global, QSizeF(10, 10)));
        // A one-pixel tolerance covers the rounding to an integer global point.
        QVERIFY2(qAbs(mapped.left() - 30) <= 1 && qAbs(mapped.top() - 40) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(mapped.left()).arg(mapped.top())));
        const QRectF outside(1, 2, 3, 4);
        // With a null page, MapGlobalRectToPage returns the rect unchanged.
        QCOMPARE(view.MapGlobalRectToPage(nullptr, outside), outside);
    }

    void ScrollByDeltaStaysInRange()
    {
        ShownView shown(OpenThreePages());
        FormPageManage &view = shown.view;
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QScrollBar *bar = shown.DocView()->verticalScrollBar();
        // The delta is added to the bar value and copied into the status scroll value.
        view.ScrollByDelta(0, 150);
        QCOMPARE(bar->value(), 150);
        QCOMPARE(shown.status->GetScrollValue(), 150);
        // Large deltas clamp to 0 at the top and to the bar's maximum at the bottom.
        view.ScrollByDelta(0, -1000);
        QCOMPARE(bar->value(), 0);
        view.ScrollByDelta(0, 1000000);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void CorpusDocumentShowsInTheWindow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("bank receipt") << "itl_bank_receipt_1.ofd";
        QTest::newRow("converter 999") << "ofdrw_converter_999.ofd";
    }

    // The real window: the preloader shows the first page, its canvas paints it.
    void CorpusDocumentShowsInTheWindow()
    {
        QFETCH(QString, file);
        bool opened = false;
        // OpenOfdDocument reports success through the opened flag, and the test stops if the file
        // did not open.
        const auto document = OpenOfdDocument(ReadFileBytes(CorpusPath(file)), 0, &opened);
        QVERIFY2(opened, qPrintable(CorpusPath(file)));
        auto status = QSharedPointer<OfdViewStatus>::create();
        // The status, document and page lists are all set before ShowPages. ShowPages runs only
        // after exposure, so the preloader has a real viewport.
        FormPageManage view;
        view.resize(1000, 800);
        view.SetViewStatus(status);
        view.SetOfdFileManage(document);
        view.SetDocPageLists(ShownPageView::ListsOf(document, PageOrderMap::CreateIdentity(document->GetPageCount())));
        QSignalSpy ready(&view, &FormPageManage::SignalFirstPageReady);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.ShowPages(false);
        // The signal may already have fired during ShowPages, so the count is checked before
        // waiting.
        QVERIFY(ready.count() == 1 || ready.wait(5000));
        QCOMPARE(ready.count(), 1);

        OfdDocumentView *docView = view.findChild<OfdDocumentView *>();
        OfdPageCanvasItem *canvas = view.GetCanvasItem(0);
        QVERIFY(canvas && canvas->GetPageScene());
        const QImage shot = view.grab().toImage();
        // Keeps the screenshot on disk for inspection; the test fails if it cannot be written.
        QVERIFY(ImageDump::Keep(shot, QStringLiteral("pageview_%1.png").arg(QFileInfo(file).baseName())));
        // Maps the canvas bounds to viewport coordinates, then shifts them by the document view's
        // offset into the grabbed image's coordinates.
        const QRect onScreen = docView->mapFromScene(canvas->sceneBoundingRect()).boundingRect().translated(docView->pos());
        // A top between 15 and 25 brackets the 20-pixel gap above the first row.
        QVERIFY2(onScreen.top() >= 15 && onScreen.top() <= 25, qPrintable(QString::number(onScreen.top())));
        // The rect is inset by two pixels so that the page's edge does not count as content.
        QVERIFY2(WindowShots::DarkPixels(shot, onScreen.adjusted(2, 2, -2, -2)) > 200, "no content on the first page");
        // Just inside the corner the page is white. Above it, at y = 5, the view shows the
        // background colour (248, 248, 248).
        QCOMPARE(shot.pixelColor(onScreen.left() + 3, onScreen.top() + 3), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(onScreen.left() + 5, 5), QColor(248, 248, 248));
    }

    // The page below the first may be drawn before it: the view is ready only once the page it
    // opens on is drawn.
    void FirstPageReadyWaitsForTheOpeningPage()
    {
        bool opened = false;
        const auto document = OpenOfdDocument(ReadFileBytes(CorpusPath("ofdrw_converter_999.ofd")), 0, &opened);
        QVERIFY(opened && document->GetPageCount() > 1);
        // Shown, with its pages listed and nothing drawn yet.
        ShownPageView shown(document, QSize(1000, 800));
        QVERIFY(shown.exposed);
        QSignalSpy ready(&shown.view, &FormPageManage::SignalFirstPageReady);
        FormOfdPage *second = shown.view.GetPageAt(1);
        QVERIFY(second);
        // Reporting page 1 first leaves the count at 0. The wait below can then pass only when the
        // preloader itself draws page 0.
        shown.view.OnPageRendered(second);
        QCOMPARE(ready.count(), 0);
        QVERIFY(ready.wait(5000));
        OfdPageCanvasItem *canvas = shown.view.GetCanvasItem(0);
        QVERIFY(canvas && canvas->GetPageScene());
    }
};

OFD_TEST_MAIN(TestFormPageManage)
#include "tst_formpagemanage.moc"

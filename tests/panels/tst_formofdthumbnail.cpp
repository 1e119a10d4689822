/*
 * Checks the thumbnail panel and OfdThumbnailPage. ShownPanel opens 30 half-red A4 pages and shows
 * a 240 by 600 panel. ThumbCreateView gives one slot per page, and thumbnails are made only when
 * the visibility timer fires: after 150 ms at first, 80 ms after scrolling, 60 ms after zooming,
 * or at once for the same pages. Only visible slots plus two on each side get pictures, and far
 * ones are released. The standalone tests cover the pixel budget, detached versus shown scenes,
 * deferred paints, stale hand-overs and pages with embedded fonts, each waiting up to
 * RenderTimeoutMs for the pool.
 */
#include "support/CorpusFiles.h"
#include "support/DebugCapture.h"
#include "support/OfdPackageBuilder.h"
#include "support/PeakResident.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "panels/FormOfdThumbnail.h"
#include "panels/OfdThumbnailPage.h"
#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "print/OfdToImage.h"
#include "render/PageImageBudget.h"
#include "render/TileRasterizer.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"

#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

namespace {
// Thirty pages are more than the 600-pixel panel can show, so the assertion that visible.second +
// 2 stays below the last slot can hold.
const int PageCount = 30;
const int RenderTimeoutMs = 20000;

// Pages of A4 whose left half is filled red, page IDs from 11.
QByteArray HalfRedPages(int count)
{
    // Page i gets page ID 11 + i and its own Content.xml. Its layer and path object take IDs 1000
    // + 2i and 1001 + 2i, so no two pages share an object ID.
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int i = 0; i < count; ++i) {
        pages += OfdPackageBuilder::PageEntry(11 + i, i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                      "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                      "<ofd:Content><ofd:Layer ID=\"%1\">"
                                      "<ofd:PathObject ID=\"%2\" Boundary=\"0 0 105 297\" Fill=\"true\" Stroke=\"false\">"
                                      "<ofd:FillColor Value=\"255 0 0\"/>"
                                      "<ofd:AbbreviatedData>M 0 0 L 105 0 L 105 297 L 0 297 C</ofd:AbbreviatedData>"
                                      "</ofd:PathObject></ofd:Layer></ofd:Content></ofd:Page>")
                           .arg(1000 + 2 * i)
                           .arg(1001 + 2 * i));
    }
    builder.SetDocumentXml(5000, pages);
    return builder.Build();
}

struct ShownPanel
{
    // pages is declared before panel, so the document exists before the panel is shown. exposed
    // records whether the window reached the screen, and every test asserts it before relying on
    // scrolling or visibility.
    ShownPageView pages{ShownPageView::Open(HalfRedPages(PageCount))};
    FormOfdThumbnail panel;
    bool exposed = false;

    ShownPanel()
    {
        panel.resize(240, 600);
        panel.show();
        exposed = QTest::qWaitForWindowExposed(&panel);
    }

    // A slot counts as made once it holds a thumbnail and no longer holds a placeholder. The
    // result is in ascending slot order.
    QVector<int> ThumbnailSlots() const
    {
        QVector<int> made;
        for (int i = 0; i < panel.GetSlotCount(); ++i) {
            const FormOfdThumbnail::ThumbSlot &slot = panel.GetSlot(i);
            if (slot.thumbnail && !slot.placeholder)
                made.append(i);
        }
        return made;
    }

    // Dereferences each slot's thumbnail, so callers pass only indexes that ThumbnailSlots
    // reported as made.
    bool AllReady(const QVector<int> &indexes) const
    {
        for (int i : indexes) {
            if (panel.GetSlot(i).thumbnail->GetState() != OfdThumbnailPage::State_Ready)
                return false;
        }
        return true;
    }

    // Inclusive at both ends: Range(3, 5) gives 3, 4, 5, and first greater than last gives an
    // empty list.
    static QVector<int> Range(int first, int last)
    {
        QVector<int> range;
        for (int i = first; i <= last; ++i)
            range.append(i);
        return range;
    }
};
} // namespace

class TestFormOfdThumbnail : public QObject
{
    Q_OBJECT

private slots:
    void RendersOnlyVisibleSlotsAndTwoAround()
    {
        ShownPanel shown;
        QVERIFY(shown.exposed);
        shown.panel.ThumbCreateView(shown.pages.view.GetPageList());
        QCOMPARE(shown.panel.GetSlotCount(), PageCount);
        // Nothing is made before the quiet period ends.
        QVERIFY(shown.ThumbnailSlots().isEmpty());
        QVERIFY(shown.panel.GetVisibilityTimer()->isActive());
        QCOMPARE(shown.panel.GetVisibilityTimer()->interval(), 150);
        // The panel's width sets the thumbnail width; a page not laid out yet gets the A-series proportions.
        const int width = shown.panel.GetThumbWidth();
        // Thumb width is the panel width less 40, so 200. A placeholder is then 200 by int(1.414 ×
        // 200) = 282.
        QCOMPARE(width, 240 - 40);
        QCOMPARE(shown.panel.GetSlot(5).placeholder->size(), QSize(width, int(1.414 * width)));

        QTRY_VERIFY_WITH_TIMEOUT(!shown.ThumbnailSlots().isEmpty(), RenderTimeoutMs);
        const QPair<int, int> visible = shown.panel.GetVisibleSlotRange();
        QCOMPARE(visible.first, 0);
        QVERIFY(visible.second >= 0 && visible.second + 2 < PageCount - 1);
        // Nothing lies above slot 0, so the made slots run from 0 to the last visible slot plus
        // two.
        QCOMPARE(shown.ThumbnailSlots(), ShownPanel::Range(0, visible.second + 2));
        QTRY_VERIFY_WITH_TIMEOUT(shown.AllReady(shown.ThumbnailSlots()), RenderTimeoutMs);

        // The picture shows the page: red on the left half, white on the right.
        const QImage picture = shown.panel.GetSlot(0).thumbnail->GetPicture().toImage();
        QCOMPARE(picture.width(), width);
        // A4 is 297 by 210, so a 200-pixel wide picture should be about 282.9 pixels tall, and a
        // difference of one pixel is allowed.
        QVERIFY(qAbs(picture.height() - 297.0 / 210.0 * width) <= 1);
        const QColor left = picture.pixelColor(picture.width() / 4, picture.height() / 2);
        const QColor right = picture.pixelColor(picture.width() * 3 / 4, picture.height() / 2);
        QVERIFY2(left.red() > 200 && left.green() < 60 && left.blue() < 60, qPrintable(left.name()));
        QVERIFY2(right.red() > 240 && right.green() > 240 && right.blue() > 240, qPrintable(right.name()));
        // The pictures are all that is kept: pages the view does not show are left without a scene.
        for (FormOfdPage *page : shown.pages.view.GetPageList())
            QVERIFY(!page->GetPageScene() || page->IsViewShown());
    }

    void ScrollingRendersOnceAfterTheLastStep()
    {
        ShownPanel shown;
        QVERIFY(shown.exposed);
        shown.panel.ThumbCreateView(shown.pages.view.GetPageList());
        QTRY_VERIFY_WITH_TIMEOUT(!shown.ThumbnailSlots().isEmpty(), RenderTimeoutMs);
        const QVector<int> first = shown.ThumbnailSlots();

        QScrollBar *bar = shown.panel.GetScrollArea()->verticalScrollBar();
        // Ten scroll steps in quick succession each restart the 80 ms timer, so only the last step
        // leads to rendering.
        for (int step = 1; step <= 10; ++step)
            bar->setValue(bar->maximum() * step / 10);
        QTimer *timer = shown.panel.GetVisibilityTimer();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 80);
        // The steps in between made nothing.
        QCOMPARE(shown.ThumbnailSlots(), first);

        QTRY_VERIFY_WITH_TIMEOUT(shown.ThumbnailSlots().contains(PageCount - 1), RenderTimeoutMs);
        const QPair<int, int> visible = shown.panel.GetVisibleSlotRange();
        QCOMPARE(visible.second, PageCount - 1);
        // The middle of the document, passed over, still has placeholders.
        QVERIFY(!shown.ThumbnailSlots().contains(first.constLast() + 1));
        // The made slots are the first batch plus the new range from two above the visible top
        // down to the last slot. The middle stays on placeholders.
        QCOMPARE(shown.ThumbnailSlots(), first + ShownPanel::Range(visible.first - 2, PageCount - 1));
        // Pictures far above the view are let go; they are made again when scrolled back to.
        QTRY_VERIFY_WITH_TIMEOUT(shown.AllReady(ShownPanel::Range(visible.first - 2, PageCount - 1)), RenderTimeoutMs);
        // Slot 0 must lie more than 24 slots above the first made slot before it is expected to
        // have been released to State_Empty with a null picture.
        QVERIFY(visible.first - 2 - 24 > 0);
        QCOMPARE(shown.panel.GetSlot(0).thumbnail->GetState(), OfdThumbnailPage::State_Empty);
        QVERIFY(shown.panel.GetSlot(0).thumbnail->GetPicture().isNull());
        // Scrolling back to the top makes slot 0's picture again.
        bar->setValue(0);
        QTRY_VERIFY_WITH_TIMEOUT(shown.AllReady({0}), RenderTimeoutMs);
    }

    void ZoomClearsAndRerendersTheVisibleSlots()
    {
        ShownPanel shown;
        QVERIFY(shown.exposed);
        shown.panel.ThumbCreateView(shown.pages.view.GetPageList());
        QTRY_VERIFY_WITH_TIMEOUT(!shown.ThumbnailSlots().isEmpty(), RenderTimeoutMs);
        const QVector<int> made = shown.ThumbnailSlots();
        QTRY_VERIFY_WITH_TIMEOUT(shown.AllReady(made), RenderTimeoutMs);

        const int width = shown.panel.GetThumbWidth() + 1;
        // The slider value becomes the thumb width. Changing it empties the visible pictures at
        // once and starts the 60 ms timer to make them again at the new width.
        shown.panel.GetZoomSlider()->setValue(width);
        QCOMPARE(shown.panel.GetThumbWidth(), width);
        QCOMPARE(shown.panel.GetSlot(0).thumbnail->GetState(), OfdThumbnailPage::State_Empty);
        QCOMPARE(shown.panel.GetVisibilityTimer()->interval(), 60);
        QTRY_VERIFY_WITH_TIMEOUT(shown.AllReady(shown.ThumbnailSlots()), RenderTimeoutMs);
        QCOMPARE(shown.panel.GetSlot(0).thumbnail->GetPicture().width(), width);
        // A placeholder far down follows the width without a picture.
        QCOMPARE(shown.panel.GetSlot(PageCount - 1).placeholder->width(), width);
    }

    void ClicksMoveTheMarkAndReportThePage()
    {
        ShownPanel shown;
        QVERIFY(shown.exposed);
        shown.panel.ThumbCreateView(shown.pages.view.GetPageList());
        QSignalSpy selected(&shown.panel, &FormOfdThumbnail::SignalSelectPage);
        // Setting the current page from code marks it without sending SignalSelectPage.
        // Out-of-range pages such as -1 and 30 leave the mark where it was.
        shown.panel.SetCurrentPage(0);
        QVERIFY(shown.panel.GetSlot(0).thumbnail->IsSelected());
        QCOMPARE(selected.count(), 0);
        shown.panel.SetCurrentPage(-1);
        shown.panel.SetCurrentPage(PageCount);
        QCOMPARE(shown.panel.GetSelectedThumbnail(), shown.panel.GetSlot(0).thumbnail);

        QTRY_VERIFY_WITH_TIMEOUT(shown.ThumbnailSlots().contains(1), RenderTimeoutMs);
        OfdThumbnailPage *second = shown.panel.GetSlot(1).thumbnail;
        // A click on a different thumbnail moves the mark and reports slot 1. Clicking the
        // thumbnail that is already selected sends nothing.
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(1).toInt(), 1);
        QVERIFY(!shown.panel.GetSlot(0).thumbnail->IsSelected());
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(selected.count(), 1);
    }

    void SamePagesKeepTheirSlots()
    {
        ShownPanel shown;
        QVERIFY(shown.exposed);
        const QVector<FormOfdPage *> pages = shown.pages.view.GetPageList();
        shown.panel.ThumbCreateView(pages);
        QWidget *placeholder = shown.panel.GetSlot(PageCount - 1).placeholder;
        // Passing the same page list again keeps every slot widget and fires the timer with no
        // delay, interval 0.
        shown.panel.ThumbCreateView(pages);
        QCOMPARE(shown.panel.GetSlot(PageCount - 1).placeholder, placeholder);
        QCOMPARE(shown.panel.GetVisibilityTimer()->interval(), 0);
        // Other pages rebuild; no pages leave an empty panel.
        shown.panel.ThumbCreateView(pages.mid(0, 3));
        QCOMPARE(shown.panel.GetSlotCount(), 3);
        // With no pages, no slot is visible, and the visible range reads (-1, -1).
        shown.panel.ThumbCreateView({});
        QCOMPARE(shown.panel.GetSlotCount(), 0);
        shown.panel.ThumbEnsureVisibleSlots();
        QCOMPARE(shown.panel.GetVisibleSlotRange(), qMakePair(-1, -1));
    }

    void ResizingFitsTheSlider()
    {
        ShownPanel shown;
        QVERIFY(shown.exposed);
        shown.panel.resize(200, 600);
        QTRY_COMPARE(shown.panel.width(), 200);
        // At 200 pixels wide, the slider maximum is 0.9 × 200 = 180 and the thumb width is 200 -
        // 40 = 160.
        QCOMPARE(shown.panel.GetZoomSlider()->maximum(), 180);
        QCOMPARE(shown.panel.GetThumbWidth(), 160);
        // As narrow as its layout allows: the slider's floor holds the width.
        shown.panel.resize(60, 600);
        QTRY_VERIFY(shown.panel.width() < 100);
        // At the narrowest width the layout allows, the slider maximum has a floor of 80, and the
        // thumb width is held at that floor.
        QCOMPARE(shown.panel.GetZoomSlider()->maximum(), qMax(80, int(shown.panel.width() * 0.9)));
        QCOMPARE(shown.panel.GetThumbWidth(), 80);
    }

    // A page 2000 times as tall as it is wide asks for a 200 x 400,000 thumbnail drawn at
    // twice that: it comes within the pixel budget and the paint range, at a bounded cost.
    void ExtremePageShapeStaysWithinTheBudget()
    {
        // DpiScope fixes 96 dpi so the requested sizes match the numbers in the comment above. The
        // page is 10 by 20000 mm, so 200 pixels wide means 400,000 pixels tall.
        DpiScope scope(96);
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        builder.SetDocumentXml(10, OfdPackageBuilder::PageEntry(1, 0), QStringLiteral("0 0 10 20000"));
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"),
                       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                      "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                                      "<ofd:Layer ID=\"2\"><ofd:PathObject ID=\"3\" Boundary=\"0 0 10 20000\" "
                                      "Fill=\"true\" Stroke=\"false\"><ofd:FillColor Value=\"255 0 0\"/>"
                                      "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 20000 L 0 20000 C</ofd:AbbreviatedData>"
                                      "</ofd:PathObject></ofd:Layer></ofd:Content></ofd:Page>"));
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(builder.Build(), 0));
        OfdThumbnailPage thumbnail;
        thumbnail.SetPageScene(toImage.GetPageScene(0));
        thumbnail.SetThumbWidth(200);
        const PeakResident peak;
        // The oversized request must log exactly this warning from PageImageBudget::Fit, naming
        // OfdThumbnailPage. Otherwise QtTest fails on the unexpected message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[PageImageBudget::Fit\\] .* for OfdThumbnailPage$"));
        thumbnail.GenerateThumbnail();
        QTRY_COMPARE_WITH_TIMEOUT(thumbnail.GetState(), OfdThumbnailPage::State_Ready, RenderTimeoutMs);
        const QImage picture = thumbnail.GetPicture().toImage();
        QVERIFY(picture.height() <= PageImageBudget::MaxSide);
        QVERIFY(picture.height() > PageImageBudget::MaxSide / 2);
        // After fitting, the height is capped at MaxSide but stays above half of it, and the
        // aspect ratio stays within 10% of 2000.
        QVERIFY(qAbs(picture.height() / double(picture.width()) - 2000) < 200);
        QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::red));
        // PeakResident measures resident memory growth from its construction until now, and
        // IsActive confirms the measurement is available on this platform.
        QVERIFY(peak.IsActive());
        // The picture asked for would have been 320 megapixels, 1.2 GiB.
        QVERIFY2(peak.GrowthMib() < 64, qPrintable(QString::number(peak.GrowthMib())));
    }

    // A page the view has not built is drawn from a scene of its own, one the view shows from
    // the view's scene: both give the same picture, and only the view keeps its scene.
    void DetachedAndShownScenesGiveTheSamePicture()
    {
        ShownPageView pages(ShownPageView::Open(HalfRedPages(3)));
        FormOfdPage *page = pages.view.GetPageList().at(2);
        QVERIFY(!page->GetPageScene());
        OfdThumbnailPage thumbnail;
        // The third page has not been shown, so the thumbnail must build a scene of its own and
        // leave the page without one afterwards.
        thumbnail.SetFormOfdPage(page);
        thumbnail.SetThumbWidth(90);
        thumbnail.GenerateThumbnail();
        QTRY_COMPARE_WITH_TIMEOUT(thumbnail.GetState(), OfdThumbnailPage::State_Ready, RenderTimeoutMs);
        QVERIFY(!page->GetPageScene());
        const QImage detached = thumbnail.GetPicture().toImage();

        page->ShowViewReal();
        // The old picture is cleared so that the second picture really comes from the view's built
        // scene and must match pixel for pixel.
        thumbnail.ClearThumbnail();
        thumbnail.GenerateThumbnail();
        QTRY_COMPARE_WITH_TIMEOUT(thumbnail.GetState(), OfdThumbnailPage::State_Ready, RenderTimeoutMs);
        QVERIFY(page->GetPageScene()->IsSceneBuilt());
        QCOMPARE(thumbnail.GetPicture().toImage(), detached);
    }

    // A page the view has built is recorded here once the event loop turns, so that pages
    // queued for the pool in the same pass start first; what changes meanwhile is drawn.
    void ShownPageIsPaintedOnceTheLoopTurns_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing") << QString();
        QTest::newRow("redrawn") << QStringLiteral("redraw");
        QTest::newRow("narrower") << QStringLiteral("width");
        QTest::newRow("cleared, then asked again") << QStringLiteral("clear");
    }

    void ShownPageIsPaintedOnceTheLoopTurns()
    {
        QFETCH(QString, change);
        ShownPageView pages(ShownPageView::Open(HalfRedPages(3)));
        FormOfdPage *page = pages.view.GetPageList().at(0);
        // Showing the page builds its scene before any thumbnail asks for it.
        page->ShowViewReal();
        QVERIFY(page->GetPageScene() && page->GetPageScene()->IsSceneBuilt());
        // A separate thumbnail makes the reference picture at the width the last change should end
        // on: 60 for the "width" row and 90 otherwise.
        const auto pictureAt = [page](double width) {
            OfdThumbnailPage reference;
            reference.SetFormOfdPage(page);
            reference.SetThumbWidth(width);
            reference.GenerateThumbnail();
            return QTest::qWaitFor([&reference] { return reference.GetState() == OfdThumbnailPage::State_Ready; },
                                   RenderTimeoutMs)
                       ? reference.GetPicture().toImage()
                       : QImage();
        };
        const double width = change == QLatin1String("width") ? 60 : 90;
        const QImage expected = pictureAt(width);
        QVERIFY(!expected.isNull());

        OfdThumbnailPage thumbnail;
        thumbnail.SetFormOfdPage(page);
        thumbnail.SetThumbWidth(90);
        thumbnail.GenerateThumbnail();
        // Right after the request, the thumbnail is rendering and has no picture: nothing is drawn
        // until the event loop turns.
        QCOMPARE(thumbnail.GetState(), OfdThumbnailPage::State_Rendering);
        QVERIFY(thumbnail.GetPicture().isNull());
        if (change == QLatin1String("redraw"))
            thumbnail.Redraw();
        else if (change == QLatin1String("width"))
            thumbnail.SetThumbWidth(width);
        if (change == QLatin1String("clear")) {
            // Clearing before the loop turns must win: once posted events run, the thumbnail stays
            // empty with no picture until it is asked again.
            thumbnail.ClearThumbnail();
            QCoreApplication::processEvents();
            QCOMPARE(thumbnail.GetState(), OfdThumbnailPage::State_Empty);
            QVERIFY(thumbnail.GetPicture().isNull());
            thumbnail.GenerateThumbnail();
        }
        QTRY_COMPARE_WITH_TIMEOUT(thumbnail.GetState(), OfdThumbnailPage::State_Ready, RenderTimeoutMs);
        // Whatever changed while the paint was queued, the final picture matches the reference
        // made at the final width.
        QCOMPARE(thumbnail.GetPicture().toImage(), expected);
    }

    // A page changed twice in a row: the first change's picture is finished but not yet handed
    // over when the second asks for another. The stale picture is dropped, the new one is made.
    void RedrawnWhileAStalePictureIsHandedOverEndsReady()
    {
        ShownPageView pages(ShownPageView::Open(HalfRedPages(3)));
        FormOfdPage *page = pages.view.GetPageList().at(0);
        page->ShowViewReal();
        OfdThumbnailPage thumbnail;
        thumbnail.SetFormOfdPage(page);
        thumbnail.SetThumbWidth(90);
        thumbnail.GenerateThumbnail();
        QTRY_COMPARE_WITH_TIMEOUT(thumbnail.GetState(), OfdThumbnailPage::State_Ready, RenderTimeoutMs);
        const QImage expected = thumbnail.GetPicture().toImage();

        thumbnail.Redraw();
        // Its queued paint runs, and the pool finishes that picture: the hand-over is posted.
        QCoreApplication::sendPostedEvents(&thumbnail, QEvent::MetaCall);
        QVERIFY(TileRasterizer::Pool()->waitForDone(RenderTimeoutMs));
        thumbnail.Redraw();
        QCOMPARE(thumbnail.GetState(), OfdThumbnailPage::State_Rendering);
        QTRY_COMPARE_WITH_TIMEOUT(thumbnail.GetState(), OfdThumbnailPage::State_Ready, RenderTimeoutMs);
        // The page did not change, so the freshly made picture equals the first one.
        QCOMPARE(thumbnail.GetPicture().toImage(), expected);
    }

    // In a document just opened, a page drawn with the document's embedded font comes back
    // from the pool for the font, which is registered here; the pool then draws the page.
    void EmbeddedFontPageIsDrawnOnThePool()
    {
        OfdToImage document;
        // Page 3 of this corpus file is drawn with the document's embedded font. The two passes
        // cover the first draw after opening and a later one.
        QVERIFY(document.ParseOfdData(ReadFileBytes(InTreeCorpusFile(QStringLiteral("ofdrw_sign_doc1File.ofd"))), 0));
        const QSharedPointer<FormOfdPage> page = document.CreateOfdPage(3);
        QImage pictures[2];
        for (QImage &picture : pictures) {
            DebugCapture capture;
            OfdThumbnailPage thumbnail;
            thumbnail.SetFormOfdPage(page.data());
            thumbnail.SetThumbWidth(90);
            thumbnail.GenerateThumbnail();
            QTRY_COMPARE_WITH_TIMEOUT(thumbnail.GetState(), OfdThumbnailPage::State_Ready, RenderTimeoutMs);
            // DebugCapture counts the given log text. Zero means neither pass handed the page back
            // to the calling thread to draw.
            QCOMPARE(capture.Count(QStringLiteral("page left to this thread")), 0);
            picture = thumbnail.GetPicture().toImage();
        }
        QVERIFY(!pictures[0].isNull());
        QCOMPARE(pictures[0], pictures[1]);
    }

    void PageWithoutSizeGetsAFallbackSlot()
    {
        FormOfdThumbnail panel;
        // The panel was never shown, and a page index of 0 or below gets the fallback height
        // int(1.414 × 120) = 169.
        QCOMPARE(panel.GetSlotHeight(0), int(1.414 * 120));
        QCOMPARE(panel.GetSlotHeight(-3), int(1.414 * 120));
    }
};

OFD_TEST_MAIN(TestFormOfdThumbnail)
#include "tst_formofdthumbnail.moc"

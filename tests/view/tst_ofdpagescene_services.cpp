/*
 * Exercises the page scene and its page controller under QtTest. The tests cover zoom and
 * view-status binding, page index lookup, text extraction and the copy menu, SVG export, layer
 * display, page labels, tile-mode suspension, and how the page view marks pages out of view.
 * Helpers in the anonymous namespace build fixture packages and open documents whose page area is
 * replaced by a fixed pixel size. Other helpers build a scene for page 1, render a scene into a
 * white image, and wire a controller to a document in a fixed order. Each slot creates its own
 * documents, scenes and controllers.
 */
#include "render/TextPageFixture.h"
#include "support/OpenedDocument.h"
#include "support/ShownPageView.h"
#include "support/FixtureTextPages.h"
#include "support/TestMain.h"

#include "render/PageLayerSelectInfo.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageOrderMap.h"

#include <QAction>
#include <QClipboard>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QSvgRenderer>
#include <QtTest>

namespace {

using FixtureTextPages::Line;

// Two lines, the lower one listed first: "AB" at baseline 30 mm, "BA" at baseline 50 mm.
QByteArray TwoLinePackage()
{
    // The lower line is listed first, so the reading-order checks cannot pass just by following
    // content order.
    return TextPageFixture::Package(Line(1, 10, 50, "BA") + Line(2, 10, 30, "AB"));
}

// The package's document with every page area replaced by a size in pixels at zoom 1.
class PixelSizedDocument : public OfdFileManage
{
public:
    // The size is in pixels at zoom 1, not in millimetres.
    explicit PixelSizedDocument(const QSizeF &sizePx) : sizePx(sizePx) {}
    QRectF GetPageArea(int pageId, int boxType) override
    {
        // A page the base document has no area for stays empty, so this override changes only page
        // sizes and never which pages exist.
        if (OfdFileManage::GetPageArea(pageId, boxType).isEmpty())
            return QRectF();
        // Dividing by PixelsPerMm gives an area in millimetres that converts back to exactly
        // sizePx at zoom 1; for example, a 595.5 px width becomes 595.5 / PixelsPerMm mm.
        return QRectF(0, 0, sizePx.width() / PixelsPerMm(), sizePx.height() / PixelsPerMm());
    }

private:
    QSizeF sizePx;
};

QSharedPointer<OfdFileManage> OpenPixelSized(const QByteArray &package, const QSizeF &sizePx)
{
    // The reader must open the package before the document exists; a package that fails to open
    // yields null instead of a half-built document.
    const auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(package))
        return nullptr;
    QSharedPointer<OfdFileManage> document(new PixelSizedDocument(sizePx));
    // The document gets its weak self-pointer and its reader before ParseFile runs; a failed parse
    // returns null.
    document->SetWeakSelf(document);
    document->SetFileReader(reader);
    return document->ParseFile() ? document : nullptr;
}

QSharedPointer<OfdPageScene> BuiltScene(const QSharedPointer<OfdFileManage> &document)
{
    // The scene is bound to the document and to page 1 before TryCreateScene, so the built items
    // come from that page.
    auto scene = QSharedPointer<OfdPageScene>::create();
    scene->SetOfdFileManage(document);
    scene->SetPageId(1);
    scene->TryCreateScene(true);
    return scene;
}

QImage Render(QGraphicsScene &scene)
{
    // The image matches the scene rect size and is filled white, so any area the scene does not
    // paint counts as no ink.
    QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The whole scene rect is drawn onto the image from its origin, without scaling.
    scene.render(&painter, QRectF(QPointF(0, 0), scene.sceneRect().size()), scene.sceneRect());
    return image;
}

QStringList Texts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        texts.append(action->text());
    return texts;
}

// A document-view page controller of page 1 of the document.
void SetUpPage(FormOfdPage &page, const QSharedPointer<OfdFileManage> &document, int usage = 1)
{
    // The usage is set before the document and page id, and InitViewSize comes last once both are
    // known; the default usage of 1 is the one the tests treat as the document view.
    page.SetPageUsage(usage);
    page.SetOfdFileManage(document);
    page.SetPageId(1);
    page.InitViewSize();
}

// The label as the page controller should draw it, at the top centre of a 400 x 60 image.
QImage LabelImage(const QString &text)
{
    // The fill, pen colour and text position must match what PageLabel expects pixel for pixel;
    // the text baseline sits at x 200, y 16.
    QImage image(400, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QBrush(QColor(1, 90, 159)), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawText(200, 16, text);
    return image;
}

QByteArray SixPagePackage()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int i = 0; i < 6; ++i) {
        // Page IDs run from 11 to 16 and content paths from Page_0 to Page_5; each page has one
        // empty body layer with IDs 30 to 35.
        pages += QString("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"></ofd:Page>").arg(11 + i).arg(i);
        builder.SetXml(QString("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                               "<ofd:Content><ofd:Layer ID=\"%1\" Type=\"Body\"></ofd:Layer></ofd:Content>"
                               "</ofd:Page>")
                           .arg(30 + i));
    }
    // MaxUnitID 40 lies above every page and layer ID used; every page shares the 100 by 80
    // physical box.
    builder.SetXml("Doc_0/Document.xml",
                   QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                           "<ofd:CommonData><ofd:MaxUnitID>40</ofd:MaxUnitID>"
                           "<ofd:PageArea><ofd:PhysicalBox>0 0 100 80</ofd:PhysicalBox></ofd:PageArea>"
                           "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>"
                           "<ofd:Pages>%1</ofd:Pages></ofd:Document>")
                       .arg(pages));
    return builder.Build();
}

QList<bool> OutOfViewFlags(const FormPageManage &view)
{
    QList<bool> flags;
    // Flags are listed in page order, index 0 first, so expected lists read left to right across
    // the rows.
    for (int i = 0; i < view.GetPageCount(); ++i)
        flags.append(view.GetPageAt(i)->IsOutOfView());
    return flags;
}

} // namespace

class TestOfdPageSceneServices : public QObject
{
    Q_OBJECT

private slots:
    void ZoomAndViewStatusBinding()
    {
        OfdPageScene scene;
        // With no view status set, the scene reports zoom 1.
        QCOMPARE(scene.GetZoom(), 1.0f);
        auto status = QSharedPointer<OfdViewStatus>::create();
        status->SetZoom(1.5);
        scene.SetViewStatus(status);
        QCOMPARE(scene.GetZoom(), 1.5f);
        // A null view status is ignored: the scene keeps the earlier status and its zoom.
        scene.SetViewStatus(nullptr);
        QCOMPARE(scene.GetViewStatus(), status);
        QCOMPARE(scene.GetZoom(), 1.5f);
    }

    void AnnotDrawViewFollowsTheViewStatus()
    {
        OfdPageScene scene;
        QVERIFY(!scene.IsAnnotDrawView());
        auto status = QSharedPointer<OfdViewStatus>::create();
        scene.SetViewStatus(status);
        QVERIFY(!scene.IsAnnotDrawView());
        // Only the line view type counts as an annotation-drawing view here; the highlight type
        // does not.
        status->SetViewType(OfdViewType_Line);
        QVERIFY(scene.IsAnnotDrawView());
        status->SetViewType(OfdViewType_Highlight);
        QVERIFY(!scene.IsAnnotDrawView());
    }

    void PageIndexAndModelId_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("modelId");
        QTest::newRow("known page") << 1 << true << 0 << 1;
        // An unknown page id, and a missing document, both give index -1 and model id 0.
        QTest::newRow("unknown page") << 99 << true << -1 << 0;
        QTest::newRow("no document") << 1 << false << -1 << 0;
    }

    void PageIndexAndModelId()
    {
        QFETCH(int, pageId);
        QFETCH(bool, withDocument);
        QFETCH(int, index);
        QFETCH(int, modelId);
        OfdPageScene scene;
        if (withDocument)
            scene.SetOfdFileManage(OpenOfdDocument(OfdPackageBuilder::Minimal().Build()));
        scene.SetPageId(pageId);
        QCOMPARE(scene.GetPageIndex(), index);
        QCOMPARE(scene.GetPageIdFromModel(), modelId);
    }

    // Print and image controllers borrow a document-view page's scene without taking it over.
    void PrintControllerKeepsTheDocumentViewController()
    {
        const auto document = OpenOfdDocument(OfdPackageBuilder::Minimal().Build());
        auto viewPage = new FormOfdPage;
        SetUpPage(*viewPage, document);
        // A controller with usage 1 that creates the scene becomes the scene's back pointer.
        const QSharedPointer<OfdPageScene> scene = viewPage->GetOrCreatePageScene();
        QCOMPARE(scene->GetFormOfdPage(), viewPage);
        // Usages 2 and 4 each attach the same scene, yet the back pointer still names the view
        // controller afterwards.
        for (int usage : {2, 4}) {
            FormOfdPage printPage;
            SetUpPage(printPage, document, usage);
            printPage.SetPageScene(scene);
            QCOMPARE(scene->GetFormOfdPage(), viewPage);
        }
        // A scene the controller outlives keeps no dangling back pointer.
        delete viewPage;
        QCOMPARE(scene->GetFormOfdPage(), nullptr);

        FormOfdPage printOnly;
        SetUpPage(printOnly, document, 4);
        // A usage-4 controller that creates its own scene leaves the back pointer null.
        QCOMPARE(printOnly.GetOrCreatePageScene()->GetFormOfdPage(), nullptr);
    }

    void RenderToSvgTruncatesThePageSize()
    {
        FormOfdPage page;
        SetUpPage(page, OpenPixelSized(TwoLinePackage(), QSizeF(595.5, 842.2)));
        QByteArray bytes;
        // No SVG is produced before the page view is shown.
        QVERIFY(!page.RenderToSvg(&bytes));
        page.ShowViewReal();
        QVERIFY(page.RenderToSvg(&bytes));
        // The fractional pixel size is truncated, not rounded: 595.5 becomes 595, where rounding
        // would give 596.
        QVERIFY2(bytes.contains("viewBox=\"0 0 595 842\""), bytes.left(600).constData());

        QSvgRenderer renderer(bytes);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox(), QRect(0, 0, 595, 842));
        QImage image(595, 842, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        // "A" of the upper line fills 11..19 mm across and 23..30 mm down; no glyph below 55 mm.
        QVERIFY2(TextPageFixture::InkIn(image, QRectF(12, 24, 6, 5)) > 100, TextPageFixture::Describe(image, 15, 26));
        // This region begins 10 mm below the lower baseline at 50 mm, so any ink there would mean
        // misplaced text.
        QCOMPARE(TextPageFixture::InkIn(image, QRectF(0, 60, 150, 100)), 0);
    }

    void PageTextIsInReadingOrder()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene(TextPageFixture::OpenDocument(TwoLinePackage()));
        // The 30 mm line comes before the 50 mm line even though it is listed second; lines are
        // joined by CRLF with nothing trailing.
        QCOMPARE(scene->GetPageText(), QString("AB\r\nBA"));
    }

    void CopyMenuActions()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene(TextPageFixture::OpenDocument(TwoLinePackage()));
        QScopedPointer<QMenu> menu(scene->BuildContextMenu());
        // Without a selection, the menu holds only the page and document copy actions, and each
        // action is parented to the scene.
        QCOMPARE(Texts(menu->actions()), QStringList({"复制本页", "复制文档"}));
        for (QAction *action : menu->actions())
            QCOMPARE(action->parent(), scene.data());

        // Clearing the clipboard first keeps earlier content from satisfying the check.
        QApplication::clipboard()->clear();
        menu->actions().at(0)->trigger();
        QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), QString("AB\r\nBA"));

        // The document copy is announced only once the menu's trigger has returned.
        QSignalSpy copyDoc(scene.data(), &OfdPageScene::SignalCopyDoc);
        menu->actions().at(1)->trigger();
        // The signal is queued, so the count is still 0 right after the trigger and reaches 1 once
        // events are processed within a second.
        QCOMPARE(copyDoc.count(), 0);
        QVERIFY(copyDoc.wait(1000));
        QCOMPARE(copyDoc.count(), 1);
        QCOMPARE(copyDoc.at(0).at(0).value<OfdPageScene *>(), scene.data());

        // The actions go with their menu.
        QPointer<QAction> action = menu->actions().at(0);
        menu.reset();
        // The actions are not deleted at the moment the menu is reset, so the test waits until the
        // guarded pointer clears.
        QVERIFY(QTest::qWaitFor([&action] { return action.isNull(); }));

        // A box from 0 to 100 mm across and 0 to 35 mm down covers the upper line at 30 mm but not
        // the lower one at 50 mm; with a selection, a third action is listed first.
        scene->SelectTextByRect(QRectF(0, 0, TextPageFixture::Px(100), TextPageFixture::Px(35)));
        QVERIFY(scene->HasSelectedText());
        menu.reset(scene->BuildContextMenu());
        QCOMPARE(Texts(menu->actions()), QStringList({"复制选中", "复制本页", "复制文档"}));
    }

    // The menu pops up without blocking and is freed once it closes.
    void ContextMenuPopsUpAtTheEvent()
    {
        OfdPageScene scene;
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setScreenPos(QPoint(40, 50));
        // The event starts unaccepted, so the later check proves that ShowContextMenu accepts it.
        event.setAccepted(false);
        scene.ShowContextMenu(&event);
        QVERIFY(event.isAccepted());
        // The call returns while the menu is still open, so the menu can be found as the active
        // popup; it has no parent widget.
        QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->parentWidget(), nullptr);
        QCOMPARE(Texts(menu->actions()), QStringList({"复制本页", "复制文档"}));
        menu->hide();
        // Hiding the menu leads to its deletion, which the guarded pointer detects.
        QVERIFY(QTest::qWaitFor([&menu] { return menu.isNull(); }));
    }

    void RemoveItemIfOwnedAndShowAllItems()
    {
        OfdPageScene scene;
        OfdPageScene other;
        auto *item = new QGraphicsRectItem(0, 0, 10, 10);
        scene.addItem(item);
        // A scene that does not hold the item leaves it in place, and a null item is ignored.
        other.RemoveItemIfOwned(item);
        QCOMPARE(item->scene(), &scene);
        scene.RemoveItemIfOwned(nullptr);
        scene.RemoveItemIfOwned(item);
        // The removed item no longer belongs to the scene, so the test must delete it itself.
        QCOMPARE(item->scene(), nullptr);

        auto *hidden = new QGraphicsRectItem(0, 0, 10, 10);
        scene.addItem(hidden);
        hidden->hide();
        // ShowAllItems makes hidden items visible again.
        scene.ShowAllItems();
        QVERIFY(hidden->isVisible());
        delete item;
    }

    // The controller hands the layer display to the scene, whose items read it.
    void LayerDisplayReachesTheItems()
    {
        FormOfdPage page;
        SetUpPage(page, TextPageFixture::OpenDocument(TwoLinePackage()));
        page.ShowViewReal();
        const QSharedPointer<OfdPageScene> scene = page.GetPageScene();
        // The scene rect is fixed to 100 by 60 mm in pixels, so Render produces an image of a
        // known size.
        scene->setSceneRect(0, 0, TextPageFixture::Px(100), TextPageFixture::Px(60));
        QVERIFY(TextPageFixture::InkIn(Render(*scene), QRectF(12, 24, 6, 5)) > 100);

        auto display = QSharedPointer<PageLayerSelectInfo>::create();
        display->contentVisible = false;
        // The controller passes the same display object to the scene, which returns it from both
        // getters.
        page.SetLayerDisplay(display);
        QCOMPARE(scene->GetLayerDisplay(), display);
        QCOMPARE(scene->GetLayerSelectInfo(), display);
        // With content hidden, no ink remains anywhere on the page.
        QCOMPARE(TextPageFixture::InkIn(Render(*scene), QRectF(0, 0, 100, 60)), 0);
    }

    void PageLabel_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<QString>("label");
        QTest::newRow("first page") << 1 << "第1页";
        // An unknown page id is labelled with page number 0.
        QTest::newRow("unknown page") << 99 << "第0页";
    }

    void PageLabel()
    {
        QFETCH(int, pageId);
        QFETCH(QString, label);
        FormOfdPage page;
        page.SetOfdFileManage(OpenOfdDocument(OfdPackageBuilder::Minimal().Build()));
        page.SetPageId(pageId);
        QVERIFY(!page.IsShowPageLabel());
        page.SetShowPageLabel(true);
        QVERIFY(page.IsShowPageLabel());

        QImage image(400, 60, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The painter holds a distinct green pen, so the check can prove that DrawPageLabel
        // restores the pen it found.
        const QPen pen(Qt::green);
        painter.setPen(pen);
        page.DrawPageLabel(&painter);
        QVERIFY(painter.pen() == pen);
        painter.end();

        // The image must equal the expected label exactly; the next check shows that this
        // comparison tells different page numbers apart.
        QCOMPARE(image, LabelImage(label));
        QVERIFY(image != LabelImage(pageId == 1 ? "第2页" : "第1页"));
        int labelPixels = 0;
        // Within the top 20 rows, every pixel in the label colour must start at x 200 or beyond,
        // and there must be more than 10 of them.
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 400; ++x) {
                if (image.pixel(x, y) == qRgb(1, 90, 159)) {
                    QVERIFY(x >= 200);
                    ++labelPixels;
                }
            }
        }
        QVERIFY(labelPixels > 10);
    }

    void PrintFlags()
    {
        FormOfdPage page;
        // Both flags start false and can be set independently.
        QVERIFY(!page.IsOutOfView());
        page.SetOutOfView(true);
        QVERIFY(page.IsOutOfView());
        QVERIFY(!page.IsSelectFlag());
        page.SetSelectFlag(true);
        QVERIFY(page.IsSelectFlag());
    }

    // Discrete rows mark the pages outside them; continuous display shows every page again.
    void PageViewMarksPagesOutOfView()
    {
        const auto document = OpenOfdDocument(SixPagePackage());
        auto status = QSharedPointer<OfdViewStatus>::create();
        FormPageManage view;
        view.resize(600, 400);
        view.SetViewStatus(status);
        view.SetOfdFileManage(document);
        view.SetDocPageLists(ShownPageView::ListsOf(document));
        view.ShowPages(false);
        // The pages per row are set on both the status and the view, giving rows {0,1}, {2,3} and
        // {4,5}; continuous display is then turned off.
        status->SetPagesPerRow(2);
        view.SetPagesPerRow(2);
        status->SetContinuous(false);

        view.ShowDiscretePage(0, true);
        QCOMPARE(OutOfViewFlags(view), QList<bool>({false, false, false, false, false, false}));
        view.ShowDiscretePage(4, true);
        // After this call, only the first row is marked out of view.
        QCOMPARE(OutOfViewFlags(view), QList<bool>({true, true, false, false, false, false}));
        view.ShowDiscretePage(3, false);
        // After this call, only the middle row, pages 2 and 3, stays in view.
        QCOMPARE(OutOfViewFlags(view), QList<bool>({true, true, false, false, true, true}));

        // This toolbar action switches the status back to continuous and clears every out-of-view
        // flag.
        view.DealPageView(QSharedPointer<MainToolbarAction>::create(16));
        QVERIFY(status->IsContinuous());
        QCOMPARE(OutOfViewFlags(view), QList<bool>({false, false, false, false, false, false}));
    }

    void TileSuspensionNestsThroughTheController()
    {
        FormOfdPage page;
        // Suspending and resuming before any scene exists must not fail.
        page.SuspendTileMode();
        page.ResumeTileMode();

        auto status = QSharedPointer<OfdViewStatus>::create();
        status->SetZoom(1.0);
        SetUpPage(page, TextPageFixture::OpenDocument(TwoLinePackage()));
        page.SetViewStatus(status);
        page.ShowViewReal();
        OfdPageScene &scene = *page.GetPageScene();
        // Tile mode becomes ready asynchronously, so the test waits for it.
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));

        page.SuspendTileMode();
        page.SuspendTileMode();
        QVERIFY(!scene.IsTileModeActive());
        // Suspensions nest: after two suspends, one resume followed by processing events still
        // leaves tile mode not ready.
        page.ResumeTileMode();
        QCoreApplication::processEvents();
        QVERIFY(!scene.IsTileModeReady());
        page.ResumeTileMode();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        // An unmatched resume does not let the next suspension count for nothing.
        page.ResumeTileMode();
        page.SuspendTileMode();
        QVERIFY(!scene.IsTileModeActive());
        page.ResumeTileMode();
    }

    void PageContentAndPackageBytes()
    {
        const QByteArray package = TwoLinePackage();
        FormOfdPage page;
        // With no document, the content path, page content and package bytes are all empty.
        QCOMPARE(page.GetPageContentPath(), QString());
        QCOMPARE(page.ReadPageContent(), QByteArray());
        QCOMPARE(page.GetPackageBytes(), QByteArray());

        SetUpPage(page, TextPageFixture::OpenDocument(package));
        QVERIFY(page.GetPageContentPath().endsWith("Doc_0/Pages/Page_0/Content.xml"));
        // The content holds the first-listed line as the fixture writes its TextCode.
        QVERIFY(page.ReadPageContent().contains("<ofd:TextCode X=\"0\" Y=\"10\" DeltaX=\"g 1 15\">BA</ofd:TextCode>"));
        // The package bytes equal the input package byte for byte.
        QCOMPARE(page.GetPackageBytes(), package);

        // Moving to an unknown page id empties both the content path and the page content again.
        page.SetPageId(99);
        QCOMPARE(page.GetPageContentPath(), QString());
        QCOMPARE(page.ReadPageContent(), QByteArray());
    }

    void EnsureSceneItemsBuildsTheScene()
    {
        FormOfdPage page;
        SetUpPage(page, TextPageFixture::OpenDocument(TwoLinePackage()));
        // No text counts as painted until EnsureSceneItems builds the scene; afterwards the text,
        // the page image and the painted flag are all present.
        QVERIFY(!page.IsAllTextPainted());
        page.EnsureSceneItems();
        const QSharedPointer<OfdPageScene> scene = page.GetPageScene();
        QVERIFY(scene && scene->IsSceneBuilt());
        QCOMPARE(scene->GetPageText(), QString("AB\r\nBA"));
        QVERIFY(!page.GetPageImage(1).isNull());
        QVERIFY(page.IsAllTextPainted());
    }

    void RepaintsAndDragRect()
    {
        FormOfdPage page;
        QSignalSpy repaints(&page, &FormOfdPage::SignalSceneNeedsRepaint);
        page.UpdateScene();
        // Without a scene, UpdateScene emits no repaint signal, the drag rect is empty, and there
        // is no link callback.
        QCOMPARE(repaints.count(), 0);
        QCOMPARE(page.GetMouseDragRect(), QRectF(0, 0, 0, 0));
        QCOMPARE(page.GetAnnotLinkParamCallback(), nullptr);

        SetUpPage(page, OpenOfdDocument(OfdPackageBuilder::Minimal().Build()));
        OfdPageScene *scene = page.GetOrCreatePageScene().data();
        // Once a scene exists, each UpdateScene call emits one repaint signal.
        page.UpdateScene();
        QCOMPARE(repaints.count(), 1);

        scene->GetDragInfo()->pressScenePos = QPointF(50, 60);
        scene->GetDragInfo()->scenePos = QPointF(10, 20);
        // The rect is normalised from the press point (50,60) and the current point (10,20):
        // top-left (10,20) with width 50-10 = 40 and height 60-20 = 40.
        QCOMPARE(page.GetMouseDragRect(), QRectF(10, 20, 40, 40));

        FormPageManage view;
        // Setting the page manager makes it the link callback of both the controller and its
        // scene.
        page.SetPageManage(&view);
        QCOMPARE(page.GetAnnotLinkParamCallback(), static_cast<AnnotLinkParamCallback *>(&view));
        QCOMPARE(scene->GetAnnotLinkParamCallback(), static_cast<AnnotLinkParamCallback *>(&view));
    }
};

// The moc output is included after this line because the Q_OBJECT test class is declared in this
// source file.
OFD_TEST_MAIN(TestOfdPageSceneServices)
#include "tst_ofdpagescene_services.moc"

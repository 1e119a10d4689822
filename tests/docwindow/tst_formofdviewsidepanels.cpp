#include "docwindow/PagedDocumentWindow.h"
#include "support/TestMain.h"

#include "model/OfdBookmarkDest.h"
#include "model/OfdBookmarkItem.h"
#include "model/OfdBookmarks.h"
#include "model/OfdFileManage.h"
#include "panels/FormOfdBookmark.h"
#include "panels/FormOfdOutline.h"
#include "panels/FormOfdPageLayer.h"
#include "panels/FormOfdThumbnail.h"
#include "panels/TreeViewPageLayer.h"
#include "render/PageLayerSelectInfo.h"
#include "support/LayeredPackage.h"
#include "support/OfdPackageBuilder.h"
#include "view/FormOfdPage.h"
#include "panels/OfdThumbnailPage.h"
#include "view/OfdViewStatus.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
const int PageCount = 6;

struct SideWindow : PagedDocumentWindow
{
    SideWindow() { window->BuildViewModeMenu(); }

    QSplitter *Splitter() const { return window->findChild<QSplitter *>(QStringLiteral("splitter")); }
    int SideWidth() const { return Splitter()->sizes().value(1); }
    const FormOfdView::Form &Form() const { return *window->GetForm(); }

    bool OpenPackage(const QByteArray &package)
    {
        const QString path = QDir::tempPath() + QStringLiteral("/side_package.ofd");
        return exposed && WriteFileBytes(path, package) && window->OpenFile(path) && WaitOpenReady(OpenTimeoutMs);
    }
};

} // namespace

class TestFormOfdViewSidePanels : public QObject
{
    Q_OBJECT

private slots:
    void ButtonOpensAndClosesThePane()
    {
        SideWindow side;
        QVERIFY(side.Open(PageCount));
        QTRY_COMPARE(side.SideWidth(), 48);
        QVERIFY(!side.window->GetThumbnailPanel());

        side.Form().btnThumb->click();
        QVERIFY(side.window->GetThumbnailPanel());
        QCOMPARE(side.window->GetCurrentSidePanel(), int(FormOfdView::SidePanel_Thumbnails));
        QVERIFY(side.Form().btnThumb->isChecked());
        QTRY_COMPARE(side.SideWidth(), 350);
        QCOMPARE(side.window->GetThumbnailPanel()->GetSlotCount(), PageCount);
        QCOMPARE(side.window->GetThumbnailPanel()->GetThumbWidth(), 350 - 130);

        side.Form().btnThumb->click();
        QCOMPARE(side.window->GetCurrentSidePanel(), int(FormOfdView::SidePanel_None));
        QVERIFY(!side.Form().btnThumb->isChecked());
        QTRY_COMPARE(side.SideWidth(), 48);

        // A narrow drag opens again at the least width.
        side.Form().btnThumb->click();
        QTRY_COMPARE(side.SideWidth(), 350);
        const int total = side.Splitter()->sizes().value(0) + side.SideWidth();
        side.Splitter()->setSizes({total - 120, 120});
        emit side.Splitter()->splitterMoved(total - 120, 1);
        QCOMPARE(side.window->GetSideAreaWidth(), 120);
        side.window->HideSidePanel();
        QTRY_COMPARE(side.SideWidth(), 48);
        side.Form().btnThumb->click();
        QTRY_COMPARE(side.SideWidth(), 150);
    }

    void AnotherButtonSwitchesThePanel()
    {
        SideWindow side;
        QVERIFY(side.Open(PageCount));
        side.Form().btnThumb->click();
        QTRY_COMPARE(side.SideWidth(), 350);
        side.Form().btnOutline->click();
        QCOMPARE(side.window->GetCurrentSidePanel(), int(FormOfdView::SidePanel_Outline));
        QVERIFY(side.Form().btnOutline->isChecked());
        QVERIFY(!side.Form().btnThumb->isChecked());
        QCOMPARE(side.Form().stackedWidgetLeftBar->currentWidget(), side.window->GetOutlinePanel());
        QCOMPARE(side.SideWidth(), 350);
        // The blank document has no outline: the panel shows only its header.
        QTest::qWait(0);
        QVERIFY(!side.window->GetOutlinePanel()->findChild<QTreeView *>());
    }

    void ThumbnailClickMovesThePageView()
    {
        SideWindow side;
        QVERIFY(side.Open(PageCount));
        side.Form().btnThumb->click();
        FormOfdThumbnail *panel = side.window->GetThumbnailPanel();
        QTRY_VERIFY(panel->GetSlotCount() == PageCount && panel->GetSlot(2).thumbnail);
        QTest::mouseClick(panel->GetSlot(2).thumbnail, Qt::LeftButton);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 2);
        // The page view's moves mark the thumbnail of the page.
        side.View()->MoveToPage(4, true);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 4);
        QTRY_VERIFY(panel->GetSlot(4).thumbnail && panel->GetSlot(4).thumbnail->IsSelected());
    }

    void NewBookmarkIsListedAndMarksTheDocument()
    {
        SideWindow side;
        QVERIFY(side.Open(PageCount));
        side.Form().btnPageBookmark->click();
        FormOfdBookmark *panel = side.window->GetBookmarkPanel();
        QVERIFY(panel);
        side.View()->MoveToPage(3, true);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 3);
        QVERIFY(!side.window->GetViewStatus()->IsFileModified());
        panel->GetAddButton()->click();
        QCOMPARE(panel->GetRowItems().size(), 1);
        QVERIFY(side.window->GetViewStatus()->IsFileModified());
        const QSharedPointer<OfdBookmarks> bookmarks = side.window->GetDocument()->GetBookmarks();
        QVERIFY(bookmarks);
        QCOMPARE(bookmarks->GetItems().size(), 1);
        QCOMPARE(bookmarks->GetItems().at(0)->GetName(), QStringLiteral("新建的书签"));
        QCOMPARE(bookmarks->GetItems().at(0)->GetDest()->PageID, 14);

        // Choosing the bookmark goes back to its page.
        side.View()->MoveToPage(0, false);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 0);
        panel->OnItemClicked(panel->GetRowItems().at(0), 0);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 3);
    }

    // The layer panel's changes reach the window's pages; pressing a page goes there.
    void LayerPanelDrivesThePages()
    {
        SideWindow side;
        QVERIFY(side.OpenPackage(LayeredPackage::Build()));
        side.Form().btnPageLayer->click();
        FormOfdPageLayer *panel = side.window->GetLayerPanel();
        QVERIFY(panel);
        QTRY_VERIFY(panel->GetModel());
        QStandardItem *pages = panel->GetModel()->item(1);
        QCOMPARE(pages->rowCount(), 3);
        emit panel->GetTreeView()->SignalItemMouseEvent(pages->child(2), nullptr);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 2);

        QStandardItem *content = pages->child(1)->child(0);
        emit panel->GetTreeView()->SignalItemMouseEvent(content, nullptr);
        content->setCheckState(Qt::Unchecked);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 1);
        const QSharedPointer<PageLayerSelectInfo> record = side.View()->GetPageList().at(1)->GetLayerDisplay();
        QVERIFY(record);
        QVERIFY(!record->contentVisible);
        QVERIFY(side.View()->GetPageList().at(0)->GetLayerDisplay()->contentVisible);
    }
};

OFD_TEST_MAIN(TestFormOfdViewSidePanels)
#include "tst_formofdviewsidepanels.moc"

#include "docwindow/HostedDocumentWindow.h"
#include "support/AnnotListPackage.h"
#include "support/ImageDump.h"
#include "support/PagePointInView.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include "annot/OfdGraphicsItemParentAnnot.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "panels/FormAnnot.h"
#include "panels/TreeAnnotItem.h"
#include "panels/TreeViewAnnot.h"
#include "render/OfdGraphicsItem.h"
#include "view/AnnotSummary.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QMenu>
#include <QScrollBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QThreadPool>
#include <QtTest>

namespace {

const int OpenTimeoutMs = 30000;

// The annotation list of a document window, used with the mouse as a person does.
struct ListWindow : HostedDocumentWindow
{
    // As the main window does when it takes the window.
    ListWindow() { window->BuildViewModeMenu(); }

    bool OpenPath(const QString &path) { return exposed && window->OpenFile(path) && WaitOpenReady(OpenTimeoutMs); }

    FormAnnot *Panel() const { return window->GetAnnotListPanel(); }
    TreeViewAnnot *Tree() const { return Panel()->GetTreeView(); }
    QStandardItemModel *Model() const { return Panel()->GetModel(); }
    OfdDocumentView *DocView() const { return window->GetPageManage()->findChild<OfdDocumentView *>(); }
    OfdPageScene *Scene(int page) const { return window->GetPageManage()->GetPageAt(page)->GetPageScene().data(); }

    void ClickListButton() const { QTest::mouseClick(window->GetForm()->btnAnnotation, Qt::LeftButton); }

    QModelIndex Node(int row) const { return Model()->index(row, 0); }
    QModelIndex Row(int node, int row) const { return Model()->index(row, 0, Node(node)); }
    TreeAnnotItem *Item(const QModelIndex &index) const { return dynamic_cast<TreeAnnotItem *>(Model()->itemFromIndex(index)); }

    QStringList Texts(int node) const
    {
        QStringList texts;
        for (int row = 0; row < Model()->rowCount(Node(node)); ++row)
            texts.append(Row(node, row).data().toString());
        return texts;
    }

    // A double click on a page node opens it.
    void Expand(int node) const
    {
        // The side pane slides open: its row is clicked once it is in view.
        QTRY_VERIFY(Tree()->viewport()->rect().contains(Tree()->visualRect(Node(node)).center()));
        const QPoint point = Tree()->visualRect(Node(node)).center();
        // A press, a release and the double click, as the system sends them.
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

    void Click(const QModelIndex &index, Qt::MouseButton button = Qt::LeftButton) const
    {
        Tree()->scrollTo(index);
        QTest::mouseClick(Tree()->viewport(), button, Qt::NoModifier, Tree()->visualRect(index).center());
    }

    void ClickCheckBox(const QModelIndex &index) const
    {
        Tree()->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(Tree());
        option.rect = Tree()->visualRect(index);
        option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = index.data().toString();
        const QRect box = Tree()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, Tree());
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    }

    QMenu *ContextMenu() const { return Panel()->findChild<QMenu *>(QStringLiteral("annotContextMenu")); }

    // The context of the stored annotation a head row names; null once it left the page.
    QSharedPointer<OfdGraphicsItemParentAnnot> Context(int page, const QModelIndex &head) const
    {
        return Scene(page)->GetLayerManage()->FindAnnotParent(Item(head)->GetAnnot()->GetID());
    }

    QImage ViewPicture() const { return DocView()->viewport()->grab().toImage(); }
};

int DifferentPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

} // namespace

class TestAnnotListWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    // A corpus document with a stamp on its first and third pages and only links on the second.
    void ListsTicksAndGoesToPages()
    {
        ListWindow list;
        QVERIFY(list.OpenPath(TestSourcePath(QStringLiteral("view/data/annots/ofdrw_converter_ano.ofd"))));
        QVERIFY(list.window->GetForm()->btnAnnotation->isEnabled());
        list.ClickListButton();
        QVERIFY(list.Panel());
        QTRY_VERIFY(list.Panel()->isVisible());
        QCOMPARE(list.window->GetCurrentSidePanel(), int(FormOfdView::SidePanel_AnnotList));
        QCOMPARE(list.Model()->rowCount(), 2);
        QCOMPARE(list.Node(0).data().toString(), QStringLiteral("第 1 页"));
        QCOMPARE(list.Node(1).data().toString(), QStringLiteral("第 3 页"));
        QCOMPARE(list.Texts(0), (QStringList{"OFD R&W", "2020-10-21", "图章"}));

        // Unticking the stamp takes it off the page; ticking it again brings it back.
        list.Expand(0);
        QTRY_VERIFY(list.Tree()->isExpanded(list.Node(0)));
        const QModelIndex head = list.Row(0, 0);
        const QSharedPointer<OfdGraphicsItemParentAnnot> stamp = list.Context(0, head);
        QVERIFY(stamp && stamp->IsVisible());
        const QImage shown = list.ViewPicture();
        list.ClickCheckBox(head);
        QCOMPARE(list.Item(head)->checkState(), Qt::Unchecked);
        QVERIFY(!stamp->IsVisible());
        QTRY_VERIFY(DifferentPixels(shown, list.ViewPicture()) > 100);
        QVERIFY(ImageDump::Keep(list.host.grab().toImage(), "annotlist_1_unticked"));
        QCOMPARE(list.Item(list.Node(0))->checkState(), Qt::Checked);
        list.ClickCheckBox(head);
        QVERIFY(stamp->IsVisible());
        QTRY_COMPARE(DifferentPixels(shown, list.ViewPicture()), 0);

        // A click on a row of the third page's stamp turns the view to that page.
        QCOMPARE(list.window->GetCurrentPageIndex(), 0);
        list.Expand(1);
        QTRY_VERIFY(list.Tree()->isExpanded(list.Node(1)));
        list.Click(list.Row(1, 1));
        QTRY_COMPARE(list.window->GetCurrentPageIndex(), 2);
        // A click on a page node goes nowhere.
        list.Click(list.Node(0));
        QTest::qWait(0);
        QCOMPARE(list.window->GetCurrentPageIndex(), 2);

        // The side button hides the panel again.
        list.ClickListButton();
        QTRY_VERIFY(!list.Panel()->isVisible());
    }

    // Only the user's own annotations offer a delete; it is undone like any other, and the list
    // follows what is drawn, deleted and undone on the page.
    void DeletesOwnAndFollowsThePage()
    {
        const QString user = CurrentUserName();
        const QString path = QDir::tempPath() + QStringLiteral("/annot_list.ofd");
        QVERIFY(WriteFileBytes(path, AnnotListPackage::Build({AnnotListPackage::Stamp(10, 10, 10, user)
                                                                  + AnnotListPackage::Stamp(20, 40, 10, "李四"),
                                                              AnnotListPackage::Stamp(30, 10, 10, user)})));
        ListWindow list;
        QVERIFY(list.OpenPath(path));
        list.ClickListButton();
        QTRY_VERIFY(list.Panel() && list.Panel()->isVisible());
        QCOMPARE(list.Model()->rowCount(), 2);
        list.Expand(0);
        QTRY_VERIFY(list.Tree()->isExpanded(list.Node(0)));
        QCOMPARE(list.Texts(0), (QStringList{user, "2024-05-06", "图章", "李四", "2024-05-06", "图章"}));

        // Someone else's annotation, and a page with someone else's, offer nothing.
        list.Click(list.Row(0, 3), Qt::RightButton);
        QVERIFY(!list.ContextMenu());
        list.Click(list.Node(0), Qt::RightButton);
        QVERIFY(!list.ContextMenu());

        // The own one is deleted from the page and the list, and the undo brings both back.
        const QSharedPointer<OfdGraphicsItemParentAnnot> own = list.Context(0, list.Row(0, 0));
        QVERIFY(own);
        list.Click(list.Row(0, 0), Qt::RightButton);
        QMenu *menu = list.ContextMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("删除批注"));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().at(0)).center());
        QVERIFY(!list.Scene(0)->GetLayerManage()->FindAnnotParent(own->GetAnnotKey()));
        QVERIFY(list.window->GetViewStatus()->IsFileModified());
        QCOMPARE(list.Texts(0), (QStringList{"李四", "2024-05-06", "图章"}));
        QVERIFY(list.Tree()->isExpanded(list.Node(0)));
        QPushButton *undo = list.window->GetForm()->btnUndo;
        QTRY_VERIFY(undo->isEnabled());
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(list.Scene(0)->GetLayerManage()->FindAnnotParent(own->GetAnnotKey()), own);
        QTRY_COMPARE(list.Model()->rowCount(list.Node(0)), 6);

        // A rectangle drawn on the first page joins that page's node.
        list.window->DealMainToolbarAction(MainToolbarAction::CreateViewType(OfdViewType_Rect));
        list.DocView()->verticalScrollBar()->setValue(0);
        OfdPageScene *first = list.Scene(0);
        QWidget *viewport = list.DocView()->viewport();
        const QPoint from = PagePointInView(list.DocView(), first, QPointF(150, 200));
        const QPoint to = PagePointInView(list.DocView(), first, QPointF(300, 300));
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
        QTRY_COMPARE(list.Model()->rowCount(list.Node(0)), 9);
        QCOMPARE(list.Texts(0).mid(6), (QStringList{user, list.Texts(0).value(7), "矩形"}));
        QVERIFY(ImageDump::Keep(list.host.grab().toImage(), "annotlist_2_drawn"));

        // Deleted on the page with the Delete key, it leaves the list; its old rows are gone.
        QCOMPARE(first->GetAnnotItems().size(), 1);
        list.window->DealMainToolbarAction(MainToolbarAction::CreateViewType(OfdViewType_AnnotSelect));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, PagePointInView(list.DocView(), first, QPointF(150, 250)));
        QTest::keyClick(viewport, Qt::Key_Delete);
        QTRY_COMPARE(list.Model()->rowCount(list.Node(0)), 6);
        QTest::keyClick(list.window, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(list.Model()->rowCount(list.Node(0)), 9);
    }
};

OFD_TEST_MAIN(TestAnnotListWindow)
#include "tst_annotlistwindow.moc"

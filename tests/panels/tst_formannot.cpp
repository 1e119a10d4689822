#include "support/AnnotListPackage.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "annot/OfdGraphicsItemParentAnnot.h"
#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "panels/FormAnnot.h"
#include "panels/TreeAnnotItem.h"
#include "panels/TreeViewAnnot.h"
#include "view/AnnotItemChangeInfo.h"
#include "view/FormOfdPage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdCommandStack.h"
#include "view/PageAnnotSummary.h"
#include "view/OfdPageScene.h"

#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

Q_DECLARE_METATYPE(QSharedPointer<AnnotItemChangeInfo>)

namespace {

// A stamp without creator and date, and a watermark.
QString AnonymousAnnots()
{
    return QStringLiteral("<ofd:Annot ID=\"50\" Type=\"Stamp\" Creator=\"\"><ofd:Appearance Boundary=\"60 60 10 10\">"
                          "<ofd:PathObject ID=\"51\" Boundary=\"0 0 10 10\" Fill=\"true\"><ofd:AbbreviatedData>M 0 0 L 10 0 "
                          "L 10 10 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:Annot>")
           + AnnotListPackage::Stamp(60, 70, 70, "王五", "0 0 255", "Watermark");
}

// The panel over a page view of three pages: two own stamps and one of 李四 on the first,
// none on the second, the anonymous ones on the third; connected as the document window does.
struct ListedDocument
{
    // Made first: the page view's scenes push onto it until they go.
    OfdCommandStack stack;
    ShownPageView view{ShownPageView::Open(AnnotListPackage::Build(
        {AnnotListPackage::Stamp(10, 10, 10, CurrentUserName()) + AnnotListPackage::Stamp(20, 30, 10, CurrentUserName())
             + AnnotListPackage::Stamp(30, 50, 10, "李四"),
         QString(), AnonymousAnnots()}))};
    FormAnnot panel;

    ListedDocument()
    {
        view.view.SetCommandStack(&stack);
        panel.SetFileManage(view.document);
        panel.SetPageManage(&view.view);
        QObject::connect(&panel, &FormAnnot::SignalAnnotCheckChanged, &view.view, &FormPageManage::DealAnnotItemChanged);
        panel.RefreshAnnots();
    }

    QStandardItemModel *Model() const { return panel.GetModel(); }
    TreeAnnotItem *Item(int node, int row = -1) const
    {
        QStandardItem *page = Model()->item(node);
        return dynamic_cast<TreeAnnotItem *>(row < 0 ? page : page->child(row));
    }
    QStringList Texts(int node) const
    {
        QStringList texts;
        for (int row = 0; row < Model()->item(node)->rowCount(); ++row)
            texts.append(Item(node, row)->text());
        return texts;
    }
    GraphicsItemLayerManage *Layers() const { return view.view.GetPageAt(0)->GetPageScene()->GetLayerManage().data(); }
    QSharedPointer<OfdGraphicsItemParentAnnot> Context(int row) const
    {
        return Layers()->FindAnnotParent(Item(0, row)->GetAnnot()->GetID());
    }
};

} // namespace

class TestFormAnnot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DpiScope::SetScreenDpi(96);
        qRegisterMetaType<QSharedPointer<AnnotItemChangeInfo>>();
    }

    // A node per page with annotations, by its place in the page list; three rows per annotation.
    void RowsOfEveryAnnotation()
    {
        ListedDocument list;
        QCOMPARE(list.Model()->rowCount(), 2);
        QCOMPARE(list.Item(0)->text(), QStringLiteral("第 1 页"));
        QCOMPARE(list.Item(1)->text(), QStringLiteral("第 3 页"));
        const QString user = CurrentUserName();
        QCOMPARE(list.Texts(0), (QStringList{user, "2024-05-06", "图章", user, "2024-05-06", "图章", "李四",
                                             "2024-05-06", "图章"}));
        QCOMPARE(list.Texts(1), (QStringList{"未知", "未知时间", "图章", "王五", "2024-05-06", "Watermark"}));
        QVERIFY(list.Item(0, 0)->isCheckable());
        QVERIFY(!list.Item(0, 1)->isCheckable());
        QCOMPARE(list.Item(0, 0)->font().weight(), 75);
    }

    // Unticking a page hides all its annotations with one record; a head row hides only its own.
    void TicksHideAnnotations()
    {
        ListedDocument list;
        QSignalSpy records(&list.panel, &FormAnnot::SignalAnnotCheckChanged);
        list.Item(0, 3)->setCheckState(Qt::Unchecked);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0).at(0).value<QSharedPointer<AnnotItemChangeInfo>>()->annotation, list.Item(0, 3)->GetAnnot());
        QVERIFY(list.Context(0)->IsVisible());
        QVERIFY(!list.Context(3)->IsVisible());
        QCOMPARE(list.Item(0)->checkState(), Qt::Checked);

        list.Item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(records.size(), 2);
        const auto page = records.at(1).at(0).value<QSharedPointer<AnnotItemChangeInfo>>();
        QVERIFY(!page->annotation);
        QVERIFY(!page->ticked);
        for (int row : {0, 3, 6}) {
            QCOMPARE(list.Item(0, row)->checkState(), Qt::Unchecked);
            QVERIFY(!list.Context(row)->IsVisible());
        }
    }

    // Rows of an annotation deleted on the page while the panel was hidden stay until it is shown:
    // acting on them changes nothing and breaks nothing, and the page's node is then rebuilt.
    void StaleRowsAfterDeleteOnThePage()
    {
        ListedDocument list;
        const QSharedPointer<OfdGraphicsItemParentAnnot> gone = list.Context(0);
        const auto deletion = QSharedPointer<AnnotItemChangeInfo>::create();
        deletion->page = list.Item(0)->GetPage();
        deletion->annotation = list.Item(0, 0)->GetAnnot();
        deletion->kind = AnnotItemChangeInfo::Delete;
        list.view.view.DealAnnotItemChanged(deletion);
        QVERIFY(!list.Context(0));
        list.panel.UpdatePageAnnots(deletion->page->MakePageId());
        list.panel.UpdatePageAnnots(deletion->page->MakePageId());
        QCOMPARE(list.Model()->item(0)->rowCount(), 9);

        list.panel.resize(300, 500);
        list.panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.panel));
        TreeViewAnnot *tree = list.panel.GetTreeView();
        tree->expandAll();
        const QModelIndex head = list.Item(0, 0)->index();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("SetAnnotVisible\\] annot not found"));
        list.Item(0, 0)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(list.Item(0, 1)->index()).center());
        QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, tree->visualRect(head).center());
        QMenu *menu = list.panel.findChild<QMenu *>(QStringLiteral("annotContextMenu"));
        QVERIFY(menu);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DeleteFromList\\] annot not found"));
        menu->actions().at(0)->trigger();
        // The delete rebuilt the page from what it holds now.
        QCOMPARE(list.Model()->item(0)->rowCount(), 6);
        QCOMPARE(list.Layers()->FindAnnotParent(list.Item(0, 0)->GetAnnot()->GetID()), list.Context(0));
        QVERIFY(list.Context(0)->IsVisible());
    }

    // The page's own menu deletes all of it in one undo step; the page's node goes with it.
    void PageDeleteIsOneUndoStep()
    {
        ListedDocument list;
        const QSharedPointer<OfdPageScene> third = list.view.view.GetPageAt(2)->GetPageScene();
        const auto deletion = QSharedPointer<AnnotItemChangeInfo>::create();
        deletion->page = list.Item(1)->GetPage();
        deletion->kind = AnnotItemChangeInfo::Delete;
        list.view.view.DealAnnotItemChanged(deletion);
        QCOMPARE(third->GetPageAnnotSummary()->GetAnnots().size(), 0);
        QVERIFY(list.view.status->IsFileModified());
        list.panel.UpdatePageAnnots(deletion->page->MakePageId());
        list.panel.ApplyPendingUpdates();
        QCOMPARE(list.Model()->rowCount(), 1);
        list.stack.Undo();
        QCOMPARE(third->GetPageAnnotSummary()->GetAnnots().size(), 2);
        list.panel.UpdatePageAnnots(deletion->page->MakePageId());
        list.panel.ApplyPendingUpdates();
        QCOMPARE(list.Model()->rowCount(), 2);
        QCOMPARE(list.Item(1)->text(), QStringLiteral("第 3 页"));
    }
};

OFD_TEST_MAIN(TestFormAnnot)
#include "tst_formannot.moc"

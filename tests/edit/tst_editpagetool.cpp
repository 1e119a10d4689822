#include "support/BlankPagesPackage.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "edit/EditPageTool.h"
#include "edit/OfdEditPage.h"
#include "edit/OfdEditPageManage.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdViewStatus.h"

#include <QtTest>

// The page editor as the page view's tool of the edit models: its edit pages follow the
// view's pages and models.
class TestEditPageTool : public QObject
{
    Q_OBJECT

private slots:
    // The editor is made on the first model change and kept; its edit type follows the model,
    // the shown page gets an edit page that survives leaving the model, and a rebuilt page
    // list takes the edit pages away.
    void EditorFollowsModelsAndPages()
    {
        ShownPageView shown(ShownPageView::Open(BlankPagesPackage({QSizeF(100, 150), QSizeF(100, 150)}, 30, 40)),
                            QSize(800, 600));
        QVERIFY(shown.WaitFirstPage());
        auto *tool = new EditPageTool(shown.status, &shown.view);
        shown.view.SetModelTool(tool);
        QVERIFY(!EditPageTool::EditorOf(shown.view));

        shown.status->SetModelType(OfdModelType_PageEdit);
        shown.view.ChangeModel(OfdModelType_PageEdit);
        const QSharedPointer<OfdEditPageManage> editor = EditPageTool::EditorOf(shown.view);
        QVERIFY(editor);
        QCOMPARE(editor->GetViewStatus(), shown.status);
        QCOMPARE(editor->GetEditType(), int(OfdModelType_PageEdit));
        FormOfdPage *first = shown.view.GetPageAt(0);
        QTRY_VERIFY(editor->FindEditPage(first));

        shown.status->SetModelType(OfdModelType_Read);
        shown.view.ChangeModel(OfdModelType_Read);
        QCOMPARE(EditPageTool::EditorOf(shown.view), editor);
        QCOMPARE(editor->GetEditType(), 0);
        QVERIFY(editor->FindEditPage(first));

        shown.view.ClearPages();
        QVERIFY(editor->GetEditPages().isEmpty());
    }

    // A save asks for the editor before any model change: it is made then, once.
    void SaveMakesTheEditorOnce()
    {
        ShownPageView shown(ShownPageView::Open(BlankPagesPackage({QSizeF(100, 150)}, 30, 40)));
        QVERIFY(!EditPageTool::EditorOf(shown.view, true));
        auto *tool = new EditPageTool(shown.status, &shown.view);
        shown.view.SetModelTool(tool);
        const QSharedPointer<OfdEditPageManage> made = EditPageTool::EditorOf(shown.view, true);
        QVERIFY(made);
        QCOMPARE(EditPageTool::EditorOf(shown.view, true), made);
        QCOMPARE(tool->GetEditor(), made);
    }
};

OFD_TEST_MAIN(TestEditPageTool)
#include "tst_editpagetool.moc"

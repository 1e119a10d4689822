#include "support/BlankPagesPackage.h"
#include "support/PagePointInView.h"
#include "support/RecordingEditPageManage.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "edit/EditActionEvent_Toolbar.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewLifecycle.h"
#include "view/OfdViewStatus.h"

#include <QtTest>

namespace {

QSharedPointer<OfdFileManage> OpenThreePages()
{
    return ShownPageView::Open(BlankPagesPackage({QSizeF(100, 150), QSizeF(100, 150), QSizeF(100, 150)}, 30, 40));
}

// A shown page view whose page editor is a recorder, made by the view through the factory.
struct EditedView : ShownPageView
{
    EditedView() : ShownPageView(OpenThreePages(), QSize(800, 600))
    {
        view.SetEditPageManageFactory([this]() -> QSharedPointer<OfdEditPageManageBase> {
            ++made;
            editor = QSharedPointer<RecordingEditPageManage>::create();
            return editor;
        });
    }

    bool WaitPageZero()
    {
        return QTest::qWaitFor([this] { return view.GetPageAt(0)->IsViewShown() && view.GetPageScene(0); }, 5000);
    }

    QPoint OnPageZero(const QPointF &pagePoint)
    {
        return PagePointInView(DocView(), view.GetPageScene(0).data(), pagePoint);
    }

    int made = 0;
    QSharedPointer<RecordingEditPageManage> editor;
};

} // namespace

class TestFormPageManageEdit : public QObject
{
    Q_OBJECT

private slots:
    // The editor is made once, on the first mode switch, and learns the type each time; the
    // visible pages are offered to it on the first switch only.
    void ModeSwitchMakesTheEditorOnce()
    {
        EditedView shown;
        QVERIFY(shown.exposed);
        QVERIFY(shown.WaitPageZero());
        // No editor yet: panel actions are dropped.
        shown.view.DealEditAction(QSharedPointer<EditActionEvent_Toolbar>::create());
        QCOMPARE(shown.made, 0);

        shown.status->SetModelType(OfdModelType_PageEdit);
        shown.view.SetEditMode(OfdModelType_PageEdit, true);
        QCOMPARE(shown.made, 1);
        QCOMPARE(shown.editor->status, shown.status);
        QCOMPARE(shown.editor->Named("SetEditType").size(), 1);
        QCOMPARE(shown.editor->Named("SetEditType").first().value, 1);
        const auto offered = shown.editor->Named("AddEditPageIfReady");
        QVERIFY(!offered.isEmpty());
        QCOMPARE(offered.first().page, shown.view.GetPageAt(0));

        shown.view.SetEditMode(OfdModelType_Read, false);
        QCOMPARE(shown.made, 1);
        QCOMPARE(shown.editor->Named("SetEditType").last().value, 0);
        QCOMPARE(shown.editor->Named("AddEditPageIfReady").size(), offered.size());

        shown.view.DealEditAction(QSharedPointer<EditActionEvent_Toolbar>::create());
        QCOMPARE(shown.editor->Named("DealEditAction").size(), 1);
    }

    // In the edit models every mouse button and the keys on a page go to the editor; a page
    // that painted its text is added, an unloaded page releases its items, and a rebuilt page
    // list removes the old pages' edit pages.
    void PageEventsReachTheEditor()
    {
        EditedView shown;
        QVERIFY(shown.exposed);
        QVERIFY(shown.WaitPageZero());
        shown.status->SetModelType(OfdModelType_PageEdit);
        shown.view.SetEditMode(OfdModelType_PageEdit, true);
        RecordingEditPageManage &editor = *shown.editor;
        OfdPageScene *scene = shown.view.GetPageScene(0).data();
        QWidget *viewport = shown.DocView()->viewport();

        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, shown.OnPageZero(QPointF(40, 50)));
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, shown.OnPageZero(QPointF(40, 50)));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, shown.OnPageZero(QPointF(60, 70)));
        const auto mouse = editor.Named("DealMouseEvent");
        QVector<QPair<int, int>> kinds;
        for (const auto &call : mouse) {
            QCOMPARE(call.scene, scene);
            if (call.value != 2)
                kinds.append({call.value, call.button});
        }
        const QVector<QPair<int, int>> expected = {
            {0, Qt::RightButton}, {1, Qt::RightButton}, {0, Qt::LeftButton}, {1, Qt::LeftButton}};
        QCOMPARE(kinds, expected);
        QVERIFY(qAbs(mouse.last().pos.x() - 60) < 2 && qAbs(mouse.last().pos.y() - 70) < 2);

        QTest::keyClick(shown.DocView(), Qt::Key_A);
        const auto keys = editor.Named("DealKeyPressEvent");
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.first().scene, scene);
        QCOMPARE(keys.first().value, int(Qt::Key_A));

        FormOfdPage *page = shown.view.GetPageAt(0);
        emit page->SignalAllTextPaintOver(page);
        QCOMPARE(editor.Named("AddEditPage").size(), 1);
        QCOMPARE(editor.Named("AddEditPage").first().page, page);
        emit page->SignalPageUnloaded(page);
        QCOMPARE(editor.Named("ReleasePageItems").size(), 1);
        QCOMPARE(editor.Named("ReleasePageItems").first().page, page);

        QList<FormOfdPage *> built;
        for (int i = 0; i < shown.view.GetPageCount(); ++i) {
            if (FormOfdPage *each = shown.view.GetBuiltPageAt(i))
                built.append(each);
        }
        shown.view.ClearPages();
        QList<FormOfdPage *> removed;
        for (const auto &call : editor.Named("RemoveEditPage"))
            removed.append(call.page);
        QCOMPARE(removed, built);
    }

    // Outside the edit models the editor hears nothing of the pages' pointer and keys.
    void ReadingModelKeepsEventsFromTheEditor()
    {
        EditedView shown;
        QVERIFY(shown.exposed);
        QVERIFY(shown.WaitPageZero());
        shown.view.SetEditMode(OfdModelType_Read, false);
        QTest::mouseClick(shown.DocView()->viewport(), Qt::LeftButton, Qt::NoModifier, shown.OnPageZero(QPointF(40, 50)));
        QTest::keyClick(shown.DocView(), Qt::Key_A);
        QVERIFY(shown.editor->Named("DealMouseEvent").isEmpty());
        QVERIFY(shown.editor->Named("DealKeyPressEvent").isEmpty());
    }
};

OFD_TEST_MAIN(TestFormPageManageEdit)
#include "tst_formpagemanage_edit.moc"

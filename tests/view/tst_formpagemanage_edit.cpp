/*
 * Tests how the page view passes edit-model events to its model tool. EditedView shows a
 * three-page blank package at 800 by 600 with a RecordingModelTool installed, and helpers wait for
 * page 0 to be shown and map page points to the viewport. The cases switch models and drive mouse
 * and key input and page signals through the real widgets. They then read the recorder's calls by
 * name to check the order, scene, position and page lists the tool was given.
 */
#include "support/BlankPagesPackage.h"
#include "support/PagePointInView.h"
#include "support/RecordingModelTool.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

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
    // Three pages of 100 by 150; the last two arguments are passed as they stand.
    return ShownPageView::Open(BlankPagesPackage({QSizeF(100, 150), QSizeF(100, 150), QSizeF(100, 150)}, 30, 40));
}

// A shown page view whose tool of the edit models is a recorder.
struct EditedView : ShownPageView
{
    // The tool member is built before the constructor body runs, so its address is valid when it
    // is handed to the view.
    EditedView() : ShownPageView(OpenThreePages(), QSize(800, 600)) { view.SetModelTool(&tool); }

    bool WaitPageZero()
    {
        // Pointer and key tests need page 0 shown and its scene built; this waits up to 5000 ms
        // for both.
        return QTest::qWaitFor([this] { return view.GetPageAt(0)->IsViewShown() && view.GetPageScene(0); }, 5000);
    }

    QPoint OnPageZero(const QPointF &pagePoint)
    {
        return PagePointInView(DocView(), view.GetPageScene(0).data(), pagePoint);
    }

    QList<FormOfdPage *> BuiltPages()
    {
        QList<FormOfdPage *> built;
        for (int i = 0; i < view.GetPageCount(); ++i) {
            // Pages not built yet give null and are skipped, so the list matches what ClearPages
            // can drop.
            if (FormOfdPage *each = view.GetBuiltPageAt(i))
                built.append(each);
        }
        return built;
    }

    RecordingModelTool tool;
};

} // namespace

class TestFormPageManageEdit : public QObject
{
    Q_OBJECT

private slots:
    // Each model change reaches the tool with the model and the visible pages.
    void ModelChangeReachesTheTool()
    {
        EditedView shown;
        QVERIFY(shown.exposed);
        QVERIFY(shown.WaitPageZero());
        // Both the shared status and the view are switched to the page-edit model before events
        // are sent.
        shown.status->SetModelType(OfdModelType_PageEdit);
        shown.view.ChangeModel(OfdModelType_PageEdit);
        shown.view.ChangeModel(OfdModelType_Read);
        const auto changes = shown.tool.Named("ModelChanged");
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).value, int(OfdModelType_PageEdit));
        QCOMPARE(changes.at(1).value, int(OfdModelType_Read));
        QVERIFY(changes.at(0).pages.contains(shown.view.GetPageAt(0)));
    }

    // In the edit models every mouse button and the keys on a page go to the tool; a page
    // that painted its text, an unloaded page and a rebuilt page list are told to it.
    void PageEventsReachTheTool()
    {
        EditedView shown;
        QVERIFY(shown.exposed);
        QVERIFY(shown.WaitPageZero());
        shown.status->SetModelType(OfdModelType_PageEdit);
        shown.view.ChangeModel(OfdModelType_PageEdit);
        RecordingModelTool &tool = shown.tool;
        OfdPageScene *scene = shown.view.GetPageScene(0).data();
        QWidget *viewport = shown.DocView()->viewport();

        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, shown.OnPageZero(QPointF(40, 50)));
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, shown.OnPageZero(QPointF(40, 50)));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, shown.OnPageZero(QPointF(60, 70)));
        const auto mouse = tool.Named("ModelPointer");
        QVector<QPair<int, int>> kinds;
        for (const auto &call : mouse) {
            QCOMPARE(call.scene, scene);
            // Calls with value 2 are left out, so only the 0 and 1 calls are compared in order:
            // press then release for each button.
            if (call.value != 2)
                kinds.append({call.value, call.button});
        }
        const QVector<QPair<int, int>> expected = {
            {0, Qt::RightButton}, {1, Qt::RightButton}, {0, Qt::LeftButton}, {1, Qt::LeftButton}};
        QCOMPARE(kinds, expected);
        // The last call's position must lie within 2 of (60, 70), so the tool gets page
        // coordinates rather than viewport ones.
        QVERIFY(qAbs(mouse.last().pos.x() - 60) < 2 && qAbs(mouse.last().pos.y() - 70) < 2);

        QTest::keyClick(shown.DocView(), Qt::Key_A);
        const auto keys = tool.Named("ModelKey");
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.first().scene, scene);
        QCOMPARE(keys.first().value, int(Qt::Key_A));

        FormOfdPage *page = shown.view.GetPageAt(0);
        // The page signals are emitted by hand; each must reach the tool once with just that page.
        emit page->SignalAllTextPaintOver(page);
        QCOMPARE(tool.Named("PagePainted").size(), 1);
        QCOMPARE(tool.Named("PagePainted").first().pages, QList<FormOfdPage *>{page});
        emit page->SignalPageUnloaded(page);
        QCOMPARE(tool.Named("PageUnloaded").size(), 1);
        QCOMPARE(tool.Named("PageUnloaded").first().pages, QList<FormOfdPage *>{page});

        const QList<FormOfdPage *> built = shown.BuiltPages();
        // ClearPages must report every page that was built, in the order collected above.
        shown.view.ClearPages();
        QCOMPARE(tool.Named("PagesDropped").size(), 1);
        QCOMPARE(tool.Named("PagesDropped").first().pages, built);
    }

    // Outside the edit models the tool hears nothing of the pages' pointer and keys.
    void ReadingModelKeepsEventsFromTheTool()
    {
        EditedView shown;
        QVERIFY(shown.exposed);
        QVERIFY(shown.WaitPageZero());
        // Only the view is switched here; in the reading model no pointer or key call may be
        // recorded.
        shown.view.ChangeModel(OfdModelType_Read);
        QTest::mouseClick(shown.DocView()->viewport(), Qt::LeftButton, Qt::NoModifier, shown.OnPageZero(QPointF(40, 50)));
        QTest::keyClick(shown.DocView(), Qt::Key_A);
        QVERIFY(shown.tool.Named("ModelPointer").isEmpty());
        QVERIFY(shown.tool.Named("ModelKey").isEmpty());
    }
};

OFD_TEST_MAIN(TestFormPageManageEdit)
#include "tst_formpagemanage_edit.moc"

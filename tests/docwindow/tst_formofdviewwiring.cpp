/*
 * Checks, through a hosted document window, that the form's parts are wired together: the tool
 * manager, the all-tools panel, the main tab bar, the undo and redo buttons and the command stack.
 * Each test builds its own HostedWindow, which finds the window's children by type, and some tests
 * open an invoice from the test corpus and wait until it is ready. A CountingCommand pushed onto
 * the window's stack counts undos, redos and deletions in a Counts that the test owns, so button
 * states, tooltips and the stack's limit can be checked against plain numbers. After each test,
 * cleanup drains the global thread pool so that loading work cannot spill into the next test.
 */
#include "docwindow/HostedDocumentWindow.h"
#include "support/CorpusFiles.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"

#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewSign.h"
#include "view/FormOfdPage.h"
#include "view/OfdCommand.h"
#include "view/OfdCommandStack.h"
#include "docwindow/OfdToolManager.h"
#include "docwindow/OfdViewMain.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Used both as the wait for an opened file to become ready and as the limit for draining the
// thread pool in cleanup.
const int OpenTimeoutMs = 30000;

QString InvoicePath()
{
    return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
}

struct Counts
{
    int undos = 0;
    int redos = 0;
    int deleted = 0;
};

// Counts its runs and its deletion; a push runs it once.
class CountingCommand : public OfdCommand
{
public:
    // The Counts is not owned and must outlive the command, because the destructor still writes to
    // it.
    CountingCommand(const QString &name, Counts *counts) : name(name), counts(counts) {}
    ~CountingCommand() override { ++counts->deleted; }
    void Undo() override { ++counts->undos; }
    void Redo() override { ++counts->redos; }
    QString Text() const override { return name; }

private:
    QString name;
    Counts *counts;
};

// Each accessor returns the first child of that type found under the window, or null if there is
// none.
struct HostedWindow : HostedDocumentWindow
{
    OfdViewMain *MainPanel() const { return window->findChild<OfdViewMain *>(); }
    OfdToolManager *Tools() const { return window->findChild<OfdToolManager *>(); }
    OfdCommandStack *Stack() const { return window->findChild<OfdCommandStack *>(); }
    bool OpenInvoice() const
    {
        // Short-circuits: if OpenFile fails, no wait is made and the result is false.
        return window->OpenFile(InvoicePath()) && WaitOpenReady(OpenTimeoutMs);
    }
};
} // namespace

class TestFormOfdViewWiring : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    void StartsOnPanWithTheAllToolsPanel()
    {
        HostedWindow hosted;
        const FormOfdView::Form *form = hosted.window->GetForm();
        QVERIFY(hosted.Tools());
        QCOMPARE(hosted.Tools()->CurrentToolId(), QStringLiteral("pan"));
        OfdViewMain *panel = hosted.MainPanel();
        QVERIFY(panel);
        QCOMPARE(panel->parentWidget(), form->topToolWidget);
        QVERIFY(form->verticalLayout_topTool->indexOf(panel) >= 0);
        QVERIFY(panel->isVisible());
        QCOMPARE(form->mainTabBar->currentIndex(), int(FormOfdView::MainTab_AllTools));
        QVERIFY(form->mainTabBar->isTabEnabled(FormOfdView::MainTab_AllTools));
        QVERIFY(form->frameUndoRedoWrap->isVisible());
    }

    void MissingWorkspacesAreRefused_data()
    {
        QTest::addColumn<int>("tab");
        // Index 9 is one the bar does not enable, and the test checks this before anything else.
        QTest::newRow("no such tab") << 9;
    }

    void MissingWorkspacesAreRefused()
    {
        QFETCH(int, tab);
        HostedWindow hosted;
        QTabBar *bar = hosted.window->GetForm()->mainTabBar;
        QVERIFY(!bar->isTabEnabled(tab));
        QVERIFY(!hosted.window->SwitchMainTab(tab));
        // A switch from the bar itself is put back.
        bar->setCurrentIndex(tab);
        QCOMPARE(bar->currentIndex(), int(FormOfdView::MainTab_AllTools));
        QCOMPARE(hosted.Tools()->CurrentToolId(), QStringLiteral("pan"));
        QVERIFY(hosted.MainPanel()->isVisible());
        // Switching to the tab that is already shown still reports success.
        QVERIFY(hosted.window->SwitchMainTab(FormOfdView::MainTab_AllTools));
    }

    void PanelRequestsReachTheWindow()
    {
        HostedWindow hosted;
        OfdViewMain *panel = hosted.MainPanel();
        // 合并文件 opens the organiser tab with the merge dialog.
        ModalDialogDriver driver;
        driver.Then("DialogFileMerge", [](QDialog *dialog) { dialog->reject(); });
        emit panel->SignalOpenMergeFiles();
        QVERIFY(driver.Done());
        QCOMPARE(hosted.window->GetForm()->mainTabBar->currentIndex(), int(FormOfdView::MainTab_OrganisePages));
        // The panel's own tab enum is mapped onto the window's, so MainTab_Signature lands on
        // MainTab_Sign.
        emit panel->SignalSwitchMainTab(OfdViewMain::MainTab_Signature);
        QCOMPARE(hosted.window->GetForm()->mainTabBar->currentIndex(), int(FormOfdView::MainTab_Sign));
        QVERIFY(hosted.window->GetSignPanel() && hosted.window->GetSignPanel()->isVisible());
        QVERIFY(hosted.window->SwitchMainTab(FormOfdView::MainTab_AllTools));

        QVERIFY(hosted.OpenInvoice());
        const double before = hosted.window->GetViewStatus()->GetZoom();
        emit panel->signalAction(QSharedPointer<MainToolbarAction>::create(ToolbarAction_ZoomIn));
        // The zoom is applied asynchronously, so the check retries until the zoom equals one step
        // up from the starting value.
        QTRY_COMPARE(hosted.window->GetViewStatus()->GetZoom(), OfdViewStatus::NextZoomStep(true, before));
        QCOMPARE(hosted.window->GetOpenState(), FormOfdView::OpenState_Ready);
    }

    void UndoRedoFollowTheStack()
    {
        // Made before the window, so it outlives the commands the window's stack deletes.
        Counts counts;
        HostedWindow hosted;
        QVERIFY(hosted.active);
        const FormOfdView::Form *form = hosted.window->GetForm();
        OfdCommandStack *stack = hosted.Stack();
        QVERIFY(stack);
        QVERIFY(!form->btnUndo->isEnabled());
        QCOMPARE(form->btnUndo->toolTip(), QStringLiteral("撤销  (Ctrl+Z)"));

        // Push runs Redo once, so redos is 1 from here on.
        stack->Push(new CountingCommand(QStringLiteral("添加批注"), &counts));
        QVERIFY(form->btnUndo->isEnabled());
        QVERIFY(!form->btnRedo->isEnabled());
        QCOMPARE(form->btnUndo->toolTip(), QStringLiteral("撤销: 添加批注  (Ctrl+Z)"));
        QCOMPARE(form->btnRedo->toolTip(), QStringLiteral("重做  (Ctrl+Y)"));

        QTest::keyClick(hosted.window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(counts.undos, 1);
        QVERIFY(!form->btnUndo->isEnabled());
        QVERIFY(form->btnRedo->isEnabled());
        QCOMPARE(form->btnUndo->toolTip(), QStringLiteral("撤销  (Ctrl+Z)"));
        QCOMPARE(form->btnRedo->toolTip(), QStringLiteral("重做: 添加批注  (Ctrl+Y)"));
        QTest::keyClick(hosted.window, Qt::Key_Y, Qt::ControlModifier);
        // Two: one from the push and one from Ctrl+Y.
        QCOMPARE(counts.redos, 2);
        form->btnUndo->click();
        QCOMPARE(counts.undos, 2);
        // Ctrl+Shift+Z is a second key for redo.
        QTest::keyClick(hosted.window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(counts.redos, 3);
        form->btnUndo->click();
        form->btnRedo->click();
        // Undos come from Ctrl+Z and two clicks; redos come from the push, Ctrl+Y, Ctrl+Shift+Z
        // and the last click. The command is back on top, so only undo is enabled.
        QCOMPARE(counts.undos, 3);
        QCOMPARE(counts.redos, 4);
        QVERIFY(form->btnUndo->isEnabled());
        QVERIFY(!form->btnRedo->isEnabled());
    }

    void StackKeepsAHundredAndDiesWithTheWindow()
    {
        Counts counts;
        HostedWindow hosted;
        OfdCommandStack *stack = hosted.Stack();
        for (int i = 0; i < 101; ++i)
            stack->Push(new CountingCommand(QString::number(i), &counts));
        // After 101 pushes exactly one command has been deleted, so the stack keeps 100 and drops
        // the oldest.
        QCOMPARE(counts.deleted, 1);
        while (hosted.window->GetForm()->btnUndo->isEnabled())
            hosted.window->OnUndo();
        // Undo becomes disabled only once all 100 kept commands have been undone.
        QCOMPARE(counts.undos, 100);
        delete hosted.window;
        // Deleting the window deletes the 100 commands its stack still holds, giving 1 + 100 =
        // 101.
        QCOMPARE(counts.deleted, 101);
    }

    void PageScenesCarryTheWindowStack()
    {
        HostedWindow hosted;
        QVERIFY(hosted.OpenInvoice());
        FormPageManage *view = hosted.window->GetPageManage();
        QCOMPARE(view->GetCommandStack(), hosted.Stack());
        int scenes = 0;
        for (int index = 0; index < view->GetPageCount(); ++index) {
            // Scenes are made on demand; a page that gives none is skipped, but at least one scene
            // must exist.
            const QSharedPointer<OfdPageScene> scene = view->GetPageAt(index)->GetOrCreatePageScene();
            if (!scene)
                continue;
            QCOMPARE(scene->GetCommandStack(), hosted.Stack());
            ++scenes;
        }
        QVERIFY(scenes > 0);
    }
};

OFD_TEST_MAIN(TestFormOfdViewWiring)

#include "tst_formofdviewwiring.moc"

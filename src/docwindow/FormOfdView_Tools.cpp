/*
 * Builds and switches the document window's top tool column and routes undo and redo to the right
 * history. Each main tab maps by index to a named tool in the tool manager, and activating a tool
 * lazily creates its panel and hands it to ShowToolPanel, which swaps the column's only visible
 * panel and its width. Undo and redo go to the page editor, the page organiser or the window's
 * annotation stack, depending on currentToolTab. InitTools must run before any tab switch, and
 * InitUndoRedo before the undo buttons are refreshed with a stack.
 */
#include "docwindow/FormOfdView.h"

#include "docwindow/OfdViewHost.h"
#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditViewStatus.h"
#include "edit/EditPageTool.h"
#include "edit/OfdEditPageManage.h"
#include "docwindow/DocwindowLog.h"
#include "view/OfdCommandStack.h"
#include "docwindow/OfdLambdaTool.h"
#include "docwindow/OfdToolManager.h"
#include "docwindow/OfdViewConvert.h"
#include "docwindow/OfdViewEdit.h"
#include "docwindow/OfdViewFile.h"
#include "docwindow/OfdViewMain.h"
#include "docwindow/OfdViewPage.h"
#include "docwindow/OfdViewSign.h"
#include "organise/FormPagesMerge.h"
#include "organise/PageMergeAction.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Column width used when a panel reports neither a positive minimum width nor a positive size
// hint.
const int FallbackToolColumnWidth = 240;

// The tool each tab enters, by tab index.
const char *const TabTools[] = {"pan", "edit", "merge", "sign", "review", "convert"};

} // namespace

// Registers one tool per tab id; every tool's leave step is LeaveTool, and review also runs
// LeaveReviewPanel after it.
void FormOfdView::InitTools()
{
    toolManager = new OfdToolManager(this);
    // Wraps a show-panel step as a named tool; the id must match an entry of TabTools, or
    // switching to that tab finds no tool.
    const auto add = [this](const char *id, OfdLambdaTool::Step activate) {
        toolManager->registerTool(
            QSharedPointer<OfdLambdaTool>::create(QLatin1String(id), std::move(activate), [this] { LeaveTool(); }));
    };
    add("pan", [this] { ShowMainToolPanel(); });
    add("edit", [this] { ShowEditPanel(); });
    add("convert", [this] { ShowConvertPanel(); });
    add("merge", [this] { ShowPageToolPanel(); });
    add("sign", [this] { ShowSignPanel(); });
    toolManager->registerTool(QSharedPointer<OfdLambdaTool>::create(
        QStringLiteral("review"), [this] { ShowReviewPanel(); }, [this] {
            LeaveTool();
            LeaveReviewPanel();
        }));
}

// The all-tools panel of a window whose tab nobody changed yet; built after the first page,
// which does not need it.
void FormOfdView::EnsureStartTool()
{
    // A tool that is already current, chosen by the user or earlier code, is kept as is.
    if (!toolManager->CurrentToolId().isEmpty())
        return;
    // The column keeps the width the window was laid out with: the page does not move.
    const int width = ui->topToolWidget->width();
    // Switching shows the main panel and fixes the column to that panel's width, so the width read
    // before is put back right after.
    toolManager->switchTool(QStringLiteral("pan"));
    ui->topToolWidget->setFixedWidth(width);
}

void FormOfdView::ShowMainToolPanel()
{
    // Each panel is built once on first use; later calls only show it again. Joining toolPanels
    // makes it take part in hiding and state refreshes.
    if (!mainToolView) {
        mainToolView = new OfdViewMain(ui->topToolWidget);
        mainToolView->SetOfdView(this);
        mainToolView->SetViewStatus(viewStatus);
        mainToolView->InitView();
        toolPanels.append(mainToolView);
        mainToolView->UpdateActionState();
        connect(mainToolView, &OfdViewBase::signalAction, this, &FormOfdView::DealMainToolbarAction);
        connect(mainToolView, &OfdViewMain::SignalSwitchMainTab, this, &FormOfdView::SwitchMainTab);
        connect(mainToolView, &OfdViewMain::SignalOpenMergeFiles, this, &FormOfdView::OpenMergeFiles);
        connect(mainToolView, &OfdViewMain::SignalPostActionMessage, this, &FormOfdView::PostActionMessage);
    }
    ShowToolPanel(mainToolView);
}

void FormOfdView::ShowEditPanel()
{
    if (!editView) {
        editView = new OfdViewEdit(ui->topToolWidget);
        editView->SetOfdView(this);
        editView->SetViewStatus(viewStatus);
        editView->InitView();
        toolPanels.append(editView);
        connect(editView, &OfdViewBase::signalAction, this, &FormOfdView::DealMainToolbarAction);
    }
    // Editing needs a page manager and no parseWatcher; until then the edit panel shows with its
    // controls disabled and edit mode is not entered.
    const bool ready = pageManage && !parseWatcher;
    editView->SetEditControlsEnabled(ready);
    if (ready)
        editView->EnterEditModel();
    ShowToolPanel(editView);
    // The undo buttons turn off on the edit tab, so they are refreshed once the panel is shown.
    UpdateUndoRedoButtons();
}

// The editor's statuses reach the window's property panels.
void FormOfdView::InstallEditTool()
{
    // Needs pageManage to exist; the tool is handed to it as its model tool.
    auto *tool = new EditPageTool(viewStatus, pageManage);
    // A direct connection runs the window's handler inside the emit, in the editor's thread,
    // before the editor goes on.
    connect(tool, &EditPageTool::SignalEditViewStatus, this, &FormOfdView::EmitEditViewStatus, Qt::DirectConnection);
    pageManage->SetModelTool(tool);
}

void FormOfdView::ShowSignPanel()
{
    if (!signPanel) {
        signPanel = new OfdViewSign(ui->topToolWidget);
        signPanel->SetOfdView(this);
        signPanel->SetViewStatus(viewStatus);
        signPanel->InitView();
        toolPanels.append(signPanel);
        connect(signPanel, &OfdViewBase::signalAction, this, &FormOfdView::DealSealAction);
    }
    ShowToolPanel(signPanel);
}

void FormOfdView::ShowConvertPanel()
{
    if (!convertView) {
        convertView = new OfdViewConvert(ui->topToolWidget);
        convertView->InitView();
        toolPanels.append(convertView);
        connect(convertView, &OfdViewBase::signalAction, this, &FormOfdView::DealExportAction);
    }
    ShowToolPanel(convertView);
}

void FormOfdView::ShowPageToolPanel()
{
    if (!pageToolView) {
        pageToolView = new OfdViewPage(ui->topToolWidget);
        pageToolView->SetOfdView(this);
        pageToolView->SetViewStatus(viewStatus);
        pageToolView->InitView();
        toolPanels.append(pageToolView);
        connect(pageToolView, &OfdViewPage::signalAction, this,
                [this](OfdViewPage *, const QSharedPointer<PageMergeAction> &action) { DealPageOrganiserAction(action); });
    }
    ShowToolPanel(pageToolView);
}

void FormOfdView::ShowFilePanel()
{
    if (!fileView) {
        // The file panel is a popup parented to the window, not a column panel, so ShowToolPanel
        // never hides or resizes it.
        fileView = new OfdViewFile(this);
        fileView->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        fileView->SetOfdView(this);
        fileView->SetViewStatus(viewStatus);
        fileView->InitView();
        connect(fileView, &OfdViewBase::signalAction, this, &FormOfdView::DealMainToolbarAction);
        // A choice in the create menu, or leaving it, closes the panel before the command runs.
        if (QMenu *menu = fileView->findChild<QMenu *>())
            connect(menu, &QMenu::aboutToHide, fileView, &QWidget::hide);
    }
    // Sizing first makes the width used below current. Example: a 80x30 button at global (500,40)
    // gives below = (580,70); a 200-wide panel moves to (380,70), right-aligned under the button.
    fileView->adjustSize();
    const QPoint below = ui->btnFileCreate->mapToGlobal(QPoint(ui->btnFileCreate->width(), ui->btnFileCreate->height()));
    fileView->move(below.x() - fileView->width(), below.y());
    fileView->show();
}

void FormOfdView::ShowToolPanel(OfdViewBase *panel)
{
    ui->topToolWidget->show();
    // Every known panel leaves the layout, the one to show included, so it is added back alone at
    // the bottom.
    for (OfdViewBase *other : qAsConst(toolPanels)) {
        ui->verticalLayout_topTool->removeWidget(other);
        other->hide();
    }
    ui->verticalLayout_topTool->addWidget(panel);
    panel->show();
    // Width comes from the panel's minimum, else its size hint, else the fallback: a panel with
    // minimum 0 and hint width -1 gets 240.
    int width = panel->minimumWidth();
    if (width <= 0)
        width = panel->sizeHint().width();
    if (width <= 0)
        width = FallbackToolColumnWidth;
    ui->topToolWidget->setFixedWidth(width);
    PlaceFloatingToolBar(panel);
    // Signing keeps no undo steps; the organiser shows its own.
    const bool ownUndo = panel == signPanel;
    // The undo area hides only for the sign panel; for other panels it stays visible.
    ui->frameUndoSep->setHidden(ownUndo);
    ui->frameUndoRedoWrap->setHidden(ownUndo);
    // The organiser replaces the page area with the merge view; every other panel brings the
    // document back.
    if (panel == pageToolView)
        ShowPagesMerge();
    else
        ShowDocumentView();
}

void FormOfdView::ShowDocumentView()
{
    ui->areaBottom_Left->show();
    // The page manager wins over the loading page; if neither exists, the stack keeps its current
    // page.
    if (pageManage)
        ui->stackedWidgetPage->setCurrentWidget(pageManage);
    else if (loadingPage)
        ui->stackedWidgetPage->setCurrentWidget(loadingPage);
}

bool FormOfdView::SwitchMainTab(int index)
{
    // Without a built UI or tab bar no switch happens and the caller gets false.
    if (!ui || !ui->mainTabBar)
        return false;
    // Choosing the current tab again is a success that neither leaves nor re-enters its tool.
    if (index == currentToolTab)
        return true;
    QTabBar *bar = ui->mainTabBar;
    // A disabled tab, or a refused leave below, puts the bar back on the current tab and reports
    // false.
    if (!bar->isTabEnabled(index)) {
        qCWarning(lcDocwindow) << "[FormOfdView::SwitchMainTab] tab not available yet:" << index;
        RestoreMainTab(currentToolTab);
        return false;
    }
    if (!LeaveMainTab(currentToolTab)) {
        RestoreMainTab(currentToolTab);
        return false;
    }
    currentToolTab = index;
    // Records whether the file had unsaved changes when the sign tab was entered; other tabs leave
    // the flag as it was.
    if (index == MainTab_Sign)
        pendingBeforeSignTab = viewStatus && viewStatus->IsFileModified();
    {
        // The blocker keeps the bar from emitting its change signals for this index change made by
        // code.
        const QSignalBlocker blocker(bar);
        bar->setCurrentIndex(index);
    }
    // The tab index is a position in TabTools, so tab order and that array must match.
    toolManager->switchTool(QLatin1String(TabTools[index]));
    UpdateUndoRedoButtons();
    return true;
}

void FormOfdView::UpdateActionStates()
{
    // A panel's refresh may add or drop panels; the copy keeps the walk safe.
    const QList<OfdViewBase *> panels = toolPanels;
    // Each panel re-reads its enabled states, then page navigation is refreshed.
    for (OfdViewBase *panel : panels)
        panel->UpdateActionState();
    RefreshPageNavigation();
}

void FormOfdView::InitUndoRedo()
{
    // The window's annotation history, sized by the stack's document-window limit.
    commandStack = new OfdCommandStack(this, OfdCommandStack::DocumentWindowLimit);
    connect(commandStack, &OfdCommandStack::SignalIndexChanged, this, &FormOfdView::UpdateUndoRedoButtons);
    // Undone or redone back to the state last saved: no annotation change is pending.
    connect(commandStack, &OfdCommandStack::SignalIndexChanged, this, [this] {
        // Runs after every index change; when the stack is back at its clean state, pending
        // annotation changes are cleared from the view status.
        if (viewStatus && commandStack->IsClean())
            viewStatus->ClearChanges(DocumentChangeRecord::ChangeKind_Annotation);
    });
    connect(ui->btnUndo, &QPushButton::clicked, this, &FormOfdView::OnUndo);
    connect(ui->btnRedo, &QPushButton::clicked, this, &FormOfdView::OnRedo);
    AddShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z), [this] { OnUndo(); });
    AddShortcut(QKeySequence(Qt::CTRL + Qt::Key_Y), [this] { OnRedo(); });
    // Ctrl+Y and Ctrl+Shift+Z both redo.
    AddShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z), [this] { OnRedo(); });
    UpdateUndoRedoButtons();
}

// The organiser's steps while it is shown, the annotations' otherwise.
OfdCommandStack *FormOfdView::CurrentUndoStack() const
{
    // On the organiser tab a missing pagesMerge gives no stack, so both buttons end up disabled.
    if (currentToolTab == MainTab_OrganisePages)
        return pagesMerge ? pagesMerge->GetUndoStack() : nullptr;
    return commandStack;
}

void FormOfdView::UpdateUndoRedoButtons()
{
    if (!ui || !ui->btnUndo || !ui->btnRedo)
        return;
    const OfdCommandStack *stack = CurrentUndoStack();
    // The page editor keeps its own undo list while the edit tab is current.
    const bool editing = currentToolTab == MainTab_Edit;
    // Availability is still computed on the edit tab so the tooltips keep naming the pending step.
    const bool canUndo = stack && stack->CanUndo();
    const bool canRedo = stack && stack->CanRedo();
    ui->btnUndo->setEnabled(!editing && canUndo);
    ui->btnRedo->setEnabled(!editing && canRedo);
    QString undoTip = tr("撤销");
    // The tip is the translated base, plus ": " and the step's text when one is available, plus
    // the shortcut, for example base + ": " + text + "  (Ctrl+Z)".
    if (canUndo && !stack->UndoText().isEmpty())
        undoTip += QStringLiteral(": ") + stack->UndoText();
    QString redoTip = tr("重做");
    if (canRedo && !stack->RedoText().isEmpty())
        redoTip += QStringLiteral(": ") + stack->RedoText();
    ui->btnUndo->setToolTip(undoTip + QStringLiteral("  (Ctrl+Z)"));
    ui->btnRedo->setToolTip(redoTip + QStringLiteral("  (Ctrl+Y)"));
}

// On the edit tab the page editor undoes its own edits, in the organiser the organiser its
// page actions; the annotation stack waits, as its changes are not on screen there.
void FormOfdView::OnUndo()
{
    // The edit tab always returns here; without an edit view nothing is undone, and the annotation
    // stack is never touched.
    if (currentToolTab == MainTab_Edit) {
        if (editView)
            SendEditAction(QSharedPointer<EditActionEvent_Toolbar>::create(EditActionEvent_Toolbar::Undo));
        return;
    }
    // The organiser's own history handles its page actions; a missing pagesMerge makes this a
    // no-op.
    if (currentToolTab == MainTab_OrganisePages) {
        if (pagesMerge)
            pagesMerge->Undo();
        return;
    }
    if (commandStack)
        commandStack->Undo();
}

void FormOfdView::OnRedo()
{
    // Mirrors OnUndo: the editor's redo on the edit tab, the organiser's on its tab, otherwise the
    // annotation stack.
    if (currentToolTab == MainTab_Edit) {
        if (editView)
            SendEditAction(QSharedPointer<EditActionEvent_Toolbar>::create(EditActionEvent_Toolbar::Redo));
        return;
    }
    if (currentToolTab == MainTab_OrganisePages) {
        if (pagesMerge)
            pagesMerge->Redo();
        return;
    }
    if (commandStack)
        commandStack->Redo();
}

void FormOfdView::PostActionMessage(const QSharedPointer<MainToolbarAction> &action)
{
    // With no host instance the action message is dropped.
    if (OfdViewHost *shell = OfdViewHost::Instance())
        shell->PostActionMessage(action);
}

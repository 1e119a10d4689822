/*
 * Keeps the page stack and the title-row tabs in step through an integer file id, stored as a
 * property on each page and each tab button. Index 0 is the home page, built lazily in place of a
 * placeholder. A close asked for through RequestTabClose first asks about unsaved work. It then
 * goes through the tab strip to OnTabCloseRequested, which marks the page closing and takes it out
 * of the stack on the next event-loop turn. ClosePageAt removes a page at once and chooses the
 * next page itself. A page marked closing no longer counts as open anywhere in this file.
 */
#include "app/MainWindow.h"

#include "app/AppFileRecord.h"
#include "app/AppLog.h"
#include "app/DialogCloseTip.h"
#include "app/FormFirstPage.h"
#include "app/MsgInfo.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "app/ProcessData.h"
#include "core/DocumentPasswordGate.h"
#include "core/LaunchMode.h"
#include "core/OfdCommon.h"
#include "core/OfdNotifier.h"
#include "core/ShellServices.h"
#include "core/StartupTrace.h"
#include "docwindow/FormOfdView.h"
#include "print/FormTextView.h"
#include "view/OfdViewStatus.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

namespace {
// Set by the constructor and cleared by the destructor only while it still points at this window.
MainWindow *instance = nullptr;
const int WindowShadowDelayMs = 50;
// Dynamic property set once a page's close has begun. Document lists, tab cycling, close requests
// and closeEvent all skip pages that carry it.
const char ClosingProperty[] = "tabClosing";

QString VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(6).arg(1).arg(54);
}
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Form)
{
    // Set before SetupUi, so GetInstance already returns this window while the pages are built.
    instance = this;
    OfdViewHost::SetInstance(this);
    SetupUi();
    setWindowTitle(tr("PelmoraOFD阅读器v") + VersionText());
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, false);
    ClearWindowShadow();
    centralWidget()->setContentsMargins(0, 0, 0, 0);
    AddFirstPage();
    InstallTabKeys();
    connect(ui->btnMin, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(ui->btnNormal, &QPushButton::clicked, this, &MainWindow::ToggleMaximize);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    InstallFrameless();
    setAcceptDrops(true);
    if (GetLaunchMode() == LaunchMode::Plugin) {
        ui->btnMin->hide();
        ui->btnNormal->hide();
        ui->btnClose->hide();
    }
    SetFramelessNoDrag();
    ApplyTitleBarStyle();
    // Registered under this window as key; the destructor passes the same key to Unregister.
    ShellServices::Register(
        this, [this] { return GetProcessData()->GetUserName(); },
        [this](QWidget *window, bool interactive) { CaptureScreen(window, interactive); });
    ShellServices::SetTextPagesViewer(
        this, [this](const QString &title, const QStringList &pages) { ShowTextPages(title, pages); });
    ShellServices::SetLastOpenDirProvider(this, [] { return AppFileRecord::GetInstance()->GetLastOpenDir(); });
    DocumentPasswordGate::SetAsker(&FormOfdView::AskPackagePassword);
    StartMaximized();
    StartupTrace(QStringLiteral("mainwindow_shell_ready"));
}

MainWindow::~MainWindow()
{
    StopHostLink();
    if (instance == this)
        instance = nullptr;
    ShellServices::Unregister(this);
    delete ui;
}

MainWindow *MainWindow::GetInstance()
{
    return instance;
}

ProcessData *MainWindow::GetProcessData()
{
    if (!processData)
        processData = std::make_unique<ProcessData>();
    return processData.get();
}

void MainWindow::EnsureHomePage()
{
    if (homePage)
        return;
    LoadFileRecords();
    // Read before insertWidget, because inserting at or below the current page shifts the current
    // index.
    const bool homeWasCurrent =
        ui->stackedWidget->currentIndex() == 0 || ui->stackedWidget->currentWidget() == homePlaceholder;
    homePage = new FormFirstPage(this);
    homePage->setProperty(FileIdProperty, HomeFileId);
    // indexOf gives -1 when the placeholder is not in the stack; qMax turns that into 0.
    const int at = homePlaceholder ? qMax(ui->stackedWidget->indexOf(homePlaceholder), 0) : 0;
    ui->stackedWidget->insertWidget(at, homePage);
    if (homePlaceholder) {
        ui->stackedWidget->removeWidget(homePlaceholder);
        homePlaceholder->deleteLater();
        homePlaceholder = nullptr;
    }
    if (homeWasCurrent)
        ui->stackedWidget->setCurrentWidget(homePage);
}

void MainWindow::ShowHomePage()
{
    EnsureHomePage();
    ui->stackedWidget->setCurrentIndex(0);
    ui->defaultbtn->setChecked(true);
}

void MainWindow::RefreshHomePage()
{
    EnsureHomePage();
    homePage->RefreshRecent();
}

// A page without the property reads as 0, the same value as HomeFileId.
int MainWindow::IndexOfFileId(int fileId) const
{
    for (int i = 0; i < ui->stackedWidget->count(); ++i) {
        if (ui->stackedWidget->widget(i)->property(FileIdProperty).toInt() == fileId)
            return i;
    }
    return -1;
}

void MainWindow::SwitchToFileId(int fileId)
{
    // The home page may not exist yet, and then no index could match.
    if (fileId == HomeFileId)
        EnsureHomePage();
    const int index = IndexOfFileId(fileId);
    if (index < 0)
        return;
    ui->stackedWidget->setCurrentIndex(index);
    // Only a page other than the home page gets its document actions refreshed.
    if (index != 0)
        RefreshCurrentViewActions();
}

FormOfdView *MainWindow::CurrentDocumentView() const
{
    return qobject_cast<FormOfdView *>(ui->stackedWidget->currentWidget());
}

QList<FormOfdView *> MainWindow::GetDocumentViews() const
{
    QList<FormOfdView *> views;
    for (int i = 0; i < ui->stackedWidget->count(); ++i) {
        auto *view = qobject_cast<FormOfdView *>(ui->stackedWidget->widget(i));
        // Pages already marked closing are left out, so callers never act on a page that is
        // leaving.
        if (view && !view->property(ClosingProperty).toBool())
            views.append(view);
    }
    return views;
}

void MainWindow::RefreshCurrentViewActions()
{
    if (FormOfdView *view = CurrentDocumentView())
        view->UpdateActionStates();
}

MyTabButton *MainWindow::AddTabButton(const QString &path, int fileId)
{
    MyTabButton *tab = ui->fileTitleBar->AddTab(fileId, PageTabBar::MaxTabWidth);
    tab->setProperty(FileIdProperty, fileId);
    tab->SetTabText(QFileInfo(path).completeBaseName());
    tab->setChecked(true);
    // The id is read from the tab's property at click time, not captured.
    connect(tab, &QPushButton::clicked, this, [this, tab] { SwitchToFileId(tab->property(FileIdProperty).toInt()); });
    connect(tab, &MyTabButton::signalClosebtnClicked, this,
            [this, tab] { RequestTabClose(tab->property(FileIdProperty).toInt()); });
    return tab;
}

void MainWindow::UpdateTabTitle(FormOfdView *view)
{
    if (!view)
        return;
    auto *tab = qobject_cast<MyTabButton *>(ui->fileTitleBar->FindButton(view->property(FileIdProperty).toInt()));
    // The home tab is excluded, so its text never takes a document title.
    if (tab && tab != ui->defaultbtn)
        tab->SetTabText(view->GetDisplayTitle());
}

void MainWindow::OnSwitchTab(int direction)
{
    // Moves by stack index, without wrapping. For example, current 0 with direction -1 gives -1,
    // and nothing happens.
    const int target = ui->stackedWidget->currentIndex() + direction;
    if (target < 0 || target >= ui->stackedWidget->count())
        return;
    const int fileId = ui->stackedWidget->widget(target)->property(FileIdProperty).toInt();
    SwitchToFileId(fileId);
    QAbstractButton *button = ui->fileTitleBar->FindButton(fileId);
    if (button)
        button->setChecked(true);
    else if (target == 0)
        ui->defaultbtn->setChecked(true);
}

void MainWindow::CycleTab(int direction)
{
    // The home id leads, followed by each tab's id in strip order whose page is in the stack and
    // not closing. With ids [0, 5, 7], current 7 and direction 1: at is 2, and (2+1+3)%3 = 0, so
    // the home page shows.
    QList<int> fileIds{HomeFileId};
    for (MyTabButton *tab : ui->fileTitleBar->Tabs()) {
        const int fileId = tab->property(FileIdProperty).toInt();
        const int index = IndexOfFileId(fileId);
        if (index >= 0 && !ui->stackedWidget->widget(index)->property(ClosingProperty).toBool())
            fileIds.append(fileId);
    }
    QWidget *current = ui->stackedWidget->currentWidget();
    // A current page missing from the list gives -1, which clamps to the home position.
    const int at = qMax(0, fileIds.indexOf(current ? current->property(FileIdProperty).toInt() : HomeFileId));
    // Adding the size keeps the operand non-negative. From position 0 with direction -1 and three
    // ids: (0-1+3)%3 = 2, the last tab.
    const int target = fileIds.at((at + direction + fileIds.size()) % fileIds.size());
    if (target == HomeFileId) {
        ShowHomePage();
        RefreshHomePage();
        return;
    }
    SwitchToFileId(target);
    if (QAbstractButton *button = ui->fileTitleBar->FindButton(target))
        button->setChecked(true);
}

bool MainWindow::RequestTabClose(int fileId)
{
    if (fileId == HomeFileId)
        return false;
    const int index = IndexOfFileId(fileId);
    if (index < 0 || ui->stackedWidget->widget(index)->property(ClosingProperty).toBool())
        return false;
    // The questions run modal loops, in which the page may go.
    const QPointer<QWidget> page = ui->stackedWidget->widget(index);
    // The closing flag is checked again because a close may have begun while the dialog ran.
    if (!ConfirmClosePage(page) || !page || page->property(ClosingProperty).toBool())
        return false;
    QAbstractButton *tab = ui->fileTitleBar->FindButton(fileId);
    if (tab && tab != ui->defaultbtn)
        ui->fileTitleBar->CloseTab(tab);
    else
        OnTabCloseRequested(fileId, -1);
    return true;
}

void MainWindow::OnTabCloseRequested(int closeFileId, int activateFileId)
{
    const int index = IndexOfFileId(closeFileId);
    // With no page to activate, the home page is shown only when the closing page is the current
    // one.
    if (activateFileId >= 0) {
        SwitchToFileId(activateFileId);
    } else if (index >= 0 && index == ui->stackedWidget->currentIndex()) {
        EnsureHomePage();
        ui->stackedWidget->setCurrentIndex(0);
        RefreshHomePage();
    }
    if (index < 0)
        return;
    // Until it leaves the stack on the next turn, the page no longer counts as open.
    QPointer<QWidget> page = ui->stackedWidget->widget(index);
    page->setProperty(ClosingProperty, true);
    // The QPointer skips pages already destroyed before this deferred removal runs.
    QTimer::singleShot(0, this, [this, page] {
        if (!page)
            return;
        ui->stackedWidget->removeWidget(page);
        ReleasePage(page);
    });
}

int MainWindow::NextCurrentIndex(int pagesLeft, int closedIndex)
{
    // With only the home page and one document left, the home page shows. Otherwise, index 0 or 1
    // keeps the closed index, which is now the page that slid into it. For example, pagesLeft 4:
    // closedIndex 1 gives 1, and closedIndex 3 gives 2.
    if (pagesLeft < 3)
        return 0;
    return closedIndex < 2 ? closedIndex : closedIndex - 1;
}

void MainWindow::ClosePageAt(int index)
{
    // Index 0 is refused, so the home page is never closed here; widget() gives null outside the
    // stack.
    QWidget *page = index > 0 ? ui->stackedWidget->widget(index) : nullptr;
    if (!page)
        return;
    const int fileId = page->property(FileIdProperty).toInt();
    QAbstractButton *tab = ui->fileTitleBar->FindButton(fileId);
    if (tab && tab != ui->defaultbtn) {
        // The strip's own choice of the next tab does not apply here.
        const QSignalBlocker blocker(ui->fileTitleBar);
        ui->fileTitleBar->CloseTab(tab);
    }
    page->setProperty(ClosingProperty, true);
    ui->stackedWidget->removeWidget(page);
    ReleasePage(page);
    // Counted after the removal, so pagesLeft includes the home page but not the closed page.
    const int next = NextCurrentIndex(ui->stackedWidget->count(), index);
    if (next == 0) {
        ShowHomePage();
        RefreshHomePage();
        return;
    }
    const int nextId = ui->stackedWidget->widget(next)->property(FileIdProperty).toInt();
    SwitchToFileId(nextId);
    if (QAbstractButton *nextTab = ui->fileTitleBar->FindButton(nextId))
        nextTab->setChecked(true);
}

void MainWindow::ReleasePage(QWidget *page)
{
    page->hide();
    // Unparented so the stack's destruction cannot delete it while a document window's
    // asynchronous close is still running.
    page->setParent(nullptr);
    auto *view = qobject_cast<FormOfdView *>(page);
    if (!view) {
        page->deleteLater();
        return;
    }
    QPointer<FormOfdView> guard(view);
    // The view is deleted only from the close callback, and only if it still exists then.
    view->closeAsync([guard] {
        if (guard)
            guard->deleteLater();
    });
}

void MainWindow::TryCloseWidget(int index, bool &cancelClose)
{
    // Reset first, so every early return reports that the page was not kept.
    cancelClose = false;
    QWidget *page = index > 0 ? ui->stackedWidget->widget(index) : nullptr;
    if (!page || page->property(ClosingProperty).toBool())
        return;
    if (auto *view = qobject_cast<FormOfdView *>(page)) {
        OnOfdFileClose(view, index, cancelClose);
    } else if (auto *textView = qobject_cast<FormTextView *>(page)) {
        // The save question runs a modal loop, during which the page may be destroyed.
        const QPointer<QWidget> guard(page);
        OnOfdTextClose(textView, index, cancelClose);
        if (!cancelClose && guard)
            ClosePageAt(ui->stackedWidget->indexOf(guard));
    }
}

void MainWindow::OnOfdFileClose(FormOfdView *view, int index, bool &cancelClose)
{
    Q_UNUSED(index)
    const QPointer<FormOfdView> guard(view);
    // A null view counts as kept, so no page is removed.
    cancelClose = !view || !ConfirmCloseDocument(view);
    // The index may have moved while the questions ran.
    if (!cancelClose && guard)
        ClosePageAt(ui->stackedWidget->indexOf(guard));
}

void MainWindow::OnOfdTextClose(FormTextView *textView, int index, bool &cancelClose)
{
    Q_UNUSED(index)
    cancelClose = false;
    // An unmodified text tab is closed without asking.
    if (!textView || !textView->IsModified())
        return;
    const QPointer<FormTextView> guard(textView);
    const DialogCloseTip::Answer answer = DialogCloseTip::Ask(
        nullptr, CompleteBaseName(textView->GetTextFileName()), tr("Save modified text file?"));
    if (answer == DialogCloseTip::Answer_Cancel)
        cancelClose = true;
    else if (answer == DialogCloseTip::Answer_Save)
        cancelClose = !guard || !guard->SaveText();
}

void MainWindow::AddPendingClose(FormOfdView *view)
{
    // A view already queued is ignored. Every new entry posts its own ClosePendingViews, and a
    // later run finds the list empty.
    if (!view || pendingClose.contains(view))
        return;
    pendingClose.append(view);
    QTimer::singleShot(0, this, &MainWindow::ClosePendingViews);
}

void MainWindow::ClosePendingViews()
{
    // Copied, then cleared, so views queued during the closes wait for the next run.
    const QList<FormOfdView *> views = pendingClose;
    pendingClose.clear();
    const QList<FormOfdView *> open = GetDocumentViews();
    for (FormOfdView *view : views) {
        // Only views still open and not closing are closed, and each goes through the
        // unsaved-changes questions.
        if (open.contains(view))
            RequestTabClose(view->property(FileIdProperty).toInt());
    }
}

bool MainWindow::ConfirmClosePage(QWidget *page)
{
    if (auto *view = qobject_cast<FormOfdView *>(page))
        return ConfirmCloseDocument(view);
    auto *textView = qobject_cast<FormTextView *>(page);
    if (!textView)
        return true;
    bool cancelClose = false;
    // TryCloseWidget's flag means kept, so it is inverted here.
    OnOfdTextClose(textView, ui->stackedWidget->indexOf(textView), cancelClose);
    return !cancelClose;
}

bool MainWindow::ConfirmCloseDocument(FormOfdView *view)
{
    const QPointer<FormOfdView> guard(view);
    // The window's own checks come first: unsaved page edits, reorganised pages, signatures.
    if (!view->ConfirmLeave() || !guard)
        return false;
    // A document without view status, or without unsaved changes, closes without asking.
    if (!view->GetViewStatus() || !view->GetViewStatus()->IsFileModified())
        return true;
    // Any answer other than Save or Discard, including closing the dialog, keeps the document.
    switch (DialogCloseTip::Ask(nullptr, CompleteBaseName(view->GetFilePath()), QString())) {
    case DialogCloseTip::Answer_Save:
        // A failed save has said so, and the document stays open.
        return guard && guard->SaveFile(false);
    case DialogCloseTip::Answer_Discard:
        return true;
    default:
        return false;
    }
}

void MainWindow::SaveCurrentFile()
{
    if (auto *textView = qobject_cast<FormTextView *>(ui->stackedWidget->currentWidget())) {
        textView->SaveText();
        return;
    }
    FormOfdView *view = CurrentDocumentView();
    if (!view)
        return;
    // A document opened from a link with a save address is uploaded there instead of being saved
    // locally.
    if (!saveUrl.isEmpty()) {
        UploadCurrentFile(view);
        return;
    }
    view->SaveFile(false);
}

void MainWindow::PostMessage(const QSharedPointer<MsgInfo> &msg)
{
    if (!msg)
        return;
    // Queued, so the message is handled on a later turn of the event loop; the captured shared
    // pointer keeps it alive until then.
    QMetaObject::invokeMethod(this, [this, msg] { OnPostMessage(msg); }, Qt::QueuedConnection);
}

void MainWindow::PostActionMessage(const QSharedPointer<MainToolbarAction> &action)
{
    auto msg = QSharedPointer<MsgInfo>::create();
    msg->type = MsgInfo::Type_RefreshActions;
    msg->created = QTime::currentTime();
    msg->payload = action;
    PostMessage(msg);
}

OfdViewHost::CloseAnswer MainWindow::AskClose(QWidget *parent, const QString &fileName, const QString &tipText)
{
    switch (DialogCloseTip::Ask(parent, fileName, tipText)) {
    case DialogCloseTip::Answer_Save:
        return CloseAnswer_Save;
    case DialogCloseTip::Answer_Discard:
        return CloseAnswer_Discard;
    default:
        return CloseAnswer_Cancel;
    }
}

void MainWindow::OnPostMessage(QSharedPointer<MsgInfo> msg)
{
    // Only refresh messages are handled; other types are dropped.
    if (msg && msg->type == MsgInfo::Type_RefreshActions)
        RefreshCurrentViewActions();
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // The start-up work runs after the first paint only, once per window.
    if (firstFramePainted)
        return;
    firstFramePainted = true;
    StartupTrace(QStringLiteral("first_frame_painted"));
    OnFirstFramePainted();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Collected from index 1, so the home page is never asked. QPointer skips pages destroyed
    // during an earlier page's dialog.
    QList<QPointer<QWidget>> pages;
    for (int i = 1; i < ui->stackedWidget->count(); ++i)
        pages.append(ui->stackedWidget->widget(i));
    for (const QPointer<QWidget> &page : qAsConst(pages)) {
        if (!page || page->property(ClosingProperty).toBool() || ConfirmClosePage(page))
            continue;
        // The first page the user keeps is brought forward with its tab, and the whole window
        // close is refused.
        if (page) {
            const int fileId = page->property(FileIdProperty).toInt();
            SwitchToFileId(fileId);
            if (QAbstractButton *tab = ui->fileTitleBar->FindButton(fileId))
                tab->setChecked(true);
        }
        event->ignore();
        return;
    }
    // Records are saved only if they were loaded. A failed save is logged, but the window still
    // closes.
    if (recordsLoaded && !AppFileRecord::GetInstance()->Save())
        qCWarning(lcApp) << "MainWindow: failed to save file records on close";
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is checked, by a case-insensitive ".ofd" suffix on its decoded file name.
    const QUrl first = urls.isEmpty() ? QUrl() : urls.first();
    if (first.fileName(QUrl::FullyDecoded).endsWith(QLatin1String(".ofd"), Qt::CaseInsensitive))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // toLocalFile gives an empty string for a non-local URL, so nothing opens.
    const QString path = urls.isEmpty() ? QString() : urls.first().toLocalFile();
    if (!path.isEmpty())
        OpenFile(path);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    const bool activation = event->type() == QEvent::ActivationChange;
    const bool stateChange = event->type() == QEvent::WindowStateChange;
    // Once armed, the online services start the first time the window is minimized or loses
    // activation. The flag is checked again in the deferred call because several events can queue
    // the timer before it runs.
    if (onlineServicesArmed && !onlineServicesTriggered && (activation || stateChange)
        && (isMinimized() || !isActiveWindow())) {
        QTimer::singleShot(0, this, [this] {
            if (!onlineServicesTriggered)
                TriggerOnlineServices();
        });
    }
    if (stateChange) {
        ShowWindowState();
        // Cleared 50 ms after the state change rather than at once.
        QTimer::singleShot(WindowShadowDelayMs, this, &MainWindow::ClearWindowShadow);
    }
}

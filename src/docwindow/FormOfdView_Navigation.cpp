/*
 * Runs FormOfdView's page view controls: zoom and rotation batching, the view-mode menu, the page
 * buttons and number box, and full screen. CoalesceViewChange takes zoom and rotation actions,
 * folds them into pending values and restarts a single-shot timer. When the timer fires,
 * ApplyPendingViewChange sends at most one action of each kind to pageManage and clears the
 * pending state. Page state comes back through UpdatePageNavigation, which remembers each page
 * button's look so that repeated updates touch the button only on a change. InitViewControls is
 * guarded by viewModeMenu, which must be set before BuildViewModeEntries fills it.
 */
#include "docwindow/FormOfdView.h"

#include "ai/AiAssistantSidebar.h"
#include "core/DeferredIconEngine.h"
#include "docwindow/LeftAlignMenu.h"
#include "panels/FormOfdThumbnail.h"
#include "view/FormPageManage.h"
#include "view/OfdViewStatus.h"

#include <QAction>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {
// A zoom reaches the page view's layout this long after the last request; a rotation
// alone sooner, as it costs less.
const int ZoomSettleMs = 110;
const int RotationSettleMs = 33;
const int FullTurn = 360;
const int QuarterTurn = 90;
const QSize NavIconSize(20, 20);

// Relies on the zoom ids lying contiguously from ZoomIn to FitPage in the enum; IsRotationId and
// the page range check in DealPageIndexAction rely on the same ordering.
bool IsZoomId(int id)
{
    return id >= ToolbarAction_ZoomIn && id <= ToolbarAction_FitPage;
}

bool IsRotationId(int id)
{
    return id >= ToolbarAction_RotateRight && id <= ToolbarAction_RotateTo;
}

// The remainder keeps the sign of degrees, so negatives are lifted into 0 to 359: -90 gives 270,
// and 450 gives 90.
int NormalizedRotation(int degrees)
{
    const int rest = degrees % FullTurn;
    return rest < 0 ? rest + FullTurn : rest;
}
} // namespace

// Order as written: SetupSideButtons, then ConnectAiSignals, then the view controls.
void FormOfdView::BuildViewModeMenu()
{
    SetupSideButtons();
    ConnectAiSignals();
    InitViewControls();
}

void FormOfdView::InitViewControls()
{
    // The main window calls this again once it holds the window.
    if (viewModeMenu)
        return;
    // Until this timer exists, CoalesceViewChange accepts zoom and rotation actions but drops
    // them.
    viewChangeTimer = new QTimer(this);
    viewChangeTimer->setObjectName(QStringLiteral("viewChangeTimer"));
    viewChangeTimer->setSingleShot(true);
    viewChangeTimer->setInterval(ZoomSettleMs);
    connect(viewChangeTimer, &QTimer::timeout, this, &FormOfdView::ApplyPendingViewChange);

    const Form &f = *ui;
    // No auto-repeat, so holding a button gives one click; each click still restarts the settle
    // timer.
    for (QPushButton *button : {f.btnRightZoomIn, f.btnRightZoomOut, f.btnRightRotate})
        button->setAutoRepeat(false);
    InitPageButtons();
    // Assigned before BuildViewModeEntries, which adds to it; from here on, the guard above makes
    // later calls return at once.
    viewModeMenu = new LeftAlignMenu(f.btnRightSinglePage);
    viewModeMenu->setObjectName(QStringLiteral("viewModeMenu"));
    BuildViewModeEntries();
    f.btnRightSinglePage->setMenu(viewModeMenu);

    connect(f.btnRightSinglePage, &QToolButton::clicked, this, [this] { SendViewAction(ToolbarAction_SinglePage); });
    connect(f.btnRightZoomIn, &QPushButton::clicked, this, [this] { SendViewAction(ToolbarAction_ZoomIn); });
    connect(f.btnRightZoomOut, &QPushButton::clicked, this, [this] { SendViewAction(ToolbarAction_ZoomOut); });
    connect(f.btnRightRotate, &QPushButton::clicked, this, [this] { SendViewAction(ToolbarAction_RotateRight); });
    // Page up and down carry no parameter; DealPageIndexAction checks first whether the move is
    // possible.
    connect(f.btnRightPageUp, &QPushButton::clicked, this, [this] { DealPageIndexAction(ToolbarAction_PageUp, 0); });
    connect(f.btnRightPageDown, &QPushButton::clicked, this,
            [this] { DealPageIndexAction(ToolbarAction_PageDown, 0); });
    connect(f.lineEditRightCurrentPage, &QLineEdit::returnPressed, this, &FormOfdView::OnPageNumberEntered);

    // Application-wide: in full screen the page view is a window of its own.
    auto *fullScreenKey = new QShortcut(QKeySequence(Qt::Key_F11), this);
    fullScreenKey->setContext(Qt::ApplicationShortcut);
    connect(fullScreenKey, &QShortcut::activated, this, [this] {
        // F11 toggles: it leaves full screen when the page view is in it and enters full screen
        // otherwise.
        if (pageManage)
            ShowPageView(!pageManage->isFullScreen());
    });
}

void FormOfdView::BuildViewModeEntries()
{
    AddViewModeEntry(tr("单页面视图"), "view_single", true, [this] { SendViewAction(ToolbarAction_SinglePage); });
    AddViewModeEntry(tr("双页面视图"), "view_double", true, [this] { SendViewAction(ToolbarAction_DoublePage); });
    // Taken right after it is added, so this is the double-page action; the scroll entry reads its
    // checked state.
    doublePageEntry = viewModeMenu->actions().constLast();
    AddViewModeEntry(tr("滚动查看"), "view_scroll", true, [this] {
        // Scrolling follows the checked page mode: with double pages checked it asks for double
        // continuous, otherwise single continuous.
        SendViewAction(doublePageEntry->isChecked() ? ToolbarAction_DoubleContinuous
                                                    : ToolbarAction_SingleContinuous);
    });
    // The single-page entry starts checked.
    viewModeMenu->actions().constFirst()->setChecked(true);
    viewModeMenu->addSeparator();
    AddViewModeEntry(tr("适合一页"), "view_fit_page", false, [this] { SendViewAction(ToolbarAction_FitPage); });
    AddViewModeEntry(tr("适合宽度"), "view_fit_width", false, [this] { SendViewAction(ToolbarAction_FitWidth); });
    viewModeMenu->addSeparator();
    AddViewModeEntry(tr("全屏"), "view_fullscreen", false, [this] { ShowPageView(true); });
    viewModeMenu->addSeparator();
    AddViewModeEntry(tr("显示为文本"), "view_text", false, [this] { SendViewAction(ToolbarAction_ShowText); });
    // After the menu has closed, so that the picture of the screen does not hold it.
    AddViewModeEntry(tr("区域截图"), "view_screenshot", false, [this] {
        QTimer::singleShot(0, this, [this] {
            // The screenshot goes through DealMainToolbarAction with parameter 1.
            DealMainToolbarAction(MainToolbarAction::CreateWithParam(ToolbarAction_Screenshot, 1));
        });
    });
}

void FormOfdView::AddViewModeEntry(const QString &text, const char *icon, bool checkable,
                                   const std::function<void()> &run)
{
    // The icon path is built from the entry's base name and loaded through DeferredIconEngine
    // without a size.
    QAction *entry = viewModeMenu->addAction(
        DeferredIconEngine::Icon(QStringLiteral(":/res/zorvin/%1.svg").arg(QLatin1String(icon))), text);
    entry->setCheckable(checkable);
    // The connection uses this as its context, so it ends when the view is destroyed.
    connect(entry, &QAction::triggered, this, run);
}

void FormOfdView::SendViewAction(int actionId)
{
    DealMainToolbarAction(QSharedPointer<MainToolbarAction>::create(actionId));
}

QIcon FormOfdView::LoadNavIcon(const QString &path)
{
    // Drawn on the pool while the window gets ready, not on the GUI thread.
    return DeferredIconEngine::Icon(path, NavIconSize);
}

void FormOfdView::InitPageButtons()
{
    pageUpIcon = LoadNavIcon(QStringLiteral(":/res/zorvin/pageUp.svg"));
    pageUpDisabledIcon = LoadNavIcon(QStringLiteral(":/res/zorvin/pageUp_disabled.svg"));
    pageDownIcon = LoadNavIcon(QStringLiteral(":/res/zorvin/pageDown.svg"));
    pageDownDisabledIcon = LoadNavIcon(QStringLiteral(":/res/zorvin/pageDown_disabled.svg"));
    // None equals neither look, so the SetNavButtonState calls below set icon and cursor at least
    // once.
    pageUpEnabledState = NavButtonLook_None;
    pageDownEnabledState = NavButtonLook_None;
    for (QPushButton *button : {ui->btnRightPageUp, ui->btnRightPageDown}) {
        button->setEnabled(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(NavIconSize);
    }
    // Both buttons start with the disabled look until page state arrives.
    SetNavButtonState(ui->btnRightPageUp, false, pageUpIcon, pageUpDisabledIcon, pageUpEnabledState);
    SetNavButtonState(ui->btnRightPageDown, false, pageDownIcon, pageDownDisabledIcon, pageDownEnabledState);
}

void FormOfdView::SetNavButtonState(QAbstractButton *button, bool enabled, const QIcon &icon,
                                    const QIcon &disabledIcon, NavButtonLook &state)
{
    if (!button)
        return;
    // The page buttons always take clicks; only their look tells whether a move is possible.
    button->setEnabled(true);
    const NavButtonLook wanted = enabled ? NavButtonLook_Enabled : NavButtonLook_Disabled;
    // Same look as last time: icon and cursor are already right, so there is nothing more to do.
    if (state == wanted)
        return;
    state = wanted;
    button->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A null disabled icon falls back to the normal one.
    button->setIcon(enabled || disabledIcon.isNull() ? icon : disabledIcon);
    button->setIconSize(NavIconSize);
}

bool FormOfdView::CoalesceViewChange(const QSharedPointer<MainToolbarAction> &action)
{
    // Returning false hands other actions back to the caller; true means the action was taken
    // here.
    if (!action || !(IsZoomId(action->type) || IsRotationId(action->type)))
        return false;
    // Taken but dropped while no page view can follow.
    if (!pageManage || !viewStatus || parseWatcher || !viewChangeTimer)
        return true;
    const int id = action->type;
    if (IsZoomId(id)) {
        // Builds on a zoom that is still pending, so requests within the settle time add up: two
        // ZoomIn clicks step twice from the current zoom before anything is sent.
        const double base = zoomPending ? pendingZoom : viewStatus->GetZoom();
        double zoom = base;
        if (id == ToolbarAction_ZoomIn || id == ToolbarAction_ZoomOut)
            zoom = OfdViewStatus::NextZoomStep(id == ToolbarAction_ZoomIn, base);
        else if (id == ToolbarAction_ZoomTo)
            zoom = action->value;
        else if (id == ToolbarAction_ZoomActual)
            zoom = 1.0;
        else
            zoom = pageManage->ComputeFitZoom(id);
        // Ids before ZoomActual in the enum are sent as ZoomTo carrying pendingZoom; the rest are
        // passed on as they are.
        zoomActionId = id >= ToolbarAction_ZoomActual ? id : int(ToolbarAction_ZoomTo);
        pendingZoom = OfdViewStatus::ClampZoom(zoom);
        zoomPending = true;
        // The clamped zoom goes to the page view at once, while the full zoom action waits for the
        // timer.
        pageManage->SetViewZoom(pendingZoom);
    } else {
        const int base = rotationPending ? pendingRotation : viewStatus->GetRotation();
        // RotateTo takes its angle from param; the turn ids step 90 from the base, so RotateRight
        // on 270 gives 360, stored as 0.
        int rotation = action->param;
        if (id == ToolbarAction_RotateRight)
            rotation = base + QuarterTurn;
        else if (id == ToolbarAction_RotateLeft)
            rotation = base - QuarterTurn;
        pendingRotation = NormalizedRotation(rotation);
        rotationPending = true;
    }
    // Restarting means the timer fires only after the last request; any pending zoom sets the
    // longer wait, even when a rotation came last.
    viewChangeTimer->start(zoomPending ? ZoomSettleMs : RotationSettleMs);
    return true;
}

void FormOfdView::ApplyPendingViewChange()
{
    if (!pageManage || !viewStatus) {
        ResetPendingViewChange();
        return;
    }
    // Also called directly to apply at once; the timer then has nothing left to do.
    viewChangeTimer->stop();
    // Flags are copied and cleared before the page view is called, so a request that arrives
    // during DealAction starts a fresh batch.
    const bool zoom = zoomPending;
    const bool rotation = rotationPending;
    const int zoomId = zoomActionId;
    zoomPending = false;
    rotationPending = false;
    zoomActionId = ToolbarAction_ZoomTo;
    if (zoom) {
        auto action = QSharedPointer<MainToolbarAction>::create(zoomId);
        // Only ZoomTo carries a value; other zoom ids are passed on alone.
        if (zoomId == ToolbarAction_ZoomTo)
            action->value = pendingZoom;
        pageManage->DealAction(action);
    }
    if (rotation) {
        pageManage->DealAction(MainToolbarAction::CreateWithParam(ToolbarAction_RotateTo, pendingRotation));
        // Rotation changes page shapes, so the thumbnail slots are reshaped to match.
        if (thumbnailPanel)
            thumbnailPanel->ReshapeSlots();
    }
    if (zoom || rotation)
        UpdateActionStates();
}

void FormOfdView::ResetPendingViewChange()
{
    if (viewChangeTimer)
        viewChangeTimer->stop();
    zoomPending = false;
    zoomActionId = ToolbarAction_ZoomTo;
    // Pending values are reset to the view's current state, or to 1.0 and 0 when there is no view
    // status.
    pendingZoom = viewStatus ? viewStatus->GetZoom() : 1.0;
    rotationPending = false;
    pendingRotation = viewStatus ? viewStatus->GetRotation() : 0;
}

bool FormOfdView::DealPageIndexAction(int actionId, int param)
{
    // Refused while there is no page view or while parseWatcher is set.
    if (!pageManage || parseWatcher)
        return false;
    if (actionId < ToolbarAction_PageFirst || actionId > ToolbarAction_PageToNum)
        return false;
    // PageToNum is not checked here; a refused move refreshes the navigation so the buttons show
    // the current limits.
    if (actionId != ToolbarAction_PageToNum && !pageManage->CanDoPageAction(actionId)) {
        RefreshPageNavigation();
        return false;
    }
    pageManage->DealAction(MainToolbarAction::CreateWithParam(actionId, param));
    return true;
}

void FormOfdView::OnPageNumberEntered()
{
    // Text that is no number asks for page 0, which the page view clamps like any other.
    DealPageIndexAction(ToolbarAction_PageToNum, ui->lineEditRightCurrentPage->text().trimmed().toInt());
    // The box shows the page actually reached, also when the view did not move.
    RefreshPageNavigation();
}

int FormOfdView::GetPageCount() const
{
    return pageManage ? pageManage->GetPageCount() : 0;
}

int FormOfdView::GetCurrentPageIndex() const
{
    return pageManage ? pageManage->GetCurrentPageIndex() : 0;
}

void FormOfdView::RefreshPageNavigation()
{
    UpdatePageNavigation(GetCurrentPageIndex(), GetPageCount());
}

void FormOfdView::UpdatePageNavigation(int currentIndex, int pageCount)
{
    if (!ui || !ui->labelRightTotalPages || !ui->lineEditRightCurrentPage)
        return;
    const QString total = QString::number(pageCount);
    // The count is rewritten and refitted only when it changes, since FitPageNumbers resets and
    // recomputes both style sheets.
    if (ui->labelRightTotalPages->text() != total) {
        ui->labelRightTotalPages->setText(total);
        FitPageNumbers(total);
    }
    // With no page there is no page number to show.
    const QString current = pageCount > 0 ? QString::number(currentIndex + 1) : QString();
    if (ui->lineEditRightCurrentPage->text() != current)
        ui->lineEditRightCurrentPage->setText(current);
    // Falls back on the index alone when there is no page view or no pages: with 0 pages both come
    // out false, since 0 < -1 fails.
    bool canUp = currentIndex > 0;
    bool canDown = currentIndex < pageCount - 1;
    if (pageManage && pageCount > 0) {
        canUp = pageManage->CanDoPageAction(ToolbarAction_PageUp);
        canDown = pageManage->CanDoPageAction(ToolbarAction_PageDown);
    }
    SetNavButtonState(ui->btnRightPageUp, canUp, pageUpIcon, pageUpDisabledIcon, pageUpEnabledState);
    SetNavButtonState(ui->btnRightPageDown, canDown, pageDownIcon, pageDownDisabledIcon, pageDownEnabledState);
}

// The page number and count share a column of fixed width: a count of more digits than it
// holds at the theme's size is written smaller, for both, instead of being cut.
void FormOfdView::FitPageNumbers(const QString &total)
{
    QLabel *label = ui->labelRightTotalPages;
    // Cleared first so that the font read below is the theme's and not an earlier reduced size.
    label->setStyleSheet(QString());
    label->ensurePolished();
    // Width available for the text, less two pixels.
    const int room = label->contentsRect().width() - 2;
    QFont font = label->font();
    const qreal themed = font.pointSizeF();
    // A font without a point size reports -1, and the label then keeps the cleared sheet.
    if (themed <= 0)
        return;
    qreal size = themed;
    // Shrinks in half-point steps until the count fits or MinPageNumberPoints is reached: from
    // 10pt it tries 9.5, then 9, and so on.
    while (size > MinPageNumberPoints && QFontMetricsF(font).horizontalAdvance(total) > room) {
        size -= 0.5;
        font.setPointSizeF(size);
    }
    // The same sheet goes to the number box so both share one size; the sheet is empty when no
    // reduction was needed.
    const QString sheet = size < themed ? QStringLiteral("font-size: %1pt;").arg(size) : QString();
    label->setStyleSheet(sheet);
    ui->lineEditRightCurrentPage->setStyleSheet(sheet);
}

void FormOfdView::OnPageIndexChanged()
{
    RefreshPageNavigation();
    // The thumbnails follow the page only while their panel is the one shown.
    if (thumbnailPanel && currentSidePanel == SidePanel_Thumbnails)
        thumbnailPanel->SetCurrentPage(GetCurrentPageIndex());
    if (aiSidebar)
        aiSidebar->setCurrentPage(GetCurrentPageIndex());
}

void FormOfdView::ShowPageView(bool fullScreen)
{
    // The page view is a window of its own exactly while it is full screen.
    if (!pageManage || pageManage->isWindow() == fullScreen)
        return;
    if (fullScreen) {
        // Taken out of the stack before it becomes a window.
        ui->stackedWidgetPage->removeWidget(pageManage);
        // Still a child object, so it dies with this window.
        pageManage->setParent(this, Qt::Window);
        pageManage->showFullScreen();
        return;
    }
    // The full-screen state is cleared before the view goes back into the stack as its current
    // page.
    pageManage->setWindowState(Qt::WindowNoState);
    ui->stackedWidgetPage->addWidget(pageManage);
    ui->stackedWidgetPage->setCurrentWidget(pageManage);
    pageManage->showNormal();
}

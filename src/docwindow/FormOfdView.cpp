/*
 * Builds the frame of a document window and wires its status, keys and top bar. The constructor
 * makes the view status and the annotation tool and connects status signals to the zoom label, the
 * view-type handlers and the page view's model. It then lays out the splitter, tools, tab bar and
 * controls, with navigation disabled. Most page shortcuts do nothing while no page view exists.
 * The top bar is refitted on resize and show, and after style, font or screen events, where queued
 * requests collapse into one fit.
 */
#include "docwindow/FormOfdView.h"

#include "annot/AnnotPageTool.h"
#include "docwindow/PageFeatures.h"
#include "view/OfdCommandStack.h"
#include "docwindow/OfdToolManager.h"
#include "docwindow/SignatureFloatWidget.h"
#include "view/DocPageList.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {
const int SideColumnWidth = 48;
const int ToolColumnWidth = 241;
const int ArrowScrollStep = 50;
const int NoWidthLimit = 16777215;
const char *const NotReadyToolTip = "正在加载首页...";
} // namespace

FormOfdView::FormOfdView(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
    , docPageLists(QSharedPointer<QVector<QSharedPointer<DocPageList>>>::create())
{
    PageFeatures::Install();
    SetupUi();
    viewStatus = QSharedPointer<OfdViewStatus>::create();
    annotTool = new AnnotPageTool(AnnotSelectionPerWindow, this);
    // The window passes itself so listeners holding several windows know which one changed.
    connect(viewStatus.data(), &OfdViewStatus::SignalFileModifyStat, this, [this] { emit SignalFileModifyStat(this); });
    connect(viewStatus.data(), &OfdViewStatus::SignalZoomChange, this,
            [this] { ui->labelRightZoom->setText(viewStatus->ZoomText()); });
    connect(viewStatus.data(), &OfdViewStatus::SignalOfdViewTypeChange, this,
            [this](EN_OfdViewType oldType, EN_OfdViewType newType) { OnViewTypeChanged(oldType, newType); });
    // A second connection to the same signal: both handlers run, in the order they were connected.
    connect(viewStatus.data(), &OfdViewStatus::SignalOfdViewTypeChange, this, &FormOfdView::OnPictureViewTypeChanged);
    // The copy of a picture being placed keeps the size the page would give it.
    connect(viewStatus.data(), &OfdViewStatus::SignalZoomChange, this, [this] {
        // Only while a picture is being placed; the current type is passed as both old and new so
        // the picture handler runs again at the new zoom.
        if (signatureFloat)
            OnPictureViewTypeChanged(EN_OfdViewType(viewStatus->GetViewType()), EN_OfdViewType(viewStatus->GetViewType()));
    });
    connect(viewStatus.data(), &OfdViewStatus::SignalOfdModelTypeChange, this,
            [this](EN_OfdModelType, EN_OfdModelType newType) {
                // Model changes that arrive before an open has made the page view are dropped.
                if (pageManage)
                    pageManage->ChangeModel(newType);
            });
    setWindowFlag(Qt::FramelessWindowHint);
    InitSplitter();
    InitTools();
    InitTabBar();
    // Without WA_StyledBackground a plain QWidget does not paint the background its style sheet
    // gives it.
    for (QWidget *area : {ui->areaBottom, ui->areaTop, ui->areaBottom_Right, ui->areaBottom_Left, ui->leftBarView,
                          ui->leftBarEnum, ui->topToolWidget, ui->widgetLine, ui->widgetTopBar,
                          static_cast<QWidget *>(ui->stackedWidgetPage),
                          static_cast<QWidget *>(ui->stackedWidgetLeftBar)})
        area->setAttribute(Qt::WA_StyledBackground);
    ui->topToolWidget->setFixedWidth(ToolColumnWidth);
    // The first item of this layout takes any extra width and the second keeps its size.
    ui->horizontalLayout_3->setStretch(0, 1);
    ui->horizontalLayout_3->setStretch(1, 0);
    ui->leftBarEnum->setFixedWidth(SideColumnWidth);
    // Only the button column shows until a side panel opens.
    ui->leftBarView->hide();
    // Side panels come alive with SetupSideButtons, the AI side bar with BuildViewModeMenu.
    for (QWidget *missing : {ui->btnOutline, ui->btnThumb, ui->btnCustomFlag, ui->btnPageBookmark, ui->btnAnnotation,
                             ui->btnPageLayer, ui->btnAttachment, ui->btnAIAssistant})
        missing->setEnabled(false);
    InitFileActions();
    // Until the main window calls BuildViewModeMenu, the controls work in any host.
    InitViewControls();
    InitSearchControls();
    InitShortcuts();
    // The controls start disabled and show the loading tooltip.
    SetNavigationControlsReady(false);
    InitUndoRedo();
}

FormOfdView::~FormOfdView()
{
    // A page-text extraction still running ends first: its thread is a child of the window.
    if (aiTextThread) {
        // quit ends the thread's event loop and wait blocks until the thread has finished, so it
        // is not destroyed while it is still running.
        aiTextThread->quit();
        aiTextThread->wait();
    }
    // The commands go before the page view whose scenes and items they point to.
    delete commandStack;
    commandStack = nullptr;
    // Form holds only raw pointers, so this frees the struct alone; the widgets belong to their Qt
    // parents.
    delete ui;
    ui = nullptr;
}

void FormOfdView::InitSplitter()
{
    // Made in the widget its layout puts it in: moving it there later restyles its whole
    // subtree a second time under its style sheet.
    splitter = new QSplitter(ui->horizontalLayout_2->parentWidget());
    splitter->setObjectName(QStringLiteral("splitter"));
    // Neither side can be dragged down to zero width.
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(1);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #E0E0E0; }"));
    splitter->addWidget(ui->areaBottom_Right);
    splitter->addWidget(ui->areaBottom_Left);
    // The first widget added, the page area, takes extra width, and the side area keeps its size.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    ui->horizontalLayout_2->addWidget(splitter);
}

void FormOfdView::InitTabBar()
{
    QTabBar *bar = ui->mainTabBar;
    QFont font = bar->font();
    font.setFamily(QStringLiteral("Microsoft YaHei UI"));
    font.setPixelSize(14);
    font.setWeight(57);
    bar->setFont(font);
    // Scroll buttons stay on until FitTopBar finds room for every tab.
    bar->setUsesScrollButtons(true);
    bar->setElideMode(Qt::ElideNone);
    ui->searchText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The tabs are added in MainTab order, so tab index 0 to 5 matches the enum.
    for (const QString &text : {tr("所有工具"), tr("编辑"), tr("整理页面"), tr("电子签名"), tr("审阅"), tr("转换")})
        bar->addTab(text);
    // The first tab added is already current, so the setCurrentIndex below changes nothing and
    // does not call SwitchMainTab here.
    connect(bar, &QTabBar::currentChanged, this, &FormOfdView::SwitchMainTab);
    bar->setCurrentIndex(MainTab_AllTools);
    // The fit is deferred because the widths are not final until the event loop runs.
    PostFitTopBar();
}

void FormOfdView::InitShortcuts()
{
    // Ctrl+= maps to zoom in as well as the standard key, so zooming in needs no Shift; Ctrl+R and
    // Ctrl+Shift+R are distinct sequences.
    const QList<QPair<QKeySequence, int>> viewKeys = {
        {QKeySequence(Qt::Key_PageUp), ToolbarAction_PageUp},
        {QKeySequence(Qt::Key_PageDown), ToolbarAction_PageDown},
        {QKeySequence(QKeySequence::ZoomIn), ToolbarAction_ZoomIn},
        {QKeySequence(Qt::CTRL + Qt::Key_Equal), ToolbarAction_ZoomIn},
        {QKeySequence(QKeySequence::ZoomOut), ToolbarAction_ZoomOut},
        {QKeySequence(Qt::CTRL + Qt::Key_0), ToolbarAction_ZoomActual},
        {QKeySequence(Qt::CTRL + Qt::Key_1), ToolbarAction_FitWidth},
        {QKeySequence(Qt::CTRL + Qt::Key_2), ToolbarAction_FitPage},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_R), ToolbarAction_RotateRight},
        {QKeySequence(Qt::CTRL + Qt::Key_R), ToolbarAction_RotateLeft},
    };
    for (const auto &key : viewKeys) {
        const int actionId = key.second;
        // actionId is captured by value, so each shortcut keeps its own id.
        AddShortcut(key.first, [this, actionId] { RunViewAction(actionId); });
    }
    // Home and End show the very start and end of the document, not a page's top.
    AddShortcut(QKeySequence(Qt::Key_Home), [this] { ShowDocumentEdge(false); });
    AddShortcut(QKeySequence(Qt::Key_End), [this] { ShowDocumentEdge(true); });
    AddShortcut(QKeySequence::Find, [this] { FocusSearchBox(); });
    AddShortcut(QKeySequence(Qt::CTRL + Qt::Key_T), [this] { ui->btnThumb->click(); });
    AddShortcut(QKeySequence(Qt::CTRL + Qt::Key_B), [this] { ui->btnOutline->click(); });
    AddShortcut(QKeySequence::Copy, [this] {
        if (pageManage)
            pageManage->CopySelectionToClipboard();
    });
    AddShortcut(QKeySequence(Qt::Key_Up), [this] { ScrollPageView(0, -ArrowScrollStep); });
    AddShortcut(QKeySequence(Qt::Key_Down), [this] { ScrollPageView(0, ArrowScrollStep); });
    AddShortcut(QKeySequence(Qt::Key_Left), [this] { ScrollPageView(-ArrowScrollStep, 0); });
    AddShortcut(QKeySequence(Qt::Key_Right), [this] { ScrollPageView(ArrowScrollStep, 0); });
    // Closing hides nothing: the key closes the document as the file menu's close does.
    AddShortcut(QKeySequence::Close, [this] { RequestClose(); });
}

void FormOfdView::AddShortcut(const QKeySequence &key, const std::function<void()> &handler)
{
    auto *shortcut = new QShortcut(key, this);
    // WindowShortcut fires while focus is anywhere in this widget's top-level window, not only on
    // this widget.
    shortcut->setContext(Qt::WindowShortcut);
    // The connection has this as its context, so it ends when the window is destroyed.
    connect(shortcut, &QShortcut::activated, this, handler);
}

void FormOfdView::RunViewAction(int actionId)
{
    if (!pageManage)
        return;
    // Page-move ids go to DealPageIndexAction with parameter 0; zoom, fit and rotation go to
    // CoalesceViewChange, and its return value is ignored.
    if (actionId >= ToolbarAction_PageFirst && actionId <= ToolbarAction_PageToNum)
        DealPageIndexAction(actionId, 0);
    else
        CoalesceViewChange(QSharedPointer<MainToolbarAction>::create(actionId));
}

void FormOfdView::ShowDocumentEdge(bool end)
{
    // Jumps to the document's start or end are refused while a parse runs.
    if (pageManage && !parseWatcher)
        pageManage->ShowDocumentEdge(end);
}

void FormOfdView::ScrollPageView(int dx, int dy)
{
    if (pageManage)
        pageManage->ScrollByDelta(dx, dy);
}

void FormOfdView::FocusSearchBox()
{
    ui->searchText->setFocus(Qt::ShortcutFocusReason);
    ui->searchText->selectAll();
}

void FormOfdView::SetNavigationControlsReady(bool ready)
{
    // A page view that exists keeps the controls off until the open is Ready. For example, ready
    // true with openState Shown gives false, while ready true with no page view gives true.
    const bool effective = ready && (!pageManage || openState == OpenState_Ready);
    const QList<QPair<QWidget *, QString>> controls = {
        {ui->btnRightZoomIn, tr("放大 (Ctrl++)")},
        {ui->btnRightZoomOut, tr("缩小 (Ctrl+-)")},
        {ui->btnTextSearch, tr("查找 (Ctrl+F)")},
        {ui->btnRightRotate, tr("旋转 (Ctrl+Shift+R)")},
    };
    for (const auto &control : controls) {
        control.first->setEnabled(effective);
        // Disabled controls show the loading tooltip in place of their shortcut text.
        control.first->setToolTip(effective ? control.second : tr(NotReadyToolTip));
    }
}

int FormOfdView::MinimumTabWidth(const QFontMetrics &metrics, const QString &text)
{
    // For example, an advance of 30 gives max(72, 82) = 82, and an advance of 10 gives 72.
    return std::max(72, metrics.horizontalAdvance(text.trimmed()) + 52);
}

int FormOfdView::TabsTotalWidth() const
{
    // The guard covers the destructor, which nulls ui.
    const QTabBar *bar = ui ? ui->mainTabBar : nullptr;
    if (!bar)
        return 0;
    int total = 0;
    for (int i = 0; i < bar->count(); ++i)
        total += std::max(bar->tabRect(i).width(), MinimumTabWidth(bar->fontMetrics(), bar->tabText(i)));
    return total;
}

int FormOfdView::TopBarFixedWidth() const
{
    const QHBoxLayout *layout = ui ? ui->horizontalLayout_topBar : nullptr;
    if (!layout)
        return 0;
    const QMargins margins = layout->contentsMargins();
    int width = margins.left() + margins.right();
    int counted = 0;
    for (const QWidget *item : {static_cast<QWidget *>(ui->frameUndoSep), ui->frameUndoRedoWrap,
                                static_cast<QWidget *>(ui->searchText), static_cast<QWidget *>(ui->btnTextSearch),
                                static_cast<QWidget *>(ui->btnFileCreate), static_cast<QWidget *>(ui->btnFilePrint),
                                static_cast<QWidget *>(ui->btnFileSave),
                                static_cast<QWidget *>(ui->btnDocProperty), static_cast<QWidget *>(ui->btnAIAssistant)}) {
        // Hidden items and items of zero width add neither width nor spacing.
        if (!item || item->isHidden())
            continue;
        const int itemWidth = std::max(item->minimumSizeHint().width(), item->minimumWidth());
        if (itemWidth <= 0)
            continue;
        width += itemWidth;
        ++counted;
    }
    // Spacing is added once for each counted item. For example, margins of 8 and 8, items of 40
    // and 60 and spacing 6 give 16 + 100 + 12 = 128.
    return width + layout->spacing() * counted;
}

void FormOfdView::ApplyTopBarSpacing(int spacing, int spacerWidth, int searchMin, int searchMax)
{
    ui->horizontalLayout_topBar->setSpacing(spacing);
    // The spacer grows horizontally from spacerWidth and keeps a height of 20.
    ui->topBarSpacer->changeSize(spacerWidth, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui->searchText->setMinimumWidth(searchMin);
    ui->searchText->setMaximumWidth(searchMax);
    // invalidate followed by activate applies the new sizes now, before FitTopBar measures again.
    ui->horizontalLayout_topBar->invalidate();
    ui->horizontalLayout_topBar->activate();
}

void FormOfdView::SetTabBarWidth(int tabsWidth)
{
    // Every tab fits, so the bar is pinned to exactly their total width with no scroll buttons.
    ui->mainTabBar->setUsesScrollButtons(false);
    ui->mainTabBar->setMinimumWidth(tabsWidth);
    ui->mainTabBar->setMaximumWidth(tabsWidth);
}

void FormOfdView::FitTopBar()
{
    if (!ui || !ui->mainTabBar || !ui->widgetTopBar || !ui->horizontalLayout_topBar)
        return;
    // The roomy spacing is tried first, then the compact one, and last the scroll buttons with no
    // width pin. For example, with 900 available, tabs of 500 and fixed parts of 420, the total is
    // 920 and does not fit; if the compact fixed parts come to 390, then 890 fits and the bar is
    // pinned at 500.
    ApplyTopBarSpacing(8, 16, 80, 120);
    const int tabs = TabsTotalWidth();
    const int available = ui->widgetTopBar->width();
    if (available >= tabs + TopBarFixedWidth()) {
        SetTabBarWidth(tabs);
    } else {
        ApplyTopBarSpacing(6, 8, 56, 96);
        if (available >= tabs + TopBarFixedWidth()) {
            SetTabBarWidth(tabs);
        } else {
            ui->mainTabBar->setUsesScrollButtons(true);
            ui->mainTabBar->setMinimumWidth(0);
            // This is the largest width Qt allows a widget, which lifts the earlier pin.
            ui->mainTabBar->setMaximumWidth(NoWidthLimit);
        }
    }
    ui->mainTabBar->updateGeometry();
}

void FormOfdView::PostFitTopBar()
{
    // One pending fit serves every request made before it runs: it reads the bar as it is then.
    if (fitTopBarPosted)
        return;
    // The flag is cleared before the fit runs, so a request made during FitTopBar queues another
    // fit.
    fitTopBarPosted = true;
    // With this as the context, the queued fit is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        fitTopBarPosted = false;
        FitTopBar();
    });
}

void FormOfdView::CollapseSideArea()
{
    const QList<int> sizes = splitter->sizes();
    if (sizes.size() != 2)
        return;
    const int total = sizes.at(0) + sizes.at(1);
    // Nothing happens before the splitter has real sizes or when the side is already 48 wide. For
    // example, sizes {1200, 200} become {1352, 48}.
    if (total > 0 && sizes.at(1) != SideColumnWidth)
        splitter->setSizes({total - SideColumnWidth, SideColumnWidth});
}

bool FormOfdView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ApplicationFontChange:
    case QEvent::Polish:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ScreenChangeInternal: {
        // The base class handles the event first, so the new font or style is in effect when the
        // queued fit runs.
        const bool result = QWidget::event(event);
        PostFitTopBar();
        return result;
    }
    default:
        return QWidget::event(event);
    }
}

void FormOfdView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize refits at once because the new width is already known.
    FitTopBar();
}

void FormOfdView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!shownOnce) {
        shownOnce = true;
        // Collapsing waits one event-loop turn so the splitter has its shown sizes.
        QTimer::singleShot(0, this, [this] { CollapseSideArea(); });
        // A window opening a document builds its tool panel after the document's first page.
        if (openState == OpenState_Empty)
            QTimer::singleShot(0, this, [this] { EnsureStartTool(); });
    }
    FitTopBar();
}

void FormOfdView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control)
        ctrlHeld = 1;
    QWidget::keyPressEvent(event);
}

void FormOfdView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control)
        ctrlHeld = 0;
    QWidget::keyReleaseEvent(event);
}

void FormOfdView::wheelEvent(QWheelEvent *event)
{
    if (!ctrlHeld) {
        QWidget::wheelEvent(event);
        return;
    }
    // The event is accepted so the wheel does not also scroll a parent. Each event zooms one step
    // whatever the size of its delta, and an event with only horizontal movement is ignored.
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta != 0)
        RunViewAction(delta > 0 ? ToolbarAction_ZoomIn : ToolbarAction_ZoomOut);
}

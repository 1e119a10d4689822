/*
 * Builds the main window's widgets in code: a column with a fixed-height top strip above a stacked
 * widget that holds one page per open document. The strip holds defaultbtn and the PageTabBar on
 * the left and btnMin, btnNormal and btnClose on the right. SetupUi has to run before the other
 * methods here, because they all reach the widgets through ui. AddFirstPage turns defaultbtn into
 * the home tab, puts a placeholder page in the stack and connects the tab bar's signals to the
 * window. The other methods add the frameless frame and the tab-cycling shortcuts, and keep
 * btnNormal's icon, tooltip and the isMaximized property in step with the window state.
 */
#include "app/MainWindow.h"

#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "app/ShellUtilities.h"
#include "core/DeferredIconEngine.h"
#include "core/FramelessHelper.h"
#include "core/LaunchMode.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

#include <utility>

namespace {
// The top strip, the square defaultbtn and the tab bar all use this height, so the three line up
// in one row.
const int TopAreaHeight = 36;
const int WindowButtonSize = 32;
const int WindowIconSize = 20;
const int HomeTabWidth = 116;
const int TabStripMinWidth = 350;
// The two frameless values are handed to FramelessHelper's class-level setters in
// InstallFrameless.
const int FramelessEdgeWidth = 6;
const int FramelessTitleHeight = 40;

// Makes a fixed WindowButtonSize square button with room for a WindowIconSize icon, parented so Qt
// deletes it with its parent. ApplyTitleBarStyle sets its icon later.
QPushButton *CreateWindowButton(QWidget *parent, const QString &name, const QString &toolTip)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(WindowButtonSize, WindowButtonSize);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setToolTip(toolTip);
    button->setIconSize(QSize(WindowIconSize, WindowIconSize));
    return button;
}

// A style sheet reads dynamic properties such as isMaximized only while polishing, so the widget
// is unpolished and polished again to pick up the rules that match the new value.
void Repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
}

void MainWindow::SetupUi()
{
    InitShellResources();
    // A name given to the window before this call is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainWindow"));
    // The window starts at exactly its minimum size of 1024×768.
    resize(1024, 768);
    setMinimumSize(1024, 768);
    ui->centralWidget = new QWidget(this);
    ui->centralWidget->setObjectName(QStringLiteral("centralWidget"));
    ui->verticalLayout = new QVBoxLayout(ui->centralWidget);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout->setSpacing(0);
    // BuildTopArea parents the strip to ui->centralWidget, so it has to come after that widget is
    // created above.
    BuildTopArea();
    ui->centerArea = new QHBoxLayout;
    ui->centerArea->setObjectName(QStringLiteral("centerArea"));
    ui->centerArea->setSpacing(0);
    ui->stackedWidget = new QStackedWidget(ui->centralWidget);
    ui->stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // Children of the stack inherit this bold font unless they set their own.
    QFont stackFont(QStringLiteral("微软雅黑"));
    stackFont.setWeight(QFont::Bold);
    ui->stackedWidget->setFont(stackFont);
    ui->centerArea->addWidget(ui->stackedWidget);
    ui->verticalLayout->addWidget(ui->topArea);
    // Only the centre row gets stretch 1, so all extra height goes to the stack while the top
    // strip keeps its fixed height.
    ui->verticalLayout->addLayout(ui->centerArea, 1);
    setCentralWidget(ui->centralWidget);
}

void MainWindow::BuildTopArea()
{
    ui->topArea = new QWidget(ui->centralWidget);
    ui->topArea->setObjectName(QStringLiteral("topArea"));
    ui->topArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ui->topArea->setFixedHeight(TopAreaHeight);
    ui->horizontalLayout = new QHBoxLayout(ui->topArea);
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    ui->horizontalLayout->setSpacing(0);

    // The left half gets stretch 1 further down, so the tab bar takes all width left over by the
    // three window buttons, never less than TabStripMinWidth.
    ui->topArea_Left = new QHBoxLayout;
    ui->topArea_Left->setObjectName(QStringLiteral("topArea_Left"));
    ui->topArea_Left->setContentsMargins(0, 0, 0, 0);
    ui->topArea_Left->setSpacing(0);
    ui->defaultbtn = new MyTabButton(ui->topArea);
    ui->defaultbtn->setObjectName(QStringLiteral("defaultbtn"));
    ui->defaultbtn->setFixedSize(TopAreaHeight, TopAreaHeight);
    ui->fileTitleBar = new PageTabBar(ui->topArea);
    ui->fileTitleBar->setObjectName(QStringLiteral("fileTitleBar"));
    ui->fileTitleBar->setFixedHeight(TopAreaHeight);
    ui->fileTitleBar->setMinimumWidth(TabStripMinWidth);
    ui->topArea_Left->addWidget(ui->defaultbtn);
    ui->topArea_Left->addWidget(ui->fileTitleBar);

    ui->topArea_Right = new QHBoxLayout;
    ui->topArea_Right->setObjectName(QStringLiteral("topArea_Right"));
    ui->topArea_Right->setContentsMargins(0, 0, 0, 0);
    ui->topArea_Right->setSpacing(0);
    // The icons are left unset here, because they depend on the window state; ApplyTitleBarStyle
    // sets them.
    ui->btnMin = CreateWindowButton(ui->topArea, QStringLiteral("btnMin"), tr("最小化"));
    ui->btnNormal = CreateWindowButton(ui->topArea, QStringLiteral("btnNormal"), tr("最大化"));
    ui->btnClose = CreateWindowButton(ui->topArea, QStringLiteral("btnClose"), tr("关闭"));
    ui->topArea_Right->addWidget(ui->btnMin);
    ui->topArea_Right->addWidget(ui->btnNormal);
    ui->topArea_Right->addWidget(ui->btnClose);

    ui->horizontalLayout->addLayout(ui->topArea_Left, 1);
    ui->horizontalLayout->addLayout(ui->topArea_Right);
}

// The placeholder page is made once and added to the stack only if it is not already there. This
// keeps it at index 0 when it is the first page added, and the home button's click handler
// switches to index 0.
void MainWindow::AddFirstPage()
{
    MyTabButton *home = ui->defaultbtn;
    home->SetTabText(tr("首页"));
    home->setIconSize(QSize(18, 18));
    home->setIcon(DeferredIconEngine::Icon(QStringLiteral(":/res/zorvin/home_tab.svg"), home->iconSize()));
    home->AnimateWidth(HomeTabWidth);
    home->setCheckable(true);
    home->setChecked(true);
    ui->fileTitleBar->SetHomeButton(home);
    if (!homePlaceholder) {
        homePlaceholder = new QWidget(this);
        homePlaceholder->setObjectName(QStringLiteral("firstPagePlaceholder"));
        // Gives the placeholder the home file id, so lookups by FileIdProperty find it like any
        // document page.
        homePlaceholder->setProperty(FileIdProperty, HomeFileId);
        auto *layout = new QVBoxLayout(homePlaceholder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
    }
    if (ui->stackedWidget->indexOf(homePlaceholder) < 0)
        ui->stackedWidget->addWidget(homePlaceholder);
    ui->stackedWidget->setCurrentWidget(homePlaceholder);
    // EnsureHomePage runs before the switch, then index 0 of the stack is shown and
    // RefreshHomePage runs.
    connect(home, &QPushButton::clicked, this, [this] {
        EnsureHomePage();
        ui->stackedWidget->setCurrentIndex(0);
        RefreshHomePage();
    });
    // The tab bar's add, switch and close requests are all handled by the window, not by the bar
    // itself.
    connect(ui->fileTitleBar, &PageTabBar::signalAddbtnClicked, this, &MainWindow::OpenFilesFromDialog);
    connect(ui->fileTitleBar, &PageTabBar::signalSwitchTab, this, &MainWindow::OnSwitchTab);
    connect(ui->fileTitleBar, &PageTabBar::signalTabCloseRequested, this, &MainWindow::OnTabCloseRequested);
}

// Ctrl+Tab and Ctrl+PageDown move forward (direction 1). Ctrl+PageUp and Ctrl+Shift+Tab move back
// (-1); the back binding is given both as Backtab and as Tab, because Shift+Tab can arrive as
// Qt::Key_Backtab.
void MainWindow::InstallTabKeys()
{
    // Window shortcuts come before the focused widget's own key handling, so the page view
    // and the search box cannot take these keys.
    const auto bind = [this](const QKeySequence &key, int direction) {
        // Each shortcut is a child of the window and lives as long as it does.
        auto *shortcut = new QShortcut(key, this, nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, direction] { CycleTab(direction); });
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    bind(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    bind(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}

void MainWindow::InstallFrameless()
{
    // In plug-in mode no FramelessHelper is created, and frameless keeps whatever value it had.
    if (GetLaunchMode() == LaunchMode::Plugin)
        return;
    frameless = new FramelessHelper(this);
    FramelessHelper::SetEdgeWidth(FramelessEdgeWidth);
    FramelessHelper::SetTitleBarHeight(FramelessTitleHeight);
    frameless->SetDragMovable(true);
    frameless->SetEdgeResizable(true);
    frameless->SetTitleDoubleClick(true);
    // Moving the window shows no rubber band, while resizing does.
    frameless->SetMoveRubberBand(false);
    frameless->SetResizeRubberBand(true);
    frameless->Attach(this);
}

// defaultbtn and the three window buttons get both flags, so a press on them is not taken as a
// title drag or a top-edge resize. The tab bar gets only the top-resize flag.
void MainWindow::SetFramelessNoDrag()
{
    for (QWidget *widget : {static_cast<QWidget *>(ui->defaultbtn), static_cast<QWidget *>(ui->btnMin),
                            static_cast<QWidget *>(ui->btnNormal), static_cast<QWidget *>(ui->btnClose)}) {
        widget->setProperty("framelessDisableTopResize", true);
        widget->setProperty("framelessDisableTitleDrag", true);
    }
    ui->fileTitleBar->setProperty("framelessDisableTopResize", true);
}

void MainWindow::ApplyTitleBarStyle()
{
    // Only the top strip paints its own #E6E6E6 background through its palette; the window itself
    // does not fill.
    setAutoFillBackground(false);
    QPalette palette = ui->topArea->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#E6E6E6")));
    ui->topArea->setPalette(palette);
    ui->topArea->setAutoFillBackground(true);
    // Full screen counts as maximized too, so btnNormal offers to restore in both states.
    const bool maximized = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    ui->btnNormal->setProperty("isMaximized", maximized);
    ui->centralWidget->setProperty("isMaximized", maximized);
    const QSize iconSize(WindowIconSize, WindowIconSize);
    ui->btnMin->setIcon(DeferredIconEngine::Icon(QStringLiteral(":/res/zorvin/standard_minimize.svg"), iconSize));
    // While maximized the button shows the restore icon and its restore tooltip; otherwise it
    // shows the maximize icon.
    ui->btnNormal->setIcon(DeferredIconEngine::Icon(maximized ? QStringLiteral(":/res/zorvin/standard_restore.svg")
                                                              : QStringLiteral(":/res/zorvin/standard_maximize.svg"),
                                                    iconSize));
    ui->btnNormal->setToolTip(maximized ? tr("还原") : tr("最大化"));
    ui->btnClose->setIcon(DeferredIconEngine::Icon(QStringLiteral(":/res/zorvin/standard_close.svg"), iconSize));
}

// Laid out and painted once, at the size it is maximized to: shown at its normal size first, it
// would be laid out and painted again when a window manager maximizes it. Its normal size,
// centred on the screen, is kept for restoring.
void MainWindow::StartMaximized()
{
    // Without a primary screen only the window state changes. Example: a 1024×768 window on an
    // available area of (0,0,1920,1040) gets normalOnStart = (448,136,1024,768), centred on
    // (959,519).
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        normalOnStart = QRect(QPoint(), size());
        normalOnStart.moveCenter(area.center());
        setGeometry(area);
    }
    setWindowState(Qt::WindowMaximized);
}

// std::exchange hands out normalOnStart and empties it, so the centred start size is used on the
// first restore only. Later restores rely on showNormal alone.
void MainWindow::ToggleMaximize()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // A window manager that saw the window maximized from the start has no smaller size of it.
        const QRect normal = std::exchange(normalOnStart, QRect());
        showNormal();
        if (normal.isValid())
            setGeometry(normal);
    } else {
        showMaximized();
    }
    // Called after each toggle in either direction, and it sets the window's contents margins to
    // zero.
    ClearWindowShadow();
}

// Whoever changed it (the title bar's button, the window manager, the start), the button
// shows what it does next.
void MainWindow::ShowWindowState()
{
    ApplyTitleBarStyle();
    // Both widgets carry the isMaximized property set by ApplyTitleBarStyle, so both have to be
    // repolished for their styles to follow it.
    Repolish(ui->btnNormal);
    Repolish(ui->centralWidget);
}

void MainWindow::onBtnMax()
{
    ToggleMaximize();
}

void MainWindow::ClearWindowShadow()
{
    setContentsMargins(0, 0, 0, 0);
}

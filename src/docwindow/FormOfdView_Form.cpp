/*
 * Builds the FormOfdView widget tree in code and keeps most of the widgets it creates in fields of
 * the Form object behind ui, so other parts of the class reach them by name. SetupUi stacks three
 * rows in one vertical layout: the top bar, a one-pixel line, then the bottom area, whose side
 * column BuildSideButtons fills. SetupIcons runs last because it dereferences buttons the builders
 * create and reads the icon size each one was given. Small helpers set object names, fixed sizes
 * and zero-margin layouts. The top bar's tabs use a tab bar that caches its size hints.
 */
#include "docwindow/FormOfdView.h"

#include "core/DeferredIconEngine.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVector>

#include <algorithm>

namespace {
// Pixel sizes shared by the builders; the side column is 48 wide, so its 32-pixel buttons,
// centred, keep 8 pixels on each side.
const int TopBarHeight = 56;
const int TopButtonSize = 36;
const int SideButtonSize = 32;
const int SideColumnWidth = 48;

// Creates a widget of the given type under parent, with an object name and a fixed size; the
// default empty tool tip leaves the widget with none.
template <typename Widget>
Widget *MakeFixed(QWidget *parent, const char *name, const QSize &size, const QString &toolTip = QString())
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setFixedSize(size);
    widget->setToolTip(toolTip);
    return widget;
}

// A bare named container; its layout and size come from the caller.
QWidget *MakeArea(QWidget *parent, const char *name)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QLatin1String(name));
    return area;
}

// Tabs wide enough for their text with room around it, never below 72 x 48. A hint is asked for
// every tab on each layout pass, and the style sheet makes each answer costly: it is kept until
// what it depends on changes.
class AdaptiveMainTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        // A stored hint is reused only while its key still equals the tab's current key. Changing
        // one tab's text, icon or enabled flag recomputes just that tab, while a new current tab
        // or tab count changes every key and so every hint.
        const HintKey key = KeyOf(index);
        if (index < hints.size() && hints.at(index).first == key)
            return hints.at(index).second;
        // The style's own hint is only raised, never lowered: width to at least
        // FormOfdView::MinimumTabWidth for this text in the bar's font, height to at least 48.
        const QSize base = QTabBar::tabSizeHint(index);
        const QSize hint(std::max(base.width(), FormOfdView::MinimumTabWidth(fontMetrics(), tabText(index))),
                         std::max(base.height(), 48));
        // Growing fills the new slots with default keys, whose count of 0 differs from any key
        // taken while the bar holds tabs, so they are not mistaken for valid hints.
        if (index >= hints.size())
            hints.resize(index + 1);
        hints[index] = {key, hint};
        return hint;
    }

    void tabInserted(int index) override
    {
        // Inserting or removing a tab shifts the indices the cache is stored by, so every entry is
        // dropped.
        hints.clear();
        QTabBar::tabInserted(index);
    }

    void tabRemoved(int index) override
    {
        hints.clear();
        QTabBar::tabRemoved(index);
    }

    void changeEvent(QEvent *event) override
    {
        // Font, style and layout direction are not part of the key, so these events are how
        // changes to them reach the cache.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
            || event->type() == QEvent::LayoutDirectionChange)
            hints.clear();
        QTabBar::changeEvent(event);
    }

private:
    // What a tab's hint depends on besides the bar's font and style.
    struct HintKey
    {
        QString text;
        // The tab icon's cache key, so a new icon makes the entry stale.
        qint64 icon = 0;
        bool enabled = false;
        int current = -1;
        int count = 0;
        QSize iconSize;
        int shape = 0;
        bool documentMode = false;
        bool operator==(const HintKey &other) const
        {
            return text == other.text && icon == other.icon && enabled == other.enabled && current == other.current
                && count == other.count && iconSize == other.iconSize && shape == other.shape
                && documentMode == other.documentMode;
        }
    };

    HintKey KeyOf(int index) const
    {
        return {tabText(index), tabIcon(index).cacheKey(), isTabEnabled(index), currentIndex(), count(),
                iconSize(),     shape(),                   documentMode()};
    }

    // Indexed by tab; mutable because tabSizeHint is const.
    mutable QVector<QPair<HintKey, QSize>> hints;
};

// Constructing the layout with owner installs it on that widget; margins start at zero, and
// callers that want room set them afterwards.
template <typename Layout>
Layout *MakeLayout(QWidget *owner, const char *name, int spacing)
{
    auto *layout = new Layout(owner);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}
} // namespace

void FormOfdView::SetupIcons()
{
    // The icons sit in the static library, whose resources nothing else would pull in.
    static const bool iconsRegistered = [] {
        Q_INIT_RESOURCE(docwindow);
        return true;
    }();
    Q_UNUSED(iconsRegistered)
    const Form &f = *ui;
    // Each pair is a button and an icon base name, resolved to :/docwindow/<name>.svg; for
    // instance, btnUndo gets :/docwindow/undo.svg.
    const QList<QPair<QAbstractButton *, const char *>> icons = {
        {f.btnUndo, "undo"},           {f.btnRedo, "redo"},
        {f.btnTextSearch, "search"},   {f.btnFilePrint, "print"},
        {f.btnFileCreate, "create"},
        {f.btnFileSave, "save"},       {f.btnDocProperty, "properties"},
        {f.btnOutline, "outline"},     {f.btnThumb, "thumbnails"},
        {f.btnCustomFlag, "customtag"}, {f.btnPageBookmark, "bookmark"},
        {f.btnAnnotation, "annotation"}, {f.btnPageLayer, "layers"},
        {f.btnAttachment, "attachment"}, {f.btnRightRotate, "rotate"},
        {f.btnRightSinglePage, "pagelayout"}, {f.btnRightZoomIn, "zoomin"},
        {f.btnRightZoomOut, "zoomout"},
    };
    // Each icon is requested at the button's icon size as it stands now, which is why btnThumb's
    // 24 x 24 must already be set when this runs.
    for (const auto &icon : icons)
        icon.first->setIcon(DeferredIconEngine::Icon(QStringLiteral(":/docwindow/%1.svg").arg(QLatin1String(icon.second)),
                                                     icon.first->iconSize()));
}

void FormOfdView::SetupUi()
{
    setObjectName(QStringLiteral("FormOfdView"));
    // Starting size only; the layouts decide placement from here.
    resize(1089, 1076);
    setWindowTitle(tr("FormOfdView"));
    // Row order is the order of the addWidget calls here and in the builders: top bar, line,
    // bottom area.
    ui->verticalLayout = MakeLayout<QVBoxLayout>(this, "verticalLayout", 0);
    BuildTopBar();
    ui->widgetLine = MakeArea(this, "widgetLine");
    ui->widgetLine->setFixedHeight(1);
    ui->verticalLayout->addWidget(ui->widgetLine);
    BuildBottomArea();
    SetupIcons();
}

void FormOfdView::BuildTopBar()
{
    Form &f = *ui;
    f.widgetTopBar = MakeArea(this, "widgetTopBar");
    f.widgetTopBar->setFixedHeight(TopBarHeight);
    // Eight pixels between items and twelve at either end, overriding the zero margins MakeLayout
    // gives.
    f.horizontalLayout_topBar = MakeLayout<QHBoxLayout>(f.widgetTopBar, "horizontalLayout_topBar", 8);
    f.horizontalLayout_topBar->setContentsMargins(12, 0, 12, 0);

    f.mainTabBar = new AdaptiveMainTabBar(f.widgetTopBar);
    f.mainTabBar->setObjectName(QStringLiteral("mainTabBar"));
    f.mainTabBar->setFixedHeight(TopBarHeight);
    f.mainTabBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Tabs keep their hinted widths instead of being stretched across the bar; document mode is
    // also part of each tab's hint key.
    f.mainTabBar->setExpanding(false);
    f.mainTabBar->setDrawBase(false);
    f.mainTabBar->setDocumentMode(true);
    f.horizontalLayout_topBar->addWidget(f.mainTabBar);

    f.frameUndoSep = new QFrame(f.widgetTopBar);
    f.frameUndoSep->setObjectName(QStringLiteral("frameUndoSep"));
    f.frameUndoSep->setFrameShape(QFrame::NoFrame);
    f.frameUndoSep->setAttribute(Qt::WA_StyledBackground);
    f.frameUndoSep->setStyleSheet(QStringLiteral("background-color: #D0D5DD;"));
    f.frameUndoSep->setFixedSize(1, 24);
    f.horizontalLayout_topBar->addWidget(f.frameUndoSep);

    f.frameUndoRedoWrap = MakeArea(f.widgetTopBar, "frameUndoRedoWrap");
    // 72 x 36 holds the two 36-pixel buttons side by side, since their layout has no spacing.
    f.frameUndoRedoWrap->setMinimumSize(72, 36);
    auto *undoRedo = MakeLayout<QHBoxLayout>(f.frameUndoRedoWrap, "horizontalLayout_UndoRedo", 0);
    const QSize topButton(TopButtonSize, TopButtonSize);
    f.btnUndo = MakeFixed<QPushButton>(f.frameUndoRedoWrap, "btnUndo", topButton, tr("撤销 (Ctrl+Z)"));
    f.btnRedo = MakeFixed<QPushButton>(f.frameUndoRedoWrap, "btnRedo", topButton, tr("重做 (Ctrl+Y)"));
    f.btnUndo->setEnabled(false);
    f.btnRedo->setEnabled(false);
    undoRedo->addWidget(f.btnUndo);
    undoRedo->addWidget(f.btnRedo);
    f.horizontalLayout_topBar->addWidget(f.frameUndoRedoWrap);

    f.topBarSpacer = new QSpacerItem(16, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    f.horizontalLayout_topBar->addItem(f.topBarSpacer);
    // The spacer is item 3, after the tab bar, separator and undo group, so a stretch of 1 gives
    // it all spare width and pushes the search field and buttons to the right edge.
    f.horizontalLayout_topBar->setStretch(3, 1);

    f.searchText = new QLineEdit(f.widgetTopBar);
    f.searchText->setObjectName(QStringLiteral("searchText"));
    // The search field keeps between 80 and 120 pixels of width and matches the 36-pixel buttons
    // in height.
    f.searchText->setMinimumWidth(80);
    f.searchText->setMaximumWidth(120);
    f.searchText->setFixedHeight(TopButtonSize);
    f.searchText->setPlaceholderText(tr("查找与搜索"));
    f.horizontalLayout_topBar->addWidget(f.searchText);

    f.btnTextSearch = MakeFixed<QPushButton>(f.widgetTopBar, "btnTextSearch", topButton, tr("查找 (Ctrl+F)"));
    f.btnFileCreate = MakeFixed<QPushButton>(f.widgetTopBar, "btnFileCreate", topButton, tr("创建"));
    f.btnFilePrint = MakeFixed<QPushButton>(f.widgetTopBar, "btnFilePrint", topButton, tr("打印 (Ctrl+P)"));
    f.btnFileSave = MakeFixed<QPushButton>(f.widgetTopBar, "btnFileSave", topButton, tr("保存 (Ctrl+S)"));
    f.btnDocProperty = MakeFixed<QPushButton>(f.widgetTopBar, "btnDocProperty", topButton, tr("文档属性"));
    // Wider than the other top buttons because it shows text; SetupIcons gives it no icon.
    f.btnAIAssistant = MakeFixed<QPushButton>(f.widgetTopBar, "btnAIAssistant", QSize(100, TopButtonSize));
    f.btnAIAssistant->setText(tr("AI 助手"));
    // Added left to right in this order after the search field.
    for (QWidget *button :
         {f.btnTextSearch, f.btnFileCreate, f.btnFilePrint, f.btnFileSave, f.btnDocProperty, f.btnAIAssistant})
        f.horizontalLayout_topBar->addWidget(button);
    ui->verticalLayout->addWidget(f.widgetTopBar);
}

void FormOfdView::BuildBottomArea()
{
    Form &f = *ui;
    f.areaBottom = MakeArea(this, "areaBottom");
    f.horizontalLayout_2 = MakeLayout<QHBoxLayout>(f.areaBottom, "horizontalLayout_2", 0);

    f.areaTop = MakeArea(f.areaBottom, "areaTop");
    auto *areaTopLayout = MakeLayout<QHBoxLayout>(f.areaTop, "horizontalLayout", 0);
    f.topToolWidget = MakeArea(f.areaTop, "topToolWidget");
    // Fixed horizontally, so its width follows its size hint and not the space left over.
    f.topToolWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    f.verticalLayout_topTool = MakeLayout<QVBoxLayout>(f.topToolWidget, "verticalLayout_topTool", 0);
    areaTopLayout->addWidget(f.topToolWidget);
    f.horizontalLayout_2->addWidget(f.areaTop);

    f.areaBottom_Right = MakeArea(f.areaBottom, "areaBottom_Right");
    f.areaBottom_Right->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *pageLayout = MakeLayout<QHBoxLayout>(f.areaBottom_Right, "horizontalLayout_OfdView", 0);
    f.stackedWidgetPage = new QStackedWidget(f.areaBottom_Right);
    f.stackedWidgetPage->setObjectName(QStringLiteral("stackedWidgetPage"));
    // The page stack starts with two empty pages; ShowPageView later adds the page view to this
    // stack, and removes it again for full screen.
    f.stackedWidgetPage->addWidget(MakeArea(f.stackedWidgetPage, "page_3"));
    f.stackedWidgetPage->addWidget(MakeArea(f.stackedWidgetPage, "page_4"));
    pageLayout->addWidget(f.stackedWidgetPage);

    f.areaBottom_Left = MakeArea(f.areaBottom, "areaBottom_Left");
    f.areaBottom_Left->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.horizontalLayout_3 = MakeLayout<QHBoxLayout>(f.areaBottom_Left, "horizontalLayout_3", 0);
    f.leftBarView = MakeArea(f.areaBottom_Left, "leftBarView");
    auto *panelLayout = MakeLayout<QVBoxLayout>(f.leftBarView, "verticalLayout_3", 0);
    f.scrollAreaLeftBar = new QScrollArea(f.leftBarView);
    f.scrollAreaLeftBar->setObjectName(QStringLiteral("scrollAreaLeftBar"));
    // The contents widget is resized with the viewport, so the stacked panels get the scroll
    // area's full width.
    f.scrollAreaLeftBar->setWidgetResizable(true);
    QWidget *contents = MakeArea(f.scrollAreaLeftBar, "scrollAreaWidgetContents");
    auto *contentsLayout = MakeLayout<QVBoxLayout>(contents, "verticalLayout_4", 0);
    f.stackedWidgetLeftBar = new QStackedWidget(contents);
    f.stackedWidgetLeftBar->setObjectName(QStringLiteral("stackedWidgetLeftBar"));
    contentsLayout->addWidget(f.stackedWidgetLeftBar);
    // Set after its layout is filled; from here the scroll area holds the contents widget as its
    // own.
    f.scrollAreaLeftBar->setWidget(contents);
    panelLayout->addWidget(f.scrollAreaLeftBar);
    // Stretch 1 for the panel and 0 for the button column, which stays at its fixed 48 pixels
    // while the panel takes the rest.
    f.horizontalLayout_3->addWidget(f.leftBarView, 1);
    // Must run before the next line, since it creates leftBarEnum, and after areaBottom_Left
    // exists, which it uses as parent.
    BuildSideButtons();
    f.horizontalLayout_3->addWidget(f.leftBarEnum, 0);
    ui->verticalLayout->addWidget(f.areaBottom);
}

void FormOfdView::BuildSideButtons()
{
    Form &f = *ui;
    f.leftBarEnum = MakeArea(f.areaBottom_Left, "leftBarEnum");
    f.leftBarEnum->setFixedWidth(SideColumnWidth);
    // Four pixels between controls, with six above and below, overriding MakeLayout's zero
    // margins.
    auto *column = MakeLayout<QVBoxLayout>(f.leftBarEnum, "verticalLayout_2", 4);
    column->setContentsMargins(0, 6, 0, 6);
    const QSize side(SideButtonSize, SideButtonSize);
    f.btnOutline = MakeFixed<QPushButton>(f.leftBarEnum, "btnOutline", side, tr("大纲"));
    f.btnThumb = MakeFixed<QPushButton>(f.leftBarEnum, "btnThumb", side);
    // A larger icon than the other side buttons; SetupIcons reads this size when it loads the
    // thumbnail icon.
    f.btnThumb->setIconSize(QSize(24, 24));
    f.btnCustomFlag = MakeFixed<QPushButton>(f.leftBarEnum, "btnCustomFlag", side);
    f.btnPageBookmark = MakeFixed<QPushButton>(f.leftBarEnum, "btnPageBookmark", side);
    f.btnAnnotation = MakeFixed<QPushButton>(f.leftBarEnum, "btnAnnotation", side);
    f.btnPageLayer = MakeFixed<QPushButton>(f.leftBarEnum, "btnPageLayer", side);
    f.btnAttachment = MakeFixed<QPushButton>(f.leftBarEnum, "btnAttachment", side);
    for (QWidget *button : {static_cast<QWidget *>(f.btnOutline), static_cast<QWidget *>(f.btnThumb),
                            static_cast<QWidget *>(f.btnCustomFlag), static_cast<QWidget *>(f.btnPageBookmark),
                            static_cast<QWidget *>(f.btnAnnotation), static_cast<QWidget *>(f.btnPageLayer),
                            static_cast<QWidget *>(f.btnAttachment)})
        column->addWidget(button, 0, Qt::AlignHCenter);
    // The expanding spacer keeps the panel buttons at the top of the column and pushes the page
    // and zoom controls below it to the bottom.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    f.lineEditRightCurrentPage = MakeFixed<QLineEdit>(f.leftBarEnum, "lineEditRightCurrentPage", side);
    f.lineEditRightCurrentPage->setAlignment(Qt::AlignCenter);
    f.labelRightTotalPages = MakeFixed<QLabel>(f.leftBarEnum, "labelRightTotalPages", side);
    f.labelRightTotalPages->setAlignment(Qt::AlignCenter);
    // Shows 0 until UpdatePageNavigation writes the real count.
    f.labelRightTotalPages->setText(tr("0"));
    f.btnRightPageUp = MakeFixed<QPushButton>(f.leftBarEnum, "btnRightPageUp", side, tr("上一页"));
    f.btnRightPageDown = MakeFixed<QPushButton>(f.leftBarEnum, "btnRightPageDown", side, tr("下一页"));
    f.btnRightRotate = MakeFixed<QPushButton>(f.leftBarEnum, "btnRightRotate", side, tr("旋转 (Ctrl+Shift+R)"));
    // InstantPopup opens the menu on press; the menu itself is attached later, in
    // InitViewControls.
    f.btnRightSinglePage = MakeFixed<QToolButton>(f.leftBarEnum, "btnRightSinglePage", side, tr("页面布局"));
    f.btnRightSinglePage->setPopupMode(QToolButton::InstantPopup);
    f.btnRightSinglePage->setToolButtonStyle(Qt::ToolButtonIconOnly);
    f.btnRightZoomIn = MakeFixed<QPushButton>(f.leftBarEnum, "btnRightZoomIn", side, tr("放大 (Ctrl++)"));
    // The zoom label spans the whole 48-pixel column instead of 32, leaving room for text such as
    // 100%.
    f.labelRightZoom = MakeFixed<QLabel>(f.leftBarEnum, "labelRightZoom", QSize(SideColumnWidth, SideButtonSize),
                                          tr("缩放比例"));
    f.labelRightZoom->setAlignment(Qt::AlignCenter);
    f.labelRightZoom->setText(QStringLiteral("100%"));
    f.btnRightZoomOut = MakeFixed<QPushButton>(f.leftBarEnum, "btnRightZoomOut", side, tr("缩小 (Ctrl+-)"));
    for (QWidget *control : {static_cast<QWidget *>(f.lineEditRightCurrentPage),
                             static_cast<QWidget *>(f.labelRightTotalPages), static_cast<QWidget *>(f.btnRightPageUp),
                             static_cast<QWidget *>(f.btnRightPageDown), static_cast<QWidget *>(f.btnRightRotate),
                             static_cast<QWidget *>(f.btnRightSinglePage), static_cast<QWidget *>(f.btnRightZoomIn),
                             static_cast<QWidget *>(f.labelRightZoom), static_cast<QWidget *>(f.btnRightZoomOut)})
        column->addWidget(control, 0, Qt::AlignHCenter);
}

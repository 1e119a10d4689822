/*
 * Builds the fixed-width page-organising panel: a header with a close button, a row of three icon
 * buttons, and a column of four text buttons, all kept in a Form struct. The widgets are children
 * of the panel and die with it; the destructor frees only the struct. InitView tags each operation
 * button with its PageMergeKind in a dynamic property and routes its click to OnButtonClicked.
 * OnButtonClicked reads the tag back into a fresh PageMergeAction and emits it with this panel as
 * sender. Until InitView runs, the buttons are unconnected and untagged.
 */
#include "docwindow/OfdViewPage.h"

#include "organise/PageMergeAction.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {
const int PanelWidth = 240;
const int ListButtonHeight = 44;
// The dynamic property name under which InitView stores each button's kind and OnButtonClicked
// reads it back; both must use this same name.
const char *const KindProperty = "ViewPageActionName";

const char StyleSheet[] = R"(
QWidget#OfdViewPage { background: #FFFFFF; }
QLabel { color: #1E1E1E; font-family: "Microsoft YaHei"; font-size: 9pt; }
QLabel#labelToolTitle { font-size: 11pt; font-weight: bold; padding: 8px 0px 4px 16px; }
QLabel#labelMsg { color: #888888; font-size: 8.5pt; padding: 0px 12px 8px 16px; }
QLabel#labelPageOptions { font-weight: bold; padding: 12px 0px 6px 16px; }
QToolButton {
    border: none; border-radius: 4px; background: transparent; padding-left: 16px;
    text-align: left; color: #1E1E1E; font-family: "Microsoft YaHei"; font-size: 9pt;
}
QToolButton#btnPageRotateLeft, QToolButton#btnPageRotateRight, QToolButton#btnPageDelete,
QToolButton#btnCloseToolPanel { padding: 2px; }
QToolButton:hover { background: #F5F5F5; }
QToolButton:pressed { background: #EBEBEB; }
QToolButton:checked { background: #EEF3FB; }
QToolButton:disabled { color: #AAAAAA; }
)";

// For example, "page_extract" gives ":/res/zorvin/page_extract.svg". The close icon is the
// exception: it comes from the main_icons folder by a literal path.
QString IconPath(const char *name)
{
    return QStringLiteral(":/res/zorvin/%1.svg").arg(QLatin1String(name));
}
} // namespace

OfdViewPage::OfdViewPage(QWidget *parent)
    : OfdViewBase(parent)
    , ui(new Form)
{
    BuildForm();
}

OfdViewPage::~OfdViewPage()
{
    // Frees only the struct of pointers. The widgets it names are Qt children of the panel and are
    // deleted by QWidget's own teardown.
    delete ui;
}

void OfdViewPage::BuildForm()
{
    setObjectName(QStringLiteral("OfdViewPage"));
    setWindowTitle(tr("整理页面"));
    setAttribute(Qt::WA_StyledBackground);
    // Fixes the width at 240 px, so the panel never widens with long texts; only the height
    // follows the layout.
    setFixedWidth(PanelWidth);
    resize(PanelWidth, 600);
    setStyleSheet(QString::fromUtf8(StyleSheet));
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("verticalLayout_Main"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addLayout(BuildHeader());
    mainLayout->addLayout(BuildContent());
}

QLayout *OfdViewPage::BuildHeader()
{
    // Filling ui here rather than using local variables lets GetForm expose these widgets to other
    // code.
    ui->labelToolTitle = new QLabel(tr("整理页面"), this);
    ui->labelToolTitle->setObjectName(QStringLiteral("labelToolTitle"));
    ui->btnCloseToolPanel = new QToolButton(this);
    ui->btnCloseToolPanel->setObjectName(QStringLiteral("btnCloseToolPanel"));
    ui->btnCloseToolPanel->setFixedSize(28, 28);
    ui->btnCloseToolPanel->setCursor(Qt::PointingHandCursor);
    ui->btnCloseToolPanel->setAutoRaise(true);
    ui->btnCloseToolPanel->setToolTip(tr("关闭"));
    ui->btnCloseToolPanel->setIcon(QIcon(QStringLiteral(":/res/main_icons/panel_close.svg")));
    ui->btnCloseToolPanel->setIconSize(QSize(24, 24));

    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_ToolHeader"));
    titleRow->setSpacing(4);
    titleRow->setContentsMargins(4, 4, 4, 4);
    titleRow->addWidget(ui->labelToolTitle);
    titleRow->addStretch();
    titleRow->addWidget(ui->btnCloseToolPanel);

    ui->labelMsg = new QLabel(tr("旋转、删除及整理页面，插入、提取或合并文件。"), this);
    ui->labelMsg->setObjectName(QStringLiteral("labelMsg"));
    ui->labelMsg->setWordWrap(true);

    auto *header = new QVBoxLayout;
    header->setObjectName(QStringLiteral("verticalLayout_Header"));
    header->setSpacing(4);
    header->setContentsMargins(0, 0, 0, 0);
    header->addLayout(titleRow);
    header->addWidget(ui->labelMsg);
    return header;
}

QLayout *OfdViewPage::BuildContent()
{
    ui->labelPageOptions = new QLabel(tr("页面选项"), this);
    ui->labelPageOptions->setObjectName(QStringLiteral("labelPageOptions"));

    ui->btnPageRotateLeft = MakeIconButton("btnPageRotateLeft", tr("逆时针旋转"), "page_rotate_left");
    ui->btnPageRotateRight = MakeIconButton("btnPageRotateRight", tr("顺时针旋转"), "page_rotate_right");
    // Made with the active icon, then replaced just below by an icon carrying a separate disabled
    // image, so a disabled delete button shows the greyed picture instead of a generated one.
    ui->btnPageDelete = MakeIconButton("btnPageDelete", tr("删除"), "page_delete_active");
    QIcon deleteIcon(IconPath("page_delete_active"));
    // An invalid QSize registers the file for any size, and QIcon::Disabled makes Qt use it only
    // in the disabled state.
    deleteIcon.addFile(IconPath("page_delete_disabled"), QSize(), QIcon::Disabled);
    ui->btnPageDelete->setIcon(deleteIcon);

    auto *iconRow = new QHBoxLayout;
    iconRow->setObjectName(QStringLiteral("layoutIconActions"));
    iconRow->setSpacing(8);
    iconRow->setContentsMargins(16, 4, 4, 4);
    // Order here is the on-screen order, left to right: rotate left, rotate right, delete.
    for (QToolButton *button : {ui->btnPageRotateLeft, ui->btnPageRotateRight, ui->btnPageDelete})
        iconRow->addWidget(button);
    // The stretch keeps the three 36 px buttons at the left instead of spread across the row.
    iconRow->addStretch();

    // The leading space in each text gives a gap between icon and text beside the 20 px icon.
    ui->btnPageInsertBlank = MakeListButton("btnPageInsertBlank", tr(" 插入空白页"), "page_insert_blank");
    ui->btnPageInsertFile = MakeListButton("btnPageInsertFile", tr(" 插入文档"), "page_insert_file");
    ui->btnMerge = MakeListButton("btnMerge", tr(" 合并文件"), "page_merge");
    ui->btnPageExtract = MakeListButton("btnPageExtract", tr(" 提取页面"), "page_extract");

    auto *content = new QVBoxLayout;
    content->setObjectName(QStringLiteral("verticalLayout_Content"));
    content->setSpacing(6);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(ui->labelPageOptions);
    content->addLayout(iconRow);
    for (QToolButton *button : {ui->btnPageInsertBlank, ui->btnPageInsertFile, ui->btnMerge, ui->btnPageExtract})
        content->addWidget(button);
    content->addStretch();
    return content;
}

QToolButton *OfdViewPage::MakeIconButton(const char *name, const QString &tip, const char *icon)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(36, 36);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    button->setIcon(QIcon(IconPath(icon)));
    button->setIconSize(QSize(24, 24));
    return button;
}

QToolButton *OfdViewPage::MakeListButton(const char *name, const QString &text, const char *icon)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(QIcon(IconPath(icon)));
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Every list button is 44 px tall, whatever its text.
    button->setFixedHeight(ListButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void OfdViewPage::InitView()
{
    // Each pair ties a button to the operation the organiser will perform. The list order does not
    // matter, since each entry only tags and connects its own button.
    const QList<QPair<QToolButton *, PageMergeKind>> kinds = {
        {ui->btnPageExtract, PageMerge_Extract},       {ui->btnMerge, PageMerge_MergeFiles},
        {ui->btnPageInsertBlank, PageMerge_InsertBlank}, {ui->btnPageInsertFile, PageMerge_InsertFile},
        {ui->btnPageRotateLeft, PageMerge_RotateLeft},   {ui->btnPageRotateRight, PageMerge_RotateRight},
        {ui->btnPageDelete, PageMerge_Delete},
    };
    for (const auto &kind : kinds) {
        QToolButton *button = kind.first;
        // Stored as a plain int because a dynamic property holds a QVariant; OnButtonClicked
        // converts it back with toInt.
        button->setProperty(KindProperty, int(kind.second));
        // The button is the context object, so the connection ends when the button is destroyed.
        // The direct connection calls OnButtonClicked at once within the click.
        connect(button, &QToolButton::clicked, button, [this, button] { OnButtonClicked(button); }, Qt::DirectConnection);
    }
    // Hides this panel itself, not its parent container.
    connect(ui->btnCloseToolPanel, &QToolButton::clicked, this, &QWidget::hide);
}

void OfdViewPage::OnButtonClicked(QToolButton *button)
{
    // A new action on each click, so receivers never share state between clicks.
    auto action = QSharedPointer<PageMergeAction>::create();
    // The kind comes from the property set in InitView; a button without it would give 0.
    action->kind = button->property(KindProperty).toInt();
    // Uses this class's own signal overload, which carries the panel as sender, rather than the
    // base signal that takes a MainToolbarAction.
    emit signalAction(this, action);
}

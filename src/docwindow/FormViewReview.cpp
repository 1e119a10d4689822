/*
 * Builds the review tool panel from the Buttons table and sends its clicks out as actions and
 * signals. BuildForm creates one button per table entry, in order and three to a grid row, and
 * stores them in buttons, so a button's index in that list is also its table row. InitView uses
 * that same index to read each button's role: tool buttons join an exclusive group and emit a
 * view-type action, and the three commands emit their own signals. UpdateActionState checks the
 * tool whose view type matches the current view status.
 */
#include "docwindow/FormViewReview.h"

#include "core/FitToolButtonToText.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVariant>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// Used as both the minimum and the maximum width, so the panel's width is fixed.
const int PanelWidth = 240;
const int GridColumns = 3;
const int IconSide = 32;

// Decides in InitView how a button reacts to clicks.
enum ButtonRole { RoleTool, RoleRemove, RoleVisible, RoleRemoveAll };

struct ReviewButton
{
    const char *objectName;
    const char *text;
    const char *tip;
    // A view type for tools; -1 for the commands, which carry none.
    int viewType;
    const char *icon;
    ButtonRole role;
};

// Laid out three to a row in this order: the tools, then the commands.
const ReviewButton Buttons[] = {
    {"btnHand", "手型", "手型", OfdViewType_Hand, "hand", RoleTool},
    {"btnText", "文本", "文本", OfdViewType_TextSelect, "text", RoleTool},
    {"btnSelect", "选择", "选择批注", OfdViewType_AnnotSelect, "select", RoleTool},
    {"btnReview", "批注", "批注", OfdViewType_ReviewFirst, "memo", RoleTool},
    {"btnReviewRemove", "删除", "删除", OfdViewType_ReviewFirst + 1, "reviewRemove", RoleTool},
    {"btnReviewInsert", "插入", "插入", OfdViewType_ReviewFirst + 2, "reviewInsert", RoleTool},
    {"btnReviewReplace", "替换", "替换", OfdViewType_ReviewFirst + 3, "reviewReplace", RoleTool},
    {"btnReviewMove", "移动", "移动", OfdViewType_ReviewFirst + 4, "reviewMove", RoleTool},
    {"btnReviewRowBig", "增大间距", "增大间距", OfdViewType_ReviewFirst + 5, "reviewRowBig", RoleTool},
    {"btnReviewRowSmall", "缩小间距", "缩小间距", OfdViewType_ReviewFirst + 6, "reviewRowSmall", RoleTool},
    {"btnReviewBackward", "后移", "后移", OfdViewType_ReviewFirst + 7, "reviewBackward", RoleTool},
    {"btnReviewForward", "前移", "前移", OfdViewType_ReviewLast, "reviewForward", RoleTool},
    {"btnRemove", "删除", "删除批注", -1, "remove", RoleRemove},
    {"btnVisible", "显示修订", "选中可在其它页面显示修订", -1, "visible", RoleVisible},
    {"btnRemoveAll", "清除修订", "清除修订", -1, "removeAll", RoleRemoveAll},
};

const char StyleSheet[] = R"(
QWidget#FormViewReview { background: #FFFFFF; }
QLabel#labelToolTitle { color: #1E1E1E; font-family: "Microsoft YaHei"; font-size: 11pt; font-weight: bold;
                        padding: 8px 0px 4px 16px; }
QToolButton { background: rgb(255, 255, 255); border: none; }
QToolButton:hover { background: rgb(238, 238, 238); }
QToolButton:checked { background: rgb(226, 226, 226); }
)";

} // namespace

// The icons live in the library's resources, which a static link drops unless something
// refers to them.
static void InitReviewIcons()
{
    // A static local's initialiser runs once, so the resource is registered on the first
    // construction only.
    static const bool initialised = [] {
        Q_INIT_RESOURCE(review);
        return true;
    }();
    Q_UNUSED(initialised);
}

FormViewReview::FormViewReview(QWidget *parent)
    : OfdViewBase(parent)
{
    InitReviewIcons();
    BuildForm();
}

void FormViewReview::BuildForm()
{
    setObjectName(QStringLiteral("FormViewReview"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumSize(PanelWidth, 0);
    setMaximumSize(PanelWidth, QWIDGETSIZE_MAX);
    setStyleSheet(QString::fromUtf8(StyleSheet));
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("审阅"), this);
    title->setObjectName(QStringLiteral("labelToolTitle"));
    mainLayout->addWidget(title);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(2);
    grid->setContentsMargins(8, 2, 8, 2);
    toolGroup = new QButtonGroup(this);
    // Checking one tool unchecks the others; the group is filled in InitView, not here.
    toolGroup->setExclusive(true);
    // Table order decides grid position and the index in buttons, which InitView and
    // UpdateActionState both rely on.
    for (int row = 0; row < int(std::size(Buttons)); ++row)
        buttons.append(AddButton(grid, row));
    mainLayout->addLayout(grid);
    mainLayout->addStretch();
}

QToolButton *FormViewReview::AddButton(QGridLayout *layout, int row)
{
    const ReviewButton &entry = Buttons[row];
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(entry.objectName));
    button->setText(QString::fromUtf8(entry.text));
    button->setToolTip(QString::fromUtf8(entry.tip));
    // The path comes from the icon field, e.g. "hand" gives ":/res/review/hand.svg".
    button->setIcon(QIcon(QStringLiteral(":/res/review/%1.svg").arg(QLatin1String(entry.icon))));
    button->setIconSize(QSize(IconSide, IconSide));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Only tools carry the BtnActionType property that OnButtonClicked reads back.
    if (entry.viewType >= 0)
        button->setProperty("BtnActionType", entry.viewType);
    FitToolButtonToText(button);
    // Square cells keep the grid even whatever the text's width.
    button->setFixedWidth(std::max(button->width(), button->height()));
    // Entry 7 lands at row 2, column 1; the fifteen entries fill five rows.
    layout->addWidget(button, row / GridColumns, row % GridColumns);
    return button;
}

void FormViewReview::InitView()
{
    // Connects each click, so it must run once, after BuildForm; a second call would connect every
    // button again.
    for (int row = 0; row < buttons.size(); ++row) {
        QToolButton *button = buttons.at(row);
        switch (Buttons[row].role) {
        case RoleTool:
            button->setCheckable(true);
            toolGroup->addButton(button);
            // The button is captured so its stored view type can be read on the click.
            connect(button, &QToolButton::clicked, this, [this, button] { OnButtonClicked(button); });
            break;
        case RoleRemove:
            connect(button, &QToolButton::clicked, this, [this] { emit signalRemove(this); });
            break;
        case RoleVisible:
            button->setCheckable(true);
            button->setChecked(false);
            // clicked carries the new checked state, which is forwarded as isVisible.
            connect(button, &QToolButton::clicked, this, [this](bool checked) { emit signalVisible(this, checked); });
            break;
        case RoleRemoveAll:
            connect(button, &QToolButton::clicked, this, [this] { emit signalRemoveAll(this); });
            break;
        }
    }
    UpdateActionState();
}

void FormViewReview::OnButtonClicked(QToolButton *button)
{
    button->setChecked(true);
    // The view type stored by AddButton becomes a SetViewType action.
    emit signalAction(MainToolbarAction::CreateViewType(button->property("BtnActionType").toInt()));
}

void FormViewReview::UpdateActionState()
{
    // Without a view status nothing is checked.
    if (!viewStatus)
        return;
    const int viewType = viewStatus->GetViewType();
    for (int row = 0; row < buttons.size(); ++row) {
        // The first tool whose view type matches is checked and the search stops; no match leaves
        // the current check as it is.
        if (Buttons[row].role == RoleTool && Buttons[row].viewType == viewType) {
            buttons.at(row)->setChecked(true);
            return;
        }
    }
}

void FormViewReview::SetVisibleChecked(bool checked)
{
    // Found by the object name given in the Buttons table.
    if (QToolButton *button = findChild<QToolButton *>(QStringLiteral("btnVisible")))
        button->setChecked(checked);
}

void FormViewReview::SetButtonsEnabled(bool enabled)
{
    // Covers all fifteen buttons, the commands included.
    for (QToolButton *button : qAsConst(buttons))
        button->setEnabled(enabled);
}

/*
 * Builds a horizontal row of seven file tool buttons from a table. InitView gives each button its
 * action type, icon and click handler and attaches a drop-down menu to the first one. In external
 * launch mode it leaves only the document-properties button enabled. A click sends a toolbar
 * action with the button's stored type through signalAction. The menu's single entry asks for
 * image files and has the shared host open them as a new document.
 */
#include "docwindow/OfdViewFile.h"

#include "core/FitToolButtonToText.h"
#include "core/LaunchMode.h"
#include "core/OfdFileDialogs.h"
#include "docwindow/OfdViewHost.h"
#include "core/ThemeSettings.h"
#include "docwindow/DocwindowLog.h"
#include "view/MainToolbarAction.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {

// A dynamic property that carries each button's action type from InitButtons to OnButtonClicked.
const char ActionTypeProperty[] = "BtnActionType";

struct FileButtonEntry
{
    const char *objectName;
    const char *text;
    const char *icon;
    int actionType;
};

// Order matters: row 0 receives the create menu, and row SaveButtonRow must stay the save button.
const FileButtonEntry FileButtons[] = {
    {"btnCreate", "创建 ", "fileCreate", ToolbarAction_FileNew},
    {"btnOpen", "打开", "fileOpen", ToolbarAction_FileOpen},
    {"btnSave", "保存", "fileSave", ToolbarAction_FileSave},
    {"btnSaveAs", "另存为", "fileSaveAs", ToolbarAction_FileSaveAs},
    {"btnClose", "关闭", "fileClose", ToolbarAction_FileClose},
    {"btnDocProperty", "文档属性", "docProperty", ToolbarAction_FileProperties},
    {"btnRecentOpen", "最近打开", "fileRecentOpen", ToolbarAction_FileRecent},
};

// Index of btnSave in FileButtons; reordering the table means updating this value.
const int SaveButtonRow = 2;

const char StyleSheet[] = R"(
QToolButton { background: rgb(243, 242, 241); border: none; }
QToolButton:hover { background: rgb(250, 249, 248); }
QToolButton:checked { background: rgb(226, 226, 226); }
)";

const char MenuStyleSheet[] = R"(
QMenu::item { font-size: 12px; }
QMenu::item:selected { background: rgba(239, 111, 12, 0.4); font-size: 14px; }
QMenu::item:pressed { background: rgba(239, 111, 12, 0.8); font-size: 14px; }
)";

} // namespace

OfdViewFile::OfdViewFile(QWidget *parent)
    : OfdViewBase(parent)
{
    BuildForm();
    // Frameless, so the panel has no title bar when it is shown as a window of its own.
    setWindowFlags(Qt::FramelessWindowHint);
}

void OfdViewFile::BuildForm()
{
    setObjectName(QStringLiteral("OfdViewFile"));
    setWindowTitle(QStringLiteral("Form"));
    resize(656, 92);
    setStyleSheet(QString::fromUtf8(StyleSheet));

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(2);
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 2, margins.right(), 2);
    // One fixed 56x56 button per table row, appended in table order.
    for (const FileButtonEntry &entry : FileButtons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(entry.objectName));
        button->setText(QString::fromUtf8(entry.text));
        button->setFixedSize(56, 56);
        layout->addWidget(button);
        buttons.append(button);
    }
    layout->addStretch();
}

void OfdViewFile::InitView()
{
    InitButtons();
    // A document handed over by a link or a host program is theirs to open, save and close.
    if (IsExternalLaunchMode()) {
        for (QToolButton *button : qAsConst(buttons))
            button->setEnabled(button->objectName() == QLatin1String("btnDocProperty"));
    }
    // After InitButtons, so the create button already has its click connection when the menu is
    // attached.
    InitCreateMenu();
    // The save button is present but takes no room.
    buttons[SaveButtonRow]->setMinimumWidth(0);
    buttons[SaveButtonRow]->setMaximumWidth(0);
}

void OfdViewFile::InitButtons()
{
    // BuildForm made one button per table row, so row indexes both lists.
    for (int row = 0; row < buttons.size(); ++row) {
        QToolButton *button = buttons[row];
        button->setProperty(ActionTypeProperty, FileButtons[row].actionType);
        FitToolButtonToText(button);
        button->setIcon(QIcon(QStringLiteral(":/res/ofdview/%1.svg").arg(QLatin1String(FileButtons[row].icon))));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The direct connection emits the action inside the click.
        connect(button, &QToolButton::clicked, this, [this, button]() { OnButtonClicked(button); },
                Qt::DirectConnection);
    }
}

void OfdViewFile::InitCreateMenu()
{
    auto *createFromImages = new QAction(ThemeSettings::Instance()->AppIcon(), QStringLiteral("从图像创建"), this);
    createFromImages->setObjectName(QStringLiteral("actionCreateFromImages"));
    // The bool that CreateFromImages returns is dropped when it is called through this connection.
    connect(createFromImages, &QAction::triggered, this, &OfdViewFile::CreateFromImages, Qt::DirectConnection);

    auto *menu = new QMenu(this);
    menu->setStyleSheet(QString::fromUtf8(MenuStyleSheet));
    menu->addAction(createFromImages);
    // A separator follows the only entry.
    menu->addSeparator();
    buttons.first()->setMenu(menu);
    // InstantPopup shows the menu as soon as the button is pressed, rather than after a
    // press-and-hold.
    buttons.first()->setPopupMode(QToolButton::InstantPopup);
}

void OfdViewFile::OnButtonClicked(QToolButton *button)
{
    // The type comes from the property set in InitButtons.
    const int type = button->property(ActionTypeProperty).toInt();
    emit signalAction(QSharedPointer<MainToolbarAction>(new MainToolbarAction(type)));
}

bool OfdViewFile::CreateFromImages()
{
    const QStringList paths = ChooseImageFiles(QString());
    // No files chosen returns false, and no document is opened.
    if (paths.isEmpty())
        return false;
    OfdViewHost *host = OfdViewHost::Instance();
    // Without the host instance there is nowhere to open the document, so it warns and returns
    // false.
    if (!host) {
        qCWarning(lcDocwindow) << "[OfdViewFile::CreateFromImages] no shell to open the document in";
        return false;
    }
    // Otherwise the result is the host's own answer.
    return host->OpenImagesAsDocument(paths);
}

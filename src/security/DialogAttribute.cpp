/*
 * Builds the document properties dialog in code and switches among its four pages from a list of
 * entries. The constructor creates the pages and entries; SetFileManage hands each page the
 * document, and each click on an entry shows one page and reloads what it displays. When the
 * security page reports a permission change, RecordPermissions serializes the permissions and
 * queues that XML as a replacement of the document part, then flags the view as modified.
 */
#include "security/DialogAttribute.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdPermissions.h"
#include "model/OfdXmlDocument.h"
#include "security/FormCustomData.h"
#include "security/FormDocInfo.h"
#include "security/FormDocSafe.h"
#include "security/PageItem.h"
#include "security/SecurityLog.h"
#include "view/OfdViewStatus.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Passed to FramelessHelper::AttachMoveOnly as the title bar height.
const int TitleBarHeight = 45;

const char CloseButtonStyle[] =
    "QPushButton { background: transparent; border: none; color: #8c8c8c; font-size: 16px; border-radius: 4px; }"
    "QPushButton:hover { color: #1f1f1f; background-color: rgba(0, 0, 0, 0.06); }"
    "QPushButton:pressed { color: #1f1f1f; background-color: rgba(0, 0, 0, 0.10); }";

// Selected rows get a light grey fill and no focus outline.
const char TreeStyle[] = "QTreeWidget { border: none; outline: none; }"
                         "QTreeWidget::item:selected { background: rgb(238, 238, 238); border: rgb(238, 238, 238); }";
} // namespace

DialogAttribute::DialogAttribute(QWidget *parent)
    : QDialog(parent)
    , ui(new Form)
{
    // Runs first: everything below uses the widgets it stores in ui.
    SetupUi();
    // Frameless, so the dialog draws its own title row and close button.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    DialogTheme::Apply(this);
    frameless = FramelessHelper::AttachMoveOnly(this, TitleBarHeight);

    // Created without a parent; adding them to the scroll layout reparents them to its contents
    // widget.
    infoPage = new FormDocInfo;
    securityPage = new FormDocSafe;
    metadataPage = new FormCustomData;
    descriptionPage = new FormCustomData;
    // All four pages share one scroll layout; ShowOnly keeps one of them visible.
    for (QWidget *page : {static_cast<QWidget *>(infoPage), static_cast<QWidget *>(securityPage),
                          static_cast<QWidget *>(metadataPage), static_cast<QWidget *>(descriptionPage)})
        ui->verticalLayout_scroll->addWidget(page);
    ui->treeWidget->setRootIsDecorated(false);
    ui->treeWidget->header()->hide();
    // The list shows entries in the order of these calls: description, metadata, information,
    // security.
    descriptionEntry = AddEntry(tr("说明"));
    metadataEntry = AddEntry(tr("元数据"));
    // The information and security pages get entries too: without one, the permission
    // settings could not be reached at all.
    infoEntry = AddEntry(tr("文档信息"));
    securityEntry = AddEntry(tr("安全设置"));
    // Starts on the description entry and page.
    SelectEntry(descriptionEntry);
    ShowOnly(descriptionPage);
    // Changes are kept with the document when they are made; nothing is left to apply here.
    ui->pushButtonOk->hide();
    connect(ui->treeWidget, &QTreeWidget::itemClicked, this, &DialogAttribute::treeWidget_ItemClicked);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    // Each permission change is recorded as it happens, not on close.
    connect(securityPage, &FormDocSafe::SignalPermissionsChanged, this, &DialogAttribute::RecordPermissions);
}

DialogAttribute::~DialogAttribute()
{
    delete ui;
}

// Builds the layout by hand: a title row with label and close button, a row of entry list (stretch
// 1), a vertical line and the scroll area (stretch 4), then a bottom row for the save button.
void DialogAttribute::SetupUi()
{
    setObjectName(QStringLiteral("DialogAttribute"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(911, 607);
    auto *outerLayout = new QVBoxLayout(this);
    outerLayout->setObjectName(QStringLiteral("outerLayout"));
    outerLayout->setContentsMargins(0, 0, 0, 0);
    auto *dialogBg = new QFrame(this);
    dialogBg->setObjectName(QStringLiteral("dialogBg"));
    dialogBg->setFrameShape(QFrame::NoFrame);
    dialogBg->setFrameShadow(QFrame::Plain);
    outerLayout->addWidget(dialogBg);
    auto *innerLayout = new QVBoxLayout(dialogBg);
    innerLayout->setObjectName(QStringLiteral("innerLayout"));
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);

    auto *widgetTitle = new QWidget(dialogBg);
    widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    auto *titleLayout = new QHBoxLayout(widgetTitle);
    titleLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleLayout->setSpacing(4);
    titleLayout->setContentsMargins(2, 0, 2, 0);
    auto *labelTitle = new QLabel(tr("文档属性"), widgetTitle);
    labelTitle->setObjectName(QStringLiteral("labelTitle"));
    labelTitle->setFont(QFont(QStringLiteral("宋体"), 12));
    titleLayout->addWidget(labelTitle);
    titleLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->pushButtonClose = new QPushButton(QStringLiteral("×"), widgetTitle);
    ui->pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    ui->pushButtonClose->setFixedSize(32, 32);
    ui->pushButtonClose->setFocusPolicy(Qt::NoFocus);
    ui->pushButtonClose->setFlat(true);
    ui->pushButtonClose->setAutoDefault(false);
    ui->pushButtonClose->setDefault(false);
    ui->pushButtonClose->setStyleSheet(QLatin1String(CloseButtonStyle));
    titleLayout->addWidget(ui->pushButtonClose);
    innerLayout->addWidget(widgetTitle);

    auto *contentLayout = new QVBoxLayout;
    contentLayout->setObjectName(QStringLiteral("verticalLayoutContent"));
    contentLayout->setContentsMargins(2, 0, 2, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayoutPorperty"));
    row->setSpacing(0);
    ui->treeWidget = new QTreeWidget(dialogBg);
    ui->treeWidget->setObjectName(QStringLiteral("treeWidget"));
    // The header label is set, but the constructor hides the header.
    ui->treeWidget->setHeaderLabel(QStringLiteral("1"));
    ui->treeWidget->setLayoutDirection(Qt::LeftToRight);
    ui->treeWidget->setStyleSheet(QLatin1String(TreeStyle));
    auto *line = new QFrame(dialogBg);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumSize(1, 30);
    ui->scrollArea = new QScrollArea(dialogBg);
    ui->scrollArea->setObjectName(QStringLiteral("scrollArea"));
    ui->scrollArea->setFrameShape(QFrame::NoFrame);
    ui->scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    contents->setGeometry(0, 0, 719, 519);
    contents->setStyleSheet(QStringLiteral("background-color:white;"));
    ui->verticalLayout_scroll = new QVBoxLayout(contents);
    ui->verticalLayout_scroll->setObjectName(QStringLiteral("verticalLayout_scroll"));
    ui->verticalLayout_scroll->setContentsMargins(0, 0, 2, 2);
    ui->scrollArea->setWidget(contents);
    row->addWidget(ui->treeWidget, 1);
    row->addWidget(line);
    row->addWidget(ui->scrollArea, 4);
    contentLayout->addLayout(row);

    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayoutBottom"));
    // Keeps the layout's default right margin and sets 6 at the bottom.
    bottom->setContentsMargins(0, 0, bottom->contentsMargins().right(), 6);
    ui->pushButtonOk = new QPushButton(tr("保 存"), dialogBg);
    ui->pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    QFont okFont = ui->pushButtonOk->font();
    okFont.setPointSize(12);
    ui->pushButtonOk->setFont(okFont);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(ui->pushButtonOk);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Stretch 3 on the left spacer and 1 on the right places the button three quarters across.
    bottom->setStretch(0, 3);
    bottom->setStretch(2, 1);
    contentLayout->addLayout(bottom);
    innerLayout->addLayout(contentLayout);
}

// Each entry is a PageItem widget in its own top-level row, sized to at least the widget's minimum
// height; entries records it for selection and click handling.
PageItem *DialogAttribute::AddEntry(const QString &text)
{
    auto *treeItem = new QTreeWidgetItem(ui->treeWidget);
    auto *entry = new PageItem;
    entry->SetText(text);
    entry->SetTreeItem(treeItem);
    entries.append(entry);
    treeItem->setSizeHint(0, entry->minimumSizeHint().expandedTo(QSize(0, entry->minimumHeight())));
    ui->treeWidget->setItemWidget(treeItem, 0, entry);
    return entry;
}

void DialogAttribute::SelectEntry(PageItem *selected)
{
    // Only the chosen entry is selected and active; every other one is cleared.
    for (PageItem *entry : qAsConst(entries)) {
        entry->GetTreeItem()->setSelected(entry == selected);
        entry->SetActive(entry == selected);
    }
}

void DialogAttribute::ShowOnly(QWidget *shown)
{
    // A widget that is none of the pages hides them all.
    for (QWidget *page : {static_cast<QWidget *>(infoPage), static_cast<QWidget *>(securityPage),
                          static_cast<QWidget *>(metadataPage), static_cast<QWidget *>(descriptionPage)})
        page->setVisible(page == shown);
}

// Until this runs the pages have no document. The information page and both custom-data pages load
// now; the security page shows its permissions only when its entry is clicked.
void DialogAttribute::SetFileManage(const QSharedPointer<OfdFileManage> &newDocument)
{
    document = newDocument;
    infoPage->SetFileManage(document);
    infoPage->UpdateInfo();
    securityPage->SetFileManage(document);
    metadataPage->SetFileManage(document);
    metadataPage->LoadCustomData();
    descriptionPage->SetFileManage(document);
    descriptionPage->LoadDescription();
}

void DialogAttribute::SetViewStatus(const QSharedPointer<OfdViewStatus> &status)
{
    viewStatus = status;
}

// Marks the clicked row's entry active, then maps the row's widget back to its entry to pick the
// page; every page but the description reloads when shown, so it reflects later changes.
void DialogAttribute::treeWidget_ItemClicked(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    for (PageItem *entry : qAsConst(entries))
        entry->SetActive(entry->GetTreeItem() == item);
    QWidget *widget = ui->treeWidget->itemWidget(item, 0);
    if (widget == descriptionEntry) {
        ShowOnly(descriptionPage);
    } else if (widget == metadataEntry) {
        ShowOnly(metadataPage);
        metadataPage->LoadCustomData();
    } else if (widget == infoEntry) {
        ShowOnly(infoPage);
        infoPage->UpdateInfo();
    } else if (widget == securityEntry) {
        ShowOnly(securityPage);
        securityPage->ShowPermissions();
    }
}

void DialogAttribute::RecordPermissions()
{
    // Without a document, permissions or document part nothing is recorded.
    const QSharedPointer<OfdPermissions> permissions = document ? document->GetPermissions() : nullptr;
    const QSharedPointer<OfdXmlDocument> part = document ? document->GetXmlDocument() : nullptr;
    if (!permissions || !part)
        return;
    const QString xml = permissions->ToXml();
    // An empty serialization is logged and nothing is queued.
    if (xml.isEmpty()) {
        qCWarning(lcSecurity) << "[DialogAttribute::RecordPermissions] the permissions cannot be written";
        return;
    }
    // Queued as a replacement of the part at the document part's path, holding the UTF-8 XML from
    // ToXml.
    auto changed = QSharedPointer<OfdChangedPart>::create();
    changed->Path = part->GetPath();
    changed->Data = xml.toUtf8();
    changed->Kind = OfdChangedPart::Replaced;
    document->AddChangedPart(changed);
    // The view status is optional; when set, it marks the document modified.
    if (viewStatus)
        viewStatus->SetFileModified(true);
}

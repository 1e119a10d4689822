/*
 * The home page: a navigation tree on the left, a stack of list and browser pages in the middle,
 * and a tools panel on the right. The constructor builds the layout, creates four pages and four
 * tree entries, and selects the recent entry without touching the overview, which is built and
 * filled only afterwards. A click on the tree goes through treeWidget_ItemClicked to
 * ShowEntryPage, which picks the page by comparing entry pointers and updates the overview card.
 * navEntries holds every entry, so activation can be set across all of them in one loop.
 */
#include "app/FormFirstPage.h"

#include "app/FileBrowserEntryItem.h"
#include "app/FileFavorite.h"
#include "app/FileRecentOpen.h"
#include "app/FormLocalFileBrowser.h"
#include "app/FormRecentOpen.h"
#include "app/MainWindow.h"
#include "app/ShellUtilities.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const int LeftColumnWidth = 256;
const int LeftColumnMinHeight = 480;
const int TreeHeight = 248;
const int RightPanelWidth = 240;
const int OverviewRowIndex = 2;

QWidget *StyledWidget(QWidget *parent, const char *name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setAttribute(Qt::WA_StyledBackground);
    return widget;
}

QHBoxLayout *EmptyRow(const char *name)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

QLabel *NewLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
}

FormFirstPage::FormFirstPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    // This runs before any icon below is loaded from a resource path.
    InitShellResources();
    // Together with paintEvent, this lets the style sheet's background paint on this plain
    // QWidget.
    setAttribute(Qt::WA_StyledBackground);
    // Only the weight: the lists and browsers read in the normal weight, whatever the stack uses.
    QFont normalWeight;
    normalWeight.setWeight(QFont::Normal);
    setFont(normalWeight);
    SetupUi();
    // The pages are created without a parent; addWidget reparents each one to the stack, which
    // then owns it.
    recentList = new FormRecentOpen;
    recentList->SetRecordType(FormRecentOpen::RecordType_Recent);
    recentList->SetTitle(tr("最近"));
    ui->stackedViewWidget->addWidget(recentList);
    starredList = new FormRecentOpen;
    starredList->SetRecordType(FormRecentOpen::RecordType_Starred);
    starredList->SetTitle(tr("星标"));
    ui->stackedViewWidget->addWidget(starredList);
    desktopBrowser = new FormLocalFileBrowser(FormLocalFileBrowser::Location_Desktop);
    ui->stackedViewWidget->addWidget(desktopBrowser);
    documentsBrowser = new FormLocalFileBrowser(FormLocalFileBrowser::Location_Documents);
    ui->stackedViewWidget->addWidget(documentsBrowser);
    recentEntry = new FileRecentOpen;
    AddEntry(recentEntry);
    starredEntry = new FileFavorite;
    AddEntry(starredEntry);
    desktopEntry = new FileBrowserEntryItem(tr("桌面"), QIcon(QStringLiteral(":/res/zorvin/nav_desktop.svg")),
                                            QIcon(QStringLiteral(":/res/zorvin/nav_desktop_active.svg")));
    AddEntry(desktopEntry);
    documentsEntry =
        new FileBrowserEntryItem(tr("文档"), QIcon(QStringLiteral(":/res/zorvin/nav_documents.svg")),
                                 QIcon(QStringLiteral(":/res/zorvin/nav_documents_active.svg")));
    AddEntry(documentsEntry);
    // The selection comes first, then the page with updateOverview false. overviewRow is only
    // created in BuildOverview below, and SetOverview dereferences it.
    SetActiveEntry(recentEntry);
    ShowEntryPage(recentEntry, false);
    // This is connected by hand because the slot name does not follow connectSlotsByName's
    // on_<object>_<signal> pattern.
    connect(ui->treeWidget, &QTreeWidget::itemClicked, this, &FormFirstPage::treeWidget_ItemClicked);
    BuildOverview();
    // Fills the card for the recent page shown above.
    SetOverview(tr("最近"), tr("继续处理最近打开的 OFD，按时间分组快速回到工作现场。"), tr("继续工作"), true);
}

FormFirstPage::~FormFirstPage()
{
    delete ui;
}

void FormFirstPage::SetupUi()
{
    setObjectName(QStringLiteral("FormFirstPage"));
    setWindowTitle(QStringLiteral("Form"));
    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setSpacing(0);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->areaBottom = new QHBoxLayout;
    ui->areaBottom->setObjectName(QStringLiteral("areaBottom"));
    ui->areaBottom->setSpacing(0);
    ui->areaBottom->setContentsMargins(0, 0, 0, 0);
    BuildLeftColumn();
    BuildRightColumns();
    ui->verticalLayout->addLayout(ui->areaBottom);
    // This binds on_btnOpenFile_clicked to btnOpenFile's clicked signal through the button's
    // object name, so renaming the button breaks the connection.
    QMetaObject::connectSlotsByName(this);
}

void FormFirstPage::BuildLeftColumn()
{
    ui->widgetLeft = StyledWidget(this, "widgetLeft");
    ui->widgetLeft->setFixedWidth(LeftColumnWidth);
    ui->widgetLeft->setMinimumHeight(LeftColumnMinHeight);
    ui->verticalLayout_2 = new QVBoxLayout(ui->widgetLeft);
    ui->verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    ui->verticalLayout_2->setContentsMargins(16, 18, 16, 16);
    ui->verticalLayout_2->setSpacing(14);
    ui->treeWidget = new QTreeWidget(ui->widgetLeft);
    ui->treeWidget->setObjectName(QStringLiteral("treeWidget"));
    // The height is fixed and both scroll bars are off, so all the entries must fit within 248
    // pixels.
    ui->treeWidget->setFixedHeight(TreeHeight);
    ui->treeWidget->setRootIsDecorated(false);
    ui->treeWidget->setHeaderHidden(true);
    ui->treeWidget->setIndentation(0);
    ui->treeWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->treeWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->treeWidget->setUniformRowHeights(true);
    ui->verticalLayout_2->addWidget(ui->treeWidget);
    ui->horizontalLayout_btnOpenFile = new QHBoxLayout;
    ui->horizontalLayout_btnOpenFile->setObjectName(QStringLiteral("horizontalLayout_btnOpenFile"));
    ui->horizontalLayout_btnOpenFile->setSpacing(0);
    ui->horizontalLayout_btnOpenFile->setContentsMargins(0, 0, 0, 0);
    ui->btnOpenFile = new QPushButton(tr("打开文件"), ui->widgetLeft);
    ui->btnOpenFile->setObjectName(QStringLiteral("btnOpenFile"));
    ui->btnOpenFile->setFixedSize(192, 40);
    ui->btnOpenFile->setCursor(Qt::PointingHandCursor);
    ui->horizontalLayout_btnOpenFile->addStretch();
    ui->horizontalLayout_btnOpenFile->addWidget(ui->btnOpenFile);
    ui->horizontalLayout_btnOpenFile->addStretch();
    ui->verticalLayout_2->addLayout(ui->horizontalLayout_btnOpenFile);
    // The OCR command: a scanned OFD file chosen here opens as a searchable double-layer tab.
    ui->btnOcr = new QPushButton(tr("OCR"), ui->widgetLeft);
    ui->btnOcr->setObjectName(QStringLiteral("btnOcr"));
    ui->btnOcr->setToolTip(tr("识别扫描文档中的文字，生成可搜索的双层文档"));
    ui->btnOcr->setFixedSize(192, 40);
    ui->btnOcr->setCursor(Qt::PointingHandCursor);
    // The main window is looked up at click time; if there is none, the click does nothing.
    connect(ui->btnOcr, &QPushButton::clicked, this, [] {
        if (MainWindow *window = MainWindow::GetInstance())
            window->RecognizeFileFromDialog();
    });
    // Centred like the open button, which gets stretches on both sides instead.
    ui->verticalLayout_2->addWidget(ui->btnOcr, 0, Qt::AlignHCenter);
    // The expanding spacer keeps both buttons at the top of the column.
    ui->verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    ui->areaBottom->addWidget(ui->widgetLeft);
}

void FormFirstPage::BuildRightColumns()
{
    ui->widgetRight = StyledWidget(this, "widgetRight");
    ui->verticalLayout_DetailInfo = new QVBoxLayout(ui->widgetRight);
    ui->verticalLayout_DetailInfo->setObjectName(QStringLiteral("verticalLayout_DetailInfo"));
    ui->verticalLayout_DetailInfo->setContentsMargins(0, 0, 0, 0);
    // Each of these rows holds only an expanding spacer, and together they fill indexes 0 and 1
    // ahead of the overview card.
    ui->searchLayout = EmptyRow("searchLayout");
    ui->headerLayout = EmptyRow("headerLayout");
    ui->verticalLayout_DetailInfo->addLayout(ui->searchLayout);
    ui->verticalLayout_DetailInfo->addLayout(ui->headerLayout);
    ui->stackedViewWidget = new QStackedWidget(ui->widgetRight);
    ui->stackedViewWidget->setObjectName(QStringLiteral("stackedViewWidget"));
    // Stretch 1 gives the stack whatever height is left over.
    ui->verticalLayout_DetailInfo->addWidget(ui->stackedViewWidget, 1);
    ui->areaBottom->addWidget(ui->widgetRight, 1);
    ui->widgetRightPanel = StyledWidget(this, "widgetRightPanel");
    // resizeEvent hides this panel when the page is narrower than ToolsColumnMinWidth.
    ui->widgetRightPanel->setFixedWidth(RightPanelWidth);
    ui->verticalLayout_RightPanel = new QVBoxLayout(ui->widgetRightPanel);
    ui->verticalLayout_RightPanel->setObjectName(QStringLiteral("verticalLayout_RightPanel"));
    ui->verticalLayout_RightPanel->setSpacing(0);
    ui->verticalLayout_RightPanel->setContentsMargins(0, 0, 0, 0);
    ui->labelToolsTitle = NewLabel(ui->widgetRightPanel, "labelToolsTitle", tr("工具"));
    ui->labelToolsTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui->verticalLayout_RightPanel->addWidget(ui->labelToolsTitle);
    ui->verticalLayout_RightPanel->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    ui->areaBottom->addWidget(ui->widgetRightPanel);
}

void FormFirstPage::AddEntry(PageFileItem *entry)
{
    // Creating the item with the tree as parent appends it as a top-level row; the entry widget is
    // then placed in its column 0.
    auto *item = new QTreeWidgetItem(ui->treeWidget);
    // Both navEntries and the tree are appended here, so they keep the same order.
    navEntries.append(entry);
    entry->SetTreeItem(item);
    ui->treeWidget->setItemWidget(item, 0, entry);
    // Width 0 leaves the width to the column; only the height, PageFileItem::EntryHeight, is
    // fixed.
    item->setSizeHint(0, QSize(0, PageFileItem::EntryHeight));
}

void FormFirstPage::BuildOverview()
{
    overviewRow = new QWidget(ui->widgetRight);
    auto *rowLayout = new QHBoxLayout(overviewRow);
    rowLayout->setContentsMargins(24, 0, 24, 0);
    rowLayout->setSpacing(0);
    overviewCard = StyledWidget(overviewRow, "widgetHomeOverviewCard");
    auto *cardLayout = new QHBoxLayout(overviewCard);
    cardLayout->setContentsMargins(24, 20, 24, 20);
    cardLayout->setSpacing(18);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(6);
    eyebrowLabel = NewLabel(overviewCard, "labelHomeOverviewEyebrow", tr("首页工作台"));
    currentViewLabel = NewLabel(overviewCard, "labelCurrentView", tr("最近"));
    subtitleLabel = NewLabel(overviewCard, "labelHomeOverviewSubtitle", QString());
    subtitleLabel->setWordWrap(true);
    texts->addWidget(eyebrowLabel);
    texts->addWidget(currentViewLabel);
    texts->addWidget(subtitleLabel);
    // Stretch 1 gives the texts the free width, while the badge keeps its own size at the top.
    cardLayout->addLayout(texts, 1);
    badgeLabel = NewLabel(overviewCard, "labelHomeOverviewBadge", QString());
    badgeLabel->setAlignment(Qt::AlignCenter);
    cardLayout->addWidget(badgeLabel, 0, Qt::AlignTop);
    rowLayout->addWidget(overviewCard);
    // Index 2 puts the card after the search and header rows and before the stack.
    ui->verticalLayout_DetailInfo->insertWidget(OverviewRowIndex, overviewRow);
}

void FormFirstPage::RefreshRecent()
{
    recentList->ReloadList();
}

void FormFirstPage::SetOverview(const QString &title, const QString &subtitle, const QString &badge, bool visible)
{
    // A hidden row keeps its old texts; they are replaced only when visible is true.
    overviewRow->setVisible(visible);
    if (!visible)
        return;
    currentViewLabel->setText(title);
    subtitleLabel->setText(subtitle);
    // An empty subtitle or badge hides its label, so no blank space is left for it.
    subtitleLabel->setVisible(!subtitle.isEmpty());
    badgeLabel->setText(badge);
    badgeLabel->setVisible(!badge.isEmpty());
}

void FormFirstPage::SetActiveEntry(PageFileItem *entry)
{
    // Every entry is set: the chosen one becomes selected and active, and all others are cleared.
    // A null entry clears them all and leaves the current item unchanged.
    for (PageFileItem *each : qAsConst(navEntries)) {
        const bool chosen = each == entry;
        each->GetTreeItem()->setSelected(chosen);
        each->SetActive(chosen);
    }
    if (entry)
        ui->treeWidget->setCurrentItem(entry->GetTreeItem());
}

void FormFirstPage::treeWidget_ItemClicked(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    for (PageFileItem *entry : qAsConst(navEntries))
        entry->SetActive(entry->GetTreeItem() == item);
    // The entry is found again from the item's widget. An item without a PageFileItem widget gives
    // null, which matches none of ShowEntryPage's branches.
    ShowEntryPage(qobject_cast<PageFileItem *>(ui->treeWidget->itemWidget(item, 0)), true);
}

void FormFirstPage::ShowEntryPage(PageFileItem *entry, bool updateOverview)
{
    // The page is picked by pointer comparison; any other entry changes neither the page nor the
    // overview.
    if (entry == recentEntry || entry == starredEntry) {
        FormRecentOpen *list = entry == recentEntry ? recentList : starredList;
        ui->stackedViewWidget->setCurrentWidget(list);
        list->show();
        // The constructor passes false because the overview does not exist yet at that point.
        if (!updateOverview)
            return;
        if (entry == recentEntry)
            SetOverview(tr("最近"), tr("继续处理最近打开的 OFD，按时间分组快速回到工作现场。"), tr("继续工作"), true);
        else
            SetOverview(tr("星标"), tr("把高频文档固定在首页，让关键资料始终保持一跳可达。"), tr("重点文档"), true);
    } else if (entry == desktopEntry || entry == documentsEntry) {
        FormLocalFileBrowser *browser = entry == desktopEntry ? desktopBrowser : documentsBrowser;
        // The browser is refreshed each time it is shown, so it lists the folder as it is now.
        browser->Refresh();
        ui->stackedViewWidget->setCurrentWidget(browser);
        if (updateOverview)
            SetOverview(QString(), QString(), QString(), false);
    }
}

void FormFirstPage::on_btnOpenFile_clicked()
{
    // Nothing happens if no main window instance exists.
    if (MainWindow *window = MainWindow::GetInstance())
        window->OpenFilesFromDialog();
}

void FormFirstPage::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass does not paint its style-sheet background by itself; drawing
    // PE_Widget paints the sheet's background and border.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void FormFirstPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // This is checked on every resize, so the tools panel reappears once the page is wide enough
    // again.
    ui->widgetRightPanel->setVisible(width() >= ToolsColumnMinWidth);
}

/*
 * Browses one local folder root (desktop or documents kind, or a folder given through
 * SetRootFolder) as a folder tree that fills itself on demand, beside a table of the OFD files in
 * the selected folder, with a delayed search filter over that table. Reload rebuilds the tree from
 * RootPath and loads the root. Expanding an item lists its subfolders, and changing the current
 * item loads that folder's files into folderFiles. ApplyFilter then narrows folderFiles by the
 * search key into either the table or the empty page. currentFolder and folderFiles are the state
 * shared by loading, filtering and table filling, and clicking a row passes the file's path to the
 * main window instance to open.
 */
#include "app/FormLocalFileBrowser.h"

#include "app/MainWindow.h"
#include "app/ShellUtilities.h"
#include "core/OfdCommon.h"

#include <QDir>
#include <QDirIterator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Only real, readable subfolders without symlinks or the dot entries; the same filter tests for
// subfolders and lists them, so an item's expand arrow and its filled children agree.
const QDir::Filters FolderFilters = QDir::Dirs | QDir::NoSymLinks | QDir::Readable | QDir::NoDotAndDotDot;
const int RowHeight = 48;
const int TableIconSize = 24;
const int FileColumnCount = 4;
const int CardSpacing = 12;
// Length of the unit table in FormatFileSize; the loop there stops at the last unit, so sizes of
// 1024 TB and more still print in TB.
const int SizeUnits = 4;

// Column indexes of the file table; the file path always lives in the Name column, whichever
// column is clicked.
enum FileColumn : int {
    FileColumn_Name = 0,
    FileColumn_Folder = 1,
    FileColumn_Modified = 2,
    FileColumn_Size = 3,
};

// Creates a label with an object name, so the style sheet can target it, and with the given word
// wrap.
QLabel *NewLabel(QWidget *parent, const char *name, const QString &text, bool wrap)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(wrap);
    return label;
}

// Creates a styled card and returns its new vertical layout through layout, which callers must use
// to add content; WA_StyledBackground lets style sheet backgrounds paint on a plain QWidget.
QWidget *NewCard(QWidget *parent, const char *name, QVBoxLayout **layout)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QLatin1String(name));
    card->setAttribute(Qt::WA_StyledBackground);
    *layout = new QVBoxLayout(card);
    (*layout)->setSpacing(CardSpacing);
    (*layout)->setContentsMargins(18, 16, 18, 18);
    return card;
}

// Vertical centering is always added to the given horizontal alignment.
QTableWidgetItem *NewCell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(int(alignment | Qt::AlignVCenter));
    return item;
}
}

FormLocalFileBrowser::FormLocalFileBrowser(int locationKind, QWidget *parent)
    : QWidget(parent)
    , locationKind(locationKind)
{
    // BuildUi creates every widget that Reload touches, so Reload must run after it; Reload then
    // fills the tree and the first file list.
    InitShellResources();
    // When this resource fails to load the icon is null, and FillFileTable falls back to the
    // system icon of each file.
    ofdIcon = QIcon(QStringLiteral(":/res/ofdFileLogo.png"));
    setAttribute(Qt::WA_StyledBackground);
    BuildUi();
    Reload();
}

// An empty folder clears the override, and RootPath goes back to the standard location lookup.
void FormLocalFileBrowser::SetRootFolder(const QString &folder)
{
    rootOverride = folder;
    Reload();
}

QString FormLocalFileBrowser::LocationTitle() const
{
    // Any kind other than Location_Desktop is treated as documents.
    return locationKind == Location_Desktop ? tr("桌面") : tr("文档");
}

QString FormLocalFileBrowser::LocationSubtitle() const
{
    return locationKind == Location_Desktop ? tr("从桌面中常用的位置继续浏览和打开 OFD 文件。")
                                            : tr("在文档目录中快速查找并打开你的 OFD 文件。");
}

QString FormLocalFileBrowser::RootPath() const
{
    // A given folder stands alone: when it is missing, nothing is browsed.
    if (!rootOverride.isEmpty())
        return QFileInfo(rootOverride).absoluteFilePath();
    // Without an override, the first existing directory wins among the standard location, the home
    // location, QDir::homePath and the file system root; for example, with no desktop folder on
    // disk the home directory is browsed.
    const auto standard = locationKind == Location_Desktop ? QStandardPaths::DesktopLocation
                                                           : QStandardPaths::DocumentsLocation;
    const QStringList candidates = {QStandardPaths::writableLocation(standard),
                                    QStandardPaths::writableLocation(QStandardPaths::HomeLocation), QDir::homePath(),
                                    QDir::rootPath()};
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (!candidate.isEmpty() && info.exists() && info.isDir())
            return info.absoluteFilePath();
    }
    // Reached only when every candidate is empty or missing.
    return QDir::rootPath();
}

void FormLocalFileBrowser::BuildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(16);
    outer->setContentsMargins(28, 8, 28, 24);
    outer->addWidget(BuildHeader());
    outer->addWidget(BuildPathCard());
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitterBrowser"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(10);
    splitter->addWidget(BuildSidebar());
    splitter->addWidget(BuildContent());
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 840});
    outer->addWidget(splitter, 1);
    // OnSearchTextChanged restarts this single-shot timer on each keystroke, so ApplyFilter runs
    // once typing pauses for SearchDelayMs.
    searchTimer = new QTimer(this);
    searchTimer->setSingleShot(true);
    searchTimer->setInterval(SearchDelayMs);
    connect(searchTimer, &QTimer::timeout, this, &FormLocalFileBrowser::ApplyFilter);
    connect(searchField, &QLineEdit::textChanged, this, &FormLocalFileBrowser::OnSearchTextChanged);
    // Expanding an item fills its children from disk; changing the current item loads that
    // folder's files.
    connect(folderTree, &QTreeWidget::itemExpanded, this, &FormLocalFileBrowser::OnDirectoryExpanded);
    connect(folderTree, &QTreeWidget::currentItemChanged, this, &FormLocalFileBrowser::OnCurrentDirectoryChanged);
    // A single click on any cell of a row opens that row's file.
    connect(fileTable, &QTableWidget::cellClicked, this, &FormLocalFileBrowser::OnFileActivated);
    pathLabel->setText(LocationTitle());
    hintLabel->setText(LocationSubtitle());
    // The empty page shows until Reload loads a folder.
    ShowContentState(false, false);
}

QWidget *FormLocalFileBrowser::BuildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("widgetBrowserHeader"));
    auto *row = new QHBoxLayout(header);
    row->setSpacing(20);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(0, 0, 0, 0);
    // Title and subtitle follow the location kind only; a root set through SetRootFolder does not
    // change them.
    titleLabel = NewLabel(header, "labelBrowserTitle", LocationTitle(), false);
    subtitleLabel = NewLabel(header, "labelBrowserSubtitle", LocationSubtitle(), true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    searchField = new QLineEdit(header);
    searchField->setObjectName(QStringLiteral("editBrowserSearch"));
    searchField->setClearButtonEnabled(true);
    searchField->setMinimumWidth(280);
    searchField->setPlaceholderText(tr("搜索当前文件夹中的 OFD"));
    row->addWidget(searchField, 0, Qt::AlignTop);
    return header;
}

QWidget *FormLocalFileBrowser::BuildPathCard()
{
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("widgetBrowserPathCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(card);
    layout->setSpacing(4);
    layout->setContentsMargins(18, 14, 18, 14);
    pathLabel = NewLabel(card, "labelBrowserPath", QString(), true);
    hintLabel = NewLabel(card, "labelBrowserHint", QString(), true);
    layout->addWidget(pathLabel);
    layout->addWidget(hintLabel);
    return card;
}

QWidget *FormLocalFileBrowser::BuildSidebar()
{
    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *layout = nullptr;
    QWidget *card = NewCard(side, "widgetBrowserSidebarCard", &layout);
    layout->addWidget(NewLabel(card, "labelBrowserSectionTitle", tr("文件夹"), false));
    layout->addWidget(NewLabel(card, "labelBrowserSectionHint", tr("展开目录，定位当前工作区域中的 OFD 文件。"), true));
    folderTree = new QTreeWidget(card);
    folderTree->setObjectName(QStringLiteral("treeBrowserFolders"));
    folderTree->setHeaderHidden(true);
    folderTree->setUniformRowHeights(true);
    folderTree->setAnimated(true);
    folderTree->setIndentation(18);
    folderTree->setFocusPolicy(Qt::NoFocus);
    folderTree->setIconSize(QSize(16, 16));
    layout->addWidget(folderTree, 1);
    sideLayout->addWidget(card);
    return side;
}

QWidget *FormLocalFileBrowser::BuildContent()
{
    auto *content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *layout = nullptr;
    QWidget *card = NewCard(content, "widgetBrowserContentCard", &layout);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->setContentsMargins(0, 0, 0, 0);
    folderLabel = NewLabel(card, "labelBrowserSectionTitle", tr("当前文件夹"), false);
    // The count reads zero until a folder is loaded.
    countLabel = NewLabel(card, "labelBrowserCount", tr("%1 个 OFD").arg(0), false);
    countLabel->setAlignment(Qt::AlignCenter);
    row->addWidget(folderLabel, 1);
    row->addWidget(countLabel, 0, Qt::AlignRight);
    layout->addLayout(row);
    // The table page is added first, at index 0, and ShowContentState depends on that index.
    contentStack = new QStackedWidget(card);
    contentStack->setObjectName(QStringLiteral("stackBrowserContent"));
    auto *tablePage = new QWidget(contentStack);
    auto *tableLayout = new QVBoxLayout(tablePage);
    tableLayout->setSpacing(0);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    fileTable = new QTableWidget(0, FileColumnCount, tablePage);
    fileTable->setObjectName(QStringLiteral("tableBrowserFiles"));
    fileTable->setHorizontalHeaderLabels({tr("名称"), tr("位置"), tr("修改时间"), tr("大小")});
    fileTable->verticalHeader()->hide();
    fileTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    fileTable->setSelectionMode(QAbstractItemView::SingleSelection);
    fileTable->setShowGrid(false);
    fileTable->setAlternatingRowColors(false);
    fileTable->setWordWrap(false);
    fileTable->setSortingEnabled(false);
    fileTable->setFocusPolicy(Qt::NoFocus);
    fileTable->setMouseTracking(true);
    fileTable->setIconSize(QSize(TableIconSize, TableIconSize));
    fileTable->viewport()->setCursor(Qt::PointingHandCursor);
    QHeaderView *header = fileTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The folder column takes the remaining width; the other columns start at these widths and can
    // be dragged.
    header->setSectionResizeMode(FileColumn_Folder, QHeaderView::Stretch);
    header->resizeSection(FileColumn_Name, 280);
    header->resizeSection(FileColumn_Modified, 160);
    header->resizeSection(FileColumn_Size, 92);
    tableLayout->addWidget(fileTable);
    contentStack->addWidget(tablePage);
    emptyPage = new QWidget(contentStack);
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->setSpacing(6);
    emptyLayout->setContentsMargins(24, 24, 24, 24);
    emptyTitle = NewLabel(emptyPage, "labelBrowserEmptyTitle", QString(), false);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyBody = NewLabel(emptyPage, "labelBrowserEmptyBody", QString(), true);
    emptyBody->setAlignment(Qt::AlignCenter);
    emptyLayout->addStretch();
    emptyLayout->addWidget(emptyTitle);
    emptyLayout->addWidget(emptyBody);
    emptyLayout->addStretch();
    contentStack->addWidget(emptyPage);
    layout->addWidget(contentStack, 1);
    contentLayout->addWidget(card);
    return content;
}

// Keeps the current selection: its subfolders are listed again and its files reloaded; with no
// current item the whole tree is rebuilt.
void FormLocalFileBrowser::Refresh()
{
    QTreeWidgetItem *current = folderTree->currentItem();
    if (!current) {
        Reload();
        return;
    }
    PopulateChildren(current);
    LoadDirectory(ItemPath(current));
}

void FormLocalFileBrowser::Reload()
{
    {
        // The tree's own signals would load each step; the load comes once, below.
        const QSignalBlocker blocker(folderTree);
        folderTree->clear();
    }
    // Cleared so that a root that cannot be added leaves no stale folder or files for ApplyFilter.
    currentFolder.clear();
    folderFiles.clear();
    AddRootItem(RootPath(), LocationTitle());
    // AddRootItem adds nothing when the root is not an existing directory, such as an override
    // naming a missing folder; the page then shows a no-directory message with a count of zero.
    if (folderTree->topLevelItemCount() == 0) {
        fileTable->setRowCount(0);
        pathLabel->setText(tr("未找到可浏览的目录"));
        SetHint(tr("当前环境没有可用的目录入口。"));
        countLabel->setText(tr("%1 个 OFD").arg(0));
        ShowContentState(false, false);
        return;
    }
    QTreeWidgetItem *root = folderTree->topLevelItem(0);
    // Children are filled here because the expansion below runs with signals blocked, so
    // OnDirectoryExpanded would not fill them.
    PopulateChildren(root);
    {
        // Blocking keeps setCurrentItem from calling OnCurrentDirectoryChanged, so LoadDirectory
        // runs once, on the next line.
        const QSignalBlocker blocker(folderTree);
        root->setExpanded(true);
        folderTree->setCurrentItem(root);
    }
    LoadDirectory(ItemPath(root));
}

void FormLocalFileBrowser::AddRootItem(const QString &path, const QString &title)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isDir())
        return;
    auto *item = new QTreeWidgetItem(folderTree);
    item->setText(0, title);
    // Every tree item keeps its absolute path under PathRole, which ItemPath reads back.
    item->setData(0, PathRole, info.absoluteFilePath());
    item->setIcon(0, style()->standardIcon(locationKind == Location_Desktop ? QStyle::SP_DesktopIcon
                                                                            : QStyle::SP_DirHomeIcon));
    // A placeholder child marked with PlaceholderRole gives the item an expand arrow without
    // listing its folders; PopulateChildren replaces it on expansion.
    if (HasSubfolders(info.absoluteFilePath()))
        (new QTreeWidgetItem(item))->setData(0, PlaceholderRole, true);
}

// Looks only for a first entry, so the cost does not grow with folder size; an empty path gives
// false.
bool FormLocalFileBrowser::HasSubfolders(const QString &path)
{
    if (path.isEmpty())
        return false;
    QDirIterator entries(path, FolderFilters);
    return entries.hasNext();
}

QString FormLocalFileBrowser::FolderItemText(const QFileInfo &info)
{
    // A file system root such as "/" has an empty file name, so its full path is shown instead.
    return info.fileName().isEmpty() ? info.absoluteFilePath() : info.fileName();
}

QString FormLocalFileBrowser::ItemPath(const QTreeWidgetItem *item)
{
    // A null item gives an empty path, which LoadDirectory and PopulateChildren treat as no
    // folder.
    return item ? item->data(0, PathRole).toString() : QString();
}

QTreeWidgetItem *FormLocalFileBrowser::CreateFolderItem(QTreeWidgetItem *parent, const QFileInfo &info)
{
    auto *item = new QTreeWidgetItem(parent);
    item->setText(0, FolderItemText(info));
    item->setData(0, PathRole, info.absoluteFilePath());
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    if (HasSubfolders(info.absoluteFilePath()))
        (new QTreeWidgetItem(item))->setData(0, PlaceholderRole, true);
    return item;
}

// Rebuilds the item's children from disk on each call: the old children, placeholder included, are
// deleted and one item is made per subfolder, sorted by name ignoring case. Folders added on disk
// therefore appear on the next expansion. Updates pause during the rebuild and return to their
// prior state afterwards.
void FormLocalFileBrowser::PopulateChildren(QTreeWidgetItem *item)
{
    const QString path = ItemPath(item);
    if (path.isEmpty())
        return;
    const bool updates = folderTree->updatesEnabled();
    folderTree->setUpdatesEnabled(false);
    // takeChildren detaches the items from the tree, so they must be deleted here.
    qDeleteAll(item->takeChildren());
    const QFileInfoList folders =
        QDir(path).entryInfoList(FolderFilters, QDir::Name | QDir::DirsFirst | QDir::IgnoreCase);
    for (const QFileInfo &folder : folders)
        CreateFolderItem(item, folder);
    folderTree->setUpdatesEnabled(updates);
}

void FormLocalFileBrowser::OnDirectoryExpanded(QTreeWidgetItem *item)
{
    PopulateChildren(item);
}

// A null current item yields an empty path, which shows the choose-a-folder state.
void FormLocalFileBrowser::OnCurrentDirectoryChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    LoadDirectory(ItemPath(current));
}

QString FormLocalFileBrowser::SearchKey() const
{
    return searchField->text().trimmed();
}

void FormLocalFileBrowser::LoadDirectory(const QString &path)
{
    // currentFolder is set even for empty or missing paths, and the table is emptied before any
    // early return.
    currentFolder = path;
    fileTable->setRowCount(0);
    if (path.isEmpty()) {
        ShowNoFolder(tr("请选择目录"), tr("从左侧目录树中选择文件夹后，这里只显示其中的 OFD 文件。"));
        return;
    }
    const QFileInfo info(path);
    // A vanished folder shows its raw path with a hint instead of a breadcrumb.
    if (!info.exists() || !info.isDir()) {
        ShowNoFolder(path, tr("当前目录不可用，请切换到其他位置继续浏览。"));
        return;
    }
    const QString display = DisplayPath(info.absoluteFilePath());
    pathLabel->setText(display);
    folderLabel->setText(display);
    // Hidden and unreadable files are left out; the name filters take any letter case.
    folderFiles = QDir(info.absoluteFilePath())
                      .entryInfoList({QStringLiteral("*.ofd"), QStringLiteral("*.OFD")},
                                     QDir::Files | QDir::Readable, QDir::Time | QDir::IgnoreCase);
    // Filters at once with the current search key, so a new folder's table already honours a typed
    // search.
    ApplyFilter();
}

// Clears folderFiles but leaves currentFolder set; the searching flag picks which empty-page texts
// appear.
void FormLocalFileBrowser::ShowNoFolder(const QString &pathText, const QString &hint)
{
    folderFiles.clear();
    pathLabel->setText(pathText);
    folderLabel->setText(tr("当前文件夹"));
    countLabel->setText(tr("%1 个 OFD").arg(0));
    SetHint(hint);
    ShowContentState(false, !SearchKey().isEmpty());
}

// Every change, clearing included, restarts the timer; the key is read from the field again when
// the timer fires.
void FormLocalFileBrowser::OnSearchTextChanged(QString text)
{
    Q_UNUSED(text)
    searchTimer->start();
}

void FormLocalFileBrowser::ApplyFilter()
{
    const QString key = SearchKey();
    // Before any folder is chosen there is nothing to filter, so only the count and the empty page
    // are updated.
    if (currentFolder.isEmpty()) {
        fileTable->setRowCount(0);
        countLabel->setText(tr("%1 个 OFD").arg(0));
        ShowContentState(false, !key.isEmpty());
        return;
    }
    QList<QFileInfo> shown;
    // A file stays when the trimmed key occurs in its name or its full path, ignoring case. For
    // example, the key "report" inside a folder whose path contains "reports" keeps every file,
    // and an empty key keeps all of them.
    for (const QFileInfo &file : qAsConst(folderFiles)) {
        if (key.isEmpty() || file.fileName().contains(key, Qt::CaseInsensitive)
            || file.absoluteFilePath().contains(key, Qt::CaseInsensitive))
            shown.append(file);
    }
    // The unfiltered count is passed so the label can show shown against total.
    FillFileTable(shown, folderFiles.size());
    // The hint is picked in this order: empty folder, no key, no match, filtered result.
    if (folderFiles.isEmpty())
        SetHint(tr("当前文件夹没有 OFD 文件，切换其他目录继续查找。"));
    else if (key.isEmpty())
        SetHint(tr("仅显示 OFD 文件，单击文件即可直接打开。"));
    else if (shown.isEmpty())
        SetHint(tr("没有匹配当前搜索条件的 OFD 文件，试试更短的关键词。"));
    else
        SetHint(tr("已按关键词过滤结果，单击文件即可直接打开。"));
    ShowContentState(!shown.isEmpty(), !key.isEmpty());
}

void FormLocalFileBrowser::FillFileTable(const QList<QFileInfo> &shown, int total)
{
    // With no key the label shows the total; with a key it shows shown against total, for example
    // 3 of 12.
    if (SearchKey().isEmpty())
        countLabel->setText(tr("%1 个 OFD").arg(total));
    else
        countLabel->setText(tr("显示 %1 / %2").arg(shown.size()).arg(total));
    // Signals and painting pause while the rows are filled, then return to their earlier states
    // rather than being forced back on.
    const bool blocked = fileTable->blockSignals(true);
    const bool updates = fileTable->updatesEnabled();
    fileTable->setUpdatesEnabled(false);
    fileTable->setRowCount(shown.size());
    for (int row = 0; row < shown.size(); ++row) {
        const QFileInfo &file = shown.at(row);
        QTableWidgetItem *name = NewCell(file.fileName(), Qt::AlignLeft);
        name->setIcon(ofdIcon.isNull() ? iconProvider.icon(file) : ofdIcon);
        // OnFileActivated reads the full path back from this role.
        name->setData(Qt::UserRole, file.absoluteFilePath());
        name->setToolTip(file.absoluteFilePath());
        fileTable->setItem(row, FileColumn_Name, name);
        QTableWidgetItem *folder = NewCell(DisplayPath(file.absolutePath()), Qt::AlignLeft);
        folder->setToolTip(file.absolutePath());
        fileTable->setItem(row, FileColumn_Folder, folder);
        fileTable->setItem(row, FileColumn_Modified, NewCell(DateTimeText(file.lastModified()), Qt::AlignLeft));
        fileTable->setItem(row, FileColumn_Size, NewCell(FormatFileSize(file.size()), Qt::AlignRight));
        fileTable->setRowHeight(row, RowHeight);
    }
    fileTable->setUpdatesEnabled(updates);
    fileTable->blockSignals(blocked);
}

// Shows the table page when there are rows; otherwise it fills the empty page with search or
// folder texts and shows it.
void FormLocalFileBrowser::ShowContentState(bool showTable, bool searching)
{
    if (showTable) {
        contentStack->setCurrentIndex(0);
        return;
    }
    emptyTitle->setText(searching ? tr("没有找到匹配文件") : tr("当前文件夹没有 OFD 文件"));
    emptyBody->setText(searching ? tr("试试缩短关键词，或者清除当前搜索条件。")
                                 : tr("切换左侧其他目录继续浏览，或把文件放到这里。"));
    contentStack->setCurrentWidget(emptyPage);
}

void FormLocalFileBrowser::SetHint(const QString &text)
{
    hintLabel->setText(text);
}

// Turns a path into a breadcrumb under the location title. For example, root /home/u/Documents and
// path /home/u/Documents/a/b give the title, then " / a / b". The root itself, compared ignoring
// case, gives just the title. A path outside the root, where the relative path starts with ".." or
// stays absolute, is returned whole with forward slashes.
QString FormLocalFileBrowser::DisplayPath(const QString &path) const
{
    const QString root = QDir::fromNativeSeparators(RootPath());
    const QString target = QDir::fromNativeSeparators(path);
    if (target.compare(root, Qt::CaseInsensitive) == 0)
        return LocationTitle();
    const QString relative = QDir(root).relativeFilePath(target);
    if (relative.isEmpty() || relative == QLatin1String("."))
        return LocationTitle();
    if (QDir::isAbsolutePath(relative) || relative == QLatin1String("..")
        || relative.startsWith(QLatin1String("../")))
        return target;
    return LocationTitle() + QStringLiteral(" / ")
           + relative.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QStringLiteral(" / "));
}

// Bytes of 1024 or more are divided by 1024 until under 1024 or out of units. For example, 1536
// gives 1.5 in KB, printed with two decimals as "1.50 KB", while 15728640 gives 15 in MB, printed
// with one decimal as "15.0 MB".
QString FormLocalFileBrowser::FormatFileSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    static const char *const units[SizeUnits] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes);
    // Starting at -1 means the first division selects KB; at least one division always happens,
    // since bytes is 1024 or more here.
    int unit = -1;
    while (unit + 1 < SizeUnits && value >= 1024) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', value >= 10 ? 1 : 2) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

void FormLocalFileBrowser::OnFileActivated(int row, int column)
{
    Q_UNUSED(column)
    const QTableWidgetItem *item = fileTable->item(row, FileColumn_Name);
    if (!item)
        return;
    // The path is checked on disk again before opening, so a file removed since the listing is
    // ignored without notice; nothing opens when there is no main window instance.
    const QString path = item->data(Qt::UserRole).toString();
    MainWindow *window = MainWindow::GetInstance();
    if (!path.isEmpty() && QFileInfo::exists(path) && window)
        window->OpenFile(path);
}

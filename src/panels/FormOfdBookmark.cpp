/*
 * The bookmark side panel. A header row holds the close button, the title and the add, delete and
 * clear-all buttons. Below it, a scroll area holds a tree in which each top-level item carries a
 * FormBookmarkItem widget. rowMap maps each row widget back to its tree item, so a press on a row
 * selects it. Selection is tracked by currentRow and each row's own flag, not by the tree. At most
 * MaxShownBookmarks rows are built: the rest are kept in leftOut behind a disabled note item, and
 * are still reported when all bookmarks are cleared. The add button only emits a request;
 * AddBookmarkItem inserts the row.
 */
#include "panels/FormOfdBookmark.h"

#include "model/OfdBookmarks.h"
#include "panels/FormBookmarkItem.h"
#include "panels/FormHeader.h"
#include "panels/PanelsLog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Used as each item's size hint, and matching the 30-pixel item height in the tree's style sheet.
const int RowHeight = 30;
// Each row is a widget of its own: past a few thousand the panel takes minutes to fill.
const int MaxShownBookmarks = 500;
}

FormOfdBookmark::FormOfdBookmark(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
    connect(treeWidgetBookmark, &QTreeWidget::itemClicked, this, &FormOfdBookmark::OnItemClicked);
    connect(toolButtonAdd, &QToolButton::clicked, this,
            [this] { emit SignalBookmarkAction(this, EN_BookmarkAction_Add); });
    connect(toolButtondel, &QToolButton::clicked, this, &FormOfdBookmark::OnDeleteClicked);
    connect(toolButtondelAll, &QToolButton::clicked, this, &FormOfdBookmark::OnClearAllClicked);
}

void FormOfdBookmark::SetupUi()
{
    setObjectName(QStringLiteral("FormOfdBookmark"));
    resize(240, 600);
    setStyleSheet(QStringLiteral("FormOfdBookmark { background-color: white; border: none; }"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *widgetHeader = new QWidget(this);
    widgetHeader->setObjectName(QStringLiteral("widgetHeader"));
    widgetHeader->setFixedHeight(40);
    widgetHeader->setStyleSheet(QStringLiteral("#widgetHeader { background: white; border: none; }"));
    auto *headerRow = new QHBoxLayout(widgetHeader);
    headerRow->setObjectName(QStringLiteral("horizontalLayout_Header"));
    headerRow->setSpacing(6);
    headerRow->setContentsMargins(12, 0, 8, 0);
    QToolButton *toolButtonClose = FormHeader::MakeCloseButton(widgetHeader);
    connect(toolButtonClose, &QToolButton::clicked, this, [this] { emit SignalClickClose(this); });
    headerRow->addWidget(toolButtonClose);
    headerRow->addWidget(FormHeader::MakeTitleLabel(widgetHeader, tr("书签")));
    headerRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    toolButtonAdd = MakeHeaderButton(widgetHeader, "toolButtonAdd", "left-bookmark-add", tr("添加书签"));
    toolButtondel = MakeHeaderButton(widgetHeader, "toolButtondel", "left-bookmark-del", tr("删除选中书签"));
    toolButtondelAll = MakeHeaderButton(widgetHeader, "toolButtondelAll", "left-bookmark-delall", tr("清除所有书签"));
    // The buttons follow the spacer in this order, so they sit at the right of the row.
    for (QToolButton *button : {toolButtonAdd, toolButtondel, toolButtondelAll})
        headerRow->addWidget(button);
    verticalLayout->addWidget(widgetHeader);

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setStyleSheet(QStringLiteral("QWidget#scrollArea { border:none; }"));
    // Lets the tree fill the scroll area's width and height.
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setStyleSheet(QStringLiteral("border:none;"));
    auto *scrollLayout = new QVBoxLayout(contents);
    scrollLayout->setObjectName(QStringLiteral("verticalLayoutScroll"));
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    treeWidgetBookmark = new QTreeWidget(contents);
    treeWidgetBookmark->setObjectName(QStringLiteral("treeWidgetBookmark"));
    treeWidgetBookmark->setColumnCount(1);
    treeWidgetBookmark->setHeaderLabels({QStringLiteral("1")});
    treeWidgetBookmark->setStyleSheet(QStringLiteral("QTreeWidget::item { height: 30px; padding:2px; }"));
    treeWidgetBookmark->setHeaderHidden(true);
    treeWidgetBookmark->header()->setStretchLastSection(true);
    treeWidgetBookmark->setRootIsDecorated(false);
    treeWidgetBookmark->setFocusPolicy(Qt::NoFocus);
    // The tree's own selection is switched off; the selected state is kept by the row widgets.
    treeWidgetBookmark->setSelectionMode(QAbstractItemView::NoSelection);
    scrollLayout->addWidget(treeWidgetBookmark);
    scrollArea->setWidget(contents);
    auto *mainRow = new QHBoxLayout();
    mainRow->setObjectName(QStringLiteral("horizontalLayout_Main"));
    mainRow->setSpacing(0);
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->addWidget(scrollArea);
    verticalLayout->addLayout(mainRow);
}

QToolButton *FormOfdBookmark::MakeHeaderButton(QWidget *parent, const char *name, const char *image,
                                               const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(24, 24);
    button->setToolTip(tip);
    button->setStyleSheet(QStringLiteral("QToolButton { background-image: url(:/res/zorvin/%1.svg);"
                                         " background-position: center; background-repeat: no-repeat;"
                                         " background-color: transparent; border: none; border-radius: 4px; }"
                                         "QToolButton:hover { background-color: #e5e5e5; }")
                              .arg(QLatin1String(image)));
    return button;
}

FormBookmarkItem *FormOfdBookmark::RowOf(QTreeWidgetItem *item)
{
    // Items without a row widget, such as the note of bookmarks not shown, give null. This is how
    // GetRowItems leaves the note out.
    return item ? qobject_cast<FormBookmarkItem *>(item->treeWidget()->itemWidget(item, 0)) : nullptr;
}

void FormOfdBookmark::SetBookmarks(const QSharedPointer<OfdBookmarks> &value)
{
    bookmarks = value;
    // Old rows go first, so a null value leaves an empty panel.
    ClearAll();
    if (!bookmarks)
        return;
    const QList<QSharedPointer<OfdBookmarkItem>> &all = bookmarks->GetItems();
    // Inserted at once: the tree lays out every row widget again after each insertion.
    QList<QTreeWidgetItem *> items;
    // With 1200 bookmarks, 500 rows are built here and mid(500) below keeps the other 700; with
    // 300 bookmarks, mid gives an empty list and no note is added.
    for (int i = 0; i < qMin(all.size(), MaxShownBookmarks); ++i)
        items.append(NewTreeItem());
    treeWidgetBookmark->addTopLevelItems(items);
    // Row widgets are set only after insertion, because setItemWidget needs the item to be in the
    // tree already.
    for (int i = 0; i < items.size(); ++i)
        SetRow(items.at(i), all.at(i));
    leftOut = all.mid(MaxShownBookmarks);
    if (leftOut.isEmpty())
        return;
    leftOutItem = NewTreeItem();
    leftOutItem->setText(0, tr("…… 另有 %1 个书签未显示").arg(leftOut.size()));
    // The note cannot be selected or clicked, and it has no row widget.
    leftOutItem->setFlags(Qt::NoItemFlags);
    treeWidgetBookmark->addTopLevelItem(leftOutItem);
    qCWarning(lcPanels).noquote() << QStringLiteral("[FormOfdBookmark::SetBookmarks] %1 bookmarks not shown (at most %2)")
                                         .arg(leftOut.size())
                                         .arg(MaxShownBookmarks);
}

void FormOfdBookmark::AddBookmarkItem(const QSharedPointer<OfdBookmarkItem> &bookmark)
{
    QTreeWidgetItem *item = NewTreeItem();
    // Above the note of those not shown.
    treeWidgetBookmark->insertTopLevelItem(leftOutItem ? treeWidgetBookmark->indexOfTopLevelItem(leftOutItem)
                                                       : treeWidgetBookmark->topLevelItemCount(),
                                           item);
    // The widget is attached after the item is in the tree. A bookmark added this way is always
    // shown, even beyond the limit.
    SetRow(item, bookmark);
}

QTreeWidgetItem *FormOfdBookmark::NewTreeItem()
{
    auto *item = new QTreeWidgetItem();
    item->setSizeHint(0, QSize(0, RowHeight));
    return item;
}

void FormOfdBookmark::SetRow(QTreeWidgetItem *item, const QSharedPointer<OfdBookmarkItem> &bookmark)
{
    // The row is created without a parent; setItemWidget places it in the tree's viewport.
    auto *row = new FormBookmarkItem();
    // A sender that is no longer in rowMap gives a null item and is ignored.
    connect(row, &FormBookmarkItem::SignalMouseDown, this, [this](FormBookmarkItem *sender) {
        if (QTreeWidgetItem *item = rowMap.value(sender))
            OnItemClicked(item, 0);
    });
    connect(row, &FormBookmarkItem::SignalRenamed, this, [this](FormBookmarkItem *sender, const QString &name) {
        // Passes on the row's bookmark and the new name; renaming the bookmark itself is left to
        // the receiver.
        emit SignalBookmarkRenamed(this, sender->GetBookmark(), name);
    });
    row->SetBookmark(bookmark);
    treeWidgetBookmark->setItemWidget(item, 0, row);
    // rowMap is the reverse of itemWidget and is used by the mouse-down handler above.
    rowMap.insert(row, item);
}

void FormOfdBookmark::OnItemClicked(QTreeWidgetItem *item, int column)
{
    if (!item)
        return;
    // The old row is deselected first. If the item has no row widget, nothing ends up selected and
    // no signal is sent.
    if (currentRow)
        currentRow->SetSelected(false);
    auto *row = qobject_cast<FormBookmarkItem *>(treeWidgetBookmark->itemWidget(item, column));
    if (!row)
        return;
    row->SetSelected(true);
    currentRow = row;
    emit SignalBookmarkSelected(this, row->GetBookmark());
}

QList<QTreeWidgetItem *> FormOfdBookmark::GetRowItems() const
{
    QList<QTreeWidgetItem *> items;
    // Walks every item in the tree; only those carrying a row widget are returned.
    for (QTreeWidgetItemIterator it(treeWidgetBookmark); *it; ++it) {
        if (RowOf(*it))
            items.append(*it);
    }
    return items;
}

QTreeWidgetItem *FormOfdBookmark::GetSelectedTreeItem() const
{
    // A linear scan that reads each row's own selected flag; it returns the first row that is set.
    for (QTreeWidgetItem *item : GetRowItems()) {
        if (RowOf(item)->IsSelected())
            return item;
    }
    return nullptr;
}

void FormOfdBookmark::DeleteSelected()
{
    QTreeWidgetItem *item = GetSelectedTreeItem();
    if (!item)
        return;
    // Cleared first, because it may point at the row widget deleted below.
    currentRow = nullptr;
    if (FormBookmarkItem *row = RowOf(item)) {
        // Taken out of rowMap before deletion, so later lookups cannot reach the deleted widget.
        rowMap.remove(row);
        treeWidgetBookmark->removeItemWidget(item, 0);
        delete row;
    }
    // Deleting the item also removes it from the tree.
    delete item;
}

void FormOfdBookmark::ClearAll()
{
    currentRow = nullptr;
    // Only rows carrying widgets are deleted here; the note item is deleted separately below, and
    // deleting a null pointer is harmless.
    for (QTreeWidgetItem *item : GetRowItems()) {
        FormBookmarkItem *row = RowOf(item);
        treeWidgetBookmark->removeItemWidget(item, 0);
        delete row;
        delete item;
    }
    rowMap.clear();
    delete leftOutItem;
    leftOutItem = nullptr;
    leftOut.clear();
}

void FormOfdBookmark::OnDeleteClicked()
{
    QTreeWidgetItem *item = GetSelectedTreeItem();
    if (!item)
        return;
    // Read before DeleteSelected destroys the row widget that holds it.
    const QSharedPointer<OfdBookmarkItem> bookmark = RowOf(item)->GetBookmark();
    DeleteSelected();
    // A row with a null bookmark is removed without a signal.
    if (bookmark)
        emit SignalBookmarksRemoved(this, {bookmark});
}

void FormOfdBookmark::OnClearAllClicked()
{
    QList<QSharedPointer<OfdBookmarkItem>> removed;
    for (QTreeWidgetItem *item : GetRowItems()) {
        if (const QSharedPointer<OfdBookmarkItem> bookmark = RowOf(item)->GetBookmark())
            removed.append(bookmark);
    }
    // All of them, those not shown too.
    removed += leftOut;
    // Called only after the list is built, because ClearAll also empties leftOut; the signal is
    // skipped when nothing was collected.
    ClearAll();
    if (!removed.isEmpty())
        emit SignalBookmarksRemoved(this, removed);
}

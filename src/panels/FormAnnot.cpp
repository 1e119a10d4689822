/*
 * Annotation panel with a header and a tree. Each page has a checkable page row, and each
 * annotation has a checkable bold creator row followed by a date row and a type row. RefreshAnnots
 * rebuilds the whole model from the page manager. UpdatePageAnnots queues single pages by document
 * and page ID, and RebuildPage swaps their rows in page order while keeping expansion. Check
 * changes, left clicks and the context menu's delete go out as AnnotItemChangeInfo through Send,
 * so page notices that arrive during that signal wait and are applied afterwards.
 */
#include "panels/FormAnnot.h"

#include "core/OfdCommon.h"
#include "panels/FormHeader.h"
#include "panels/TreeAnnotItem.h"
#include "panels/TreeViewAnnot.h"
#include "view/AnnotItemChangeInfo.h"
#include "view/AnnotSummary.h"
#include "view/AnnotSummaryList.h"
#include "view/FormPageManage.h"
#include "view/OfdPageId.h"
#include "view/PageAnnotSummary.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const int HeadRowHeight = 40;
// 75 is QFont::Bold on the Qt 5 weight scale.
const int BoldWeight = 75;
const QColor DetailColor(60, 60, 60);

// Built once for the static table in SubtypeDisplayName: subtype names map to the names shown.
QHash<QString, QString> BuildSubtypeNames()
{
    static const char *const pairs[][2] = {
        {"Line", "线段"},         {"Arrow", "箭头"},          {"Rectangle", "矩形"},      {"Ellipse", "椭圆"},
        {"Tablet", "笔迹"},       {"Polyline", "折线"},       {"Polygon", "多边形"},      {"Cloud", "云朵"},
        {"FreeText", "文本框"},   {"Highlight", "高亮"},      {"Underline", "下划线"},    {"Squiggly", "波浪线"},
        {"Strikeout", "删除线"},  {"Link", "链接"},           {"Stamp", "图章"},          {"ReviewMemo", "批注"},
        {"ReviewRemove", "删除"}, {"ReviewInsert", "插入"},   {"ReviewReplace", "替换"},  {"ReviewMove", "移动"},
        {"ReviewRowBig", "增大间距"}, {"ReviewRowSmall", "缩小间距"}, {"ReviewBackward", "后移"},
        {"ReviewForward", "前移"},
    };
    QHash<QString, QString> names;
    for (const auto &pair : pairs)
        names.insert(QString::fromLatin1(pair[0]), QString::fromUtf8(pair[1]));
    return names;
}

TreeAnnotItem *MakeRow(TreeAnnotItem::Kind kind, const QSharedPointer<PageAnnotSummary> &page,
                       const QSharedPointer<AnnotSummary> &annot, const QString &text)
{
    auto *row = new TreeAnnotItem(kind, page, annot);
    row->setText(text);
    row->setEditable(false);
    return row;
}

} // namespace

FormAnnot::FormAnnot(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormAnnot"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    formHeader = new FormHeader(this);
    formHeader->setObjectName(QStringLiteral("formHeader"));
    formHeader->setMinimumSize(0, 0);
    formHeader->SetTitle(tr("注释"));
    treeView = new TreeViewAnnot(this);
    treeView->setObjectName(QStringLiteral("treeView"));
    treeView->setFrameShape(QFrame::NoFrame);
    layout->addWidget(formHeader);
    layout->addWidget(treeView);
    connect(formHeader, &FormHeader::SignalClickClose, this, [this] { emit SignalClickClose(this); });
    connect(treeView, &TreeViewAnnot::SignalItemMouseEvent, this, &FormAnnot::OnTreeItemClick);
    // Both slots get every mouse event of the tree; one acts on left presses, the other on right
    // presses.
    connect(treeView, &TreeViewAnnot::SignalItemMouseEvent, this, &FormAnnot::OnItemMouseEvent);
}

FormAnnot::~FormAnnot()
{
    ClearModel();
}

void FormAnnot::SetFileManage(const QSharedPointer<OfdFileManage> &file)
{
    document = file;
}

void FormAnnot::SetPageManage(FormPageManage *manage)
{
    pageManage = manage;
}

QString FormAnnot::SubtypeDisplayName(const QString &subtype)
{
    static const QHash<QString, QString> names = BuildSubtypeNames();
    // An unknown subtype is shown as it stands.
    return names.value(subtype, subtype);
}

FormAnnot::PageKey FormAnnot::KeyOf(const QSharedPointer<OfdPageId> &pageId)
{
    // The document pointer is part of the key, so equal page IDs of two documents stay apart; a
    // null page ID maps to (nullptr, -1).
    return pageId ? PageKey(pageId->_ofdFileManage.data(), pageId->_pageId) : PageKey(nullptr, -1);
}

void FormAnnot::RefreshAnnots()
{
    if (!pageManage)
        return;
    // A full rebuild covers every queued page.
    pendingPages.clear();
    const QSharedPointer<AnnotSummaryList> summaries = pageManage->GetAnnotSummaryList(nullptr);
    ClearModel();
    treeView->header()->hide();
    treeView->header()->setStretchLastSection(true);
    model = new QStandardItemModel(this);
    model->setHorizontalHeaderLabels({tr("注释")});
    for (const QSharedPointer<PageAnnotSummary> &page : summaries->GetList()) {
        // Pages without annotations get no row.
        if (page && !page->IsEmpty())
            model->appendRow(BuildPageNode(page));
    }
    treeView->setModel(model);
    connect(model, &QStandardItemModel::itemChanged, this, &FormAnnot::OnTreeItemChanged);
}

void FormAnnot::ClearModel()
{
    // The view is detached first, and contextRow is cleared because its item is deleted below.
    treeView->setModel(nullptr);
    contextRow = nullptr;
    if (!model)
        return;
    while (model->rowCount() > 0)
        qDeleteAll(model->takeRow(0));
    delete model;
    model = nullptr;
}

TreeAnnotItem *FormAnnot::BuildPageNode(const QSharedPointer<PageAnnotSummary> &page) const
{
    // pageIndex counts from 0 and the label from 1, so index 0 shows 1.
    TreeAnnotItem *node = MakeRow(TreeAnnotItem::Kind_Page, page, nullptr, tr("第 %1 页").arg(page->pageIndex + 1));
    node->setCheckable(true);
    node->setCheckState(Qt::Checked);
    for (const QSharedPointer<AnnotSummary> &annot : page->GetAnnots()) {
        if (!annot)
            continue;
        TreeAnnotItem *head = MakeRow(TreeAnnotItem::Kind_Head, page, annot, annot->GetCreator());
        head->setCheckable(true);
        // Only page and head rows are checkable; a head's check mirrors its annotation's
        // visibility.
        head->setCheckState(annot->GetVisible() ? Qt::Checked : Qt::Unchecked);
        QFont font = head->font();
        font.setWeight(BoldWeight);
        head->setFont(font);
        head->setSizeHint(QSize(0, HeadRowHeight));
        const QString date = annot->GetDateText();
        TreeAnnotItem *dateRow = MakeRow(TreeAnnotItem::Kind_Date, page, annot, date.isEmpty() ? tr("未知时间") : date);
        dateRow->setForeground(DetailColor);
        const QString subtype = annot->GetSubtype();
        TreeAnnotItem *typeRow =
            MakeRow(TreeAnnotItem::Kind_Type, page, annot, subtype.isEmpty() ? tr("未知类型") : SubtypeDisplayName(subtype));
        typeRow->setForeground(DetailColor);
        node->appendRow(head);
        node->appendRow(dateRow);
        node->appendRow(typeRow);
    }
    return node;
}

void FormAnnot::UpdatePageAnnots(const QSharedPointer<OfdPageId> &pageId)
{
    if (!pageId)
        return;
    pendingPages.insert(KeyOf(pageId), pageId);
    // While visible and outside Send, the page is rebuilt at once; otherwise it waits in
    // pendingPages for a later ApplyPendingUpdates or RefreshAnnots.
    if (isVisible() && !sending)
        ApplyPendingUpdates();
}

void FormAnnot::ApplyPendingUpdates()
{
    // The batch is taken out and cleared before rebuilding, so later notices start a new one.
    const QList<QSharedPointer<OfdPageId>> pages = pendingPages.values();
    pendingPages.clear();
    for (const QSharedPointer<OfdPageId> &pageId : pages)
        RebuildPage(pageId);
}

void FormAnnot::RebuildPage(const QSharedPointer<OfdPageId> &pageId)
{
    if (!pageManage || !model || !pageId)
        return;
    const QSharedPointer<AnnotSummaryList> list = pageManage->GetAnnotSummaryList(pageId);
    bool expanded = false;
    const int oldRow = FindPageRow(pageId);
    if (oldRow >= 0) {
        // The old row's expansion is read before the row goes, then restored on the new row.
        expanded = treeView->isExpanded(model->index(oldRow, 0));
        // contextRow may point into the row being deleted.
        contextRow = nullptr;
        qDeleteAll(model->takeRow(oldRow));
    }
    const QSharedPointer<PageAnnotSummary> page = list->Find(pageId);
    // A page whose annotations are all gone keeps no row.
    if (!page || page->IsEmpty())
        return;
    const int row = InsertionRow(pageId);
    model->insertRow(row, BuildPageNode(page));
    if (expanded)
        treeView->expand(model->index(row, 0));
}

int FormAnnot::FindPageRow(const QSharedPointer<OfdPageId> &pageId) const
{
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto *node = dynamic_cast<TreeAnnotItem *>(model->item(row));
        const QSharedPointer<PageAnnotSummary> page = node ? node->GetPage() : nullptr;
        if (page && page->GetPageId() == pageId->_pageId && page->document == pageId->_ofdFileManage)
            return row;
    }
    return -1;
}

// Keeps rows in page order: the new row goes before the first row whose page is at or after its
// position. With rows at positions 0, 4 and 7, a page at 5 goes to row 2; after all rows it is
// appended.
int FormAnnot::InsertionRow(const QSharedPointer<OfdPageId> &pageId) const
{
    const int position = pageManage->FindPageIndex(pageId);
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto *node = dynamic_cast<TreeAnnotItem *>(model->item(row));
        if (node && node->GetPage() && pageManage->FindPageIndex(node->GetPage()->MakePageId()) >= position)
            return row;
    }
    return model->rowCount();
}

void FormAnnot::Send(const QSharedPointer<AnnotItemChangeInfo> &info)
{
    {
        // The rollback restores the earlier value at block end, so a nested Send leaves the flag
        // set until the outer one finishes.
        QScopedValueRollback<bool> guard(sending, true);
        emit SignalAnnotCheckChanged(info);
    }
    // Notices that came meanwhile are applied once the model's own signal is over.
    if (!pendingPages.isEmpty())
        QMetaObject::invokeMethod(this, [this] { if (isVisible()) ApplyPendingUpdates(); }, Qt::QueuedConnection);
}

void FormAnnot::OnTreeItemChanged(QStandardItem *standardItem)
{
    auto *item = dynamic_cast<TreeAnnotItem *>(standardItem);
    // propagating is set while a page row updates its heads, so those changes don't each send a
    // notice; date and type rows are not checkable.
    if (propagating || !item || !item->GetPage()
        || (item->GetKind() != TreeAnnotItem::Kind_Page && item->GetKind() != TreeAnnotItem::Kind_Head))
        return;
    const Qt::CheckState state = item->checkState();
    auto info = QSharedPointer<AnnotItemChangeInfo>::create();
    info->page = item->GetPage();
    info->ticked = state == Qt::Checked;
    info->kind = AnnotItemChangeInfo::Visibility;
    // A page row's info has no annotation and stands for all of the page's annotations; its heads
    // follow its state without sending.
    if (item->GetKind() == TreeAnnotItem::Kind_Page) {
        QScopedValueRollback<bool> guard(propagating, true);
        for (int row = 0; row < item->rowCount(); ++row) {
            auto *child = dynamic_cast<TreeAnnotItem *>(item->child(row));
            if (child && child->GetKind() == TreeAnnotItem::Kind_Head)
                child->setCheckState(state);
        }
    } else {
        info->annotation = item->GetAnnot();
        // A head row with no annotation sends nothing.
        if (!info->annotation)
            return;
    }
    Send(info);
    // The tree already shows this change.
    pendingPages.remove(KeyOf(info->page->MakePageId()));
}

void FormAnnot::OnTreeItemClick(QStandardItem *standardItem, QMouseEvent *event)
{
    const auto *item = dynamic_cast<TreeAnnotItem *>(standardItem);
    // Page rows activate nothing; head, date and type rows activate their annotation.
    if (!event || event->button() != Qt::LeftButton || !item || !item->GetPage()
        || item->GetKind() == TreeAnnotItem::Kind_Page)
        return;
    auto info = QSharedPointer<AnnotItemChangeInfo>::create();
    info->page = item->GetPage();
    info->annotation = item->GetAnnot();
    info->kind = AnnotItemChangeInfo::Activate;
    Send(info);
}

// Head rows need the current user to be the annotation's creator. Page rows need at least one
// annotation, all of them the current user's. Date and type rows are never deletable.
bool FormAnnot::MayDelete(const TreeAnnotItem *item) const
{
    const QString user = CurrentUserName();
    if (item->GetKind() == TreeAnnotItem::Kind_Head)
        return item->GetAnnot() && item->GetAnnot()->GetCreator() == user;
    if (item->GetKind() != TreeAnnotItem::Kind_Page || !item->GetPage() || item->GetPage()->IsEmpty())
        return false;
    for (const QSharedPointer<AnnotSummary> &annot : item->GetPage()->GetAnnots()) {
        if (!annot || annot->GetCreator() != user)
            return false;
    }
    return true;
}

void FormAnnot::OnItemMouseEvent(QStandardItem *standardItem, QMouseEvent *event)
{
    auto *item = dynamic_cast<TreeAnnotItem *>(standardItem);
    if (!event || event->button() != Qt::RightButton || !item || !MayDelete(item))
        return;
    // Kept for the menu's action, which may run after the model has been rebuilt; IsInModel checks
    // it then.
    contextRow = item;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("annotContextMenu"));
    // The menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString text = item->GetKind() == TreeAnnotItem::Kind_Head ? tr("删除批注") : tr("删除该页所有批注");
    connect(menu->addAction(text), &QAction::triggered, this, &FormAnnot::ActionDeleteAnnotClick);
    menu->popup(event->globalPos());
    event->accept();
}

// Looks only at top-level rows and their direct children, where BuildPageNode puts every row, and
// compares addresses without dereferencing the item.
bool FormAnnot::IsInModel(const TreeAnnotItem *item) const
{
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStandardItem *node = model->item(row);
        if (node == item)
            return true;
        if (!dynamic_cast<TreeAnnotItem *>(node))
            continue;
        for (int child = 0; child < node->rowCount(); ++child) {
            if (node->child(child) == item)
                return true;
        }
    }
    return false;
}

void FormAnnot::ActionDeleteAnnotClick()
{
    TreeAnnotItem *row = contextRow;
    contextRow = nullptr;
    if (!row || !IsInModel(row) || !row->GetPage())
        return;
    auto info = QSharedPointer<AnnotItemChangeInfo>::create();
    info->page = row->GetPage();
    // A page row's delete carries no annotation and stands for all of the page's annotations.
    if (row->GetKind() != TreeAnnotItem::Kind_Page)
        info->annotation = row->GetAnnot();
    info->kind = AnnotItemChangeInfo::Delete;
    // Taken before Send, since the row may be deleted while the signal runs.
    const QSharedPointer<OfdPageId> pageId = info->page->MakePageId();
    // The row may be gone once the page view has acted.
    Send(info);
    // The page is rebuilt at once rather than left waiting, whether or not a notice came during
    // Send.
    pendingPages.remove(KeyOf(pageId));
    RebuildPage(pageId);
}

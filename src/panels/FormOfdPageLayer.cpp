/*
 * Shows the layers of the open pages as a tree of check boxes. Row 0 is a summary branch whose
 * boxes act on every page at once, and row 1 holds one folder per page with that page's text,
 * templates, seals and annotations. RefreshTree reads the page lists into PageLayerInfo records,
 * builds plain PageLayerTreeData trees for both branches and turns them into PageLayerTreeItems in
 * a new QStandardItemModel. A press records the item in currentItem, and only a check change on
 * that item is acted on. That change is carried over to the other branch with the model's signals
 * blocked, and the per-page state gathered from the pages branch is emitted as a
 * PageLayerSelectInfoManage.
 */
#include "panels/FormOfdPageLayer.h"

#include "model/OfdFileManage.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdSealStamp.h"
#include "panels/FormHeader.h"
#include "panels/PageLayerTreeData_PageAnnot.h"
#include "panels/PageLayerTreeData_Seal.h"
#include "panels/PageLayerTreeData_Template.h"
#include "panels/PageLayerTreeData_Text.h"
#include "panels/PageLayerTreeItem.h"
#include "panels/TreeViewPageLayer.h"
#include "render/PageLayerSelectInfo.h"
#include "view/DocPageList.h"
#include "view/PageLayerSelectInfoManage.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The top-level rows of the model, in the order RefreshTree appends the two branches. The sync and
// collect methods find each branch by these numbers.
enum BranchRow { SummaryRow = 0, PagesRow = 1 };

// Null both for a null item and for an item that is not a PageLayerTreeItem, so callers skip
// foreign rows with one test.
PageLayerTreeItem *AsLayerItem(QStandardItem *item)
{
    return dynamic_cast<PageLayerTreeItem *>(item);
}

// Depth first over the item and everything below it.
void ForEachItem(QStandardItem *item, const std::function<void(QStandardItem *)> &visit)
{
    if (!item)
        return;
    visit(item);
    for (int row = 0; row < item->rowCount(); ++row)
        ForEachItem(item->child(row), visit);
}

// Fills the fields every node kind shares and hands the node back as its base type. perPage is 0
// for summary nodes and 1 for the pages branch, and OnItemChanged picks the sync direction by it.
// Summary nodes get no pageInfo.
template<typename Node>
QSharedPointer<PageLayerTreeData> MakeNode(const QString &text, int perPage, bool checkable,
                                           const QSharedPointer<PageLayerInfo> &pageInfo = {})
{
    auto node = QSharedPointer<Node>::create();
    node->text = text;
    node->perPage = perPage;
    node->checkable = checkable;
    node->pageInfo = pageInfo;
    return node;
}

// The label counts from one, so a template of order 0 reads "模板 1". ref must not be null, since
// its order is read here.
QSharedPointer<PageLayerTreeData> MakeTemplateNode(const QSharedPointer<OfdPageTemplate> &ref, int perPage,
                                                   const QSharedPointer<PageLayerInfo> &pageInfo = {})
{
    auto node = QSharedPointer<PageLayerTreeData_Template>::create();
    node->text = QObject::tr("模板 %1").arg(ref->GetOrder() + 1);
    node->perPage = perPage;
    node->checkable = true;
    node->pageInfo = pageInfo;
    node->templateRef = ref;
    return node;
}

// Seals are labelled by signature index plus one, so index 0 reads "印章 1". seal must not be null.
QSharedPointer<PageLayerTreeData> MakeSealNode(const QSharedPointer<OfdSealStamp> &seal, int perPage,
                                               const QSharedPointer<PageLayerInfo> &pageInfo = {})
{
    auto node = QSharedPointer<PageLayerTreeData_Seal>::create();
    node->text = QObject::tr("印章 %1").arg(seal->SignatureIndex + 1);
    node->perPage = perPage;
    node->checkable = true;
    node->pageInfo = pageInfo;
    node->seal = seal;
    return node;
}

// Partially checked when a child is or when they differ; a folder without children has none.
bool CombinedChildState(QStandardItem *folder, Qt::CheckState &state)
{
    // On false the state argument is left as it was, which is why callers preset it and apply it
    // only on true.
    if (!folder || folder->rowCount() == 0)
        return false;
    int checked = 0;
    for (int row = 0; row < folder->rowCount(); ++row) {
        const Qt::CheckState child = folder->child(row)->checkState();
        // One partially checked child settles the answer at once.
        if (child == Qt::PartiallyChecked) {
            state = Qt::PartiallyChecked;
            return true;
        }
        checked += child == Qt::Checked ? 1 : 0;
    }
    // With children Checked, Unchecked, Checked, checked is 2, which is neither 3 nor 0, so the
    // folder becomes partially checked.
    state = checked == folder->rowCount() ? Qt::Checked : (checked == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
    return true;
}

// Tells whether a pages-branch node and a summary node stand for the same layer. Templates match
// by template ID and seals by signed value path, and a null reference on either side never
// matches. Folders never match. Any other kind, such as text or annotations, matches any node of
// the same kind.
bool IsSameLayer(const PageLayerTreeData &a, const PageLayerTreeData &b)
{
    if (a.GetKind() != b.GetKind())
        return false;
    if (a.GetKind() == PageLayerNode_Template) {
        const auto &x = static_cast<const PageLayerTreeData_Template &>(a).templateRef;
        const auto &y = static_cast<const PageLayerTreeData_Template &>(b).templateRef;
        return x && y && x->GetTemplateID() == y->GetTemplateID();
    }
    if (a.GetKind() == PageLayerNode_Seal) {
        const auto &x = static_cast<const PageLayerTreeData_Seal &>(a).seal;
        const auto &y = static_cast<const PageLayerTreeData_Seal &>(b).seal;
        return x && y && x->SignedValuePath == y->SignedValuePath;
    }
    return a.GetKind() != PageLayerNode_Folder;
}

// Returns the first match in depth-first order under summaryRoot, or null. The walk still visits
// the rest of the tree, but the found test keeps the first hit.
QStandardItem *FindCounterpart(QStandardItem *summaryRoot, const PageLayerTreeData &leaf)
{
    QStandardItem *found = nullptr;
    ForEachItem(summaryRoot, [&](QStandardItem *item) {
        const PageLayerTreeItem *layerItem = AsLayerItem(item);
        if (!found && layerItem && IsSameLayer(*layerItem->GetData(), leaf))
            found = item;
    });
    return found;
}

// A page folder is recognised by its text child, which BuildPagesBranch gives every page. The "页"
// root does not qualify, since its children are folders. The summary root also has a text child,
// so the test tells pages apart only within the pages branch, which is all CollectNode walks.
bool IsPageNode(const PageLayerTreeData &node)
{
    return node.GetKind() == PageLayerNode_Folder
        && std::any_of(node.children.cbegin(), node.children.cend(),
                       [](const QSharedPointer<PageLayerTreeData> &child) { return child->GetKind() == PageLayerNode_Text; });
}

} // namespace

// Lays out the header above the tree view with no margins or spacing. pageInfos starts as an empty
// list, so GetPageInfos has something to dereference before the first RefreshTree.
FormOfdPageLayer::FormOfdPageLayer(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormOfdPageLayer"));
    resize(240, 600);
    setStyleSheet(QString());
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    formHeader = new FormHeader(this);
    formHeader->setObjectName(QStringLiteral("formHeader"));
    formHeader->setMinimumHeight(46);
    verticalLayout->addWidget(formHeader);
    treeView = new TreeViewPageLayer(this);
    treeView->setObjectName(QStringLiteral("treeView"));
    treeView->setFrameShape(QFrame::NoFrame);
    verticalLayout->addWidget(treeView);
    setWindowTitle(tr("Form"));
    setAttribute(Qt::WA_StyledBackground, true);
    pageInfos = QSharedPointer<PageLayerInfoList>::create();
    formHeader->SetTitle(tr("图层"));
    connect(formHeader, &FormHeader::SignalClickClose, this, [this] { emit SignalClickClose(this); }, Qt::DirectConnection);
    // With a direct connection, currentItem is set inside the view's own emit, before control
    // returns to the view.
    connect(treeView, &TreeViewPageLayer::SignalItemMouseEvent, this,
            [this](QStandardItem *item, QMouseEvent *) { OnItemPressed(item); }, Qt::DirectConnection);
}

// The model was made without a parent, so the panel deletes it here through ClearTree.
FormOfdPageLayer::~FormOfdPageLayer()
{
    ClearTree();
}

// Only stores the lists; the tree reflects them after the next RefreshTree.
void FormOfdPageLayer::SetFileManage(const DocPageLists &lists)
{
    fileManage = lists;
}

void FormOfdPageLayer::RefreshTree()
{
    // Page infos come first, since both branch builders read them.
    BuildPageInfos();
    treeView->header()->hide();
    treeView->header()->setStretchLastSection(true);
    // The old model goes only now, and with it the old currentItem and the old expand list.
    ClearTree();
    model = new QStandardItemModel;
    model->setHorizontalHeaderLabels({tr("图层")});
    AddItems(BuildSummaryBranch(), nullptr);
    AddItems(BuildPagesBranch(), nullptr);
    // Rows are expanded after setModel, since the view can only expand rows of its own model.
    treeView->setModel(model);
    for (const QPersistentModelIndex &index : qAsConst(nodesToExpand))
        treeView->expand(index);
    // Connected only after every item got its initial state, so building the tree does not reach
    // OnItemChanged.
    connect(model, &QStandardItemModel::itemChanged, this, &FormOfdPageLayer::OnItemChanged);
}

// Makes one PageLayerInfo per entry of each list's page order, skipping null lists and lists
// without a document or page order. A null fileManage leaves the list empty.
void FormOfdPageLayer::BuildPageInfos()
{
    pageInfos = QSharedPointer<PageLayerInfoList>::create();
    if (!fileManage)
        return;
    for (const QSharedPointer<DocPageList> &list : qAsConst(*fileManage)) {
        const QSharedPointer<OfdFileManage> document = list ? list->GetDocument() : nullptr;
        if (!document || !list->GetPageOrder())
            continue;
        for (const PageOrderMap::Mapping &mapping : list->GetPageOrder()->GetMappings()) {
            auto info = QSharedPointer<PageLayerInfo>::create();
            info->SetPageMapping(mapping);
            info->SetDocument(document);
            const int pageId = document->GetPageIdAt(mapping.sourceIndex);
            info->SetPageId(pageId);
            // A mapping past the document's pages lists no layers; the seal query would
            // answer the seals of every page for a page ID that is not there.
            if (pageId >= 0 && document->GetPageIndexById(pageId) >= 0) {
                info->SetTemplates(document->GetPageTemplates(pageId));
                info->SetSeals(document->GetPageSealStamps(pageId));
                info->SetAnnotations(document->GetPageAnnotations(pageId));
            }
            // Appended even without layers, so the page still gets a folder with its text node.
            pageInfos->append(info);
        }
    }
    // Mapping positions 2, 0, 1 come out as 0, 1, 2; stable_sort keeps infos of equal position in
    // list order.
    std::stable_sort(pageInfos->begin(), pageInfos->end(),
                     [](const QSharedPointer<PageLayerInfo> &a, const QSharedPointer<PageLayerInfo> &b) {
                         return a->GetPageMapping().position < b->GetPageMapping().position;
                     });
}

// The view lets go of the model before it is deleted. currentItem pointed into that model and must
// not outlive it, and the persistent indexes would no longer be valid.
void FormOfdPageLayer::ClearTree()
{
    treeView->setModel(nullptr);
    currentItem = nullptr;
    nodesToExpand.clear();
    delete model;
    model = nullptr;
}

QSharedPointer<PageLayerTreeData> FormOfdPageLayer::BuildSummaryBranch() const
{
    // The root "所有" has no check box. The folders below it do, and OnSummaryChanged pushes a
    // folder's state to its children.
    QSharedPointer<PageLayerTreeData> root = MakeNode<PageLayerTreeData>(tr("所有"), 0, false);
    root->expanded = true;
    root->children.append(MakeNode<PageLayerTreeData_Text>(tr("正文"), 0, true));
    const QList<QSharedPointer<OfdPageTemplate>> templates = CollectTemplates(*pageInfos);
    // The template and seal folders appear only when some page has such a layer, and the
    // annotation node only when some page has annotations. The text node is always there.
    if (!templates.isEmpty()) {
        QSharedPointer<PageLayerTreeData> folder = MakeNode<PageLayerTreeData>(tr("模板"), 0, true);
        folder->expanded = true;
        for (const QSharedPointer<OfdPageTemplate> &ref : templates)
            folder->children.append(MakeTemplateNode(ref, 0));
        root->children.append(folder);
    }
    const QList<QSharedPointer<OfdSealStamp>> seals = CollectSeals(*pageInfos);
    if (!seals.isEmpty()) {
        QSharedPointer<PageLayerTreeData> folder = MakeNode<PageLayerTreeData>(tr("印章"), 0, true);
        folder->expanded = true;
        for (const QSharedPointer<OfdSealStamp> &seal : seals)
            folder->children.append(MakeSealNode(seal, 0));
        root->children.append(folder);
    }
    if (HasAnyPageAnnotations(*pageInfos))
        root->children.append(MakeNode<PageLayerTreeData_PageAnnot>(tr("注释"), 0, true));
    return root;
}

QSharedPointer<PageLayerTreeData> FormOfdPageLayer::BuildPagesBranch() const
{
    // Every node here has perPage 1. Page folders carry their PageLayerInfo and are selectable, so
    // pressing one emits SignalPageLayerSelectChanged.
    QSharedPointer<PageLayerTreeData> root = MakeNode<PageLayerTreeData>(tr("页"), 1, false);
    root->expanded = true;
    int number = 1;
    for (const QSharedPointer<PageLayerInfo> &info : qAsConst(*pageInfos)) {
        // Pages are numbered by their place in the sorted list, starting from 1.
        QSharedPointer<PageLayerTreeData> page = MakeNode<PageLayerTreeData>(tr("第 %1 页").arg(number++), 1, false, info);
        page->selectable = true;
        page->children.append(MakeNode<PageLayerTreeData_Text>(tr("正文"), 1, true, info));
        if (const QSharedPointer<OfdPageTemplateList> templates = info->GetTemplates()) {
            for (const QSharedPointer<OfdPageTemplate> &ref : templates->GetItems()) {
                // Null template references get no node.
                if (ref)
                    page->children.append(MakeTemplateNode(ref, 1, info));
            }
        }
        for (const QSharedPointer<OfdSealStamp> &seal : CollectPageSeals(*info))
            page->children.append(MakeSealNode(seal, 1, info));
        if (info->HasAnnotations())
            page->children.append(MakeNode<PageLayerTreeData_PageAnnot>(tr("注释"), 1, true, info));
        root->children.append(page);
    }
    return root;
}

void FormOfdPageLayer::AddItems(const QSharedPointer<PageLayerTreeData> &node, QStandardItem *parent)
{
    // Works recursively: each node becomes an item, checked if it is checkable, and then its
    // children go below it.
    auto *item = new PageLayerTreeItem(node);
    item->setCheckable(node->checkable);
    if (node->checkable)
        item->setCheckState(Qt::Checked);
    item->setEditable(false);
    item->setText(node->text);
    if (parent)
        parent->appendRow(item);
    else
        model->appendRow(item);
    // item->index() is valid only once the row is in the model, so this step follows the append. A
    // persistent index stays right as more rows come in.
    if (node->expanded)
        nodesToExpand.append(QPersistentModelIndex(item->index()));
    for (const QSharedPointer<PageLayerTreeData> &child : node->children)
        AddItems(child, item);
}

void FormOfdPageLayer::OnItemPressed(QStandardItem *item)
{
    // Every press on a layer item becomes currentItem, whether or not it is selectable. Only
    // selectable nodes, the page folders, announce a page.
    PageLayerTreeItem *layerItem = AsLayerItem(item);
    if (!layerItem)
        return;
    currentItem = layerItem;
    if (layerItem->GetData()->selectable)
        emit SignalPageLayerSelectChanged(this, layerItem->GetData()->pageInfo);
}

void FormOfdPageLayer::OnItemChanged(QStandardItem *item)
{
    // Only the item the user last pressed counts; the panel's own changes do not.
    if (!item || item != currentItem)
        return;
    const QSharedPointer<PageLayerTreeData> node = currentItem->GetData();
    QSharedPointer<PageLayerSelectInfoManage> manage;
    // A pages-branch change. The pages are the truth here, so their state is collected first and
    // the summary is rebuilt from the totals. The pressed node's page is marked current in the
    // manage.
    if (node->perPage != 0) {
        manage = CollectFromPages();
        if (node->pageInfo)
            manage->SetCurrentPage(node->pageInfo->GetDocument(), node->pageInfo->GetPageId());
        UpdateSummaryFromManage(*manage);
    } else {
        OnSummaryChanged(currentItem);
        UpdatePagesFromSummary();
        manage = CollectFromPages();
    }
    // Emitted for either branch, with a new manage each time.
    emit SignalPageLayerStatChanged(this, manage);
}

void FormOfdPageLayer::OnSummaryChanged(PageLayerTreeItem *item)
{
    // A folder pushes its state to everything below it. Those setCheckState calls emit
    // itemChanged, but OnItemChanged drops them, since none of those items is currentItem.
    const int kind = item->GetData()->GetKind();
    if (kind == PageLayerNode_Folder) {
        const Qt::CheckState state = item->checkState();
        for (int row = 0; row < item->rowCount(); ++row)
            ForEachItem(item->child(row), [state](QStandardItem *below) { below->setCheckState(state); });
    } else if (kind == PageLayerNode_Template || kind == PageLayerNode_Seal) {
        // A template or seal recomputes its folder from itself and its siblings. Text and
        // annotation nodes sit under the root, which has no check box, so nothing else moves.
        Qt::CheckState state = Qt::Unchecked;
        if (item->parent() && CombinedChildState(item->parent(), state))
            item->parent()->setCheckState(state);
    }
}

QSharedPointer<PageLayerSelectInfoManage> FormOfdPageLayer::CollectFromPages() const
{
    // A fresh manage is made per call. It stays empty when there is no model or no pages row.
    auto manage = QSharedPointer<PageLayerSelectInfoManage>::create();
    if (model && model->rowCount() > PagesRow)
        CollectNode(model->item(PagesRow), nullptr, *manage);
    return manage;
}

void FormOfdPageLayer::CollectNode(QStandardItem *item, QSharedPointer<PageLayerSelectInfo> record,
                                   PageLayerSelectInfoManage &manage) const
{
    // record is passed by value. A page folder starts a new record that only its own descendants
    // fill, and nodes above any page, such as the "页" root, have no record and add nothing.
    const PageLayerTreeItem *layerItem = AsLayerItem(item);
    if (!layerItem)
        return;
    const QSharedPointer<PageLayerTreeData> node = layerItem->GetData();
    // A partially checked template or seal goes into neither list below.
    const bool checked = item->checkState() == Qt::Checked;
    const bool unchecked = item->checkState() != Qt::Checked && item->checkState() != Qt::PartiallyChecked;
    if (IsPageNode(*node)) {
        record = QSharedPointer<PageLayerSelectInfo>::create();
        if (node->pageInfo) {
            record->pageId = node->pageInfo->GetPageId();
            record->document = node->pageInfo->GetDocument();
        }
        manage.AddPage(record);
    } else if (record) {
        switch (node->GetKind()) {
        case PageLayerNode_Text:
            // Text counts as visible only when it is fully checked.
            record->contentVisible = checked;
            break;
        case PageLayerNode_Template: {
            const auto &ref = static_cast<const PageLayerTreeData_Template &>(*node).templateRef;
            if (checked)
                record->shownTemplates.append(ref);
            else if (unchecked)
                record->hiddenTemplates.append(ref);
            break;
        }
        case PageLayerNode_Seal: {
            const auto &seal = static_cast<const PageLayerTreeData_Seal &>(*node).seal;
            if (checked)
                record->shownSeals.append(seal);
            else if (unchecked)
                record->hiddenSeals.append(seal);
            break;
        }
        case PageLayerNode_PageAnnot:
            // hasAnnotState tells a page with an annotation node apart from one without, whose
            // annotVisible means nothing.
            record->hasAnnotState = true;
            record->annotVisible = checked;
            break;
        default:
            break;
        }
    }
    for (int row = 0; row < item->rowCount(); ++row)
        CollectNode(item->child(row), record, manage);
}

void FormOfdPageLayer::UpdatePagesFromSummary()
{
    // Needs the pages row; without it, nothing happens.
    if (!model || model->rowCount() <= PagesRow)
        return;
    // Signals are off so the page leaves' new states do not come back through OnItemChanged. The
    // old blocked state is put back rather than plain false.
    const bool blocked = model->blockSignals(true);
    QStandardItem *summaryRoot = model->item(SummaryRow);
    ForEachItem(model->item(PagesRow), [summaryRoot](QStandardItem *leaf) {
        const PageLayerTreeItem *layerItem = AsLayerItem(leaf);
        // Page folders and the root are skipped; only leaves take a state.
        if (!layerItem || layerItem->GetData()->GetKind() == PageLayerNode_Folder)
            return;
        const QStandardItem *counterpart = FindCounterpart(summaryRoot, *layerItem->GetData());
        // A partially checked summary node leaves each page leaf as it was, so pages that differ
        // keep their own states.
        if (counterpart && counterpart->checkState() != Qt::PartiallyChecked)
            leaf->setCheckState(counterpart->checkState());
    });
    model->blockSignals(blocked);
    // With signals blocked the view heard of no change, so it is repainted by hand.
    treeView->viewport()->update();
}

void FormOfdPageLayer::UpdateSummaryFromManage(const PageLayerSelectInfoManage &manage)
{
    // Needs the summary row.
    if (!model || model->rowCount() == 0)
        return;
    const bool blocked = model->blockSignals(true);
    QStandardItem *summaryRoot = model->item(SummaryRow);
    ForEachItem(summaryRoot, [&manage](QStandardItem *item) {
        const PageLayerTreeItem *layerItem = AsLayerItem(item);
        if (!layerItem)
            return;
        const PageLayerTreeData &node = *layerItem->GetData();
        switch (node.GetKind()) {
        case PageLayerNode_Text:
            // Each summary leaf takes the manage's answer for its kind over all pages, cast
            // straight to a check state.
            item->setCheckState(Qt::CheckState(manage.ContentCheckState()));
            break;
        case PageLayerNode_Template:
            item->setCheckState(Qt::CheckState(manage.TemplateCheckState(
                static_cast<const PageLayerTreeData_Template &>(node).templateRef->GetTemplateID())));
            break;
        case PageLayerNode_Seal:
            item->setCheckState(Qt::CheckState(
                manage.SealCheckState(static_cast<const PageLayerTreeData_Seal &>(node).seal->SignedValuePath)));
            break;
        case PageLayerNode_PageAnnot:
            item->setCheckState(Qt::CheckState(manage.AnnotCheckState()));
            break;
        default:
            break;
        }
    });
    // Folders are then recomputed from their freshly set children. The text and annotation nodes
    // have no children and keep what they were given.
    for (int row = 0; row < summaryRoot->rowCount(); ++row) {
        Qt::CheckState state = Qt::Unchecked;
        if (CombinedChildState(summaryRoot->child(row), state))
            summaryRoot->child(row)->setCheckState(state);
    }
    model->blockSignals(blocked);
    treeView->viewport()->update();
}

/*
 * Declares the layer panel widget. Its public side is a setter for the page lists, a rebuild call,
 * accessors for its view, model and page infos, and three signals. The private members build the
 * two tree branches and keep them in step.
 */
#ifndef FORMOFDPAGELAYER_H
#define FORMOFDPAGELAYER_H

#include "view/PageLayerInfo.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QSharedPointer>
#include <QVector>
#include <QWidget>

class DocPageList;
class FormHeader;
class PageLayerSelectInfo;
class PageLayerSelectInfoManage;
class PageLayerTreeData;
class PageLayerTreeItem;
class QStandardItem;
class QStandardItemModel;
class QVBoxLayout;
class TreeViewPageLayer;

// The side panel "图层": a summary branch that shows or hides a layer on every page,
// and a pages branch that does so page by page.
class FormOfdPageLayer : public QWidget
{
    Q_OBJECT

public:
    using DocPageLists = QSharedPointer<QVector<QSharedPointer<DocPageList>>>;

    explicit FormOfdPageLayer(QWidget *parent = nullptr);
    // Deletes the model through ClearTree.
    ~FormOfdPageLayer() override;

    void SetFileManage(const DocPageLists &lists);
    // Rebuilds the page list and the tree; every check box starts checked.
    void RefreshTree();

    TreeViewPageLayer *GetTreeView() const { return treeView; }
    // Null before the first RefreshTree and replaced by each later one, so a kept pointer goes
    // stale.
    QStandardItemModel *GetModel() const { return model; }
    // Returns the list by value; the PageLayerInfo records inside it are shared.
    PageLayerInfoList GetPageInfos() const { return *pageInfos; }

signals:
    void SignalClickClose(FormOfdPageLayer *sender);
    // Carries a new manage, built from the pages branch, after each user check change.
    void SignalPageLayerStatChanged(FormOfdPageLayer *sender,
                                    QSharedPointer<PageLayerSelectInfoManage> selectInfoManage);
    // Emitted when a page folder is pressed, with that page's info.
    void SignalPageLayerSelectChanged(FormOfdPageLayer *sender, QSharedPointer<PageLayerInfo> info);

private:
    void BuildPageInfos();
    void ClearTree();
    QSharedPointer<PageLayerTreeData> BuildSummaryBranch() const;
    QSharedPointer<PageLayerTreeData> BuildPagesBranch() const;
    void AddItems(const QSharedPointer<PageLayerTreeData> &node, QStandardItem *parent);
    void OnItemPressed(QStandardItem *item);
    void OnItemChanged(QStandardItem *item);
    void OnSummaryChanged(PageLayerTreeItem *item);
    QSharedPointer<PageLayerSelectInfoManage> CollectFromPages() const;
    void CollectNode(QStandardItem *item, QSharedPointer<PageLayerSelectInfo> record,
                     PageLayerSelectInfoManage &manage) const;
    void UpdatePagesFromSummary();
    void UpdateSummaryFromManage(const PageLayerSelectInfoManage &manage);

    QVBoxLayout *verticalLayout = nullptr;
    FormHeader *formHeader = nullptr;
    TreeViewPageLayer *treeView = nullptr;
    // The last pressed layer item. It is not owned: it points into model, and ClearTree resets it.
    PageLayerTreeItem *currentItem = nullptr;
    // Filled by AddItems and used by RefreshTree once the model is on the view.
    QList<QPersistentModelIndex> nodesToExpand;
    DocPageLists fileManage;
    // Never null; BuildPageInfos replaces it with a new list.
    QSharedPointer<PageLayerInfoList> pageInfos;
    // Owned by the panel: RefreshTree makes it and ClearTree deletes it.
    QStandardItemModel *model = nullptr;
};

#endif // FORMOFDPAGELAYER_H

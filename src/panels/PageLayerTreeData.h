#ifndef PAGELAYERTREEDATA_H
#define PAGELAYERTREEDATA_H

#include <QList>
#include <QSharedPointer>
#include <QString>

class PageLayerInfo;

// The kinds of node of the page-layer tree.
enum PageLayerNodeKind {
    PageLayerNode_Folder = 0,
    PageLayerNode_Text = 1,
    PageLayerNode_Template = 2,
    PageLayerNode_Seal = 3,
    PageLayerNode_PageAnnot = 4
};

// One node of the page-layer tree: a root, a folder or a page node.
class PageLayerTreeData
{
public:
    virtual ~PageLayerTreeData() = default;
    virtual int GetKind() const { return PageLayerNode_Folder; }

    bool selectable = false;
    bool checkable = false;
    bool expanded = false;
    // 1 for the nodes of the pages branch, 0 for those of the summary branch.
    int perPage = 1;
    QString text;
    QList<QSharedPointer<PageLayerTreeData>> children;
    // Null in the summary branch.
    QSharedPointer<PageLayerInfo> pageInfo;
};

#endif // PAGELAYERTREEDATA_H

#ifndef PAGELAYERTREEITEM_H
#define PAGELAYERTREEITEM_H

#include "panels/PageLayerTreeData.h"

#include <QSharedPointer>
#include <QStandardItem>

// A row of the page-layer tree holding its node.
class PageLayerTreeItem : public QStandardItem
{
public:
    explicit PageLayerTreeItem(const QSharedPointer<PageLayerTreeData> &data)
        : node(data)
    {
    }

    QSharedPointer<PageLayerTreeData> GetData() const { return node; }

private:
    QSharedPointer<PageLayerTreeData> node;
};

#endif // PAGELAYERTREEITEM_H

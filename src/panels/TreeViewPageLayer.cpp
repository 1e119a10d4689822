/*
 * Reports the standard item under each mouse press before the tree view itself handles the press.
 */
#include "panels/TreeViewPageLayer.h"

#include <QMouseEvent>
#include <QStandardItemModel>

void TreeViewPageLayer::mousePressEvent(QMouseEvent *event)
{
    if (event) {
        const QModelIndex index = indexAt(event->pos());
        auto *standardModel = qobject_cast<QStandardItemModel *>(model());
        QStandardItem *item = index.isValid() && standardModel ? standardModel->itemFromIndex(index) : nullptr;
        // A press on empty space, or on a model that is not a QStandardItemModel, emits nothing.
        if (item)
            emit SignalItemMouseEvent(item, event);
    }
    QTreeView::mousePressEvent(event);
}

#include "panels/TreeViewAnnot.h"

#include <QMouseEvent>
#include <QPointer>
#include <QStandardItemModel>

TreeViewAnnot::TreeViewAnnot(QWidget *parent) : QTreeView(parent) {}

void TreeViewAnnot::mousePressEvent(QMouseEvent *event)
{
    const QPersistentModelIndex index = indexAt(event->pos());
    QTreeView::mousePressEvent(event);
    auto *model = qobject_cast<QStandardItemModel *>(this->model());
    // The press may have changed the model: only an index that still stands counts.
    if (index.isValid() && model && index.model() == model)
        emit SignalItemMouseEvent(model->itemFromIndex(index), event);
}

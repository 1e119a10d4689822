/*
 * Tree view for custom tags that deletes a parentless model on destruction and turns mouse presses
 * on a selected CustomtagItem into signals.
 */
#include "panels/CustomtagTree.h"

#include "panels/CustomtagItem.h"

#include <QMouseEvent>
#include <QStandardItemModel>

CustomtagTree::CustomtagTree(QWidget *parent)
    : QTreeView(parent)
{
}

CustomtagTree::~CustomtagTree()
{
    QAbstractItemModel *owned = model();
    // A model with a QObject parent is left to that parent; one without is detached from the view
    // and deleted here.
    if (owned && !owned->parent()) {
        setModel(nullptr);
        delete owned;
    }
}

void CustomtagTree::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first, so the selection already reflects this press; the signals fire
    // only when the pressed row is the last selected index.
    QTreeView::mousePressEvent(event);
    auto *standard = qobject_cast<QStandardItemModel *>(model());
    if (!standard)
        return;
    auto *pressed = dynamic_cast<CustomtagItem *>(standard->itemFromIndex(indexAt(event->pos())));
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    auto *current = selected.isEmpty() ? nullptr : dynamic_cast<CustomtagItem *>(standard->itemFromIndex(selected.last()));
    if (!pressed || pressed != current)
        return;
    if (event->button() == Qt::LeftButton) {
        emit LeftClicked(this, pressed);
    } else if (event->button() == Qt::RightButton) {
        QPointF at = event->globalPos();
        emit RightClicked(this, pressed, at);
    }
}

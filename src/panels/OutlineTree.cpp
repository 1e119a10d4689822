/*
 * Shows outline entries in a headerless, read-only tree and reports left presses on an entry's
 * row. Presses inside a branch arrow get only the default handling.
 */
#include "panels/OutlineTree.h"

#include "panels/OutlineItem.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>

OutlineTree::OutlineTree(QWidget *parent)
    : QTreeView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
}

OutlineTree::~OutlineTree()
{
    // The view does not own its model, so the destructor detaches a standard model, then clears
    // and deletes it itself.
    if (auto *standard = qobject_cast<QStandardItemModel *>(model())) {
        setModel(nullptr);
        standard->clear();
        delete standard;
    }
}

void OutlineTree::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->pos();
    const QModelIndex index = indexAt(at);
    auto *standard = qobject_cast<QStandardItemModel *>(model());
    auto *item = index.isValid() && standard ? dynamic_cast<OutlineItem *>(standard->itemFromIndex(index)) : nullptr;
    if (!item) {
        QTreeView::mousePressEvent(event);
        return;
    }
    if (item->hasChildren()) {
        int depth = 0;
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            ++depth;
        // The arrow is one indentation wide, after the ancestors' indents. At depth 2 with
        // indentation 20, x from 40 to 60 hits it.
        const int arrowLeft = depth * indentation();
        if (at.x() >= arrowLeft && at.x() <= arrowLeft + indentation()) {
            QTreeView::mousePressEvent(event);
            return;
        }
    }
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit LeftClicked(this, item);
}

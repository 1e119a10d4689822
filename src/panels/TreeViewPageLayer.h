#ifndef TREEVIEWPAGELAYER_H
#define TREEVIEWPAGELAYER_H

#include <QTreeView>

class QStandardItem;

// The tree of the page-layer panel; tells which item a press lands on before the
// view handles it.
class TreeViewPageLayer : public QTreeView
{
    Q_OBJECT

public:
    using QTreeView::QTreeView;

signals:
    void SignalItemMouseEvent(QStandardItem *item, QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

#endif // TREEVIEWPAGELAYER_H

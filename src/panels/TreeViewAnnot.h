#ifndef TREEVIEWANNOT_H
#define TREEVIEWANNOT_H

#include <QTreeView>

class QStandardItem;

// The annotation list's tree: reports every mouse press on an item, after handling it.
class TreeViewAnnot : public QTreeView
{
    Q_OBJECT

public:
    explicit TreeViewAnnot(QWidget *parent = nullptr);

signals:
    void SignalItemMouseEvent(QStandardItem *item, QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

#endif // TREEVIEWANNOT_H

#ifndef CUSTOMTAGTREE_H
#define CUSTOMTAGTREE_H

#include <QPointF>
#include <QTreeView>

class CustomtagItem;

// The custom-tag tree view: reports left and right presses on the row they select.
class CustomtagTree : public QTreeView
{
    Q_OBJECT

public:
    explicit CustomtagTree(QWidget *parent = nullptr);
    ~CustomtagTree() override;

signals:
    void LeftClicked(CustomtagTree *sender, CustomtagItem *customtagItem);
    void RightClicked(CustomtagTree *sender, CustomtagItem *customtagItem, QPointF &pt);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

#endif // CUSTOMTAGTREE_H

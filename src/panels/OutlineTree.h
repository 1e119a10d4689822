#ifndef OUTLINETREE_H
#define OUTLINETREE_H

#include <QTreeView>

class OutlineItem;

// The outline's tree view: a left press on an entry's title reports the entry; a press
// on the branch arrow only opens or closes it.
class OutlineTree : public QTreeView
{
    Q_OBJECT

public:
    explicit OutlineTree(QWidget *parent = nullptr);
    ~OutlineTree() override;

signals:
    void LeftClicked(OutlineTree *sender, OutlineItem *outlineItem);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

#endif // OUTLINETREE_H

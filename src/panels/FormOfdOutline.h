#ifndef FORMOFDOUTLINE_H
#define FORMOFDOUTLINE_H

#include <QSharedPointer>
#include <QWidget>

class FormHeader;
class OfdOutlineAction;
class OfdOutlines;
class OutlineItem;
class OutlineTree;
class QStandardItemModel;
class QVBoxLayout;

// The outline side panel: the document's outline as a tree of titles. A click on an
// entry reports each of its actions; the window runs them.
class FormOfdOutline : public QWidget
{
    Q_OBJECT

public:
    explicit FormOfdOutline(QWidget *parent = nullptr);

    // Keeps the outlines; shows nothing yet.
    void SetOutlines(const QSharedPointer<OfdOutlines> &outlines);
    // Replaces the tree by one of the kept outlines.
    void BuildTree();
    OutlineTree *GetTree() const { return tree; }

signals:
    void signalOutlineAction(FormOfdOutline *sender, OutlineItem *outlineItem,
                             QSharedPointer<OfdOutlineAction> action);
    void SignalClickClose(FormOfdOutline *sender);

private slots:
    void TreeNodeClick(OutlineTree *sender, OutlineItem *outlineItem);

private:
    QStandardItemModel *BuildModel(OutlineTree *owner) const;
    void ExpandMarkedItems();

    QVBoxLayout *verticalLayout = nullptr;
    FormHeader *formHeader = nullptr;
    QSharedPointer<OfdOutlines> outlines;
    OutlineTree *tree = nullptr;
};

#endif // FORMOFDOUTLINE_H

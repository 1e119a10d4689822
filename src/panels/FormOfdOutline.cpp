/*
 * Shows the document's outline as a tree and reports clicks. SetOutlines only stores the outlines,
 * so BuildTree must be called after it for them to appear. BuildTree creates an OutlineTree with
 * one OutlineItem row per element from GetElems and expands the entries flagged as expanded. A
 * click emits signalOutlineAction once for each action of the entry's element, in list order.
 */
#include "panels/FormOfdOutline.h"

#include "model/OfdOutlineElem.h"
#include "model/OfdOutlines.h"
#include "panels/FormHeader.h"
#include "panels/OutlineItem.h"
#include "panels/OutlineTree.h"

#include <QStandardItemModel>
#include <QVBoxLayout>

FormOfdOutline::FormOfdOutline(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormOfdOutline"));
    resize(240, 600);
    setMinimumSize(0, 0);
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_StyledBackground, true);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    formHeader = new FormHeader(this);
    formHeader->setObjectName(QStringLiteral("formHeader"));
    formHeader->setMinimumHeight(46);
    formHeader->SetTitle(tr("大纲"));
    verticalLayout->addWidget(formHeader);
    connect(formHeader, &FormHeader::SignalClickClose, this, [this] { emit SignalClickClose(this); });
}

void FormOfdOutline::SetOutlines(const QSharedPointer<OfdOutlines> &value)
{
    outlines = value;
}

// Each call deletes the previous tree and, with it, the model it owns. Without outlines, a stretch
// takes the tree's place.
void FormOfdOutline::BuildTree()
{
    if (tree) {
        verticalLayout->removeWidget(tree);
        delete tree;
        tree = nullptr;
    }
    if (!outlines) {
        verticalLayout->addStretch(1);
        return;
    }
    tree = new OutlineTree(this);
    tree->setModel(BuildModel(tree));
    ExpandMarkedItems();
    connect(tree, &OutlineTree::LeftClicked, this, &FormOfdOutline::TreeNodeClick);
    verticalLayout->addWidget(tree);
}

QStandardItemModel *FormOfdOutline::BuildModel(OutlineTree *owner) const
{
    auto *model = new QStandardItemModel(0, 0, owner);
    model->setHorizontalHeaderLabels({tr("大纲")});
    for (const QSharedPointer<OfdOutlineElem> &elem : outlines->GetElems()) {
        auto *item = new OutlineItem();
        item->SetOutlineElem(elem);
        model->appendRow(item);
    }
    return model;
}

void FormOfdOutline::ExpandMarkedItems()
{
    auto *model = qobject_cast<QStandardItemModel *>(tree->model());
    if (!model)
        return;
    // Depth first, each entry before its children; without recursion for deep outlines.
    QVector<QStandardItem *> pending;
    // Rows are pushed in reverse so takeLast yields them in order: for roots A and B where A has
    // A1 and A2, the visits run A, A1, A2, B, so a parent is always expanded before its children.
    for (int row = model->rowCount() - 1; row >= 0; --row)
        pending.append(model->item(row));
    while (!pending.isEmpty()) {
        QStandardItem *item = pending.takeLast();
        // Rows that are not OutlineItems are still walked through but never expanded.
        auto *outlineItem = dynamic_cast<OutlineItem *>(item);
        if (outlineItem && outlineItem->IsExpanded())
            tree->expand(item->index());
        for (int row = item->rowCount() - 1; row >= 0; --row)
            pending.append(item->child(row));
    }
}

void FormOfdOutline::TreeNodeClick(OutlineTree *sender, OutlineItem *outlineItem)
{
    Q_UNUSED(sender)
    if (!outlineItem || !outlineItem->GetOutlineElem())
        return;
    const QSharedPointer<OfdOutlineActionList> actions = outlineItem->GetOutlineElem()->GetActions();
    if (!actions)
        return;
    for (const QSharedPointer<OfdOutlineAction> &action : qAsConst(*actions))
        emit signalOutlineAction(this, outlineItem, action);
}

#include "panels/CustomtagItem.h"

#include "model/OfdCustomTagNode.h"
#include "panels/OutlineNameTransfer.h"

#include <QVector>

CustomtagItem::CustomtagItem(const QSharedPointer<OutlineNameTransfer> &nameTransfer,
                             const QSharedPointer<OfdFileManageBase> &document)
    : nameTransfer(nameTransfer)
    , document(document)
{
    setEditable(false);
}

void CustomtagItem::SetNode(const QSharedPointer<OfdCustomTagNode> &value)
{
    node = value;
    UpdateText();
    if (!node)
        return;
    // The tag model bounds the nesting depth, so the recursion is bounded too.
    for (const QSharedPointer<OfdCustomTagNode> &child : qAsConst(node->Children)) {
        auto *row = new CustomtagItem(nameTransfer, document);
        row->SetNode(child);
        appendRow(row);
    }
}

void CustomtagItem::UpdateText()
{
    const QString name = node ? node->Name : QString();
    setText(nameTransfer ? nameTransfer->Translate(name) : name);
}

QVector<int> CustomtagItem::RowPath() const
{
    QVector<int> path;
    for (const QStandardItem *item = this; item; item = item->parent())
        path.prepend(item->row());
    return path;
}

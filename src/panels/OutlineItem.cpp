#include "panels/OutlineItem.h"

#include "model/OfdOutlineElem.h"

#include <QPair>
#include <QSet>
#include <QVector>

OutlineItem::OutlineItem()
{
    setEditable(false);
}

void OutlineItem::SetOutlineElem(const QSharedPointer<OfdOutlineElem> &elem)
{
    outlineElem = elem;
    setText(elem ? elem->Title : QString());
    if (!elem)
        return;
    // Built without recursion, as outlines may nest thousands deep; an entry met a
    // second time gets a row but no rows below it, so a cyclic tree still ends.
    QVector<OutlineItem *> pending{this};
    QSet<const OfdOutlineElem *> seen{elem.data()};
    while (!pending.isEmpty()) {
        OutlineItem *item = pending.takeLast();
        for (const QSharedPointer<OfdOutlineElem> &child : item->outlineElem->GetChildren()) {
            if (!child)
                continue;
            auto *row = new OutlineItem();
            row->outlineElem = child;
            row->setText(child->Title);
            item->appendRow(row);
            if (!seen.contains(child.data())) {
                seen.insert(child.data());
                pending.append(row);
            }
        }
    }
}

bool OutlineItem::IsExpanded() const
{
    return outlineElem && outlineElem->Expanded;
}

#ifndef OUTLINEITEM_H
#define OUTLINEITEM_H

#include <QSharedPointer>
#include <QStandardItem>

class OfdOutlineElem;

// A row of the outline tree: one outline entry, with its whole subtree below it.
class OutlineItem : public QStandardItem
{
public:
    OutlineItem();

    // Shows the entry's title and builds rows for its descendants.
    void SetOutlineElem(const QSharedPointer<OfdOutlineElem> &elem);
    QSharedPointer<OfdOutlineElem> GetOutlineElem() const { return outlineElem; }
    // The entry's Expanded flag; false without an entry.
    bool IsExpanded() const;

private:
    QSharedPointer<OfdOutlineElem> outlineElem;
};

#endif // OUTLINEITEM_H

#ifndef CUSTOMTAGITEM_H
#define CUSTOMTAGITEM_H

#include <QSharedPointer>
#include <QStandardItem>

class OfdCustomTagNode;
class OfdFileManageBase;
class OutlineNameTransfer;

// A row of the custom-tag tree: one tag node under its display name followed by its value
// (its data texts, else the texts of the page objects it points at), with rows for its
// child nodes.
class CustomtagItem : public QStandardItem
{
public:
    CustomtagItem(const QSharedPointer<OutlineNameTransfer> &nameTransfer,
                  const QSharedPointer<OfdFileManageBase> &document);

    void SetNode(const QSharedPointer<OfdCustomTagNode> &node);
    QSharedPointer<OfdCustomTagNode> GetNode() const { return node; }
    void SetDocument(const QSharedPointer<OfdFileManageBase> &value) { document = value; }
    QSharedPointer<OfdFileManageBase> GetDocument() const { return document; }
    void UpdateText();
    // The node's data texts, else the texts of the text objects it refers to; empty when none.
    QString ValueText() const;
    // Row numbers from the top-level row down to this row.
    QVector<int> RowPath() const;

private:
    QString ReferencedText() const;

    QSharedPointer<OutlineNameTransfer> nameTransfer;
    QSharedPointer<OfdCustomTagNode> node;
    QSharedPointer<OfdFileManageBase> document;
};

#endif // CUSTOMTAGITEM_H

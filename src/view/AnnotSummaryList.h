#ifndef ANNOTSUMMARYLIST_H
#define ANNOTSUMMARYLIST_H

#include "view/PageAnnotSummary.h"

#include <QSharedPointer>
#include <QVector>

class OfdPageId;

// The page summaries of a document, in page order.
class AnnotSummaryList
{
public:
    QVector<QSharedPointer<PageAnnotSummary>> &GetList() { return list; }
    bool IsEmpty() const { return list.isEmpty(); }
    void Add(const QSharedPointer<PageAnnotSummary> &page) { list.append(page); }
    void Remove(const QSharedPointer<PageAnnotSummary> &page);
    // The first summary of the same document object and page ID; null when none.
    QSharedPointer<PageAnnotSummary> Find(const QSharedPointer<OfdPageId> &key) const;

private:
    QVector<QSharedPointer<PageAnnotSummary>> list;
};

#endif // ANNOTSUMMARYLIST_H

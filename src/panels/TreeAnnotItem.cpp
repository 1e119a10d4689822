/*
 * Builds annotation-list items that hold their kind and shared page and annotation records, and
 * frees their child rows on destruction.
 */
#include "panels/TreeAnnotItem.h"

#include "view/AnnotSummary.h"
#include "view/PageAnnotSummary.h"

TreeAnnotItem::TreeAnnotItem(Kind kind, const QSharedPointer<PageAnnotSummary> &page,
                             const QSharedPointer<AnnotSummary> &annotation)
    : kind(kind), annotation(annotation), page(page)
{
}

TreeAnnotItem::~TreeAnnotItem()
{
    // The items of each taken row are deleted here.
    while (rowCount() > 0)
        qDeleteAll(takeRow(0));
}

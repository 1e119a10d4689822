/*
 * Removes page summaries and finds one by document object and page ID.
 */
#include "view/AnnotSummaryList.h"

#include "view/OfdPageId.h"

void AnnotSummaryList::Remove(const QSharedPointer<PageAnnotSummary> &page)
{
    // Only the first entry holding the same pointer is removed.
    list.removeOne(page);
}

QSharedPointer<PageAnnotSummary> AnnotSummaryList::Find(const QSharedPointer<OfdPageId> &key) const
{
    if (!key)
        return nullptr;
    for (const QSharedPointer<PageAnnotSummary> &page : list) {
        // Documents are compared by pointer, so the same page ID in another open document does not
        // match.
        if (page && page->GetPageId() == key->_pageId && page->document == key->_ofdFileManage)
            return page;
    }
    return nullptr;
}

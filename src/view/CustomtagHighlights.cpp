/*
 * Marks the page objects named by a custom-tag node on the pages of a page view, with one instance
 * per view kept as its direct child. Show clears the view's selections and any earlier marks, then
 * groups the references by page reference into a table. It scrolls to the first object of the
 * lowest-indexed page, lets pending events run, and then marks each page it can find. The table
 * stays until the next Show or Clear, so Clear can remove the marks from the same pages.
 */
#include "view/CustomtagHighlights.h"

#include "model/OfdCustomTagObjectRef.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageId.h"

#include <QCoreApplication>

CustomtagHighlights *CustomtagHighlights::Of(FormPageManage *pages)
{
    if (!pages)
        return nullptr;
    // Find looks only at direct children, so a view gets at most one instance made here; the new
    // one is the view's child and is deleted with it.
    if (CustomtagHighlights *highlights = Find(pages))
        return highlights;
    return new CustomtagHighlights(pages);
}

CustomtagHighlights *CustomtagHighlights::Find(FormPageManage *pages)
{
    return pages ? pages->findChild<CustomtagHighlights *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CustomtagHighlights::CustomtagHighlights(FormPageManage *pages)
    : QObject(pages)
    , _pages(pages)
{
}

void CustomtagHighlights::Show(const QSharedPointer<OfdFileManage> &document,
                               const QVector<QSharedPointer<OfdCustomTagObjectRef>> &refs)
{
    // Old marks are removed before the table is rebuilt, because Clear finds its pages through the
    // old table.
    _pages->ClearSelections();
    Clear();
    BuildTable(document, refs, _highlights);
    ScrollToHighlight();
    // The scroll and the pages it brings into view are handled before the marks are set.
    QCoreApplication::processEvents();
    for (const QSharedPointer<CustomtagPageEntry> &entry : qAsConst(_highlights)) {
        FormOfdPage *page = FindPage(entry);
        if (!page)
            continue;
        // Only built items take the mark; a far page is built only after the scroll's events.
        page->EnsureSceneItems();
        page->HighlightCustomtagObjects(entry->refs);
        page->UpdateScene();
    }
}

void CustomtagHighlights::BuildTable(const QSharedPointer<OfdFileManage> &document,
                                     const QVector<QSharedPointer<OfdCustomTagObjectRef>> &refs, CustomtagTable &table)
{
    for (const QSharedPointer<OfdCustomTagObjectRef> &ref : refs) {
        if (!ref)
            continue;
        // operator[] inserts a null entry for a new page reference text, which is filled in below;
        // references naming the same text share one entry, so refs on "3", "3" and "5" give two
        // entries, with "3" holding two refs.
        QSharedPointer<CustomtagPageEntry> &entry = table[ref->PageRef];
        if (!entry) {
            entry = QSharedPointer<CustomtagPageEntry>::create();
            // The first reference of a page sets the entry's ID and document; later references
            // only add to refs.
            entry->pageId = ref->PageRef.toInt();
            entry->document = document;
        }
        entry->refs.append(ref);
    }
}

void CustomtagHighlights::ScrollToHighlight()
{
    int pageIndex = -1;
    int objectId = 0;
    // The object shown is the first one of the lowest page, the page scrolled to.
    for (const QSharedPointer<CustomtagPageEntry> &entry : qAsConst(_highlights)) {
        FormOfdPage *page = FindPage(entry);
        if (!page || entry->refs.isEmpty())
            continue;
        const int index = _pages->IndexOfPage(page);
        // The lowest page index wins: with entries on pages 4 and 2, page 2 is chosen, and its
        // first reference's ObjectId, trimmed and read as an integer, becomes the target.
        if (pageIndex == -1 || index < pageIndex) {
            pageIndex = index;
            objectId = entry->refs.first()->ObjectId.trimmed().toInt();
        }
    }
    // When no page is found, pageIndex stays -1 and objectId stays 0, and these values are passed
    // to the view as they are.
    _pages->ScrollToPageObject(pageIndex, objectId);
}

void CustomtagHighlights::Clear()
{
    if (_highlights.isEmpty())
        return;
    // Only pages that can still be found get their object highlight cleared; the table is emptied
    // either way.
    for (const QSharedPointer<CustomtagPageEntry> &entry : qAsConst(_highlights)) {
        if (FormOfdPage *page = FindPage(entry))
            page->ClearObjectHighlight();
    }
    _highlights.clear();
}

FormOfdPage *CustomtagHighlights::FindPage(const QSharedPointer<CustomtagPageEntry> &entry) const
{
    // A new page ID is built from the entry's document and numeric page ID for each lookup.
    return _pages->FindPageByRef(QSharedPointer<OfdPageId>::create(entry->document, entry->pageId));
}

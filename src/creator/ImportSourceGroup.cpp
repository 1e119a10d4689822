/*
 * Splits an export list into one group per docKey, each holding refs to its pages in list order.
 */
#include "creator/ImportSourceGroup.h"

#include "creator/ExportPageList.h"

QSharedPointer<ImportSourceGroups> MakeImportSourceGroups(const QSharedPointer<ExportPageList> &list)
{
    auto groups = QSharedPointer<ImportSourceGroups>::create();
    // Starts at -1 so the first item is 0. Every item counts, so keys A,B,A give A positions 0 and
    // 2 and B position 1.
    int position = -1;
    for (const QSharedPointer<ExportPageItem> &item : list->pages) {
        ++position;
        QSharedPointer<ImportSourceGroup> group;
        // A linear search by key; only a key's first item sets the group's package bytes and
        // document.
        for (const QSharedPointer<ImportSourceGroup> &existing : qAsConst(*groups)) {
            if (existing->docKey == item->docKey) {
                group = existing;
                break;
            }
        }
        if (!group) {
            group = QSharedPointer<ImportSourceGroup>::create();
            group->docKey = item->docKey;
            group->packageBytes = item->packageBytes;
            group->document = item->document;
            groups->append(group);
        }
        auto page = QSharedPointer<ImportPageRef>::create();
        page->sourceIndex = item->pageIndex;
        page->targetPosition = position;
        page->rotation = item->rotation;
        group->pages.append(page);
    }
    return groups;
}

/*
 * Builds an export page list with one item per page, each sharing the document, its instance
 * number and the package bytes.
 */
#include "ExportPages.h"

#include "model/OfdFileManage.h"

QSharedPointer<ExportPageList> AllExportPages(const QSharedPointer<OfdFileManage> &document,
                                              const QByteArray &packageBytes)
{
    auto list = QSharedPointer<ExportPageList>::create();
    // A document without pages gives an empty list; the document itself must not be null.
    for (int index = 0; index < document->GetPageCount(); ++index) {
        auto item = QSharedPointer<ExportPageItem>::create();
        item->packageBytes = packageBytes;
        item->document = document;
        item->docKey = document->GetInstanceNo();
        item->pageIndex = index;
        list->pages.append(item);
    }
    return list;
}

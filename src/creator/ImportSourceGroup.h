#ifndef IMPORTSOURCEGROUP_H
#define IMPORTSOURCEGROUP_H

#include "creator/ImportPageRef.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QVector>

class OfdFileManage;
struct ExportPageList;

// All chosen pages of one source document, in the order of the export list.
struct ImportSourceGroup
{
    int docKey = 0;
    QByteArray packageBytes;
    QSharedPointer<OfdFileManage> document;
    QVector<QSharedPointer<ImportPageRef>> pages;
    // The pages go into their own document, whose pages all stay there: a destination of a page
    // not copied keeps its ID. Elsewhere its action goes, as nothing stands under that ID.
    bool intoOwnDocument = false;
};

using ImportSourceGroups = QVector<QSharedPointer<ImportSourceGroup>>;

// Groups the list by source document, in the order of each source's first page; target
// positions count every page of the list.
QSharedPointer<ImportSourceGroups> MakeImportSourceGroups(const QSharedPointer<ExportPageList> &list);

#endif // IMPORTSOURCEGROUP_H

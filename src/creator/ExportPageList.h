#ifndef EXPORTPAGELIST_H
#define EXPORTPAGELIST_H

#include "creator/ExportPageItem.h"

#include <QSharedPointer>
#include <QVector>

// The pages of an export, in the order of the new document.
struct ExportPageList
{
    QVector<QSharedPointer<ExportPageItem>> pages;
};

#endif // EXPORTPAGELIST_H

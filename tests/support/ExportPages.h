#ifndef EXPORTPAGES_H
#define EXPORTPAGES_H

#include "creator/ExportPageList.h"

#include <QSharedPointer>

class OfdFileManage;

// Every page of the document, in order, as the page list of an export or a save; with the
// package bytes when the job is to read the pages from them.
QSharedPointer<ExportPageList> AllExportPages(const QSharedPointer<OfdFileManage> &document,
                                              const QByteArray &packageBytes = QByteArray());

#endif // EXPORTPAGES_H

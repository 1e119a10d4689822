#ifndef OFDPAGEEXPORTJOB_H
#define OFDPAGEEXPORTJOB_H

#include "creator/ExportPageList.h"
#include "creator/ExportResult.h"
#include "creator/ImportSourceGroup.h"

#include <QSharedPointer>
#include <QString>

class OfdCreator;
class OfdFileManage;

// Turns a list of pages of open documents into OFD parts: a new package (Run), or the
// rebuilt parts of one open document stored in its changed parts (WriteIntoFileManage).
// One call per job, on the caller's thread.
class OfdPageExportJob
{
public:
    // The sources are read, never changed.
    QSharedPointer<ExportResult> Run(const QSharedPointer<ExportPageList> &pages, const QString &encryptIniText);
    // False when the document is missing; the document's changed parts then stay as they were.
    bool WriteIntoFileManage(const QSharedPointer<ExportPageList> &pages, OfdFileManage *document);

private:
    QSharedPointer<ImportSourceGroups> sourceGroups;
    QSharedPointer<OfdCreator> creator;
};

#endif // OFDPAGEEXPORTJOB_H

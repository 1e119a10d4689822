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
// annotation parts of one open document rebuilt in its changed parts (WriteIntoFileManage).
// One call per job, on the caller's thread.
class OfdPageExportJob
{
public:
    // The sources are read, never changed; their annotation stores' unsaved annotations go
    // with their pages.
    QSharedPointer<ExportResult> Run(const QSharedPointer<ExportPageList> &pages, const QString &encryptIniText);
    // Writes what the document's annotation store holds unsaved of the pages into its changed
    // parts. False, with the changed parts as they were, when the document is missing or a part
    // cannot be built.
    bool WriteIntoFileManage(const QSharedPointer<ExportPageList> &pages, OfdFileManage *document);

private:
    QSharedPointer<ImportSourceGroups> sourceGroups;
    QSharedPointer<OfdCreator> creator;
};

#endif // OFDPAGEEXPORTJOB_H

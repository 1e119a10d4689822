#ifndef OFDPAGEEXPORTJOB_H
#define OFDPAGEEXPORTJOB_H

#include "creator/ExportPageList.h"
#include "creator/ExportResult.h"
#include "creator/ImportSourceGroup.h"

#include <QSharedPointer>
#include <QString>

class IOfdCreatorCallback;
class OfdCreator;
class OfdFileManage;

// Turns a list of pages of open documents into OFD parts: a new package (Run), or the
// annotation parts of one open document rebuilt in its changed parts (WriteIntoFileManage).
// One call per job, on the caller's thread.
class OfdPageExportJob
{
public:
    // Where the page scenes come from: the annotations they hold unsaved go with their pages.
    // Without one, Run copies the stored annotations and WriteIntoFileManage writes nothing.
    void SetCallback(IOfdCreatorCallback *value) { callback = value; }
    // The sources are read, never changed.
    QSharedPointer<ExportResult> Run(const QSharedPointer<ExportPageList> &pages, const QString &encryptIniText);
    // Writes what the shown pages' scenes changed of their annotations into the document's
    // changed parts; pages without a scene keep theirs. False, with the changed parts as they
    // were, when the document is missing or a part cannot be built.
    bool WriteIntoFileManage(const QSharedPointer<ExportPageList> &pages, OfdFileManage *document);

private:
    IOfdCreatorCallback *callback = nullptr;
    QSharedPointer<ImportSourceGroups> sourceGroups;
    QSharedPointer<OfdCreator> creator;
};

#endif // OFDPAGEEXPORTJOB_H

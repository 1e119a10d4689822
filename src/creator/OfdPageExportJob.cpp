/*
 * Runs the two kinds of page save. Run builds a complete new package in memory from the pages
 * through OfdCreator. WriteIntoFileManage writes only the annotation changes of one opened
 * document's pages back into that document through OfdDocumentAnnotations. Both first group the
 * pages by their source document.
 */
#include "creator/OfdPageExportJob.h"

#include "creator/CreatorLog.h"
#include "creator/OfdCreator.h"
#include "creator/OfdDocumentAnnotations.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageEntry.h"
#include "model/OfdXmlDocument.h"
#include "model/AnnotationStore.h"

QSharedPointer<ExportResult> OfdPageExportJob::Run(const QSharedPointer<ExportPageList> &pages,
                                                   const QString &encryptIniText)
{
    sourceGroups = MakeImportSourceGroups(pages);
    creator = QSharedPointer<OfdCreator>::create();
    creator->SetSourcePages(sourceGroups);
    creator->encryptIniText = encryptIniText;
    auto result = QSharedPointer<ExportResult>::create();
    // An empty buffer means the build failed. The result is still marked finished, so callers must
    // check data.
    result->data = creator->SaveToBuffer();
    result->finished = true;
    if (result->data.isEmpty())
        qCWarning(lcCreator) << "[OfdPageExportJob::Run] the package could not be built";
    return result;
}

bool OfdPageExportJob::WriteIntoFileManage(const QSharedPointer<ExportPageList> &pages, OfdFileManage *document)
{
    if (!document)
        return false;
    // Without Document.xml there is nothing to list annotation parts in, so nothing is attempted.
    if (!document->GetXmlDocument()->GetRootNode()) {
        qCWarning(lcCreator) << "[OfdPageExportJob::WriteIntoFileManage] the document has no Document.xml";
        return false;
    }
    sourceGroups = MakeImportSourceGroups(pages);
    OfdDocumentAnnotations annotations(document);
    const QSharedPointer<AnnotationStore> store = document->GetAnnotationStore();
    for (const QSharedPointer<ImportSourceGroup> &group : qAsConst(*sourceGroups)) {
        // Only pages of the target document are saved; pages of any other document are logged and
        // skipped.
        if (group->document.data() != document) {
            qCWarning(lcCreator) << "[OfdPageExportJob::WriteIntoFileManage] pages of another document left out, key"
                                 << group->docKey;
            continue;
        }
        for (const QSharedPointer<ImportPageRef> &page : qAsConst(group->pages)) {
            const QSharedPointer<OfdPageEntry> entry = document->GetPageEntry(page->sourceIndex);
            // The page ID comes from the page entry. A page with no entry, or with a non-positive
            // ID, is skipped.
            const int pageId = entry ? entry->ID.toInt() : 0;
            if (pageId > 0)
                annotations.AddPage(pageId, store->GetChanges(pageId));
        }
    }
    // Hands the parts to the document only if every page's parts could be built.
    return annotations.Store();
}

#include "creator/OfdPageExportJob.h"

#include "core/OfdFileReader.h"
#include "creator/CreatorLog.h"
#include "creator/OfdCreator.h"
#include "creator/OfdCreatorAnnotations.h"
#include "creator/OfdCreatorDocument.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlDocument.h"

namespace {

// Added for a path the package lacks, replaced for one it holds.
void StoreChangedPart(OfdFileManage *document, const PackageEntryPtr &entry)
{
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    const QString name = OfdCreatorFile::StripLeadingSlash(entry->Path);
    auto part = PackageEntryPtr::create();
    part->Path = entry->Path;
    part->Data = entry->Data;
    part->Kind = reader && reader->GetEntryNames().contains(name) ? OfdChangedPart::Replaced : OfdChangedPart::Added;
    document->AddChangedPart(part);
}

} // namespace

QSharedPointer<ExportResult> OfdPageExportJob::Run(const QSharedPointer<ExportPageList> &pages,
                                                   const QString &encryptIniText)
{
    sourceGroups = MakeImportSourceGroups(pages);
    creator = QSharedPointer<OfdCreator>::create();
    creator->SetSourcePages(sourceGroups);
    creator->encryptIniText = encryptIniText;
    auto result = QSharedPointer<ExportResult>::create();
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
    const QSharedPointer<OfdXmlDocument> xmlDocument = document->GetXmlDocument();
    const XmlNodePtr documentRoot = xmlDocument->GetRootNode();
    if (!documentRoot) {
        qCWarning(lcCreator) << "[OfdPageExportJob::WriteIntoFileManage] the document has no Document.xml";
        return false;
    }
    sourceGroups = MakeImportSourceGroups(pages);
    creator = QSharedPointer<OfdCreator>::create();
    creator->SetSourcePages(sourceGroups);
    creator->SetDocumentPath(xmlDocument->GetPath());
    const QSharedPointer<OfdCreatorAnnotations> annotations = creator->SaveToFiles();
    if (!annotations)
        return true;
    for (const PackageEntryPtr &entry : annotations->GetFiles())
        StoreChangedPart(document, entry);
    // A copy of the tree: the document's own stays as it was read until the save succeeds.
    const XmlNodePtr rebuilt = documentRoot->DeepClone();
    rebuilt->SetChildText(QStringLiteral("Annotations"), annotations->GetPath());
    auto documentPart = PackageEntryPtr::create();
    documentPart->Path = creator->GetDocument()->GetPath();
    documentPart->Data = rebuilt->ToXml().toUtf8();
    StoreChangedPart(document, documentPart);
    return true;
}

/*
 * Keeps the annotation index. PasrseXml records one entry for each Page element that has a
 * FileLoc. GetPageAnnotations then reads that page's annotation files through the document's file
 * manager on first request and keeps each parsed file in loadedFiles, guarded by loadMutex.
 * FindLoaded builds a fresh list from that store on each call, so callers never hold the stored
 * vector itself. All index entries that share a PageID are loaded together.
 */
#include "OfdXmlAnnotations.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlAnnotationsPage.h"

OfdXmlAnnotations::OfdXmlAnnotations() = default;

OfdXmlAnnotations::~OfdXmlAnnotations() = default;

bool OfdXmlAnnotations::PasrseXml(const QByteArray &bytes)
{
    // Cleared before the base parse, so a failed parse leaves no pages from an earlier index.
    pages.clear();
    if (!OfdXml::PasrseXml(bytes))
        return false;
    for (const XmlNodePtr &pageNode : ParsedRoot()->GetChildrenByName(OfdXmlVocabulary::Page))
        ParsePage(pageNode);
    return true;
}

void OfdXmlAnnotations::ParsePage(const XmlNodePtr &pageNode)
{
    const XmlNodePtr fileLoc = pageNode->GetChild(OfdXmlVocabulary::FileLoc);
    if (!fileLoc)
        return;
    const auto entry = QSharedPointer<OfdXmlAnnotationsPage>::create();
    // A missing PageID attribute gives the default of 0.
    entry->PageID = pageNode->GetAttributeInt(OfdXmlVocabulary::PageID, 0);
    entry->FileLoc = ResolvePath(fileLoc->GetText());
    pages.append(entry);
}

bool OfdXmlAnnotations::IsEmpty() const
{
    return pages.isEmpty();
}

QList<int> OfdXmlAnnotations::GetPageIds() const
{
    QList<int> ids;
    for (const auto &entry : pages)
        ids.append(entry->PageID);
    return ids;
}

bool OfdXmlAnnotations::HasPage(int pageId) const
{
    for (const auto &entry : pages) {
        if (entry->PageID == pageId)
            return true;
    }
    return false;
}

QSharedPointer<OfdAnnotationList> OfdXmlAnnotations::GetPageAnnotations(int pageId)
{
    PageList entries;
    for (const auto &entry : pages) {
        if (entry->PageID == pageId)
            entries.append(entry);
    }
    if (entries.isEmpty())
        return {};
    // Held across the read so that two threads asking for a new page read its files once.
    std::lock_guard<std::mutex> lock(loadMutex);
    QSharedPointer<OfdAnnotationList> found = FindLoaded(pageId);
    // Null means no file of this page is stored yet, for example because every read came back
    // empty. If at least one file was stored, the other files are not read again.
    if (!found || found->isEmpty()) {
        LoadPageFiles(entries);
        found = FindLoaded(pageId);
    }
    return found;
}

QSharedPointer<OfdAnnotationList> OfdXmlAnnotations::FindLoaded(int pageId) const
{
    QSharedPointer<OfdAnnotationList> found;
    for (const auto &file : loadedFiles) {
        if (file->GetPageId() != pageId)
            continue;
        if (!found)
            found = QSharedPointer<OfdAnnotationList>::create();
        found->append(file);
    }
    return found;
}

void OfdXmlAnnotations::LoadPageFiles(const PageList &entries)
{
    // Without a file manager nothing is read, and the caller gets a null list.
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    if (!document)
        return;
    for (const auto &entry : entries) {
        const QByteArray bytes = document->ReadFile(entry->FileLoc);
        // Nothing is recorded for an empty file, so a later request tries it again.
        if (bytes.isEmpty())
            continue;
        const auto file = QSharedPointer<OfdXmlAnnotation>::create();
        file->SetFileManage(document);
        file->SetPath(entry->FileLoc);
        file->SetDocIndex(GetDocIndex());
        file->SetPage(entry);
        // Kept even when it does not parse, so a broken file is not read again.
        file->PasrseXml(bytes);
        loadedFiles.append(file);
    }
}

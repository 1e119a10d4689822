/*
 * Builds and keeps template pages per ID for one document; lookups and builds run under one mutex,
 * and the document is held only weakly.
 */
#include "OfdTemplatePageCache.h"

#include "model/OfdFileManageBase.h"
#include "model/OfdPageEntry.h"
#include "model/OfdXmlPage.h"

void OfdTemplatePageCache::SetFileManage(const QSharedPointer<OfdFileManageBase> &document)
{
    std::lock_guard<std::mutex> lock(mutex);
    fileManage = document;
}

QSharedPointer<OfdXmlPage> OfdTemplatePageCache::GetTemplatePage(int templateId)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Any cached result is returned, null ones included: a null from an expired document or from
    // empty template content is stored too and never rebuilt.
    const auto cached = pages.constFind(templateId);
    if (cached != pages.constEnd())
        return cached.value();
    const QSharedPointer<OfdXmlPage> page = BuildTemplatePage(templateId);
    pages.insert(templateId, page);
    return page;
}

QSharedPointer<OfdXmlPage> OfdTemplatePageCache::BuildTemplatePage(int templateId) const
{
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    if (!document)
        return {};
    const QByteArray bytes = document->ReadTemplateContent(templateId);
    if (bytes.isEmpty())
        return {};
    // The page is described as a template at index 0 whose ID is the template number; SetWeakSelf
    // runs before the document and the content are given to it.
    const auto entry = QSharedPointer<OfdPageEntry>::create();
    entry->PageKind = OfdPageEntry::TemplatePage;
    entry->PageIndex = 0;
    entry->ID = QString::number(templateId);
    entry->BaseLoc = document->GetTemplateBaseLoc(templateId);
    const auto page = QSharedPointer<OfdXmlPage>::create();
    page->SetWeakSelf(page);
    page->SetFileManage(document);
    page->SetPageEntry(entry, bytes);
    return page;
}

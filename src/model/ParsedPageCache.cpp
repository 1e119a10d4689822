/*
 * Holds one shared entry per document index and page ID in a hash guarded by one mutex. Preload
 * fills it, Get reads it, and RemoveDocument and Clear drop entries, while a caller holding an
 * entry still keeps its page.
 */
#include "ParsedPageCache.h"

#include "model/OfdFileManageBase.h"
#include "model/OfdXmlPage.h"

ParsedPageCache &ParsedPageCache::Instance()
{
    static ParsedPageCache instance;
    return instance;
}

ParsedPageCache::Key ParsedPageCache::MakeKey(int documentIndex, int id)
{
    // The document index fills the high 32 bits and the ID the low 32. The quint32 casts keep a
    // negative ID from spreading into the high half, so document 2 with ID -1 gives
    // 0x00000002FFFFFFFF.
    return (Key(quint32(documentIndex)) << 32) | quint32(id);
}

QSharedPointer<ParsedPageEntry> ParsedPageCache::Get(int documentIndex, int id)
{
    std::lock_guard<std::mutex> lock(mutex);
    return entries.value(MakeKey(documentIndex, id));
}

void ParsedPageCache::Preload(int documentIndex, const QList<int> &ids,
                              const QSharedPointer<OfdFileManageBase> &document)
{
    if (!document)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    for (const int id : ids) {
        const Key key = MakeKey(documentIndex, id);
        if (entries.contains(key))
            continue;
        const QSharedPointer<OfdXmlPage> page = document->GetTemplatePage(id);
        if (!page)
            continue;
        // Parsed while this cache's mutex is held, before the entry is stored.
        page->EnsureParsed();
        const auto entry = QSharedPointer<ParsedPageEntry>::create(id);
        entry->SetPage(page);
        entries.insert(key, entry);
    }
}

void ParsedPageCache::RemoveDocument(int documentIndex)
{
    std::lock_guard<std::mutex> lock(mutex);
    const quint32 document = quint32(documentIndex);
    for (auto entry = entries.begin(); entry != entries.end();) {
        if (quint32(entry.key() >> 32) == document)
            entry = entries.erase(entry);
        else
            ++entry;
    }
}

void ParsedPageCache::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    entries.clear();
}

#ifndef PARSEDPAGECACHE_H
#define PARSEDPAGECACHE_H

#include "model/ParsedPageEntry.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>

#include <mutex>

class OfdFileManageBase;

// Process-wide store of fully parsed page parts of every open document, keyed by
// document index and ID. Lock order: this cache's mutex, then a page's mutex.
class ParsedPageCache
{
public:
    // Both halves whole, so large IDs never meet another document's keys.
    using Key = quint64;

    static ParsedPageCache &Instance();
    static Key MakeKey(int documentIndex, int id);

    QSharedPointer<ParsedPageEntry> Get(int documentIndex, int id);
    // Parses and keeps each ID's page once; IDs already cached or without a page are skipped.
    void Preload(int documentIndex, const QList<int> &ids, const QSharedPointer<OfdFileManageBase> &document);
    void RemoveDocument(int documentIndex);
    void Clear();

private:
    ParsedPageCache() = default;
    Q_DISABLE_COPY(ParsedPageCache)

    std::mutex mutex;
    QHash<Key, QSharedPointer<ParsedPageEntry>> entries;
};

#endif // PARSEDPAGECACHE_H

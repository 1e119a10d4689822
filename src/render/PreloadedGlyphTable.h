#ifndef PRELOADEDGLYPHTABLE_H
#define PRELOADEDGLYPHTABLE_H

#include "render/OfdGraphicsText.h"

#include <QHash>
#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>

#include <mutex>

class AppFontmanage;
class OfdPageItem;
class OfdPageItemText;

// Glyph lists that the page preloader computed ahead on worker threads, waiting for the
// set-up of their text items. Entries are filed under the document (its instance number),
// the page that holds the object and the object's ID, and each remembers its object
// weakly: an entry whose object is gone is never adopted, so a later object that happens
// to reuse the memory of an unloaded one cannot take its list. The page view drops a
// page's entries when it unloads the page and a document's when it closes. The mutex is
// held only to look up, insert or remove, never while glyphs are computed.
class PreloadedGlyphTable
{
public:
    struct Entry
    {
        QVector<OfdGraphicsText::GlyphEntry> glyphs;
        float pixelSize = 0;
        // The DPI the positions and outlines were computed at.
        double dpi = 0;
    };

    static PreloadedGlyphTable &Instance();

    // False when the object has no live document: such entries could never be dropped.
    bool Insert(const QSharedPointer<OfdPageItemText> &object, Entry entry);
    bool Contains(const QSharedPointer<OfdPageItem> &object);
    // Moves the object's entry out of the table; false when there is none.
    bool Take(const QSharedPointer<OfdPageItem> &object, Entry &entry);
    // Page unloaded / document closed: their entries go.
    void EvictPage(int documentNo, int pageId);
    void EvictDocument(int documentNo);
    int Count();

private:
    struct PageKey
    {
        int documentNo = 0;
        int pageId = 0;

        bool operator==(const PageKey &other) const
        {
            return documentNo == other.documentNo && pageId == other.pageId;
        }
    };
    struct Slot
    {
        QWeakPointer<OfdPageItem> object;
        Entry entry;
    };
    // Object ID to its entries: broken documents repeat IDs within a page.
    using PageEntries = QHash<int, QVector<Slot>>;

    friend uint qHash(const PageKey &key, uint seed) { return qHash(qMakePair(key.documentNo, key.pageId), seed); }

    PreloadedGlyphTable() = default;
    // The object's page key; false when its document is gone.
    static bool KeyOf(const OfdPageItem &object, PageKey &key);
    // Drops the entries whose object is gone.
    void DropDead(QVector<Slot> &entries);
    void DropDeadSlots();
    // The object's slot among the entries of its ID, after dropping dead ones; -1 when none.
    int FindSlot(QVector<Slot> &entries, const QSharedPointer<OfdPageItem> &object);

    std::mutex mutex;
    QHash<PageKey, PageEntries> pages;
    int count = 0;
    // The count at which dead entries are swept next, so that entries of objects freed
    // without an eviction cannot pile up.
    int sweepAt = 256;
};

// Worker-thread entry of the page preloader: computes the glyph list of one text object
// with its document's font service and files it for the item's set-up. Nothing happens
// when either is null, when the object already has an entry, or when it has no Font
// resource or TextCodes.
void PreloadTextGlyphData(const QSharedPointer<OfdPageItemText> &object, const QSharedPointer<AppFontmanage> &fonts);

#endif // PRELOADEDGLYPHTABLE_H

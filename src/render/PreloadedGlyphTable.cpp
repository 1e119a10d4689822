/*
 * Holds glyph lists computed ahead on worker threads until a text item's set-up takes them, in one
 * mutex-guarded hash from (document, page) to object ID to slots. PreloadTextGlyphData builds an
 * entry and Insert files it. Contains and Take look entries up, and Take also removes them;
 * EvictPage and EvictDocument drop whole groups. Every path that adds or removes a slot adjusts
 * count to match. Lookups prune dead weak slots in the list they search, and Insert sweeps the
 * whole table whenever count reaches sweepAt.
 */
#include "render/PreloadedGlyphTable.h"

#include "core/OfdUnits.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdPageItemText.h"
#include "render/GlyphResolver.h"

#include <cmath>

PreloadedGlyphTable &PreloadedGlyphTable::Instance()
{
    // The table is built on the first call, and C++ makes that initialisation thread-safe, so
    // worker threads and the GUI thread share one instance.
    static PreloadedGlyphTable table;
    return table;
}

bool PreloadedGlyphTable::KeyOf(const OfdPageItem &object, PageKey &key)
{
    const QSharedPointer<OfdFileManageBase> document = object.GetFileManage();
    // Without a document there is no key under which an eviction could find the entry, so callers
    // get false.
    if (!document)
        return false;
    key.documentNo = document->GetInstanceNo();
    key.pageId = object.GetOwnerPageId();
    return true;
}

void PreloadedGlyphTable::DropDead(QVector<Slot> &entries)
{
    // Walks backwards so that removing index i shifts no slot not yet visited. Each removal lowers
    // count, which keeps count equal to the slots held.
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i).object.isNull()) {
            entries.remove(i);
            --count;
        }
    }
}

int PreloadedGlyphTable::FindSlot(QVector<Slot> &entries, const QSharedPointer<OfdPageItem> &object)
{
    DropDead(entries);
    for (int i = 0; i < entries.size(); ++i) {
        // Matches the live object itself, not the ID alone, since one ID's list can hold slots of
        // different objects.
        if (entries.at(i).object.toStrongRef() == object)
            return i;
    }
    return -1;
}

bool PreloadedGlyphTable::Insert(const QSharedPointer<OfdPageItemText> &object, Entry entry)
{
    PageKey key;
    if (!object || !KeyOf(*object, key))
        return false;
    const QSharedPointer<OfdPageItem> item = object;
    std::lock_guard<std::mutex> lock(mutex);
    // operator[] creates the page and the ID list when they are missing, so the append below
    // always has a vector.
    QVector<Slot> &entries = pages[key][object->ID];
    const int found = FindSlot(entries, item);
    if (found >= 0) {
        // Two workers computed the same object: the later list stays.
        entries[found].entry = std::move(entry);
        return true;
    }
    entries.append(Slot{item, std::move(entry)});
    // For example, sweepAt starts at 256; if 200 live slots remain after the sweep, the next one
    // comes at qMax(256, 400) = 400.
    if (++count >= sweepAt) {
        DropDeadSlots();
        sweepAt = qMax(256, 2 * count);
    }
    return true;
}

bool PreloadedGlyphTable::Contains(const QSharedPointer<OfdPageItem> &object)
{
    PageKey key;
    if (!object || !KeyOf(*object, key))
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    const auto page = pages.find(key);
    if (page == pages.end())
        return false;
    const auto entries = page->find(object->ID);
    // An ID list emptied by FindSlot's pruning stays in the hash here, until Take, an eviction or
    // a sweep removes it.
    return entries != page->end() && FindSlot(*entries, object) >= 0;
}

bool PreloadedGlyphTable::Take(const QSharedPointer<OfdPageItem> &object, Entry &entry)
{
    PageKey key;
    if (!object || !KeyOf(*object, key))
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    const auto page = pages.find(key);
    if (page == pages.end())
        return false;
    const auto entries = page->find(object->ID);
    const int found = entries == page->end() ? -1 : FindSlot(*entries, object);
    if (found < 0)
        return false;
    // Emptied ID lists and pages are erased afterwards, so the hash keeps no empty levels.
    entry = std::move((*entries)[found].entry);
    entries->remove(found);
    --count;
    if (entries->isEmpty())
        page->erase(entries);
    if (page->isEmpty())
        pages.erase(page);
    return true;
}

void PreloadedGlyphTable::EvictPage(int documentNo, int pageId)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto page = pages.find(PageKey{documentNo, pageId});
    if (page == pages.end())
        return;
    // Dead slots were counted too, so every slot of the page is subtracted, live or not.
    for (const QVector<Slot> &entries : qAsConst(*page))
        count -= entries.size();
    pages.erase(page);
}

void PreloadedGlyphTable::EvictDocument(int documentNo)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto page = pages.begin(); page != pages.end();) {
        if (page.key().documentNo != documentNo) {
            ++page;
            continue;
        }
        for (const QVector<Slot> &entries : qAsConst(*page))
            count -= entries.size();
        page = pages.erase(page);
    }
}

int PreloadedGlyphTable::Count()
{
    std::lock_guard<std::mutex> lock(mutex);
    return count;
}

void PreloadedGlyphTable::DropDeadSlots()
{
    // Runs from Insert with the mutex already held and takes no lock of its own.
    for (auto page = pages.begin(); page != pages.end();) {
        for (auto entries = page->begin(); entries != page->end();) {
            DropDead(*entries);
            entries = entries->isEmpty() ? page->erase(entries) : std::next(entries);
        }
        page = page->isEmpty() ? pages.erase(page) : std::next(page);
    }
}

void PreloadTextGlyphData(const QSharedPointer<OfdPageItemText> &object, const QSharedPointer<AppFontmanage> &fonts)
{
    PreloadedGlyphTable &table = PreloadedGlyphTable::Instance();
    // Checking before the costly build saves work, but two workers can still both pass; Insert
    // then keeps the later list.
    if (!object || !fonts || table.Contains(object))
        return;
    const GlyphResolver resolver(*object, fonts);
    PreloadedGlyphTable::Entry entry;
    // Size is taken by absolute value, so a size of -3.5 mm at 4 pixels per mm gives 14.
    entry.pixelSize = float(std::fabs(object->Size) * PixelsPerMm());
    // A failed build files nothing, so a later call for the object tries again.
    if (!resolver.BuildGlyphList(entry.pixelSize, entry.glyphs))
        return;
    entry.dpi = GetDpi();
    table.Insert(object, std::move(entry));
}

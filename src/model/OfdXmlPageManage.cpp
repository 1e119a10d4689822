/*
 * Keeps one weak reference per page of an opened document and makes each page part on its first
 * request, working out the page's place from the document's page table. The caller sets the weak
 * self reference, then SetFileManage, then calls Build before any lookup, because IsPosition
 * relies on pageCount and MakePart on pageTable. GetPage puts each part into partCache. Parts that
 * the cache pushes out, or that report a built element tree through their hook, are held strongly
 * in editedPages. Physical boxes that have been read are noted under their own mutex, so
 * ReadPhysicalBoxAside can answer later requests without making a part.
 */
#include "OfdXmlPageManage.h"

#include "core/OfdFileReader.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdPageEntry.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlPage.h"

namespace {
// The boxType that GetPageBox and ReadPhysicalBoxAside note in readPhysicalBoxes; reads of other
// box types are not noted.
constexpr int PhysicalBoxType = 0;
}

void OfdXmlPageManage::SetFileManage(const QSharedPointer<OfdFileManageBase> &document)
{
    // Held weakly: once the document is gone, Build, MakePart and ReadPhysicalBoxAside find
    // nothing to work with.
    fileManage = document;
}

void OfdXmlPageManage::Build()
{
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    // With no document the list is left as it was, and on a fresh object pageCount stays 0, so
    // every position is refused.
    if (!document)
        return;
    pageTable = document->GetXmlDocument();
    // A missing page table gives 0 pages, and later lookups refuse every position.
    pageCount = pageTable ? pageTable->GetPageCount() : 0;
    std::lock_guard<std::mutex> locker(pagesMutex);
    // Every slot starts as a null weak pointer, so a part costs nothing until its page is asked
    // for.
    pages = QVector<QWeakPointer<OfdXmlPage>>(pageCount);
}

QSharedPointer<OfdXmlPage> OfdXmlPageManage::MakePart(int position) const
{
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    if (!document)
        return {};
    const auto page = QSharedPointer<OfdXmlPage>::create();
    // The part needs its own shared pointer so that it can pass itself to the tree-built hook.
    page->SetWeakSelf(page);
    page->SetFileManage(document);
    page->SetPageEntry(pageTable->GetPageEntry(position), QByteArray());
    const QWeakPointer<OfdXmlPageManage> owner = self;
    // The hook captures the owner weakly and copies the position. If the part outlives its manage
    // the hook does nothing; otherwise a built tree makes the part the page's part again.
    page->SetTreeBuiltHook([owner, position](const QSharedPointer<OfdXmlPage> &part) {
        if (const QSharedPointer<OfdXmlPageManage> manage = owner.toStrongRef())
            manage->KeepBuiltTree(position, part);
    });
    return page;
}

QSharedPointer<OfdXmlPage> OfdXmlPageManage::GetPage(int position) const
{
    if (!IsPosition(position))
        return QSharedPointer<OfdXmlPage>();
    QSharedPointer<OfdXmlPage> page;
    {
        std::lock_guard<std::mutex> locker(pagesMutex);
        page = pages.at(position).toStrongRef();
        // MakePart runs under the lock, so two threads asking for the same empty slot get one
        // part. A null from MakePart leaves the slot empty, and the next call tries again.
        if (!page) {
            page = MakePart(position);
            pages[position] = page;
        }
    }
    if (page)
        KeepEdited(partCache.Keep(position, page));
    return page;
}

// Asked outside the list's mutex: a part's own mutex is never taken under it.
void OfdXmlPageManage::KeepEdited(const PagePartCache::Evicted &evicted) const
{
    for (const auto &entry : evicted) {
        if (!entry.second->HasRootTree())
            continue;
        std::lock_guard<std::mutex> locker(pagesMutex);
        // A pushed-out part is kept only if the slot still refers to that same object; a part that
        // has since been replaced is left to its holders.
        if (pages.at(entry.first) == entry.second)
            editedPages.insert(entry.first, entry.second);
    }
}

// The tree may hold changes: the part stays the page's part, wherever the cache has put it.
void OfdXmlPageManage::KeepBuiltTree(int position, const QSharedPointer<OfdXmlPage> &page) const
{
    if (!IsPosition(position) || !page)
        return;
    std::lock_guard<std::mutex> locker(pagesMutex);
    pages[position] = page;
    // A strong reference here keeps the part, and its changes, alive after the cache has put it
    // out.
    editedPages.insert(position, page);
}

QSharedPointer<OfdXmlPage> OfdXmlPageManage::ReleasePage(int position)
{
    if (!IsPosition(position))
        return {};
    QSharedPointer<OfdXmlPage> page;
    {
        std::lock_guard<std::mutex> locker(pagesMutex);
        page = pages.at(position).toStrongRef();
    }
    // A part with a built tree is not released and the caller gets null; an empty slot also gives
    // null.
    if (!page || page->HasRootTree())
        return {};
    // The list keeps its weak reference: a part still in use elsewhere stays the one found.
    partCache.Forget(position);
    return page;
}

int OfdXmlPageManage::GetPageIdAt(int position) const
{
    // Returns -1 outside 0..pageCount-1.
    return IsPosition(position) ? pageTable->GetPageIdAt(position) : -1;
}

int OfdXmlPageManage::GetPageIndexById(int pageId) const
{
    return pageTable ? pageTable->GetPageIndex(pageId) : -1;
}

QRectF OfdXmlPageManage::GetPageBox(int position, int boxType) const
{
    const QSharedPointer<OfdXmlPage> page = GetPage(position);
    const QRectF box = page ? page->GetPageBox(boxType) : QRectF();
    // Only physical boxes are noted, including an empty one, and only when a part existed to read
    // from.
    if (page && boxType == PhysicalBoxType)
        NotePhysicalBox(position, box);
    return box;
}

void OfdXmlPageManage::NotePhysicalBox(int position, const QRectF &box) const
{
    std::lock_guard<std::mutex> locker(boxesMutex);
    readPhysicalBoxes.insert(position, box);
}

std::optional<QRectF> OfdXmlPageManage::GetReadPhysicalBox(int position) const
{
    std::lock_guard<std::mutex> locker(boxesMutex);
    const auto found = readPhysicalBoxes.constFind(position);
    if (found == readPhysicalBoxes.constEnd())
        return std::nullopt;
    return found.value();
}

QRectF OfdXmlPageManage::ReadPhysicalBoxAside(int position) const
{
    if (!IsPosition(position))
        return {};
    if (const std::optional<QRectF> known = GetReadPhysicalBox(position))
        return *known;
    QSharedPointer<OfdXmlPage> page;
    {
        std::lock_guard<std::mutex> locker(pagesMutex);
        page = pages.at(position).toStrongRef();
    }
    const bool aside = !page;
    // No live part: a part is made just for this read. It is never stored in the list or the
    // cache, so it goes when this function returns.
    if (aside)
        page = MakePart(position);
    if (!page)
        return {};
    const QRectF box = page->GetPageBox(PhysicalBoxType);
    NotePhysicalBox(position, box);
    // A part read only for its box leaves no copy behind in the package reader either.
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    const QSharedPointer<OfdPageEntry> entry = pageTable->GetPageEntry(position);
    // The package reader's copy is dropped only for a part made here; a part that is still alive
    // keeps its entry cached.
    if (aside && reader && entry)
        reader->DropCachedPart(entry->BaseLoc);
    return box;
}

int OfdXmlPageManage::MadePageCount() const
{
    std::lock_guard<std::mutex> locker(pagesMutex);
    int count = 0;
    for (const QWeakPointer<OfdXmlPage> &page : pages)
        count += page.isNull() ? 0 : 1;
    return count;
}

void OfdXmlPageManage::SetPartBudget(qint64 bytes)
{
    // Lowering the budget may push parts out; those with built trees move to editedPages as in
    // GetPage.
    KeepEdited(partCache.SetByteBudget(bytes));
}

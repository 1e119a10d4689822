#ifndef OFDXMLPAGEMANAGE_H
#define OFDXMLPAGEMANAGE_H

#include "model/PagePartCache.h"

#include <QHash>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>

#include <mutex>
#include <optional>

class OfdFileManageBase;
class OfdXmlDocument;
class OfdXmlPage;

// The page parts of one opened document in page order. The page list is built while
// the document opens from the document's page table, which answers the ID questions;
// each page part, with its entry, is made on its first request, once, under a mutex,
// so a long document costs no page object until a page is used. Made parts are kept
// within a byte budget, least recently used out; a part put out lives on while anyone
// holds it and is found again meanwhile. A part whose element tree was built is kept, also
// when the tree was built through a pointer held since the cache put the part out.
class OfdXmlPageManage
{
public:
    // For the creator: the manage's own reference, which the parts it makes hold weakly.
    void SetWeakSelf(const QSharedPointer<OfdXmlPageManage> &manage) { self = manage; }
    void SetFileManage(const QSharedPointer<OfdFileManageBase> &document);
    // Takes the document's page table; no page part is made and no content is read.
    void Build();

    QSharedPointer<OfdXmlPage> GetPage(int position) const;
    // Forgets the page part made for the position, so that its parsed content goes once no
    // one else holds it; the next request makes and reads the part afresh unless the part is
    // still in use elsewhere, which it then finds. A part whose element tree was built is kept.
    // Returns the part forgotten (null for none): the caller's reference may be the last one,
    // so the caller chooses the thread that takes the parsed content apart.
    QSharedPointer<OfdXmlPage> ReleasePage(int position);
    int GetPageIdAt(int position) const;
    // When IDs repeat, the later page answers.
    int GetPageIndexById(int pageId) const;
    QRectF GetPageBox(int position, int boxType) const;
    // The page's own PhysicalBox once any read of its part has found it (empty when it has
    // none); nothing before. Reads nothing.
    std::optional<QRectF> GetReadPhysicalBox(int position) const;
    // The page's own PhysicalBox read from its part without keeping the part.
    QRectF ReadPhysicalBoxAside(int position) const;
    // How many page parts are alive, kept or held elsewhere.
    int MadePageCount() const;
    const PagePartCache &GetPartCache() const { return partCache; }
    void SetPartBudget(qint64 bytes);

private:
    bool IsPosition(int position) const { return position >= 0 && position < pageCount; }
    QSharedPointer<OfdXmlPage> MakePart(int position) const;
    void KeepEdited(const PagePartCache::Evicted &evicted) const;
    void KeepBuiltTree(int position, const QSharedPointer<OfdXmlPage> &page) const;
    void NotePhysicalBox(int position, const QRectF &box) const;

    QWeakPointer<OfdXmlPageManage> self;
    QWeakPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdXmlDocument> pageTable;
    int pageCount = 0;

    mutable std::mutex pagesMutex; // guards the page parts made on first request
    mutable QVector<QWeakPointer<OfdXmlPage>> pages;
    // Parts with an element tree put out of the cache: they may hold unsaved changes.
    mutable QHash<int, QSharedPointer<OfdXmlPage>> editedPages;
    mutable PagePartCache partCache;

    mutable std::mutex boxesMutex;
    mutable QHash<int, QRectF> readPhysicalBoxes;
};

#endif // OFDXMLPAGEMANAGE_H

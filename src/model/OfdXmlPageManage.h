#ifndef OFDXMLPAGEMANAGE_H
#define OFDXMLPAGEMANAGE_H

#include <QRectF>
#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>

#include <mutex>

class OfdFileManageBase;
class OfdXmlDocument;
class OfdXmlPage;

// The page parts of one opened document in page order. The page list is built while
// the document opens from the document's page table, which answers the ID questions;
// each page part, with its entry, is made on its first request, once, under a mutex,
// so a long document costs no page object until a page is used.
class OfdXmlPageManage
{
public:
    void SetFileManage(const QSharedPointer<OfdFileManageBase> &document);
    // Takes the document's page table; no page part is made and no content is read.
    void Build();

    QSharedPointer<OfdXmlPage> GetPage(int position) const;
    // Forgets the page part made for the position, so that its parsed content goes once no
    // one else holds it; the next request makes and reads the part afresh. A part whose
    // element tree was built is kept.
    void ReleasePage(int position);
    int GetPageIdAt(int position) const;
    // When IDs repeat, the later page answers.
    int GetPageIndexById(int pageId) const;
    QRectF GetPageBox(int position, int boxType) const;
    // How many page parts have been made so far.
    int MadePageCount() const;

private:
    bool IsPosition(int position) const { return position >= 0 && position < pageCount; }

    QWeakPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdXmlDocument> pageTable;
    int pageCount = 0;

    mutable std::mutex pagesMutex; // guards the page parts made on first request
    mutable QVector<QSharedPointer<OfdXmlPage>> pages;
};

#endif // OFDXMLPAGEMANAGE_H

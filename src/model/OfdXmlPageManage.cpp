#include "OfdXmlPageManage.h"

#include "model/OfdFileManageBase.h"
#include "model/OfdPageEntry.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlPage.h"

void OfdXmlPageManage::SetFileManage(const QSharedPointer<OfdFileManageBase> &document)
{
    fileManage = document;
}

void OfdXmlPageManage::Build()
{
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    if (!document)
        return;
    pageTable = document->GetXmlDocument();
    pageCount = pageTable ? pageTable->GetPageCount() : 0;
    std::lock_guard<std::mutex> locker(pagesMutex);
    pages = QVector<QSharedPointer<OfdXmlPage>>(pageCount);
}

QSharedPointer<OfdXmlPage> OfdXmlPageManage::GetPage(int position) const
{
    if (!IsPosition(position))
        return QSharedPointer<OfdXmlPage>();
    std::lock_guard<std::mutex> locker(pagesMutex);
    QSharedPointer<OfdXmlPage> &page = pages[position];
    if (page)
        return page;
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    if (!document)
        return QSharedPointer<OfdXmlPage>();
    page = QSharedPointer<OfdXmlPage>::create();
    page->SetWeakSelf(page);
    page->SetFileManage(document);
    page->SetPageEntry(pageTable->GetPageEntry(position), QByteArray());
    return page;
}

void OfdXmlPageManage::ReleasePage(int position)
{
    if (!IsPosition(position))
        return;
    QSharedPointer<OfdXmlPage> page;
    {
        std::lock_guard<std::mutex> locker(pagesMutex);
        page = pages[position];
    }
    // Asked outside the list's mutex: a part's own mutex is never taken under it.
    if (!page || page->HasRootTree())
        return;
    std::lock_guard<std::mutex> locker(pagesMutex);
    if (pages[position] == page)
        pages[position].reset();
}

int OfdXmlPageManage::GetPageIdAt(int position) const
{
    return IsPosition(position) ? pageTable->GetPageIdAt(position) : -1;
}

int OfdXmlPageManage::GetPageIndexById(int pageId) const
{
    return pageTable ? pageTable->GetPageIndex(pageId) : -1;
}

QRectF OfdXmlPageManage::GetPageBox(int position, int boxType) const
{
    const QSharedPointer<OfdXmlPage> page = GetPage(position);
    return page ? page->GetPageBox(boxType) : QRectF();
}

int OfdXmlPageManage::MadePageCount() const
{
    std::lock_guard<std::mutex> locker(pagesMutex);
    int count = 0;
    for (const QSharedPointer<OfdXmlPage> &page : pages)
        count += page ? 1 : 0;
    return count;
}

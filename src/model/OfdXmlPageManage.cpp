#include "OfdXmlPageManage.h"

#include "model/OfdFileManageBase.h"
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
    const int count = document->GetPageCount();
    pages.clear();
    pageIdMap.clear();
    pages.reserve(qMax(count, 0));
    for (int position = 0; position < count; ++position) {
        const auto page = QSharedPointer<OfdXmlPage>::create();
        page->SetWeakSelf(page);
        page->SetFileManage(document);
        page->SetPageEntry(document->GetPageEntry(position), QByteArray());
        pages.append(page);
        pageIdMap.insert(page->GetPageId(), position);
    }
}

QSharedPointer<OfdXmlPage> OfdXmlPageManage::GetPage(int position) const
{
    return position >= 0 && position < pages.size() ? pages.at(position) : QSharedPointer<OfdXmlPage>();
}

int OfdXmlPageManage::GetPageIdAt(int position) const
{
    const QSharedPointer<OfdXmlPage> page = GetPage(position);
    return page ? page->GetPageId() : -1;
}

int OfdXmlPageManage::GetPageIndexById(int pageId) const
{
    return pageIdMap.value(pageId, -1);
}

QRectF OfdXmlPageManage::GetPageBox(int position, int boxType) const
{
    const QSharedPointer<OfdXmlPage> page = GetPage(position);
    return page ? page->GetPageBox(boxType) : QRectF();
}

#include "OfdToImage.h"

#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "print/PrintLog.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"

#include <QDebug>
#include <QPainter>

bool OfdToImage::ParseOfdData(const QByteArray &data, int docIndex)
{
    pages.clear();
    const auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(data)) {
        qCDebug(lcPrint) << "  ERROR: OfdFileReader::Open failed!";
        qCDebug(lcPrint) << "========== OfdToImage::ParseOfdData END (FAILED) ==========";
        return false;
    }
    document = QSharedPointer<OfdFileManage>::create();
    document->SetWeakSelf(document);
    document->SetDocIndex(docIndex);
    document->SetFileReader(reader);
    if (!document->ParseFile()) {
        qCDebug(lcPrint) << "  ERROR: OfdFileManage::ParseFile failed!";
        qCDebug(lcPrint) << "========== OfdToImage::ParseOfdData END (FAILED) ==========";
        return false;
    }
    return true;
}

int OfdToImage::GetDocumentId() const
{
    return document ? document->GetInstanceNo() : -1;
}

int OfdToImage::GetDocCount() const
{
    return document ? document->GetDocBodyCount() : 0;
}

int OfdToImage::GetPageCount() const
{
    return document ? document->GetPageCount() : 0;
}

QSharedPointer<FormOfdPage> OfdToImage::CreateOfdPage(int pageIndex) const
{
    // No parent and no event loop needed: the controller goes with its last reference.
    QSharedPointer<FormOfdPage> page(new FormOfdPage);
    page->SetPageManage(nullptr);
    page->SetPageUsage(OfdPageSceneContext::ImageRenderPage);
    page->SetOfdFileManage(document);
    page->SetPageId(document ? document->GetPageIdAt(pageIndex) : -1);
    page->InitViewSize();
    return page;
}

QSharedPointer<OfdPageScene> OfdToImage::GetPageScene(int pageIndex) const
{
    if (!IsPageIndex(pageIndex))
        return {};
    const QSharedPointer<FormOfdPage> page = CreateOfdPage(pageIndex);
    page->ShowViewReal();
    return page->GetPageScene();
}

QPixmap OfdToImage::GetPageImage(int pageIndex, float scale) const
{
    if (!IsPageIndex(pageIndex)) {
        qCDebug(lcPrint) << "  ERROR: pageIndex out of range!";
        qCDebug(lcPrint) << "========== OfdToImage::GetPageImage END (FAILED) ==========";
        return QPixmap();
    }
    const QSharedPointer<FormOfdPage> page = CreateOfdPage(pageIndex);
    page->ShowViewReal();
    return page->GetPageImage(scale);
}

void OfdToImage::CreateAllPages()
{
    const int count = GetPageCount();
    for (int index = 0; index < count; ++index)
        pages.append(CreateOfdPage(index));
}

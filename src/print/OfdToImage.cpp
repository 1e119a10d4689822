#include "OfdToImage.h"

#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "print/PrintLog.h"
#include "render/TileRasterizer.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"

#include <QDebug>
#include <QFuture>
#include <QImage>
#include <QPainter>
#include <QQueue>
#include <QThreadPool>
#include <QtConcurrent>

namespace {
// A page on its way to the sink: rasterising on the pool, or painted already.
struct PendingPageImage
{
    int pageIndex = -1;
    bool pooled = false;
    QFuture<QImage> job;
    QImage image;
};

QImage TakeImage(PendingPageImage &pending)
{
    return pending.pooled ? pending.job.result() : pending.image;
}
} // namespace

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

int OfdToImage::RenderPageImages(const QVector<int> &pageIndexes, float scale, const PageImageSink &sink) const
{
    // Enough pages in flight to keep the pool busy while this thread records the next one.
    const int maxPending = 2 * qMax(1, TileRasterizer::Pool()->maxThreadCount());
    QQueue<PendingPageImage> pending;
    int handedOver = 0;
    bool stopped = false;
    const auto handOldest = [&] {
        PendingPageImage oldest = pending.dequeue();
        const QImage image = TakeImage(oldest);
        if (!stopped && !sink(oldest.pageIndex, image))
            stopped = true;
        if (!stopped)
            ++handedOver;
    };
    for (const int pageIndex : pageIndexes) {
        if (stopped)
            break;
        PendingPageImage next;
        next.pageIndex = pageIndex;
        if (IsPageIndex(pageIndex)) {
            const QSharedPointer<FormOfdPage> page = CreateOfdPage(pageIndex);
            page->ShowViewReal();
            TileRenderCmdBuffer buffer = page->RecordPageImage(scale);
            next.pooled = TileRasterizer::FitsTileCaps(buffer.width, buffer.height);
            if (next.pooled)
                next.job = QtConcurrent::run(TileRasterizer::Pool(), &TileRasterizer::RasterizeToImage,
                                             std::move(buffer));
            else
                page->RenderPageImage(next.image, scale);
        } else {
            qCWarning(lcPrint) << "[OfdToImage::RenderPageImages] page index out of range:" << pageIndex;
        }
        pending.enqueue(std::move(next));
        if (pending.size() >= maxPending)
            handOldest();
    }
    // Jobs still running finish before their buffers and images go, even once the sink stopped.
    while (!pending.isEmpty())
        handOldest();
    return handedOver;
}

void OfdToImage::CreateAllPages()
{
    const int count = GetPageCount();
    for (int index = 0; index < count; ++index)
        pages.append(CreateOfdPage(index));
}

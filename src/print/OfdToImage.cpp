#include "OfdToImage.h"

#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "print/PrintLog.h"
#include "render/TileRasterizer.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageScenePool.h"

#include <QDebug>
#include <QFuture>
#include <QImage>
#include <QPainter>
#include <QQueue>
#include <QThreadPool>
#include <QtConcurrent>

#include <memory>

namespace {
// Finished images wait for the sink in page order; past this many bytes in flight no new
// page starts until the oldest is handed over.
constexpr qint64 MaxBytesInFlight = qint64(128) * 1024 * 1024;
constexpr int PagesInFlightPerThread = 4;

QSize ImageSizeOf(const OfdPageRenderer &renderer, float scale)
{
    return renderer.PageImageSize(scale, "OfdToImage");
}
} // namespace

// A page on its way to the sink: built, recorded and rasterised on the tile pool, or left by
// the pool to this thread. A job leaves its image in the shared slot rather than as the
// future's result, which would hold on to it until the pool lets go of the finished job.
struct OfdToImage::PendingPageImage
{
    struct Outcome
    {
        // False when the pool left the page to this thread, with the spare image unused.
        bool recorded = false;
        // Font files only the GUI thread registers, which the pool left the page for.
        QStringList fontsWanted;
        QImage image;
    };

    int pageIndex = -1;
    // What its image takes once made, as far as the page size tells before it is built.
    qint64 bytes = 0;
    QFuture<void> job;
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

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
    return OfdPageRenderer::BuildPageScene(document, document->GetPageIdAt(pageIndex),
                                           OfdPageSceneContext::ImageRenderPage);
}

QPixmap OfdToImage::GetPageImage(int pageIndex, float scale) const
{
    if (!IsPageIndex(pageIndex)) {
        qCDebug(lcPrint) << "  ERROR: pageIndex out of range!";
        qCDebug(lcPrint) << "========== OfdToImage::GetPageImage END (FAILED) ==========";
        return QPixmap();
    }
    const QSharedPointer<OfdPageScene> scene = GetPageScene(pageIndex);
    const OfdPageRenderer renderer(*scene);
    return renderer.PaintPixmap(renderer.PageImageSize(scale, "OfdToImage"), OfdPageRenderer::Purpose::Image);
}

int OfdToImage::RenderPageImages(const QVector<int> &pageIndexes, float scale, const PageImageSink &sink) const
{
    // Pages are handed over in order: a slow page (drawings, a scan) at the head holds every
    // page behind it, so each pool thread has several pages in flight and keeps painting past
    // it, within the bound on bytes; this thread only hands images over.
    const int maxPending = PagesInFlightPerThread * qMax(1, TileRasterizer::Pool()->maxThreadCount());
    // One more for this thread: waiting for a job the pool has not started, it runs the job itself.
    OfdPageScenePool::Reserve(TileRasterizer::Pool()->maxThreadCount() + 1);
    QQueue<PendingPageImage> pending;
    qint64 pendingBytes = 0;
    // Images the sink let go, painted again: fresh page-sized memory costs more than the paint.
    QVector<QImage> spares;
    int handedOver = 0;
    bool stopped = false;
    const auto handOldest = [&] {
        const int pageIndex = pending.head().pageIndex;
        pendingBytes -= pending.head().bytes;
        QImage image = TakePageImage(pending.head(), scale);
        pending.dequeue();
        if (!stopped && !sink(pageIndex, image))
            stopped = true;
        if (!stopped)
            ++handedOver;
        if (image.isDetached() && spares.size() < maxPending)
            spares.append(std::move(image));
        else
            TileRasterizer::RecycleImage(std::move(image));
    };
    for (int position = 0; position < pageIndexes.size() && !stopped; ++position) {
        PendingPageImage next = StartPageImage(pageIndexes.at(position), scale,
                                               spares.isEmpty() ? QImage() : spares.takeLast());
        pendingBytes += next.bytes;
        pending.enqueue(std::move(next));
        while (pending.size() >= maxPending || (pendingBytes > MaxBytesInFlight && !pending.isEmpty()))
            handOldest();
    }
    // Jobs still running finish before their images go, even once the sink stopped.
    while (!pending.isEmpty())
        handOldest();
    // The next run's pages are painted into them rather than into fresh memory.
    while (!spares.isEmpty())
        TileRasterizer::RecycleImage(spares.takeLast());
    return handedOver;
}

// Built, recorded and rasterised on the tile pool into the spare image; no page waits for
// this thread.
OfdToImage::PendingPageImage OfdToImage::StartPageImage(int pageIndex, float scale, QImage spare) const
{
    PendingPageImage next;
    next.pageIndex = pageIndex;
    if (!IsPageIndex(pageIndex)) {
        qCWarning(lcPrint) << "[OfdToImage::RenderPageImages] page index out of range:" << pageIndex;
        return next;
    }
    OfdPageRenderer::OffscreenPage page;
    page.document = document;
    page.pageId = document->GetPageIdAt(pageIndex);
    page.dpi = DpiScope::CurrentDpi();
    const QRectF area = document->GetPageArea(page.pageId, 0);
    const double pixelsPerMm = PixelsPerMm() * scale;
    next.bytes = qint64(area.width() * pixelsPerMm) * qint64(area.height() * pixelsPerMm) * 4;
    next.job = QtConcurrent::run(TileRasterizer::Pool(), [page, scale, spare = std::move(spare),
                                                          outcome = next.outcome]() mutable {
        TileRenderCmdBuffer buffer;
        outcome->recorded = OfdPageRenderer::RecordOffscreen(
            page, [scale](const OfdPageRenderer &renderer) { return ImageSizeOf(renderer, scale); },
            OfdPageRenderer::Purpose::Image, buffer, &outcome->fontsWanted);
        // Moved on into the rasteriser, so that nothing else holds the spare while it is painted.
        outcome->image = outcome->recorded ? TileRasterizer::RasterizeToImage(buffer, std::move(spare))
                                           : std::move(spare);
    });
    return next;
}

// The image of a page once its job is done; a page the pool left (seals or annotations on it,
// or too large for the pool) is painted here as the pool would have, into the spare.
QImage OfdToImage::TakePageImage(PendingPageImage &pending, float scale) const
{
    pending.job.waitForFinished();
    if (!pending.outcome->fontsWanted.isEmpty()) {
        // Pages started before a font was registered come back for it; each goes to the pool
        // once more rather than being painted here.
        OfdPageRenderer::RegisterFonts(document, pending.outcome->fontsWanted);
        PendingPageImage again = StartPageImage(pending.pageIndex, scale, std::move(pending.outcome->image));
        again.job.waitForFinished();
        pending.outcome = again.outcome;
    }
    QImage image = std::move(pending.outcome->image);
    if (pending.outcome->recorded || !IsPageIndex(pending.pageIndex))
        return pending.outcome->recorded ? image : QImage();
    qCDebug(lcPrint) << "[OfdToImage::RenderPageImages] page left to this thread:" << pending.pageIndex;
    const QSharedPointer<OfdPageScene> scene = GetPageScene(pending.pageIndex);
    const OfdPageRenderer renderer(*scene);
    const QSize size = ImageSizeOf(renderer, scale);
    if (!size.isEmpty() && TileRasterizer::FitsTileCaps(size.width(), size.height()))
        return TileRasterizer::RasterizeToImage(
            renderer.Record(size, renderer.PageRect(), OfdPageRenderer::Purpose::Image), std::move(image));
    // A page that fails is handed over as a null image, never the spare's old page.
    if (!renderer.PaintImage(image, size, OfdPageRenderer::Purpose::Image))
        return QImage();
    return image;
}

void OfdToImage::CreateAllPages()
{
    const int count = GetPageCount();
    for (int index = 0; index < count; ++index)
        pages.append(CreateOfdPage(index));
}

#include "OfdToImage.h"

#include "core/DpiScope.h"
#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdXmlPage.h"
#include "print/PrintLog.h"
#include "render/TileRasterizer.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"

#include <QDebug>
#include <QFuture>
#include <QImage>
#include <QPainter>
#include <QQueue>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>

#include <memory>

namespace {
// Finished images wait for the sink in page order; past this many bytes in flight no new
// page starts until the oldest is handed over.
constexpr qint64 MaxBytesInFlight = qint64(128) * 1024 * 1024;

// Pool thread: the page's content and its template pages parsed as the scene build would
// parse them. Under the renderer's dpi, so what parsing already converts to pixels is what
// gets painted. Each part is parsed once under its own lock: a page the scene build reaches
// first is parsed there and this finds it done.
void ParsePageAhead(const QSharedPointer<OfdFileManage> &document, int pageId, double dpi)
{
    const DpiScope scope(dpi);
    const QSharedPointer<OfdXmlPage> page = document->GetPage(pageId);
    if (!page)
        return;
    page->EnsureParsed();
    const QSharedPointer<OfdPageTemplateList> templates = page->GetTemplates();
    if (!templates)
        return;
    for (const QSharedPointer<OfdPageTemplate> &reference : templates->GetItems()) {
        if (const QSharedPointer<OfdXmlPage> templatePage = document->GetTemplatePage(reference->GetTemplateID()))
            templatePage->EnsureParsed();
    }
}

// Parses the pages of a list on the global pool, a few positions ahead of the scene builds.
class PageParseAhead
{
public:
    PageParseAhead(const QSharedPointer<OfdFileManage> &document, const QVector<int> &pageIndexes)
        : document(document), pageIndexes(pageIndexes), dpi(DpiScope::CurrentDpi()),
          window(2 * qMax(1, QThreadPool::globalInstance()->maxThreadCount()))
    {
    }
    // Jobs hold the document themselves; waiting only keeps a run from outliving its call.
    ~PageParseAhead()
    {
        for (QFuture<void> &job : jobs)
            job.waitForFinished();
    }
    PageParseAhead(const PageParseAhead &) = delete;
    PageParseAhead &operator=(const PageParseAhead &) = delete;

    // The scene build has come to this position of the list.
    void Reach(int position)
    {
        while (!jobs.isEmpty() && jobs.head().isFinished())
            jobs.dequeue();
        const int end = document ? qMin(position + 1 + window, pageIndexes.size()) : 0;
        for (; started < end; ++started) {
            const int pageId = document->GetPageIdAt(pageIndexes.at(started));
            if (pageId < 0 || parsed.contains(pageId))
                continue;
            parsed.insert(pageId);
            jobs.enqueue(QtConcurrent::run(&ParsePageAhead, document, pageId, dpi));
        }
    }

private:
    const QSharedPointer<OfdFileManage> document;
    const QVector<int> pageIndexes;
    const double dpi;
    const int window;
    int started = 0;
    QSet<int> parsed;
    QQueue<QFuture<void>> jobs;
};
} // namespace

// A page on its way to the sink: rasterising on the pool, or painted already. A pooled job
// leaves its image in the shared slot rather than as the future's result, which would hold
// on to it until the pool lets go of the finished job.
struct OfdToImage::PendingPageImage
{
    QImage Take()
    {
        job.waitForFinished();
        return std::move(*image);
    }

    int pageIndex = -1;
    // What its image takes once made.
    qint64 bytes = 0;
    QFuture<void> job;
    std::shared_ptr<QImage> image = std::make_shared<QImage>();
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
    // One page per pool thread in flight besides the one this thread records: more would
    // not paint sooner, only take more fresh page-sized memory, whose first touch is dear.
    const int maxPending = 1 + qMax(1, TileRasterizer::Pool()->maxThreadCount());
    PageParseAhead parseAhead(document, pageIndexes);
    QQueue<PendingPageImage> pending;
    qint64 pendingBytes = 0;
    // Images the sink let go, painted again: fresh page-sized memory costs more than the paint.
    QVector<QImage> spares;
    int handedOver = 0;
    bool stopped = false;
    const auto handOldest = [&] {
        const int pageIndex = pending.head().pageIndex;
        pendingBytes -= pending.head().bytes;
        QImage image = pending.head().Take();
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
        parseAhead.Reach(position);
        PendingPageImage next = StartPageImage(pageIndexes.at(position), scale,
                                               spares.isEmpty() ? QImage() : spares.takeLast());
        pendingBytes += next.bytes;
        pending.enqueue(std::move(next));
        while (pending.size() >= maxPending || (pendingBytes > MaxBytesInFlight && !pending.isEmpty()))
            handOldest();
    }
    // Jobs still running finish before their buffers and images go, even once the sink stopped.
    while (!pending.isEmpty())
        handOldest();
    // The next run's pages are painted into them rather than into fresh memory.
    while (!spares.isEmpty())
        TileRasterizer::RecycleImage(spares.takeLast());
    return handedOver;
}

// Recorded here and rasterised on the tile pool into the spare image when it fits; a page
// too large for the pool is painted here.
OfdToImage::PendingPageImage OfdToImage::StartPageImage(int pageIndex, float scale, QImage spare) const
{
    PendingPageImage next;
    next.pageIndex = pageIndex;
    if (!IsPageIndex(pageIndex)) {
        qCWarning(lcPrint) << "[OfdToImage::RenderPageImages] page index out of range:" << pageIndex;
        return next;
    }
    const QSharedPointer<OfdPageScene> scene = GetPageScene(pageIndex);
    const OfdPageRenderer renderer(*scene);
    const QSize size = renderer.PageImageSize(scale, "OfdToImage");
    TileRenderCmdBuffer buffer;
    if (!size.isEmpty())
        buffer = renderer.Record(size, renderer.PageRect(), OfdPageRenderer::Purpose::Image);
    if (TileRasterizer::FitsTileCaps(buffer.width, buffer.height)) {
        next.bytes = qint64(buffer.width) * buffer.height * 4;
        // Moved on into the rasteriser, so that nothing else holds the spare while it is painted.
        next.job = QtConcurrent::run(TileRasterizer::Pool(), [buffer = std::move(buffer), spare = std::move(spare),
                                                              image = next.image]() mutable {
            *image = TileRasterizer::RasterizeToImage(buffer, std::move(spare));
        });
    } else {
        *next.image = std::move(spare);
        // A page that fails is handed over as a null image, never the spare's old page.
        if (!renderer.PaintImage(*next.image, size, OfdPageRenderer::Purpose::Image))
            *next.image = QImage();
        next.bytes = next.image->sizeInBytes();
    }
    return next;
}

void OfdToImage::CreateAllPages()
{
    const int count = GetPageCount();
    for (int index = 0; index < count; ++index)
        pages.append(CreateOfdPage(index));
}

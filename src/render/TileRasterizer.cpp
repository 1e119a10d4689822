#include "render/TileRasterizer.h"

#include "core/BackgroundThread.h"
#include "core/GuiThread.h"
#include "core/LargeBlockMemory.h"
#include "render/RenderLog.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>
#include <QMutex>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

#include <sys/mman.h>

namespace {

QThreadPool *TilePool();

// A tile job still running while the process exits would paint with the GUI library
// already torn down; the application waits for them as it does for the global pool.
void DrainTilePool()
{
    TilePool()->clear();
    TilePool()->waitForDone();
}

// Tiles never queue behind parsing or preloading on the global pool.
QThreadPool *TilePool()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(TileRasterizer::TileThreadCount(QThread::idealThreadCount()));
        qAddPostRoutine(DrainTilePool);
        return made;
    }();
    return pool;
}

// Page images are mapped on huge pages where the system gives them: touched for the first
// time 4 KiB at a time, fresh memory can cost more than painting the page (about 30 µs a
// page fault on a virtual machine: 60 ms for an A4 page at 150 dpi, against 3 ms).
constexpr size_t HugePageBytes = size_t(2) * 1024 * 1024;

struct PageImageMapping
{
    void *memory;
    size_t bytes;
};

void Unmap(const PageImageMapping *mapping)
{
    munmap(mapping->memory, mapping->bytes);
    delete mapping;
}

// Giving a page image back costs the kernel a millisecond or more (freeing and flushing its
// pages): the GUI thread hands it to the pool, ahead of the work waiting there.
void RunOffGuiThread(const std::function<void()> &release)
{
    QThreadPool *pool = IsGuiThread() ? QThreadPool::globalInstance() : nullptr;
    if (pool)
        pool->start(release, std::numeric_limits<int>::max());
    else
        release();
}

void UnmapPageImage(void *info)
{
    const auto *mapping = static_cast<PageImageMapping *>(info);
    RunOffGuiThread([mapping] { Unmap(mapping); });
}

void ReleaseHeldImage(void *info)
{
    const auto *held = static_cast<QImage *>(info);
    RunOffGuiThread([held] { delete held; });
}

// An image whose memory is mapped for it alone, shared so that its last holder on the GUI thread
// leaves the unmapping to the pool; read-only, as it is only ever drawn.
QImage ReleasedOffGuiThread(const QImage &image)
{
    if (size_t(image.sizeInBytes()) < LargeBlockMemory::MappedFromBytes)
        return image;
    auto *held = new QImage(image);
    return QImage(held->constBits(), held->width(), held->height(), held->bytesPerLine(), held->format(),
                  &ReleaseHeldImage, held);
}

QImage NewPageImage(const QSize &size)
{
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    if (bytes < HugePageBytes)
        return QImage(size, format);
    // Whole huge pages: the part of the image in a last, partial one would be faulted in 4 KiB at
    // a time (nearly half of an A4 page at 96 dpi), and room to start on a huge-page boundary.
    const size_t advised = (bytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
    const size_t mapped = advised + HugePageBytes;
    void *memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return QImage(size, format);
    auto *aligned = reinterpret_cast<uchar *>((reinterpret_cast<quintptr>(memory) + HugePageBytes - 1)
                                              & ~quintptr(HugePageBytes - 1));
    madvise(aligned, advised, MADV_HUGEPAGE);
    return QImage(aligned, size.width(), size.height(), bytesPerLine, format, &UnmapPageImage,
                  new PageImageMapping{memory, mapped});
}

std::atomic<TileRasterizer::JobHook> jobHook{nullptr};

const QBrush &TransparentBrush()
{
    static const QBrush brush(QColor(0, 0, 0, 0));
    return brush;
}

const QPen &TransparentPen()
{
    static const QPen pen(QColor(0, 0, 0, 0));
    return pen;
}

// Every replay starts from the same painter state, whatever the painter's defaults.
void ResetPainter(QPainter &painter)
{
    painter.setWorldTransform(QTransform());
    // A NoClip rectangle would clip everything on a painter that never had a clip.
    painter.setClipPath(QPainterPath(), Qt::NoClip);
    painter.setClipping(false);
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(TransparentBrush());
    painter.setPen(TransparentPen());
    painter.setBrushOrigin(0, 0);
    painter.setRenderHints(~TileRasterizer::PainterHints(), false);
    painter.setRenderHints(TileRasterizer::PainterHints(), true);
}

// Tiles handed out stay listed here, and page images their holders are done with are handed
// in; once nobody else holds one, the next image of its size is painted into it instead of
// into fresh memory, whose first touch (and, with several threads, whose unmapping) costs
// more than painting the page. Let-go images wait for reuse up to MaxSpareBytes.
class TileImageStore
{
public:
    // A let-go image of the size, else null.
    QImage TakeLetGo(const QSize &size)
    {
        QMutexLocker locker(&mutex);
        for (int index = images.size() - 1; index >= 0; --index) {
            if (images.at(index).size() == size && images.at(index).isDetached())
                return images.takeAt(index);
        }
        return QImage();
    }

    // A let-go image of the size, or one on huge pages; null when it cannot be allocated.
    QImage Take(const QSize &size)
    {
        QImage image = TakeLetGo(size);
        return image.isNull() ? NewPageImage(size) : image;
    }

    // Moved in, an image nobody else holds counts as let go at once.
    void Keep(QImage image)
    {
        QVector<QImage> dropped;
        QMutexLocker locker(&mutex);
        // Listed twice, an image would never count as let go.
        if (std::none_of(images.cbegin(), images.cend(),
                         [&image](const QImage &listed) { return listed.constBits() == image.constBits(); }))
            images.append(std::move(image));
        qint64 spareBytes = 0;
        for (int index = images.size() - 1; index >= 0; --index) {
            if (!images.at(index).isDetached())
                continue;
            spareBytes += images.at(index).sizeInBytes();
            if (spareBytes > MaxSpareBytes)
                dropped.append(images.takeAt(index));
        }
        // Past the cap the oldest are only unlisted: whoever holds them keeps them alive.
        while (images.size() > MaxListedImages)
            dropped.append(images.takeFirst());
        locker.unlock();
    }

private:
    // Nine A4 pages at 150 dpi: as many as a run of page images holds with four pool threads
    // (two a thread, one being handed over), so that the next run paints none into fresh
    // memory, whose zeroing and unmapping cost four threads more than painting.
    static constexpr qint64 MaxSpareBytes = qint64(80) * 1024 * 1024;
    static constexpr int MaxListedImages = 32;

    QMutex mutex;
    QVector<QImage> images;
};

TileImageStore &ImageStore()
{
    static TileImageStore store;
    return store;
}

QImage RasterizeTile(const TileRenderCmdBuffer &buffer, int width, int height, double scale,
                     const std::atomic<bool> *cancelled = nullptr)
{
    // Tiles come and go often: fresh ones from the allocator, whose freed memory comes back
    // sooner than new huge pages while the page view still holds more tiles than are listed.
    QImage image = ImageStore().TakeLetGo(QSize(width, height));
    if (image.isNull())
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        qCWarning(lcRender) << "[TileRasterizer::Start] tile image not allocated:" << width << "x" << height;
        return QImage();
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    ResetPainter(painter);
    if (scale != 1.0)
        painter.scale(scale, scale);
    buffer.Replay(&painter, cancelled);
    painter.end();
    ImageStore().Keep(image);
    return cancelled && cancelled->load() ? QImage() : image;
}

} // namespace

TileRasterizer::TileRasterizer(QObject *parent) : QObject(parent)
{
}

TileRasterizer::~TileRasterizer()
{
    Cancel();
}

bool TileRasterizer::Start(TileRenderCmdBuffer buffer, double scale)
{
    if (busy)
        return false;
    const double width = std::ceil(buffer.width * scale);
    const double height = std::ceil(buffer.height * scale);
    if (!(width >= 1 && height >= 1))
        return false;
    if (!FitsTileCaps(width, height)) {
        qCWarning(lcRender) << "[TileRasterizer::Start] tile too large, painted directly:" << width << "x" << height;
        return false;
    }
    busy = true;
    // Cancel() stops this job too, not only a recording.
    cancelled = std::make_shared<std::atomic<bool>>(false);
    Watch(QtConcurrent::run(TilePool(), [buffer = std::move(buffer), width, height, scale, side = fallbackSide,
                                          flag = cancelled] {
        return RasterizeJob(buffer, int(width), int(height), scale, side, flag);
    }));
    return true;
}

bool TileRasterizer::StartRecording(Recorder recorder)
{
    if (busy || !recorder)
        return false;
    busy = true;
    cancelled = std::make_shared<std::atomic<bool>>(false);
    Watch(QtConcurrent::run(TilePool(), &TileRasterizer::RecordJob, std::move(recorder), fallbackSide, cancelled));
    return true;
}

void TileRasterizer::Cancel()
{
    if (cancelled)
        cancelled->store(true);
}

void TileRasterizer::Watch(const QFuture<TileImages> &future)
{
    watcher = new QFutureWatcher<TileImages>(this);
    connect(watcher, &QFutureWatcher<TileImages>::finished, this, &TileRasterizer::OnJobFinished);
    watcher->setFuture(future);
}

// A job cancelled while it waited or recorded skips what is left of it.
TileRasterizer::TileImages TileRasterizer::RecordJob(const Recorder &recorder, int fallbackSide,
                                                     const CancelFlag &cancelled)
{
    BackgroundThread::RunBelowGui();
    if (cancelled->load())
        return {};
    if (const JobHook hook = jobHook.load())
        hook();
    const TileRenderCmdBuffer buffer = recorder(*cancelled);
    TileImages images;
    if (buffer.width <= 0 || buffer.height <= 0 || !FitsTileCaps(buffer.width, buffer.height)) {
        images.refused = !cancelled->load();
        return images;
    }
    if (cancelled->load())
        return images;
    images.tile = RasterizeTile(buffer, buffer.width, buffer.height, 1.0, cancelled.get());
    if (fallbackSide > 0 && !images.tile.isNull() && !cancelled->load())
        images.fallback = FallbackImage(images.tile, fallbackSide);
    return images;
}

// The shrinking runs here, on the pool, so that the GUI thread never scales a tile.
TileRasterizer::TileImages TileRasterizer::RasterizeJob(const TileRenderCmdBuffer &buffer, int width, int height,
                                                        double scale, int fallbackSide,
                                                        const CancelFlag &cancelled)
{
    BackgroundThread::RunBelowGui();
    if (const JobHook hook = jobHook.load())
        hook();
    TileImages images;
    images.tile = RasterizeTile(buffer, width, height, scale, cancelled.get());
    if (fallbackSide > 0 && !images.tile.isNull())
        images.fallback = FallbackImage(images.tile, fallbackSide);
    return images;
}

void TileRasterizer::SetJobHook(JobHook hook)
{
    jobHook.store(hook);
}

QThreadPool *TileRasterizer::Pool()
{
    return TilePool();
}

QImage TileRasterizer::RasterizeToImage(const TileRenderCmdBuffer &buffer, QImage target)
{
    if (buffer.width <= 0 || buffer.height <= 0)
        return QImage();
    // Painting a shared image would copy it first; a fresh one costs no more.
    const QSize size(buffer.width, buffer.height);
    if (target.size() != size || target.format() != QImage::Format_ARGB32_Premultiplied || !target.isDetached())
        target = ImageStore().Take(size);
    if (target.isNull()) {
        qCWarning(lcRender) << "[TileRasterizer::RasterizeToImage] image not allocated:" << buffer.width << "x"
                            << buffer.height;
        return QImage();
    }
    target.fill(Qt::white);
    QPainter painter(&target);
    ResetPainter(painter);
    buffer.Replay(&painter);
    painter.end();
    return target;
}

QImage TileRasterizer::TakeImage(const QSize &size)
{
    return size.isEmpty() ? QImage() : ImageStore().Take(size);
}

void TileRasterizer::RecycleImage(QImage image)
{
    if (!image.isNull() && image.format() == QImage::Format_ARGB32_Premultiplied)
        ImageStore().Keep(std::move(image));
}

QImage TileRasterizer::FallbackImage(const QImage &image, int side)
{
    if (image.isNull() || side <= 0)
        return QImage();
    const double scale = qMin(double(side) / image.width(), double(side) / image.height());
    if (scale >= 1)
        return image;
    return ReleasedOffGuiThread(image.scaled(int(std::floor(image.width() * scale + 0.5)),
                                             int(std::floor(image.height() * scale + 0.5)), Qt::IgnoreAspectRatio,
                                             Qt::FastTransformation));
}

QPainter::RenderHints TileRasterizer::PainterHints()
{
    return QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
}

bool TileRasterizer::FitsTileCaps(double width, double height)
{
    return width <= MaxTileSide && height <= MaxTileSide && width * height <= double(MaxTilePixels);
}

int TileRasterizer::TileThreadCount(int idealThreadCount)
{
    return idealThreadCount > 9 ? 4 : qMax(1, idealThreadCount / 2);
}

void TileRasterizer::OnJobFinished()
{
    const TileImages images = watcher->future().result();
    watcher->deleteLater();
    watcher = nullptr;
    busy = false;
    cancelled.reset();
    if (images.refused)
        emit SignalRecordingRefused();
    else
        emit TileReady(images.tile, images.fallback);
}

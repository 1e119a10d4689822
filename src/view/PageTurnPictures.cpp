#include "view/PageTurnPictures.h"

#include "render/TileRasterizer.h"
#include "view/OfdPageScenePool.h"
#include "view/PageTileScheduler.h"

#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {
// Pool thread: the page recorded as its tile would be, at the zoom, with the tile's fallback;
// null when the GUI thread has to draw it.
PageTurnPictures::Picture PaintPicture(const OfdPageRenderer::OffscreenPage &page, double zoom)
{
    const auto sizeOf = [zoom](const OfdPageRenderer &renderer) {
        const QRectF rect = renderer.PageRect();
        if (rect.width() <= 0 || rect.height() <= 0)
            return QSize();
        // Rounded as the page's tile is, so that the picture has the tile's size.
        return QSize(qMax(1, int(std::floor(zoom * rect.width() + 0.5))),
                     qMax(1, int(std::floor(zoom * rect.height() + 0.5))));
    };
    TileRenderCmdBuffer buffer;
    if (!OfdPageRenderer::RecordOffscreen(page, sizeOf, OfdPageRenderer::Purpose::TileRecording, buffer))
        return {};
    PageTurnPictures::Picture picture;
    picture.image = TileRasterizer::RasterizeToImage(buffer);
    // Shrunk here rather than on the GUI thread when the page takes the picture as its tile.
    picture.fallback = TileRasterizer::FallbackImage(picture.image, PageTileScheduler::FallbackSide);
    return picture;
}
} // namespace

int PageTurnPictures::MaxJobs()
{
    return qBound(2, QThread::idealThreadCount() / 2, 4);
}

PageTurnPictures::PageTurnPictures(QObject *parent) : QObject(parent)
{
}

// A job still running ends on the pool with the document it holds; its picture is dropped.
PageTurnPictures::~PageTurnPictures() = default;

void PageTurnPictures::SetPageSource(const PageSource &source)
{
    _source = source;
}

void PageTurnPictures::Want(const QList<int> &pages, double zoom)
{
    _wanted = pages.mid(0, MaxPictures);
    _zoom = zoom;
    StartJobs();
}

void PageTurnPictures::Forget(int index)
{
    _pictured.remove(index);
}

void PageTurnPictures::Reset()
{
    ++_generation;
    _pictured.clear();
    _wanted.clear();
}

bool PageTurnPictures::IsComing(int index) const
{
    if (_wanted.contains(index) && !IsPictured(index, _zoom))
        return true;
    return std::any_of(_jobs.cbegin(), _jobs.cend(), [this, index](const Job &job) {
        return job.index == index && IsCurrent(job);
    });
}

bool PageTurnPictures::IsCurrent(const Job &job) const
{
    return job.generation == _generation && qFuzzyCompare(job.zoom, _zoom);
}

bool PageTurnPictures::IsPictured(int index, double zoom) const
{
    const auto found = _pictured.constFind(index);
    return found != _pictured.constEnd() && qFuzzyCompare(found.value(), zoom);
}

void PageTurnPictures::StartJobs()
{
    if (!_source)
        return;
    for (const int index : qAsConst(_wanted)) {
        if (_jobs.size() >= MaxJobs())
            return;
        if (IsPictured(index, _zoom))
            continue;
        OfdPageRenderer::OffscreenPage page;
        // Marked even without a page, so that it is not asked again at this zoom.
        _pictured.insert(index, _zoom);
        if (!_source(index, page))
            continue;
        // Beside the tile pool's own off-screen pages (thumbnails).
        OfdPageScenePool::Reserve(TileRasterizer::Pool()->maxThreadCount() + MaxJobs());
        const Job job{index, _zoom, _generation};
        auto *watcher = new QFutureWatcher<Picture>(this);
        connect(watcher, &QFutureWatcher<Picture>::finished, this, [this, watcher, job] { OnJobFinished(watcher, job); });
        _jobs.insert(watcher, job);
        // On the global pool, so that the tiles of pages shown never queue behind pictures.
        watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), PaintPicture, page, _zoom));
    }
}

void PageTurnPictures::OnJobFinished(QFutureWatcher<Picture> *watcher, const Job &job)
{
    _jobs.remove(watcher);
    watcher->deleteLater();
    const Picture picture = watcher->future().resultCount() > 0 ? watcher->result() : Picture();
    // A picture of an earlier zoom is made again at the new one.
    if (IsCurrent(job) && !picture.image.isNull())
        emit SignalPictureReady(job.index, picture.image, picture.fallback);
    StartJobs();
}

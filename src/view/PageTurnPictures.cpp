#include "view/PageTurnPictures.h"

#include "core/BackgroundThread.h"
#include "render/TileRasterizer.h"
#include "view/OfdPageScenePool.h"
#include "view/PageTileScheduler.h"

#include <QFutureInterface>
#include <QFutureWatcher>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
std::atomic<PageTurnPictures::PaintHook> paintHook{nullptr};

// The page is in the zoom map at the zoom.
bool IsMarked(const QHash<int, double> &zooms, int index, double zoom)
{
    const auto found = zooms.constFind(index);
    return found != zooms.constEnd() && qFuzzyCompare(found.value(), zoom);
}
} // namespace

PageTurnPictures::Picture PageTurnPictures::PaintPicture(const OfdPageRenderer::OffscreenPage &page, double zoom,
                                                         bool draft)
{
    BackgroundThread::RunBelowGui();
    if (const PaintHook hook = paintHook.load())
        hook(draft);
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
    Picture picture;
    picture.image = TileRasterizer::RasterizeToImage(buffer);
    if (draft)
        return picture;
    // Shrunk here rather than on the GUI thread when the page takes the picture as its tile.
    picture.fallback = TileRasterizer::FallbackImage(picture.image, PageTileScheduler::FallbackSide);
    return picture;
}

int PageTurnPictures::MaxJobs()
{
    return qBound(2, BackgroundThread::UsableCores() / 2, 4);
}

void PageTurnPictures::SetPaintHook(PaintHook hook)
{
    paintHook.store(hook);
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
    _drafted.remove(index);
}

void PageTurnPictures::ForgetDraft(int index)
{
    _drafted.remove(index);
}

void PageTurnPictures::Reset()
{
    ++_generation;
    _pictured.clear();
    _drafted.clear();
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
    return IsMarked(_pictured, index, zoom);
}

// The page the next turn shows first, its draft and its picture; then the drafts of the other
// pages wanted: they are quick, and a turn shows at least them.
void PageTurnPictures::StartJobs()
{
    if (!_source)
        return;
    const auto start = [this](int index, bool draft) {
        const bool done = IsPictured(index, _zoom) || (draft && IsMarked(_drafted, index, _zoom));
        return done || StartJob(index, draft);
    };
    if (!_wanted.isEmpty() && !(start(_wanted.first(), true) && start(_wanted.first(), false)))
        return;
    for (const bool draft : {true, false}) {
        for (const int index : qAsConst(_wanted)) {
            if (!start(index, draft))
                return;
        }
    }
}

bool PageTurnPictures::StartJob(int index, bool draft)
{
    // One job more for drafts, so that pictures slow to make never hold them all back.
    if (_jobs.size() >= MaxJobs() + (draft ? 1 : 0))
        return false;
    OfdPageRenderer::OffscreenPage page;
    // Marked even without a page, so that it is not asked again at this zoom.
    (draft ? _drafted : _pictured).insert(index, _zoom);
    if (!_source(index, page))
        return true;
    // Beside the tile pool's own off-screen pages (thumbnails).
    OfdPageScenePool::Reserve(TileRasterizer::Pool()->maxThreadCount() + MaxJobs() + 1);
    const Job job{index, _zoom, _generation, draft};
    auto *watcher = new QFutureWatcher<Picture>(this);
    connect(watcher, &QFutureWatcher<Picture>::finished, this, [this, watcher, job] { OnJobFinished(watcher, job); });
    _jobs.insert(watcher, job);
    // On the global pool, so that the tiles of pages shown never queue behind pictures; ahead of
    // the work waiting there, what the next turn shows first.
    const double zoom = draft ? _zoom * DraftScale : _zoom;
    const int priority = draft || index == _wanted.value(0, -1) ? DraftPriority : PicturePriority;
    QFutureInterface<Picture> task;
    task.reportStarted();
    watcher->setFuture(task.future());
    QThreadPool::globalInstance()->start(
        [task, page, zoom, draft]() mutable {
            task.reportResult(PaintPicture(page, zoom, draft));
            task.reportFinished();
        },
        priority);
    return true;
}

void PageTurnPictures::OnJobFinished(QFutureWatcher<Picture> *watcher, const Job &job)
{
    _jobs.remove(watcher);
    watcher->deleteLater();
    const Picture picture = watcher->future().resultCount() > 0 ? watcher->result() : Picture();
    // A picture of an earlier zoom is made again at the new one.
    if (IsCurrent(job) && !picture.image.isNull()) {
        if (job.draft)
            emit SignalDraftReady(job.index, picture.image);
        else
            emit SignalPictureReady(job.index, picture.image, picture.fallback);
    }
    StartJobs();
}

/*
 * Tracks a load state per page and queues preparation and show requests for a window around the
 * current page plus the pages the view wants. A page change or a new wanted set prunes requests
 * outside them, schedules far pages for a delayed unload and queues window pages by distance;
 * ExecutePreloadTasks then starts the work. Shutdown sets a flag under the mutex that tasks and
 * late results check, then waits for running tasks.
 */
#include "view/OfdPagePreloader.h"

#include "view/NavPerfScope.h"
#include "view/ViewLog.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace {
// Far pages go this long after the current page left them, so that a quick return keeps them.
const int UnloadDelayMs = 120;

// The first request of the page takes the priority; a changed priority counts as a new request.
void RenewPriority(QList<PreloadRequest> &requests, int page, int priority)
{
    // Only the page's first request is touched; an unchanged priority keeps its time and so its
    // place among equals.
    for (PreloadRequest &request : requests) {
        if (request.pageIndex != page)
            continue;
        if (request.priority != priority) {
            request.priority = priority;
            request.requestTime = QDateTime::currentMSecsSinceEpoch();
        }
        return;
    }
}
} // namespace

// The show timer is a child, so it goes with the preloader; single-shot, so each start gives one
// timeout.
OfdPagePreloader::OfdPagePreloader(QObject *parent) : QObject(parent), _showTimer(new QTimer(this))
{
    qRegisterMetaType<MemoryStats>();
    _showTimer->setSingleShot(true);
    connect(_showTimer, &QTimer::timeout, this, &OfdPagePreloader::ProcessShowRequests);
}

// Tasks hold this object without owning it: wait for every one before the members go.
// The owner's members may already be gone (children die after them), so no task may
// reach the page provider from here on.
OfdPagePreloader::~OfdPagePreloader()
{
    {
        // Set first, under the mutex, so a task that has not yet read the page provider skips its
        // page.
        QMutexLocker locker(&_mutex);
        _shutDown = true;
    }
    // Each task is waited for before its watcher is deleted.
    for (QFutureWatcher<bool> *watcher : qAsConst(_taskWatchers)) {
        watcher->cancel();
        watcher->waitForFinished();
        delete watcher;
    }
    _taskWatchers.clear();
}

void OfdPagePreloader::SetConfig(const PreloadConfig &config)
{
    QMutexLocker locker(&_mutex);
    _config = config;
}

PreloadConfig OfdPagePreloader::GetConfig() const
{
    QMutexLocker locker(&_mutex);
    return _config;
}

void OfdPagePreloader::SetPageProvider(const PageProvider &provider)
{
    QMutexLocker locker(&_mutex);
    _pageProvider = provider;
}

void OfdPagePreloader::SetPageMaker(const PageMaker &maker)
{
    QMutexLocker locker(&_mutex);
    _pageMaker = maker;
}

void OfdPagePreloader::SetShowHold(const ShowHold &hold)
{
    QMutexLocker locker(&_mutex);
    _showHold = hold;
}

void OfdPagePreloader::SetTotalPages(int totalPages)
{
    QMutexLocker locker(&_mutex);
    _totalPages = totalPages;
    _stats.totalPages = totalPages;
}

void OfdPagePreloader::Reset()
{
    QMutexLocker locker(&_mutex);
    _preloadQueue.clear();
    _showRequests.clear();
    _pendingShowPages.clear();
    // Overrides go too, so priorities are read from the distance to the current page again.
    _priorityOverrides.clear();
    _pendingUnloads.clear();
    _showScheduled = false;
    _unloadScheduled = false;
    _pendingShowPriority = Distant;
    _showTimer->stop();
}

void OfdPagePreloader::WaitForRunningTasks()
{
    // No mutex: _taskWatchers is only touched on the GUI thread. Waiting does not count tasks
    // down; their finished signals still come later.
    for (QFutureWatcher<bool> *watcher : qAsConst(_taskWatchers))
        watcher->waitForFinished();
}

void OfdPagePreloader::Pause()
{
    QMutexLocker locker(&_mutex);
    _paused = true;
}

void OfdPagePreloader::Resume()
{
    {
        QMutexLocker locker(&_mutex);
        _paused = false;
    }
    // Called after unlocking because ExecutePreloadTasks locks the same mutex, and a QMutex does
    // not lock twice on one thread.
    ExecutePreloadTasks();
}

int OfdPagePreloader::GetPageState(int pageIndex) const
{
    QMutexLocker locker(&_mutex);
    return StateOf(pageIndex);
}

MemoryStats OfdPagePreloader::GetMemoryStats() const
{
    QMutexLocker locker(&_mutex);
    return _stats;
}

int OfdPagePreloader::GetPendingTaskCount() const
{
    QMutexLocker locker(&_mutex);
    return _preloadQueue.size();
}

bool OfdPagePreloader::HasPendingWork() const
{
    if (_activeTaskCount.load() > 0)
        return true;
    QMutexLocker locker(&_mutex);
    return !_preloadQueue.isEmpty();
}

// Example: page 7 against reference 3 is 4 away and gets Far; 2 or 3 away is Near; 11 or more is
// Distant.
int OfdPagePreloader::PriorityForDistance(int page, int reference)
{
    const int distance = qAbs(page - reference);
    if (distance == 0)
        return Current;
    if (distance == 1)
        return Adjacent;
    if (distance <= 3)
        return Near;
    return distance <= 10 ? Far : Distant;
}

int OfdPagePreloader::GetPagePriority(int page, int fallback) const
{
    const auto found = _priorityOverrides.constFind(page);
    if (found != _priorityOverrides.constEnd())
        return found.value();
    // An override wins; without one the distance to the current page decides, and before any page
    // is current the fallback does.
    return IsValidPage(_currentPage) ? PriorityForDistance(page, _currentPage) : fallback;
}

bool OfdPagePreloader::IsNearCurrentPage(int page) const
{
    return IsValidPage(page) && qAbs(page - _currentPage) <= 1;
}

QSet<int> OfdPagePreloader::CalculatePreloadWindow(int current) const
{
    // Example with three ahead and three behind: current 1 of 10 pages gives {0, 1, 2, 3, 4};
    // current 9 gives {6, 7, 8, 9}.
    QSet<int> window{current};
    for (int step = 1; step <= _config.preloadAhead && current + step < _totalPages; ++step)
        window.insert(current + step);
    for (int step = 1; step <= _config.preloadBehind && current - step >= 0; ++step)
        window.insert(current - step);
    return window;
}

// Most urgent first, then oldest.
void OfdPagePreloader::SortRequests(QList<PreloadRequest> &requests)
{
    // Equal priorities go by earlier request time; std::sort is not stable, so requests equal in
    // both have no set order.
    std::sort(requests.begin(), requests.end(), [](const PreloadRequest &a, const PreloadRequest &b) {
        return a.priority != b.priority ? a.priority < b.priority : a.requestTime < b.requestTime;
    });
}

void OfdPagePreloader::SetPagePriority(int page, int priority)
{
    if (!IsValidPage(page))
        return;
    // Kept even when no request of the page is queued, so a later preparation result or request
    // reads it.
    _priorityOverrides.insert(page, priority);
    RenewPriority(_preloadQueue, page, priority);
    RenewPriority(_showRequests, page, priority);
}

void OfdPagePreloader::RequestPreload(int pageIndex, int priority)
{
    QMutexLocker locker(&_mutex);
    QueuePreload(pageIndex, priority);
}

void OfdPagePreloader::QueuePreload(int page, int priority)
{
    if (!IsValidPage(page))
        return;
    SetPagePriority(page, priority);
    // A shown page needs nothing; a prepared one is shown only when urgent; a loading one is asked
    // again only if its scene already waits for a show.
    switch (StateOf(page)) {
    case Shown:
        return;
    case Prepared:
        if (IsUrgentPriority(priority))
            RequestShow(page, priority);
        return;
    case Loading:
        if (_pendingShowPages.contains(page) && IsUrgentPriority(priority))
            RequestShow(page, priority);
        return;
    default:
        break;
    }
    for (const PreloadRequest &request : qAsConst(_preloadQueue)) {
        if (request.pageIndex == page)
            return; // SetPagePriority has updated it in place
    }
    _preloadQueue.append({page, priority, QDateTime::currentMSecsSinceEpoch()});
}

void OfdPagePreloader::OnCurrentPageChanged(int pageIndex)
{
    {
        QMutexLocker locker(&_mutex);
        // Validated in its own lock so an invalid index returns before the perf scope opens.
        if (!IsValidPage(pageIndex)) {
            qCWarning(lcView) << "[OfdPagePreloader] Invalid page index:" << pageIndex;
            return;
        }
    }
    NavPerfScope scope("PreloaderOnCurrentPageChanged", pageIndex, -1);
    {
        QMutexLocker locker(&_mutex);
        if (pageIndex == _currentPage)
            return;
        _currentPage = pageIndex;
        const QSet<int> window = CalculatePreloadWindow(pageIndex);
        // Old overrides go; QueuePreload below sets distance-based ones for the new window.
        _priorityOverrides.clear();
        PruneToWindow(window);
        _pendingUnloads += CalculatePagesToUnload(pageIndex);
        // Subtracting the window after adding far pages spares a page the view came back to; the
        // rest unload after UnloadDelayMs.
        _pendingUnloads -= window;
        if (!_pendingUnloads.isEmpty())
            ScheduleUnloadProcessing(UnloadDelayMs);
        for (int page : window) {
            // A failed page is queued again only on an explicit request.
            if (StateOf(page) != Failed)
                QueuePreload(page, PriorityForDistance(page, pageIndex));
        }
    }
    ExecutePreloadTasks();
}

void OfdPagePreloader::SetWantedPages(const QList<int> &pages)
{
    {
        QMutexLocker locker(&_mutex);
        const QSet<int> wanted(pages.cbegin(), pages.cend());
        // Pages no longer wanted go as any far page would have gone.
        const QSet<int> dropped = _wantedPages - wanted;
        _wantedPages = wanted;
        if (!dropped.isEmpty() && IsValidPage(_currentPage)) {
            _pendingUnloads += CalculatePagesToUnload(_currentPage) & dropped;
            if (!_pendingUnloads.isEmpty())
                ScheduleUnloadProcessing(UnloadDelayMs);
        }
        for (int page : pages) {
            if (IsValidPage(page) && StateOf(page) != Failed)
                QueuePreload(page, qMin(GetPagePriority(page, Adjacent), int(Adjacent)));
        }
    }
    ExecutePreloadTasks();
}

void OfdPagePreloader::PruneToWindow(const QSet<int> &window)
{
    for (auto it = _preloadQueue.begin(); it != _preloadQueue.end();) {
        const int page = it->pageIndex;
        if (window.contains(page) || IsWanted(page)) {
            ++it;
            continue;
        }
        // A dropped request leaves no override or prepare time, and a NotLoaded entry is erased;
        // Failed or Unloaded states stay.
        if (StateOf(page) == NotLoaded)
            _pageStates.remove(page);
        _priorityOverrides.remove(page);
        _prepareTimes.remove(page);
        it = _preloadQueue.erase(it);
    }
    for (auto it = _showRequests.begin(); it != _showRequests.end();) {
        const int page = it->pageIndex;
        if (window.contains(page) || IsWanted(page)) {
            ++it;
            continue;
        }
        _pendingShowPages.remove(page);
        // As Prepared, a later urgent QueuePreload can still show the page; as Loading it would
        // not, once it has left _pendingShowPages.
        if (StateOf(page) == Loading)
            _pageStates.insert(page, Prepared);
        _priorityOverrides.remove(page);
        it = _showRequests.erase(it);
    }
}

void OfdPagePreloader::prepareForDestruction(std::function<void()> onReady)
{
    for (QFutureWatcher<bool> *watcher : qAsConst(_taskWatchers))
        watcher->cancel();
    {
        QMutexLocker locker(&_mutex);
        _preloadQueue.clear();
        _showRequests.clear();
        _pendingShowPages.clear();
        _pendingUnloads.clear();
        _showScheduled = false;
        _unloadScheduled = false;
        _pendingShowPriority = Distant;
        // Once this is set, tasks that still run skip their page and OnPagePrepared drops late
        // results.
        _shutDown = true;
    }
    _showTimer->stop();
    QList<QFuture<bool>> running;
    // A task still queued in the pool has not begun to run, yet it will: it is waited for too.
    for (QFutureWatcher<bool> *watcher : qAsConst(_taskWatchers)) {
        if (!watcher->future().isFinished())
            running.append(watcher->future());
    }
    // With nothing running, onReady runs before this method returns.
    if (running.isEmpty()) {
        DropFinishedTasks();
        if (onReady)
            onReady();
        return;
    }
    // The wait runs on a pool thread, keeping the GUI thread free; the lambda's context is this,
    // so it does not run once the preloader is gone.
    auto *waiter = new QFutureWatcher<void>(this);
    connect(waiter, &QFutureWatcher<void>::finished, this, [this, waiter, onReady] {
        waiter->deleteLater();
        DropFinishedTasks();
        if (onReady)
            onReady();
    });
    waiter->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [running]() mutable {
        for (QFuture<bool> &future : running)
            future.waitForFinished();
    }));
}

// After the shutdown a finished task's result is dropped anyway; its watcher's signal, still
// queued, would only count it down after the close had gone on.
void OfdPagePreloader::DropFinishedTasks()
{
    for (auto it = _taskWatchers.begin(); it != _taskWatchers.end();) {
        QFutureWatcher<bool> *watcher = *it;
        if (!watcher->future().isFinished()) {
            ++it;
            continue;
        }
        // Disconnected so OnAsyncLoadFinished no longer runs for it; its count goes down here
        // instead. Unfinished watchers keep their own signal.
        watcher->disconnect(this);
        watcher->deleteLater();
        --_activeTaskCount;
        it = _taskWatchers.erase(it);
    }
}

/*
 * Turns page show requests into scenes on a single-shot timer and unloads scenes of pages that
 * drift away from the current page or overflow the cache. RequestShow queues a page and arms the
 * timer; ProcessShowRequests then sorts the queue, drops or fails pages that no longer qualify,
 * and calls ShowViewReal for at most one page. A shown page is then marked Shown and announced,
 * and the rest of the queue is rescheduled. Unloading is worked out by CalculatePagesToUnload,
 * batched by ScheduleUnloadProcessing and carried out by UnloadPageLocked, which expects _mutex to
 * be held. Queue, page sets, states and config are shared under _mutex.
 */
#include "view/OfdPagePreloader.h"

#include "model/OfdFileManage.h"
#include "render/PreloadedGlyphTable.h"
#include "view/FormOfdPage.h"
#include "view/NavPerfLog.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
// The page's ShowViewReal is timed and logged only when navigation profiling is on; otherwise it
// is called untimed.
void ShowViewTimed(FormOfdPage *formPage, int page, int priority)
{
    if (!IsNavProfileEnabled()) {
        formPage->ShowViewReal();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    formPage->ShowViewReal();
    NavPerfLog("PreloaderShowViewReal", page, timer.elapsed(), 4, QStringLiteral("priority=%1").arg(priority));
}
} // namespace

// A lower value is more urgent: Current shows at once, Adjacent after 64 ms, and every other
// priority after 120 ms.
int OfdPagePreloader::ShowDelayForPriority(int priority)
{
    if (priority == Current)
        return 0;
    return priority == Adjacent ? 64 : 120;
}

int OfdPagePreloader::ShowDelayForPage(int page, int priority) const
{
    // Wanted pages always show without delay, whatever their priority.
    return IsWanted(page) ? 0 : ShowDelayForPriority(priority);
}

void OfdPagePreloader::RequestShow(int page, int priority)
{
    // Already shown pages are ignored, so repeated requests cost nothing.
    if (!IsValidPage(page) || _shownPages.contains(page))
        return;
    SetPagePriority(page, priority);
    const bool queued = std::any_of(_showRequests.cbegin(), _showRequests.cend(),
                                    [page](const PreloadRequest &request) { return request.pageIndex == page; });
    // A page already queued keeps its one entry; only its priority and the timer are updated.
    if (!queued) {
        _pendingShowPages.insert(page);
        _pageStates.insert(page, Loading);
        _showRequests.append({page, priority, QDateTime::currentMSecsSinceEpoch()});
    }
    ScheduleShow(ShowDelayForPage(page, priority), priority);
}

// One pending timeout at most: a more urgent or sooner request restarts it.
void OfdPagePreloader::ScheduleShow(int delayMs, int priority)
{
    const int delay = qMax(0, delayMs);
    // For example, if a Distant show has 100 ms left and an Adjacent request asks for 64 ms, the
    // timer restarts at 64 ms.
    const bool restart = !_showScheduled || priority < _pendingShowPriority || !_showTimer->isActive()
                         || delay < _showTimer->remainingTime();
    if (!restart)
        return;
    _showScheduled = true;
    _pendingShowPriority = priority;
    _showTimer->start(delay);
}

int OfdPagePreloader::BestPendingShowPriority(int &delayMs) const
{
    // Starts from Distant and 120 ms so that an empty or all-stale queue still yields a valid
    // priority and delay.
    int best = Distant;
    delayMs = ShowDelayForPriority(Distant);
    for (const PreloadRequest &request : _showRequests) {
        if (_pendingShowPages.contains(request.pageIndex)) {
            best = qMin(best, request.priority);
            delayMs = qMin(delayMs, ShowDelayForPage(request.pageIndex, request.priority));
        }
    }
    return best;
}

// Shows at most one page per timeout, so pages passed by in rapid turns get no scene.
void OfdPagePreloader::ProcessShowRequests()
{
    QMutexLocker locker(&_mutex);
    // Cleared first so that any ScheduleShow below always restarts the timer.
    _showScheduled = false;
    _pendingShowPriority = Distant;
    SortRequests(_showRequests);
    while (!_showRequests.isEmpty()) {
        const PreloadRequest request = _showRequests.takeFirst();
        const int page = request.pageIndex;
        // Entries whose page was unloaded in the meantime are dropped silently.
        if (!_pendingShowPages.contains(page))
            continue;
        // A page that is no longer needed keeps its prepared data but gets no scene.
        if (!IsNearCurrentPage(page) && !IsWanted(page)) {
            _pendingShowPages.remove(page);
            _pageStates.insert(page, Prepared);
            continue;
        }
        FormOfdPage *formPage = _pageProvider ? _pageProvider(page) : nullptr;
        if (!formPage) {
            MarkFailed(page);
            continue;
        }
        const int hold = _showHold ? _showHold(page) : 0;
        // A held page goes back to the front of the queue and is retried once the hold expires, so
        // pages behind it wait too.
        if (hold > 0) {
            _showRequests.prepend(request);
            ScheduleShow(hold, request.priority);
            return;
        }
        // The mutex is released while the scene is built and while signals run, so code reached
        // from them can lock it again.
        locker.unlock();
        ShowViewTimed(formPage, page, request.priority);
        locker.relock();
        _pendingShowPages.remove(page);
        _shownPages.insert(page);
        _pageStates.insert(page, Shown);
        const qint64 prepareTime = _prepareTimes.value(page, 0);
        locker.unlock();
        emit PageLoadCompleted(page, prepareTime);
        EmitMemoryStats();
        ExecutePreloadTasks();
        locker.relock();
        // Any remaining requests wait for the next timeout, at the best priority and shortest
        // delay still pending.
        if (!_showRequests.isEmpty()) {
            int delay = 0;
            const int best = BestPendingShowPriority(delay);
            ScheduleShow(delay, best);
        }
        return;
    }
}

QSet<int> OfdPagePreloader::CalculatePagesToUnload(int current) const
{
    const int distance = _config.unloadDistance;
    QSet<int> pages;
    for (int page : _shownPages) {
        // For example, with distance 3 and current page 10, shown pages 6 and 14 go unless wanted,
        // and 7 stays.
        if (qAbs(page - current) > distance && !IsWanted(page))
            pages.insert(page);
    }
    for (auto it = _pageStates.cbegin(); it != _pageStates.cend(); ++it) {
        if (it.value() == Prepared && qAbs(it.key() - current) > distance && !IsWanted(it.key()))
            pages.insert(it.key());
    }
    // For example, with 8 shown pages and a limit of 6, the two unwanted shown pages farthest from
    // current are added as well.
    const int excess = _shownPages.size() - _config.maxCachedPages;
    if (excess > 0) {
        QList<int> farthestFirst = (_shownPages - _wantedPages).values();
        std::sort(farthestFirst.begin(), farthestFirst.end(),
                  [current](int a, int b) { return qAbs(a - current) > qAbs(b - current); });
        for (int i = 0; i < excess && i < farthestFirst.size(); ++i)
            pages.insert(farthestFirst.at(i));
    }
    return pages;
}

void OfdPagePreloader::ScheduleUnloadProcessing(int delayMs)
{
    // Requests are coalesced: while one timeout is pending, further calls only add to
    // _pendingUnloads.
    if (_unloadScheduled)
        return;
    _unloadScheduled = true;
    QTimer::singleShot(qMax(0, delayMs), this, &OfdPagePreloader::ProcessPendingUnloads);
}

// Re-checks the distance: a page the user came back to in the meantime stays.
void OfdPagePreloader::ProcessPendingUnloads()
{
    QMutexLocker locker(&_mutex);
    _unloadScheduled = false;
    const QSet<int> pages = std::exchange(_pendingUnloads, {});
    for (int page : pages) {
        // A negative current page means there is none, so every unwanted valid page is unloaded.
        if (IsValidPage(page) && !IsWanted(page)
            && (_currentPage < 0 || qAbs(page - _currentPage) > _config.unloadDistance))
            UnloadPageLocked(page);
    }
}

void OfdPagePreloader::UnloadPage(int pageIndex)
{
    QMutexLocker locker(&_mutex);
    UnloadPageLocked(pageIndex);
}

void OfdPagePreloader::UnloadPageLocked(int page)
{
    // Prepared pages never got a scene, so only their prepared data is dropped.
    if (StateOf(page) == Prepared) {
        ForgetPage(page);
        return;
    }
    if (_pendingShowPages.contains(page)) {
        _showRequests.erase(std::remove_if(_showRequests.begin(), _showRequests.end(),
                                           [page](const PreloadRequest &request) { return request.pageIndex == page; }),
                            _showRequests.end());
        _pendingShowPages.remove(page);
        ForgetPage(page);
        return;
    }
    // Pages still being prepared, or failed, are left alone.
    if (!_shownPages.contains(page))
        return; // still being prepared, or failed
    _pageStates.insert(page, Unloaded);
    if (FormOfdPage *formPage = _pageProvider ? _pageProvider(page) : nullptr) {
        // Posted: the page may refuse (unsaved work) and must not run under the mutex.
        QMetaObject::invokeMethod(formPage, "ClearSceneCache", Qt::QueuedConnection);
        EvictPreparedGlyphs(formPage);
    }
    // The page leaves every set, so a later request prepares and shows it from scratch.
    _pageStates.remove(page);
    _shownPages.remove(page);
    _priorityOverrides.remove(page);
    emit PageUnloaded(page);
    EmitMemoryStats();
}

// A forgotten prepared page: its parsed model, decoded pictures and computed glyphs would
// never be taken by a scene, so they go.
void OfdPagePreloader::ForgetPage(int page)
{
    _pageStates.remove(page);
    _prepareTimes.remove(page);
    _priorityOverrides.remove(page);
    if (FormOfdPage *formPage = _pageProvider ? _pageProvider(page) : nullptr) {
        EvictPreparedGlyphs(formPage);
        formPage->ReleasePageModel();
    }
}

void OfdPagePreloader::EvictPreparedGlyphs(FormOfdPage *page)
{
    if (const QSharedPointer<OfdFileManage> document = page->GetOfdFileManage())
        PreloadedGlyphTable::Instance().EvictPage(document->GetInstanceNo(), page->GetPageId());
}

void OfdPagePreloader::AdjustCacheLimit()
{
    QMutexLocker locker(&_mutex);
    const qint64 memoryMB = _stats.estimatedMemoryMB;
    // Above 1024 MB the limit shrinks by two and pages are unloaded to fit, but not once it is 6
    // or fewer.
    if (memoryMB > 1024) {
        if (_config.maxCachedPages <= 6)
            return;
        _config.maxCachedPages -= 2;
        if (_currentPage >= 0) {
            for (int page : CalculatePagesToUnload(_currentPage))
                UnloadPageLocked(page);
        }
    } else if (memoryMB <= 255 && _config.maxCachedPages <= 19) {
        // At 255 MB or less it grows by two, but only while it is 19 or below.
        _config.maxCachedPages += 2;
    }
}

// Two megabytes per shown page: an estimate, not a measurement.
void OfdPagePreloader::EmitMemoryStats()
{
    _stats.cachedPages = _shownPages.size();
    _stats.activeTasks = _activeTaskCount.load();
    // For example, 5 shown pages give an estimated 10 MB.
    _stats.estimatedMemoryMB = qint64(_stats.cachedPages * 2.0);
    _stats.memoryPerPageMB = 2.0;
    emit MemoryStatsChanged(_stats);
}

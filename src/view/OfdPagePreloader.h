#ifndef OFDPAGEPRELOADER_H
#define OFDPAGEPRELOADER_H

#include "view/OfdPagePreloaderRecords.h"

#include <QFutureWatcher>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>

#include <atomic>
#include <functional>

class FormOfdPage;
class QTimer;

// Prepares the pages around the current page of one document ahead of time and lets go
// of far pages. Page models are warmed on the global thread pool; the scenes of the
// current page and its direct neighbours are built on the GUI thread, one per timeout.
// Lives on the GUI thread; its public operations are called there.
class OfdPagePreloader : public QObject
{
    Q_OBJECT

public:
    // Lower is more urgent; Distant also stands for no request at all.
    enum PreloadPriority : int { Current = 0, Adjacent = 1, Near = 2, Far = 3, Distant = 4 };
    // A page without an entry reads as NotLoaded.
    enum PageLoadState : int { NotLoaded = 0, Loading = 1, Prepared = 2, Shown = 3, Unloaded = 4, Failed = 5 };

    // Returns the controller at a page index, null outside the page list. Called from
    // pool threads too, so it must only look the page up.
    using PageProvider = std::function<FormOfdPage *(int)>;

    explicit OfdPagePreloader(QObject *parent = nullptr);
    ~OfdPagePreloader() override;

    void SetConfig(const PreloadConfig &config);
    PreloadConfig GetConfig() const;
    void SetPageProvider(const PageProvider &provider);
    // Called on the GUI thread for a page about to be prepared, before a pool task asks the
    // provider for it: a provider that makes pages on first use makes it here.
    using PageMaker = std::function<void(int)>;
    void SetPageMaker(const PageMaker &maker);
    void SetTotalPages(int totalPages);
    // Called on the GUI thread before a page is shown: how many milliseconds its scene may
    // wait, because something stands for it meanwhile; 0 shows it now.
    using ShowHold = std::function<int(int)>;
    void SetShowHold(const ShowHold &hold);

    // Drops every queued request; keeps page states, shown pages and running tasks.
    void Reset();
    // Blocks until the preparations already running have finished, so the pages they
    // were handed may be deleted.
    void WaitForRunningTasks();
    void Pause();
    void Resume();
    void OnCurrentPageChanged(int pageIndex);
    // Pages the view shows, or turns to next, beyond the current page's neighbours: they are
    // shown without delay, one per timeout, and kept while wanted. Replaces the earlier set.
    void SetWantedPages(const QList<int> &pages);
    // Queues a preparation; starts no task.
    void RequestPreload(int pageIndex, int priority);
    void UnloadPage(int pageIndex);
    // Starts queued preparations up to the task limit.
    void ExecutePreloadTasks();

    int GetPageState(int pageIndex) const;
    MemoryStats GetMemoryStats() const;
    int GetPendingTaskCount() const;
    bool HasPendingWork() const;

    // Stops queued work and calls onReady once no task is running any more.
    void prepareForDestruction(std::function<void()> onReady);

signals:
    void PageLoadCompleted(int pageIndex, qlonglong loadTimeMs);
    void PageUnloaded(int pageIndex);
    void PreloadProgressUpdated(int loadedCount, int totalCount);
    void MemoryStatsChanged(MemoryStats stats);

public slots:
    void OnAsyncLoadFinished();
    void ProcessPendingUnloads();

private:
    static int PriorityForDistance(int page, int reference);
    static bool IsUrgentPriority(int priority) { return priority <= Adjacent; }
    static int ShowDelayForPriority(int priority);
    // No delay for a wanted page.
    int ShowDelayForPage(int page, int priority) const;
    static void SortRequests(QList<PreloadRequest> &requests);

    // The operations below expect the mutex to be held by the caller.
    int GetPagePriority(int page, int fallback) const;
    bool IsNearCurrentPage(int page) const;
    bool IsWanted(int page) const { return _wantedPages.contains(page); }
    bool IsValidPage(int page) const { return page >= 0 && page < _totalPages; }
    int StateOf(int page) const { return _pageStates.value(page, NotLoaded); }
    QSet<int> CalculatePreloadWindow(int current) const;
    void SetPagePriority(int page, int priority);
    void QueuePreload(int page, int priority);
    void PruneToWindow(const QSet<int> &window);
    void RequestShow(int page, int priority);
    void ScheduleShow(int delayMs, int priority);
    // The most urgent pending show request's priority and its delay.
    int BestPendingShowPriority(int &delayMs) const;
    QSet<int> CalculatePagesToUnload(int current) const;
    void ScheduleUnloadProcessing(int delayMs);
    void UnloadPageLocked(int page);
    void ForgetPage(int page);
    void MarkFailed(int page);
    // GUI thread, with or without the mutex: reads only what workers never touch.
    void EmitMemoryStats();
    void DropFinishedTasks();

    // Preparation: pool thread (inline when asyncLoading is off).
    bool LoadPageInBackground(int pageIndex, int priority);
    static void PreparePageModel(FormOfdPage *page);
    static void EvictPreparedGlyphs(FormOfdPage *page);
    // GUI thread, each taking the mutex itself.
    void OnPagePrepared(int pageIndex, int priority, qint64 elapsedMs);
    void ProcessShowRequests();
    void AdjustCacheLimit();
    void StartTask(const PreloadRequest &request);

    PreloadConfig _config;
    int _totalPages = 0;
    int _currentPage = -1;
    bool _paused = false;
    // Set by the orderly shutdown and the destructor: tasks skip their page, late results
    // are dropped and no new task starts.
    bool _shutDown = false;
    PageProvider _pageProvider;
    PageMaker _pageMaker;
    ShowHold _showHold;

    // Guards everything below except _activeTaskCount, _taskWatchers and _showTimer.
    mutable QMutex _mutex;
    QMap<int, int> _pageStates;
    QSet<int> _shownPages;
    QSet<int> _wantedPages;
    QSet<int> _pendingShowPages;
    QList<PreloadRequest> _preloadQueue;
    QList<PreloadRequest> _showRequests;
    QMap<int, int> _priorityOverrides;
    bool _showScheduled = false;
    int _pendingShowPriority = Distant;
    QTimer *_showTimer = nullptr;
    QSet<int> _pendingUnloads;
    bool _unloadScheduled = false;
    std::atomic<int> _activeTaskCount{0};
    QList<QFutureWatcher<bool> *> _taskWatchers;
    MemoryStats _stats;
    QMap<int, qint64> _prepareTimes;
};

#endif // OFDPAGEPRELOADER_H

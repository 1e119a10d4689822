/*
 * Starts and finishes page preparations. ExecutePreloadTasks takes the most urgent queued requests
 * up to the task limit, marks them Loading and counts them; StartTask has the page made and runs
 * LoadPageInBackground inline or on the global pool under a watcher. The task warms the page model
 * and posts OnPagePrepared to the GUI thread, which asks for a show of an urgent page or marks it
 * Prepared. The watcher's finished signal reaches OnAsyncLoadFinished, which counts the task down,
 * records a failure and starts the next tasks.
 */
#include "view/OfdPagePreloader.h"

#include "core/BackgroundThread.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageContentBlock.h"
#include "model/OfdPageItemImage.h"
#include "model/OfdPageItemText.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdXmlPage.h"
#include "render/PreloadedGlyphTable.h"
#include "view/FormOfdPage.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <QtConcurrent>

void OfdPagePreloader::ExecutePreloadTasks()
{
    QList<PreloadRequest> starting;
    int shown = 0;
    int total = 0;
    {
        QMutexLocker locker(&_mutex);
        if (_paused || _shutDown || _preloadQueue.isEmpty())
            return;
        SortRequests(_preloadQueue);
        const int limit = _config.maxConcurrentTasks;
        while (!_preloadQueue.isEmpty()) {
            const int running = _activeTaskCount.load();
            // The current page may run as one task beyond the limit.
            const bool current = _preloadQueue.first().priority == Current;
            // Example with a limit of 3: at 3 running a Current request still starts as the fourth
            // and the loop stops; at 4 nothing starts. With a limit of 0 only a Current request
            // runs.
            if (running >= limit && !(current && running == limit))
                break;
            const PreloadRequest request = _preloadQueue.takeFirst();
            // State and count change before the mutex is released, together with the removal from
            // the queue.
            _pageStates.insert(request.pageIndex, Loading);
            ++_activeTaskCount;
            starting.append(request);
            if (request.priority == Current && _activeTaskCount.load() > limit)
                break;
        }
        shown = _shownPages.size();
        // Example: 2 running, 5 shown and 4 queued report 5 of 11.
        total = _activeTaskCount.load() + shown + _preloadQueue.size();
    }
    // Started outside the mutex: StartTask takes it itself and the page maker runs unlocked.
    for (const PreloadRequest &request : qAsConst(starting))
        StartTask(request);
    emit PreloadProgressUpdated(shown, total);
}

void OfdPagePreloader::StartTask(const PreloadRequest &request)
{
    const int page = request.pageIndex;
    const int priority = request.priority;
    bool async = true;
    PageMaker maker;
    {
        QMutexLocker locker(&_mutex);
        async = _config.asyncLoading;
        maker = _pageMaker;
    }
    if (maker)
        maker(page);
    // An inline run is counted down here, has no watcher and records its own failure.
    if (!async) {
        const bool ok = LoadPageInBackground(page, priority);
        --_activeTaskCount;
        if (!ok) {
            QMutexLocker locker(&_mutex);
            MarkFailed(page);
        }
        return;
    }
    auto *watcher = new QFutureWatcher<bool>(this);
    // Connected before setFuture so a task that finishes at once still signals.
    connect(watcher, &QFutureWatcher<bool>::finished, this, &OfdPagePreloader::OnAsyncLoadFinished);
    // OnAsyncLoadFinished gets only the sender, so the page index rides on the watcher.
    watcher->setProperty("pageIndex", page);
    _taskWatchers.append(watcher);
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                         [this, page, priority] { return LoadPageInBackground(page, priority); }));
}

bool OfdPagePreloader::LoadPageInBackground(int pageIndex, int priority)
{
    BackgroundThread::RunBelowGui();
    QElapsedTimer timer;
    timer.start();
    FormOfdPage *page = nullptr;
    {
        QMutexLocker locker(&_mutex);
        // After shutdown no task reaches the page provider, whose owner may be gone.
        if (_shutDown)
            return false;
        if (_pageProvider)
            page = _pageProvider(pageIndex);
    }
    // A missing page reports false, which OnAsyncLoadFinished records as a failure.
    if (!page) {
        qCWarning(lcView) << "[OfdPagePreloader] Failed to get page object:" << pageIndex;
        return false;
    }
    // Inline runs on the GUI thread skip the warm-up: the scene build reads the model anyway.
    if (QThread::currentThread() != page->thread())
        PreparePageModel(page);
    const qint64 elapsed = timer.elapsed();
    // Queued to this object: Qt drops the call when the preloader is gone by then.
    const bool posted = QMetaObject::invokeMethod(
        this, [this, pageIndex, priority, elapsed] { OnPagePrepared(pageIndex, priority, elapsed); },
        Qt::QueuedConnection);
    // The task succeeds once the call is posted; what happens to the page is decided in
    // OnPagePrepared.
    if (posted)
        return true;
    {
        QMutexLocker locker(&_mutex);
        MarkFailed(pageIndex);
    }
    qCWarning(lcView) << "[OfdPagePreloader] Failed to queue prepared render for page" << pageIndex;
    return false;
}

// Pool thread: only the model and the glyph table are touched; they guard themselves.
void OfdPagePreloader::PreparePageModel(FormOfdPage *page)
{
    const QSharedPointer<OfdFileManage> document = page->GetOfdFileManage();
    // Each lookup that yields nothing ends the warm-up quietly; the task still reports success.
    if (!document)
        return;
    const QSharedPointer<OfdXmlPage> part = document->GetPage(page->GetPageId());
    if (!part)
        return;
    part->EnsureParsed();
    if (const QSharedPointer<OfdPageTemplateList> templates = part->GetTemplates()) {
        for (const QSharedPointer<OfdPageTemplate> &reference : templates->GetItems()) {
            if (const QSharedPointer<OfdXmlPage> templatePage = document->GetTemplatePage(reference->GetTemplateID()))
                templatePage->EnsureParsed();
        }
    }
    const QSharedPointer<AppFontmanage> fonts = document->GetAppFontmanage();
    for (const QSharedPointer<OfdPageContentBlock> &block : part->GetLayers()) {
        const QSharedPointer<OfdPageObjectList> objects = block->CollectPageItems();
        for (const QSharedPointer<OfdPageItem> &object : *objects) {
            if (object->GetType() == OfdPageItem::TypeImage)
                object.staticCast<OfdPageItemImage>()->LoadImage();
            else if (fonts && object->GetType() == OfdPageItem::TypeText)
                PreloadTextGlyphData(object.staticCast<OfdPageItemText>(), fonts);
        }
    }
}

void OfdPagePreloader::OnPagePrepared(int pageIndex, int priority, qint64 elapsedMs)
{
    QMutexLocker locker(&_mutex);
    if (_shutDown || !IsValidPage(pageIndex) || _shownPages.contains(pageIndex))
        return;
    // The task's priority is only the fallback: a page that became the current page's neighbour
    // while it was prepared, say from Near to Adjacent, is now urgent and gets a show.
    const int current = GetPagePriority(pageIndex, priority);
    _prepareTimes.insert(pageIndex, elapsedMs);
    if (IsUrgentPriority(current)) {
        RequestShow(pageIndex, current);
        return;
    }
    // A page not urgent now waits as Prepared until a request shows it.
    _pendingShowPages.remove(pageIndex);
    _pageStates.insert(pageIndex, Prepared);
}

void OfdPagePreloader::OnAsyncLoadFinished()
{
    auto *watcher = dynamic_cast<QFutureWatcher<bool> *>(sender());
    if (!watcher)
        return;
    const int page = watcher->property("pageIndex").toInt();
    // A task cancelled before it ran, or while it ran, has no result.
    const QFuture<bool> future = watcher->future();
    const bool ok = future.isResultReadyAt(0) && future.resultAt(0);
    {
        QMutexLocker locker(&_mutex);
        --_activeTaskCount;
        if (!ok) {
            MarkFailed(page);
            // The failed page's override goes too, so a later request is judged by distance again.
            _priorityOverrides.remove(page);
        }
        EmitMemoryStats();
    }
    _taskWatchers.removeOne(watcher);
    // deleteLater, as this runs inside the watcher's own signal.
    watcher->deleteLater();
    ExecutePreloadTasks();
    // Both take the mutex themselves, so they run after it is released.
    AdjustCacheLimit();
}

void OfdPagePreloader::MarkFailed(int page)
{
    // A failed page leaves the show wait; window and wanted-page updates skip it until it is
    // requested explicitly.
    _pendingShowPages.remove(page);
    _pageStates.insert(page, Failed);
}

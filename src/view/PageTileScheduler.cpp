/*
 * Renders a page into one tile image, shown by an OfdPageTileItem, and hides the page's content
 * items while that tile stands in for them (tile mode). A request reaches ScheduleTileRender
 * through a zero-delay post, the defer timer or an offered picture. It then takes the offered
 * picture or records the page, on the rasterizer's pool or on this thread. The result arrives in
 * OnTileReady, which places the image, keeps a shrunk fallback and enters tile mode. PaintTileHere
 * can instead draw the tile synchronously during the view's paint. Every new render, refresh or
 * invalidation increments _tileGeneration, so results of older jobs are recognised and dropped.
 */
#include "view/PageTileScheduler.h"

#include "core/DpiScope.h"
#include "render/OfdGraphicsBatchLayer.h"
#include "render/OfdGraphicsItem.h"
#include "render/OfdPageTileItem.h"
#include "render/TileRasterizer.h"
#include "view/FormOfdPage.h"
#include "view/NavPerfLog.h"
#include "view/NavPerfScope.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageScenePool.h"
#include "view/OfdViewStatus.h"
#include "view/PageRotation.h"
#include "view/PageTurnProbe.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <cmath>
#include <utility>

namespace {
// Renders wait until this many milliseconds have passed since the idle timer was last restarted.
const int scrollIdleMs = 160;
// The lower bound of every defer delay, so the timer never fires with no wait.
const int minRetryMs = 16;
// The longest a page's first tile waits for the view's first page to reach the screen (a view
// never shown records its tiles after it).
const int firstPageWaitMs = 250;

// Function-local static: every scheduler shares one timer, which is invalid until
// RestartTileIdleTimer first runs.
QElapsedTimer &ScrollIdleTimer()
{
    static QElapsedTimer timer;
    return timer;
}

bool HoldsImage(const OfdPageTileItem *tileItem)
{
    // Either the sharp image or the shrunk fallback counts as something to show.
    return tileItem->HasTileImage() || tileItem->HasFallbackImage();
}
} // namespace

void RestartTileIdleTimer()
{
    ScrollIdleTimer().restart();
}

bool IsWithinTileIdleWindow(int ms)
{
    // A timer that was never restarted, or a window of zero or less, is never "within".
    return ScrollIdleTimer().isValid() && ms > 0 && ScrollIdleTimer().elapsed() < ms;
}

int TileIdleWindowRemaining(int ms)
{
    if (ms <= 0 || !ScrollIdleTimer().isValid())
        return 0;
    // With ms 160 and 100 elapsed this gives 60; once past the window it is clamped to 0.
    return int(qMax<qint64>(0, ms - ScrollIdleTimer().elapsed()));
}

bool PageTileScheduler::IsContentItem(const QGraphicsItem *item)
{
    // Batch layers count as content without a kind check.
    if (dynamic_cast<const OfdGraphicsBatchLayer *>(item))
        return true;
    const auto *ofdItem = dynamic_cast<const OfdGraphicsItem *>(item);
    // Only OfdGraphicsItems of kind 0 or 1 count; items of other kinds stay visible above the
    // tile.
    return ofdItem && (ofdItem->GetItemKind() == 0 || ofdItem->GetItemKind() == 1);
}

// Parented to the scene, so the scheduler is destroyed with it.
PageTileScheduler::PageTileScheduler(OfdPageScene *scene)
    : QObject(scene)
    , _scene(scene)
{
    _deferTimer.setSingleShot(true);
    connect(&_deferTimer, &QTimer::timeout, this, [this] {
        // The flag is cleared first; otherwise DeferTileRender would see the render still deferred
        // and ScheduleTileRender would return without rendering.
        _tileRenderDeferred = false;
        ScheduleTileRender();
    });
}

bool PageTileScheduler::IsUnrotated() const
{
    const QSharedPointer<OfdViewStatus> viewStatus = _scene->GetViewStatus();
    // Without a view status the page is treated as rotated, so it gets no tile.
    if (!viewStatus)
        return false;
    return NormalizedDegrees(viewStatus->GetRotation()) == 0;
}

bool PageTileScheduler::IsTileModeReady() const
{
    return _scene->IsSceneBuilt() && IsTileShown() && _tileSuspendCount <= 0 && IsUnrotated();
}

bool PageTileScheduler::IsTileShown() const
{
    return _tileModeActive && _tileItem && HoldsImage(_tileItem);
}

bool PageTileScheduler::IsTileSharp() const
{
    // A tile made at zoom 1 for a 600x800 page is 600x800; at zoom 1.5 the page wants 900x1200, so
    // that tile is not sharp.
    return IsTileModeReady() && _tileSize == TilePixelSize();
}

QSize PageTileScheduler::TilePixelSize() const
{
    const QSharedPointer<OfdViewStatus> viewStatus = _scene->GetViewStatus();
    // A missing or non-positive zoom is taken as 1.
    const double zoom = viewStatus && viewStatus->GetZoom() > 0 ? viewStatus->GetZoom() : 1.0;
    const QRectF rect = _scene->sceneRect();
    // Rounds half up with a minimum of 1 pixel: zoom 1.25 times a width of 595.3 gives 744.125,
    // which becomes 744.
    return QSize(qMax(1, int(std::floor(zoom * rect.width() + 0.5))),
                 qMax(1, int(std::floor(zoom * rect.height() + 0.5))));
}

int PageTileScheduler::PageNumber() const
{
    // -1 when the scene has no form page; DeferTileRender then skips its page-turn check.
    return _scene->GetFormOfdPage() ? _scene->GetFormOfdPage()->GetPageLabel() : -1;
}

bool PageTileScheduler::IsTileComing() const
{
    const QSharedPointer<OfdViewStatus> viewStatus = _scene->GetViewStatus();
    // A tile is "coming" only when it could still become ready; once tile mode is ready, the
    // answer is false.
    if (!_scene->IsSceneBuilt() || _tileSuspendCount > 0 || !IsUnrotated() || IsTileModeReady()
        || (viewStatus && viewStatus->IsEditModel()))
        return false;
    return _tileRenderPosted || _tileRenderDeferred || _tileRenderPending
        || (_tileRasterizer && _tileRasterizer->IsBusy());
}

void PageTileScheduler::PostTileRender()
{
    // Set before the post so that IsTileComing and RefreshStaleTile see the request;
    // ScheduleTileRender clears it when it starts.
    _tileRenderPosted = true;
    QTimer::singleShot(0, this, &PageTileScheduler::ScheduleTileRender);
}

void PageTileScheduler::HurryTileRender()
{
    // Only a deferred render is hurried; otherwise nothing changes.
    if (!_tileRenderDeferred)
        return;
    _deferTimer.stop();
    _tileRenderDeferred = false;
    PostTileRender();
}

void PageTileScheduler::ScheduleTileRender()
{
    NavPerfScope scope("ScheduleTileRender", PageNumber(), 8);
    // Cleared first so that every return below leaves it false.
    _tileRenderPosted = false;
    const QSharedPointer<OfdViewStatus> viewStatus = _scene->GetViewStatus();
    if (!viewStatus || _tileSuspendCount > 0)
        return;
    if (!IsUnrotated()) {
        // A rotated view drops the tiles entirely rather than leaving an unrotated picture on
        // screen.
        DropTiles();
        return;
    }
    // While the rasterizer is busy nothing starts; AskForTileRender marks the render pending
    // instead, and DropStaleJob posts it when the old result comes back.
    if (!_scene->IsSceneBuilt() || (_tileRasterizer && _tileRasterizer->IsBusy()) || _scene->sceneRect().width() <= 0
        || _scene->sceneRect().height() <= 0)
        return;
    // In this order: an offered picture of the right size, then a tile painted here that is still
    // current, then a deferral; each of them ends the call.
    if (TakeOfferedTile() || IsPaintedTileCurrent() || DeferTileRender())
        return;
    _tileRenderDeferred = false;
    _deferTimer.stop();
    const QRectF rect = _scene->sceneRect();
    const QSize size = TilePixelSize();
    // Large pages at high zoom would need hundreds of megabytes: paint them directly.
    if (!TileRasterizer::FitsTileCaps(size.width(), size.height())) {
        DropTiles();
        return;
    }
    // The shrunk image of an earlier tile keeps the page in tile mode while the new tile renders.
    if (!_tileFallbackImage.isNull()) {
        EnsureTileItem(rect);
        _tileItem->SetFallbackImage(_tileFallbackImage);
        ActivateTileMode();
    }
    // Results carrying a lower generation are dropped as stale by DropStaleJob.
    const int generation = ++_tileGeneration;
    _tileRenderPending = false;
    if (!_tileRasterizer) {
        _tileRasterizer = new TileRasterizer(_scene);
        _tileRasterizer->SetFallbackSide(FallbackSide);
    }
    // Removes the lambdas of earlier jobs; without this, one result would call OnTileReady once
    // for each earlier connect, each time with an old generation.
    disconnect(_tileRasterizer, nullptr, this, nullptr);
    connect(_tileRasterizer, &TileRasterizer::TileReady, this,
            [this, generation, rect](const QImage &image, const QImage &fallback) {
                OnTileReady(image, generation, rect, fallback);
            });
    connect(_tileRasterizer, &TileRasterizer::SignalRecordingRefused, this,
            [this, generation] { OnRecordingRefused(generation); });
    _renderSize = size;
    // The pool is tried first; when it declines, the page is recorded on this thread.
    if (StartPoolRecording(size, rect))
        return;
    // A refusal's choice to record here lasts for this one render; the next schedule tries the
    // pool again.
    _recordHere = false;
    _tileRasterizer->Start(OfdPageRenderer(*_scene).Record(size, rect, OfdPageRenderer::Purpose::TileRecording), 1.0);
}

bool PageTileScheduler::IsPaintedTileCurrent() const
{
    // A tile painted here stays current until the generation moves on or the zoom changes the
    // pixel size.
    return _paintedGeneration == _tileGeneration && _tileSize == TilePixelSize();
}

bool PageTileScheduler::PaintTileHere(QPainter *viewPainter)
{
    const QSharedPointer<OfdViewStatus> viewStatus = _scene->GetViewStatus();
    // Only while the view's first page is not yet on screen, outside edit mode and tile mode, and
    // when no offered picture or running job would supply the tile.
    if (!viewStatus || viewStatus->IsFirstPageShown() || viewStatus->IsEditModel() || _tileModeActive
        || _tileSuspendCount > 0 || !IsUnrotated() || !_scene->IsSceneBuilt() || _scene->IsDense()
        || !_offeredTile.isNull() || (_tileRasterizer && _tileRasterizer->IsBusy()))
        return false;
    const QRectF rect = _scene->sceneRect();
    const QTransform world = viewPainter->worldTransform();
    const QSize size = TilePixelSize();
    // Only scaling and translation with a pixel ratio of 1 keep one image pixel on one device
    // pixel; the caps get +1 because floor and ceil can widen the image by a pixel.
    if (rect.isEmpty() || world.type() > QTransform::TxScale || !viewPainter->device()
        || viewPainter->device()->devicePixelRatioF() != 1.0
        || !TileRasterizer::FitsTileCaps(size.width() + 1, size.height() + 1))
        return false;
    // Drawn where the view draws the page, to the fraction of a pixel, so that it is copied
    // pixel for pixel: a tile stretched by that fraction shows every pixel filtered.
    const QRectF device = world.mapRect(rect);
    // A device rectangle from 10.4 to 610.6 gives origin 10 and width 611 - 10 = 601.
    const QPoint origin(int(std::floor(device.left())), int(std::floor(device.top())));
    const QSize imageSize(int(std::ceil(device.right())) - origin.x(), int(std::ceil(device.bottom())) - origin.y());
    // An image more than 2 pixels off the zoomed page size means the painter is not drawing at the
    // view's zoom.
    if (qAbs(imageSize.width() - size.width()) > 2 || qAbs(imageSize.height() - size.height()) > 2)
        return false;
    NavPerfScope scope("PaintTileHere", PageNumber(), 8);
    // Opaque as the window it is copied to, which takes it without blending.
    QImage image(imageSize, QImage::Format_RGB32);
    // A failed allocation gives a null image.
    if (image.isNull())
        return false;
    image.fill(Qt::white);
    // The view's transform, then a shift by the origin, so the device point (origin.x, origin.y)
    // lands on image pixel (0, 0).
    const QTransform sceneToImage = world * QTransform::fromTranslate(-origin.x(), -origin.y());
    QPainter painter(&image);
    painter.setRenderHints(viewPainter->renderHints());
    painter.setTransform(sceneToImage);
    OfdPageRenderer(*_scene).Paint(&painter, rect, rect, OfdPageRenderer::Purpose::TileRecording);
    painter.end();
    _tileRenderDeferred = false;
    _deferTimer.stop();
    _tileRenderPending = false;
    _renderSize = size;
    const int generation = ++_tileGeneration;
    // Makes IsPaintedTileCurrent true, so the next ScheduleTileRender does not record the page
    // again.
    _paintedGeneration = generation;
    EnsureTileItem(rect);
    _tileItem->SetPlacedTileImage(image, sceneToImage);
    _tileSize = size;
    // Not of the page's own pixel size: a page turn makes its own picture.
    _coveringTile = QImage();
    // Hidden before ActivateTileMode, which shows it below the content.
    _tileItem->hide();
    ActivateTileMode();
    KeepFallbackOf(image, generation);
    return true;
}

// The shrunk copy is made on the pool: the frame that shows the tile does not wait for it.
void PageTileScheduler::KeepFallbackOf(const QImage &image, int generation)
{
    // Parented to the scheduler and deleted by deleteLater once it has finished.
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // If a newer generation exists or the item was forgotten, the shrunk copy is discarded.
        if (generation != _tileGeneration || !_tileItem)
            return;
        _tileFallbackImage = watcher->result();
        _tileItem->SetFallbackImage(_tileFallbackImage);
    });
    // The image is captured by value into the pool job.
    watcher->setFuture(QtConcurrent::run(TileRasterizer::Pool(), [image] {
        return TileRasterizer::FallbackImage(image, FallbackSide);
    }));
}

bool PageTileScheduler::StartPoolRecording(const QSize &size, const QRectF &rect)
{
    const OfdPageRenderer renderer(*_scene);
    // The pool is used only for dense scenes whose items match the document, with a file manager,
    // and for the page's full rectangle.
    if (_recordHere || !_scene->IsDense() || !_scene->ItemsMatchDocument() || !_scene->GetOfdFileManage()
        || rect != renderer.PageRect())
        return false;
    OfdPageRenderer::OffscreenPage page;
    page.document = _scene->GetOfdFileManage();
    page.pageId = _scene->GetPageId();
    page.viewStatus = _scene->GetViewStatus();
    page.layerDisplay = _scene->GetLayerDisplay();
    page.dpi = DpiScope::CurrentDpi();
    // Beside the scenes of thumbnails and turn pictures; without an idle one the pool refuses.
    OfdPageScenePool::Reserve(2 * TileRasterizer::Pool()->maxThreadCount() + 1);
    // Read only once the job has finished.
    const auto fontsWanted = QSharedPointer<QStringList>::create();
    // Kept so that OnRecordingRefused can read the fonts that the job asked for.
    _fontsWanted = fontsWanted;
    // Answers whether the rasterizer took the job; false falls back to recording here.
    return _tileRasterizer->StartRecording([page, size, fontsWanted](const std::atomic<bool> &cancelled) {
        TileRenderCmdBuffer buffer;
        OfdPageRenderer::RecordOffscreen(page, [size](const OfdPageRenderer &) { return size; },
                                         OfdPageRenderer::Purpose::TileRecording, buffer, fontsWanted.data(),
                                         &cancelled);
        return buffer;
    });
}

// Fonts only the GUI thread registers are registered and the pool tries once more; otherwise
// the page is recorded here.
void PageTileScheduler::OnRecordingRefused(int generation)
{
    if (DropStaleJob(generation))
        return;
    const QStringList fonts = _fontsWanted ? *_fontsWanted : QStringList();
    _fontsWanted.reset();
    // A first refusal that names fonts registers them, and the pool retries; a second refusal, or
    // one with no fonts, sets _recordHere. OnTileReady and ResetTileState reset the count.
    if (++_poolRefusals == 1 && !fonts.isEmpty())
        OfdPageRenderer::RegisterFonts(_scene->GetOfdFileManage(), fonts);
    else
        _recordHere = true;
    PostTileRender();
}

void PageTileScheduler::CancelJob()
{
    if (_tileRasterizer)
        _tileRasterizer->Cancel();
}

bool PageTileScheduler::DropStaleJob(int generation)
{
    // A result of the current generation is kept.
    if (generation == _tileGeneration)
        return false;
    // The rasterizer is free again, so a render asked for while it was busy is posted now.
    if (_tileRenderPending) {
        _tileRenderPending = false;
        PostTileRender();
    }
    return true;
}

void PageTileScheduler::OfferTile(const QImage &picture, const QImage &fallback)
{
    _offeredTile = picture;
    _offeredFallback = fallback;
    // A deferred render runs at once so that it can take the picture.
    HurryTileRender();
}

bool PageTileScheduler::TakeOfferedTile()
{
    // Both pictures are emptied whether they are taken or not, so a picture of the wrong size is
    // discarded.
    const QImage offered = std::exchange(_offeredTile, QImage());
    const QImage fallback = std::exchange(_offeredFallback, QImage());
    if (offered.isNull() || offered.size() != TilePixelSize())
        return false;
    _tileRenderDeferred = false;
    _deferTimer.stop();
    _tileRenderPending = false;
    _renderSize = offered.size();
    // A fresh generation makes any job still in flight come back stale.
    OnTileReady(offered, ++_tileGeneration, _scene->sceneRect(), fallback);
    return true;
}

// Keeps recording away from the view's first paint, from scrolling and from page turns to other
// pages than the ones the turns go on to.
bool PageTileScheduler::DeferTileRender()
{
    // -1 means no deferral.
    int delay = -1;
    const QSharedPointer<OfdViewStatus> viewStatus = _scene->GetViewStatus();
    // The wait for the first page happens at most once per scheduler.
    if (viewStatus && !viewStatus->IsFirstPageShown() && !_firstPageWaited) {
        _firstPageWaited = true;
        delay = firstPageWaitMs;
    } else if (IsWithinTileIdleWindow(scrollIdleMs)) {
        // 100 ms after the last scroll, this gives 60 + 16 = 76 ms.
        delay = TileIdleWindowRemaining(scrollIdleMs) + minRetryMs;
    } else {
        const int idle = NavTileIdleMs();
        const PageTurnProbe &probe = PageTurnProbe::Instance();
        const int page = PageNumber();
        // Defers while a recent page turn targets another page that is not ahead in the turn.
        if (idle > 0 && probe.targetPage >= 0 && page >= 0 && probe.targetPage != page && !probe.IsAhead(page)
            && probe.clickTimer.isValid() && probe.clickTimer.elapsed() < idle) {
            // Already deferred: no second log line.
            if (_tileRenderDeferred)
                return true;
            delay = int(qMax<qint64>(0, idle - probe.clickTimer.elapsed())) + minRetryMs;
            NavPerfLog("ScheduleTileRenderDeferred", page, 0, 0,
                       QString("target=%1 delay=%2 idle=%3").arg(probe.targetPage).arg(delay).arg(idle));
        }
    }
    if (delay < 0)
        return false;
    // An existing deferral keeps its timer, so repeated calls do not push it back.
    if (_tileRenderDeferred)
        return true;
    _tileRenderDeferred = true;
    _deferTimer.start(qMax(minRetryMs, delay));
    return true;
}

void PageTileScheduler::OnTileReady(const QImage &image, int generation, const QRectF &tileSceneRect,
                                    const QImage &fallback)
{
    NavPerfScope scope("OnTileReady", PageNumber(), 8);
    scope._detail = QString("gen=%1 image=%2x%3").arg(generation).arg(image.width()).arg(image.height());
    if (!_scene->IsSceneBuilt() || _tileSuspendCount > 0)
        return;
    // Nothing to show: the page is painted directly again.
    if (image.isNull() && generation == _tileGeneration) {
        emit SignalTileArrived();
        return;
    }
    if (!IsUnrotated()) {
        _tileRenderPending = false;
        return;
    }
    // A cancelled job comes back stale, with a null image.
    if (DropStaleJob(generation))
        return;
    // A result that arrives resets the pool refusals, so later refusals get their font retry
    // again.
    _tileRenderPending = false;
    _poolRefusals = 0;
    const QRectF rect = _scene->sceneRect();
    // The tile's rectangle is clipped to the page; a missing rectangle, or an empty clip, counts
    // as the whole page.
    QRectF covered = tileSceneRect.width() > 0 && tileSceneRect.height() > 0 ? tileSceneRect.intersected(rect) : rect;
    if (covered.isEmpty())
        covered = rect;
    // One unit of slack: a tile 595.2 wide still covers a page 595.3 wide.
    const bool coversPage = covered.adjusted(-1, -1, 1, 1).contains(rect);
    EnsureTileItem(rect);
    _tileItem->SetTileImage(image, covered);
    _tileSize = image.size();
    if (coversPage) {
        // The pool shrinks tiles it rasterised; only a tile handed in otherwise is shrunk here.
        _tileFallbackImage = fallback.isNull() ? TileRasterizer::FallbackImage(image, FallbackSide) : fallback;
        _tileItem->SetFallbackImage(_tileFallbackImage);
    }
    // Only a tile of the whole page is kept for page turns.
    _coveringTile = coversPage ? image : QImage();
    // Already in tile mode, the scene is only repainted. Otherwise tile mode starts when the tile
    // covers the page or a fallback exists, and a partial tile without a fallback stays hidden.
    if (_tileModeActive) {
        _scene->update();
    } else if (coversPage || !_tileFallbackImage.isNull()) {
        _tileItem->hide();
        ActivateTileMode();
    } else {
        _tileItem->hide();
        _scene->update();
    }
    emit SignalTileArrived();
}

void PageTileScheduler::EnsureTileItem(const QRectF &rect)
{
    // Created once; ForgetTileItem deletes it, and ResetTileState only forgets it after the
    // scene's items were cleared.
    if (!_tileItem) {
        _tileItem = new OfdPageTileItem(rect);
        _scene->addItem(_tileItem);
    }
    _tileItem->SetTileRect(rect);
}

void PageTileScheduler::ActivateTileMode()
{
    NavPerfScope scope("ActivateTileMode", PageNumber(), 4);
    const QSharedPointer<OfdViewStatus> viewStatus = _scene->GetViewStatus();
    if (_tileModeActive || !_tileItem || !HoldsImage(_tileItem) || !IsUnrotated() || _tileSuspendCount >= 1
        || (viewStatus && viewStatus->IsEditModel()))
        return;
    // A z value of -1 places the tile below items that have a z value of 0 or more.
    _tileItem->setZValue(-1.0);
    _tileItem->show();
    // Search texts are marked before the content is hidden, so that SetContentVisible leaves them
    // visible.
    _scene->GetSearch().KeepSearchTextsAboveTile();
    SetContentVisible(false);
    _tileModeActive = true;
    _scene->update();
}

void PageTileScheduler::DeactivateTileMode()
{
    if (!_tileModeActive)
        return;
    // Emitted before the content is shown again.
    emit SignalLeavingTileMode();
    SetContentVisible(true);
    if (_tileItem)
        _tileItem->hide();
    _tileModeActive = false;
    _scene->update();
}

void PageTileScheduler::SetContentVisible(bool visible)
{
    _scene->SetItemIndexed(false);
    for (QGraphicsItem *item : _scene->items(Qt::DescendingOrder)) {
        // Text a search made visible stays above the tile.
        if (item != _tileItem && IsContentItem(item) && (visible || !_scene->GetSearch().IsTileSearchText(item)))
            item->setVisible(visible);
    }
    _scene->SetItemIndexed(true);
}

// Rotated or oversized pages paint directly: no tile, no fallback.
void PageTileScheduler::DropTiles()
{
    _tileSize = QSize();
    _offeredTile = QImage();
    _offeredFallback = QImage();
    _tileRenderPending = false;
    _tileRenderDeferred = false;
    _deferTimer.stop();
    DeactivateTileMode();
    if (_tileItem) {
        _tileItem->SetTileImage(QImage(), QRectF());
        _tileItem->SetFallbackImage(QImage());
        _tileItem->hide();
    }
    _tileFallbackImage = QImage();
    _coveringTile = QImage();
}

void PageTileScheduler::AskForTileRender()
{
    // While busy, the request is held as pending; DropStaleJob or OnTileReady resolves it when the
    // job returns.
    if (_tileRasterizer && _tileRasterizer->IsBusy())
        _tileRenderPending = true;
    else
        PostTileRender();
}

void PageTileScheduler::RefreshTiles()
{
    // Incremented before the cancel, so the cancelled job's result comes back stale.
    ++_tileGeneration;
    CancelJob();
    if (!IsUnrotated()) {
        _tileRenderPending = false;
        return;
    }
    if (_tileItem) {
        // The old images keep showing until the new tile arrives.
        if (!_tileFallbackImage.isNull())
            _tileItem->SetFallbackImage(_tileFallbackImage);
        if (HoldsImage(_tileItem) && !_tileModeActive)
            ActivateTileMode();
    }
    AskForTileRender();
}

void PageTileScheduler::RefreshStaleTile()
{
    const QSize size = TilePixelSize();
    // Nothing to do when the size already matches or a render is already on its way.
    if (_tileSize == size || _tileRenderPosted || _tileRenderDeferred || _tileRenderPending)
        return;
    // The job that is running is already rendering at this size.
    if (_tileRasterizer && _tileRasterizer->IsBusy() && _renderSize == size)
        return;
    RefreshTiles();
}

void PageTileScheduler::InvalidateTiles()
{
    _tileSize = QSize();
    _offeredTile = QImage();
    _offeredFallback = QImage();
    // Incremented before the cancel, so the cancelled job's result comes back stale.
    ++_tileGeneration;
    CancelJob();
    DeactivateTileMode();
    _tileFallbackImage = QImage();
    _coveringTile = QImage();
    if (_tileItem) {
        _tileItem->SetTileImage(QImage(), QRectF());
        _tileItem->SetFallbackImage(QImage());
    }
    _scene->update();
    emit SignalTilesInvalidated();
    if (!IsUnrotated())
        _tileRenderPending = false;
    else if (_scene->IsSceneBuilt())
        AskForTileRender();
}

void PageTileScheduler::SuspendTileMode()
{
    // Only the first suspension leaves tile mode; two suspensions need two resumes.
    if (++_tileSuspendCount == 1)
        DeactivateTileMode();
}

void PageTileScheduler::ResumeTileMode()
{
    // Extra resumes are ignored, so the count never goes below zero.
    if (_tileSuspendCount == 0)
        return;
    if (--_tileSuspendCount == 0 && _scene->IsSceneBuilt())
        AskForTileRender();
}

void PageTileScheduler::ForgetTileItem()
{
    _tileSize = QSize();
    DeactivateTileMode();
    // Deleting a QGraphicsItem removes it from its scene.
    delete _tileItem;
    _tileItem = nullptr;
    _coveringTile = QImage();
}

bool PageTileScheduler::TileFastPath(QPainter *painter, const QRectF &rect, int page)
{
    if (!painter || !IsTileModeReady())
        return false;
    const QRectF sceneRect = _scene->sceneRect();
    // An empty scene rectangle leaves the exposed rectangle as given.
    const QRectF exposed = sceneRect.isEmpty() ? rect : rect.intersected(sceneRect);
    if (exposed.width() <= 0 || exposed.height() <= 0)
        return false;
    bool overlay = false;
    // Any other visible item in the exposed area means the overlay must be painted over the tile.
    for (QGraphicsItem *item : _scene->items(exposed, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder)) {
        if (item != _tileItem && item->isVisible()) {
            overlay = true;
            break;
        }
    }
    NavPerfScope scope("TileFastPath", page, 2);
    scope._detail = QString("overlay=%1 rect=%2,%3 %4x%5")
                        .arg(overlay)
                        .arg(qRound(exposed.x()))
                        .arg(qRound(exposed.y()))
                        .arg(qRound(exposed.width()))
                        .arg(qRound(exposed.height()));
    // Saved and restored so that the painter state PaintImages sets does not reach the overlay.
    painter->save();
    _tileItem->PaintImages(painter, exposed);
    painter->restore();
    // The page may have been laid out at a new zoom while it was not shown.
    RefreshStaleTile();
    if (overlay)
        OfdPageRenderer(*_scene).Paint(painter, exposed, exposed, OfdPageRenderer::Purpose::TileOverlay);
    return true;
}

// Runs after the page's items were cleared: the tile item went with them (or was taken
// out before), so it is only forgotten here. A render still in flight comes back stale;
// it is marked pending so that a page built again meanwhile gets a tile of its own.
void PageTileScheduler::ResetTileState()
{
    _tileSize = QSize();
    _offeredTile = QImage();
    _offeredFallback = QImage();
    _tileItem = nullptr;
    _tileModeActive = false;
    ++_tileGeneration;
    CancelJob();
    _recordHere = false;
    _poolRefusals = 0;
    // A job still in flight leaves the render pending, so its stale result posts a new render for
    // a rebuilt page.
    _tileRenderPending = _tileRasterizer && _tileRasterizer->IsBusy();
    _tileRenderDeferred = false;
    _deferTimer.stop();
    _tileRenderPosted = false;
    _tileFallbackImage = QImage();
    _coveringTile = QImage();
}

QImage PageTileScheduler::GetTurnTile() const
{
    // With items above the tile, a null image makes the page turn build its own picture.
    return IsTileModeReady() && !HasItemsAboveTile() ? _coveringTile : QImage();
}

// Annotations, seals, watermarks and text kept visible above the tile need the scene to paint.
bool PageTileScheduler::HasItemsAboveTile() const
{
    const QList<QGraphicsItem *> items = _scene->items(_scene->sceneRect(), Qt::IntersectsItemBoundingRect);
    return std::any_of(items.cbegin(), items.cend(),
                       [this](const QGraphicsItem *item) { return item != _tileItem && item->isVisible(); });
}

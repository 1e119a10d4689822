#ifndef PAGETILESCHEDULER_H
#define PAGETILESCHEDULER_H

#include "render/TileRenderCmdBuffer.h"

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QRectF>
#include <QSharedPointer>
#include <QSize>
#include <QStringList>
#include <QTimer>

class OfdPageScene;
class OfdPageTileItem;
class QGraphicsItem;
class TileRasterizer;

// The tile of one page scene: records the page content at the current zoom, has it
// rasterised on the tile pool and shows the picture in place of the content items while
// it is current. Owned by the scene, which forwards its tile operations here. GUI thread only.
class PageTileScheduler : public QObject
{
    Q_OBJECT

public:
    explicit PageTileScheduler(OfdPageScene *scene);

    // Rendering
    void ScheduleTileRender();
    // Asks for ScheduleTileRender on the next turn of the event loop.
    void PostTileRender();
    // The page is being turned to: a render waiting out a delay starts now.
    void HurryTileRender();
    // The fallback is the tile shrunk on the pool; a null one has it shrunk here.
    void OnTileReady(const QImage &image, int generation, const QRectF &tileSceneRect,
                     const QImage &fallback = QImage());
    void RefreshTiles();
    void InvalidateTiles();
    // A tile of another zoom is being painted: one of the current zoom is asked for unless
    // it is on its way already.
    void RefreshStaleTile();
    // A picture of the whole page at the current zoom made elsewhere (the page view's turn
    // pictures): the next tile of its size is this picture instead of one recorded here. A
    // content change drops it. A fallback made with it spares shrinking it here.
    void OfferTile(const QImage &picture, const QImage &fallback = QImage());
    // The longer side of the shrunk copy a tile keeps for other zooms.
    static constexpr int FallbackSide = 1024;
    // Before the view's first page is on the screen, a page (not a dense one, whose tile the pool
    // makes) about to be painted whole from its items is painted once into its tile instead, as
    // the view's painter would paint it, so that the frame shows the tile and no recording paints
    // the page a second time. False when the page is not in that case or the picture cannot be made.
    bool PaintTileHere(QPainter *viewPainter);

    // Switching between tile mode and painting the items
    void ActivateTileMode();
    void DeactivateTileMode();
    void SuspendTileMode();
    void ResumeTileMode();
    bool IsTileModeReady() const;
    // A tile of the current content is on its way: asked for, waiting out a delay or being
    // rasterised, and it will be shown when it arrives.
    bool IsTileComing() const;
    bool IsTileModeActive() const { return _tileModeActive; }
    // Tile mode is on and its item holds a picture: the content items are hidden behind it.
    bool IsTileShown() const;
    // The tile shown is of the current zoom: the page shows sharp.
    bool IsTileSharp() const;
    // Null until a tile was first asked for.
    OfdPageTileItem *GetTileItem() const { return _tileItem; }
    // Page content the tile stands in for: batch layers, paths and images, text.
    static bool IsContentItem(const QGraphicsItem *item);
    bool IsUnrotated() const;
    int GetTileGeneration() const { return _tileGeneration; }

    // Painting
    bool TileFastPath(QPainter *painter, const QRectF &rect, int page);
    // The tile as rasterised on the tile pool, when it covers the page and no item shows above
    // it, so that a page turn can show it as it is; null otherwise.
    QImage GetTurnTile() const;

    // Unloading
    // Takes the tile item out before the controller clears the scene's items.
    void ForgetTileItem();
    // Leaves tile mode and forgets pending work when the page unloads.
    void ResetTileState();

signals:
    // Tile mode is ending: the text kept visible above the tile is released first.
    void SignalLeavingTileMode();
    // The pictures were dropped for a content change and the scene was updated.
    void SignalTilesInvalidated();
    // A tile job for the current content ended: what the page shows may have changed.
    void SignalTileArrived();

private:
    bool DeferTileRender();
    // The tile painted here is of the current content and zoom.
    bool IsPaintedTileCurrent() const;
    void KeepFallbackOf(const QImage &image, int generation);
    // Records a dense page from its document on the tile pool (a scene of the off-screen scene
    // pool), so that it never holds the GUI thread; false when the items are recorded here: a
    // page quick to record, items that differ from the document, or a page the pool refused.
    bool StartPoolRecording(const QSize &size, const QRectF &rect);
    void OnRecordingRefused(int generation);
    // A job under way is of an earlier generation now: it stops early.
    void CancelJob();
    // A job of an earlier generation came back: a render asked for meanwhile starts now.
    bool DropStaleJob(int generation);
    // Shows the offered picture as the tile when it has the tile's size; false otherwise.
    bool TakeOfferedTile();
    void EnsureTileItem(const QRectF &rect);
    void SetContentVisible(bool visible);
    void DropTiles();
    void AskForTileRender();
    int PageNumber() const;
    // Pixel size of a tile of the page at the current zoom.
    QSize TilePixelSize() const;
    bool HasItemsAboveTile() const;

    OfdPageScene *_scene = nullptr;
    // Owned by the scene like any item once added.
    OfdPageTileItem *_tileItem = nullptr;
    TileRasterizer *_tileRasterizer = nullptr;
    bool _tileModeActive = false;
    int _tileGeneration = 0;
    bool _tileRenderPending = false;
    bool _tileRenderPosted = false;
    bool _tileRenderDeferred = false;
    int _tileSuspendCount = 0;
    // Whether the first tile already waited for the view's first page on the screen.
    bool _firstPageWaited = false;
    // The generation of a tile painted here; a render asked for before it is not needed.
    int _paintedGeneration = -1;
    QImage _tileFallbackImage;
    // Pixel sizes of the tile item's picture (empty without one) and of the render the
    // rasteriser is busy with: a picture of another size is of another zoom.
    QSize _tileSize;
    QSize _renderSize;
    // Runs ScheduleTileRender once a delay is over; active exactly while _tileRenderDeferred.
    QTimer _deferTimer;
    // The tile the tile item shows when it covers the page; null otherwise.
    QImage _coveringTile;
    QImage _offeredTile;
    QImage _offeredFallback;
    // The next recording is made on the GUI thread: the pool refused the page.
    bool _recordHere = false;
    int _poolRefusals = 0;
    QSharedPointer<QStringList> _fontsWanted;
};

// Restarted on every vertical scroll of the document view; tile recording waits for
// the scroll to settle.
void RestartTileIdleTimer();
bool IsWithinTileIdleWindow(int ms);
int TileIdleWindowRemaining(int ms);

#endif // PAGETILESCHEDULER_H

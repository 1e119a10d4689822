#ifndef PAGETILESCHEDULER_H
#define PAGETILESCHEDULER_H

#include "render/TileRenderCmdBuffer.h"

#include <QImage>
#include <QObject>
#include <QRectF>

class OfdPageScene;
class OfdPageTileItem;
class QPainter;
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
    // The fallback is the tile shrunk on the pool; a null one has it shrunk here.
    void OnTileReady(const QImage &image, int generation, const QRectF &tileSceneRect,
                     const QImage &fallback = QImage());
    void RefreshTiles();
    void InvalidateTiles();

    // Switching between tile mode and painting the items
    void ActivateTileMode();
    void DeactivateTileMode();
    void SuspendTileMode();
    void ResumeTileMode();
    bool IsTileModeReady() const;
    bool IsTileModeActive() const { return _tileModeActive; }
    bool IsUnrotated() const;
    int GetTileGeneration() const { return _tileGeneration; }

    // Painting
    bool TileFastPath(QPainter *painter, const QRectF &rect, int page);
    // The fast path is rendering the overlay items; the scene then draws no background.
    bool IsPaintingTileOverlay() const { return _paintingTileOverlay; }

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

private:
    bool DeferTileRender();
    TileRenderCmdBuffer RecordTile(const QRectF &rect, int width, int height);
    void EnsureTileItem(const QRectF &rect);
    void SetContentVisible(bool visible);
    void DropTiles();
    void AskForTileRender();
    int PageNumber() const;

    OfdPageScene *_scene = nullptr;
    // Owned by the scene like any item once added.
    OfdPageTileItem *_tileItem = nullptr;
    TileRasterizer *_tileRasterizer = nullptr;
    bool _tileModeActive = false;
    int _tileGeneration = 0;
    bool _tileRenderPending = false;
    bool _tileRenderDeferred = false;
    int _tileSuspendCount = 0;
    bool _paintingTileOverlay = false;
    QImage _tileFallbackImage;
};

// Restarted on every vertical scroll of the document view; tile recording waits for
// the scroll to settle.
void RestartTileIdleTimer();
bool IsWithinTileIdleWindow(int ms);
int TileIdleWindowRemaining(int ms);

#endif // PAGETILESCHEDULER_H

/*
 * Forwards every tile operation of the page scene to _tileScheduler, which must exist before any
 * of these methods is called. The scene itself only decides whether its background is painted and
 * wires the scheduler's signals. Leaving tile mode clears the tile text state, and tile
 * invalidation becomes a repaint request that carries the scene itself.
 */
#include "OfdPageScene.h"

#include "view/PageTileScheduler.h"

void OfdPageScene::ScheduleTileRender()
{
    _tileScheduler->ScheduleTileRender();
}

void OfdPageScene::OnTileReady(QImage image, int generation, QRectF tileSceneRect)
{
    _tileScheduler->OnTileReady(image, generation, tileSceneRect);
}

void OfdPageScene::RefreshTiles()
{
    _tileScheduler->RefreshTiles();
}

void OfdPageScene::InvalidateTiles()
{
    _tileScheduler->InvalidateTiles();
}

void OfdPageScene::ActivateTileMode()
{
    _tileScheduler->ActivateTileMode();
}

void OfdPageScene::DeactivateTileMode()
{
    _tileScheduler->DeactivateTileMode();
}

void OfdPageScene::SuspendTileMode()
{
    _tileScheduler->SuspendTileMode();
}

void OfdPageScene::ResumeTileMode()
{
    _tileScheduler->ResumeTileMode();
}

bool OfdPageScene::IsTileModeReady() const
{
    return _tileScheduler->IsTileModeReady();
}

bool OfdPageScene::IsTileComing() const
{
    return _tileScheduler->IsTileComing();
}

bool OfdPageScene::IsTileSharp() const
{
    return _tileScheduler->IsTileSharp();
}

void OfdPageScene::HurryTileRender()
{
    _tileScheduler->HurryTileRender();
}

QImage OfdPageScene::GetTurnTile() const
{
    return _tileScheduler->GetTurnTile();
}

bool OfdPageScene::IsTileModeActive() const
{
    return _tileScheduler->IsTileModeActive();
}

bool OfdPageScene::IsUnrotated() const
{
    return _tileScheduler->IsUnrotated();
}

int OfdPageScene::GetTileGeneration() const
{
    return _tileScheduler->GetTileGeneration();
}

// Returns the scheduler's answer unchanged; the caller goes by that value.
bool OfdPageScene::TileFastPath(QPainter *painter, const QRectF &rect, int page)
{
    return _tileScheduler->TileFastPath(painter, rect, page);
}

void OfdPageScene::ForgetTileItem()
{
    _tileScheduler->ForgetTileItem();
}

// While _backgroundSkipped is set, the scene's default background is not painted at all.
void OfdPageScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    if (!_backgroundSkipped)
        QGraphicsScene::drawBackground(painter, rect);
}

// Leaving tile mode ends the selection made over the tile; a content change repaints the page.
void OfdPageScene::ConnectTileScheduler()
{
    // Leaving tile mode must drop the texts shown above the tile, or they would keep their tile
    // marks.
    connect(_tileScheduler, &PageTileScheduler::SignalLeavingTileMode, this, &OfdPageScene::ClearTileTextState);
    connect(_tileScheduler, &PageTileScheduler::SignalTilesInvalidated, this,
            [this] { emit SignalSceneNeedsRepaint(this); });
    connect(_tileScheduler, &PageTileScheduler::SignalTileArrived, this, &OfdPageScene::SignalTileArrived);
}

#ifndef TILERASTERIZER_H
#define TILERASTERIZER_H

#include "render/TileRenderCmdBuffer.h"

#include <QImage>
#include <QObject>
#include <QPainter>

template<typename T>
class QFutureWatcher;

// Replays a recorded page into an image on the tile pool, one job at a time, and hands
// the image back on the GUI thread.
class TileRasterizer : public QObject
{
    Q_OBJECT
public:
    // Tiles above this many pixels are not rasterised; the page is painted directly.
    static constexpr qint64 MaxTilePixels = qint64(32) * 1024 * 1024;
    // The raster engine's coordinate limit.
    static constexpr int MaxTileSide = 32767;

    explicit TileRasterizer(QObject *parent = nullptr);

    // The hints every replay starts with; a recording painter is given the same, so
    // recorded hint changes mean the same on both sides.
    static QPainter::RenderHints PainterHints();

    // Starts rasterising the buffer at the scale (1 keeps its size). Returns false when
    // nothing was started: busy, an empty tile, or a tile above the caps.
    bool Start(TileRenderCmdBuffer buffer, double scale);
    bool IsBusy() const { return busy; }

    // True when a tile of this pixel size may be rasterised.
    static bool FitsTileCaps(double width, double height);
    // The tile pool's threads for a machine with this many hardware threads.
    static int TileThreadCount(int idealThreadCount);

signals:
    // The rendered tile; a null image when it could not be allocated (paint directly then).
    void TileReady(const QImage &image);

private:
    void OnJobFinished();

    bool busy = false;
    QFutureWatcher<QImage> *watcher = nullptr;
};

#endif // TILERASTERIZER_H

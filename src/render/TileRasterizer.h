#ifndef TILERASTERIZER_H
#define TILERASTERIZER_H

#include "render/TileRenderCmdBuffer.h"

#include <QImage>
#include <QObject>
#include <QPainter>

#include <atomic>
#include <functional>
#include <memory>

template<typename T>
class QFuture;
template<typename T>
class QFutureWatcher;
class QThreadPool;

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
    // A job still under way is cancelled.
    ~TileRasterizer() override;

    // The hints every replay starts with; a recording painter is given the same, so
    // recorded hint changes mean the same on both sides.
    static QPainter::RenderHints PainterHints();

    // Starts rasterising the buffer at the scale (1 keeps its size). Returns false when
    // nothing was started: busy, an empty tile, or a tile above the caps.
    bool Start(TileRenderCmdBuffer buffer, double scale);
    // The recording made on the tile pool too: the recorder runs there and its buffer is
    // rasterised at once. An empty recording ends the job with SignalRecordingRefused, the GUI
    // thread then records the page itself. False when busy.
    // The recorder may stop early once the flag it is given is set.
    using Recorder = std::function<TileRenderCmdBuffer(const std::atomic<bool> &cancelled)>;
    bool StartRecording(Recorder recorder);
    // The job under way is no longer wanted (its page left the view, its document closed): it
    // stops at its next step and hands back a null tile.
    void Cancel();
    bool IsBusy() const { return busy; }
    // Each later tile also comes with its copy shrunk to fit a square of this side, made on
    // the pool; 0 (the default) asks for none.
    void SetFallbackSide(int side) { fallbackSide = side; }

    // True when a tile of this pixel size may be rasterised.
    static bool FitsTileCaps(double width, double height);
    // The tile pool's threads for a machine with this many hardware threads.
    static int TileThreadCount(int idealThreadCount);
    // The pool tiles are rasterised on; page images of many pages may be rasterised there too.
    static QThreadPool *Pool();
    // The buffer rasterised on the calling thread into a white image at its size: the target
    // when it has that size and format and nothing else shares it, else a recycled or new image. A null
    // image when that cannot be allocated or the buffer is empty.
    static QImage RasterizeToImage(const TileRenderCmdBuffer &buffer, QImage target = QImage());
    // An image for a page of the size: one handed in and let go since, else fresh memory on
    // huge pages where the system gives them; null when it cannot be allocated.
    static QImage TakeImage(const QSize &size);
    // A painted image being handed out, or one its holder is done with: once nothing else
    // holds it, a later page image or tile of its size is painted into it.
    static void RecycleImage(QImage image);
    // The image shrunk to fit a square of the side, or the image itself when it fits.
    static QImage FallbackImage(const QImage &image, int side);
    // Called on the thread of every tile job before it rasterises, so tests can see where
    // tiles are made; null for none.
    using JobHook = void (*)();
    static void SetJobHook(JobHook hook);

signals:
    // The rendered tile; a null image when it could not be allocated (paint directly then).
    // The fallback is the shrunk copy asked for by SetFallbackSide, null otherwise.
    void TileReady(const QImage &image, const QImage &fallback);
    // The recorder of StartRecording gave nothing: the page is recorded on the GUI thread.
    void SignalRecordingRefused();

private:
    void OnJobFinished();

    struct TileImages
    {
        QImage tile;
        QImage fallback;
        bool refused = false;
    };
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;
    static TileImages RasterizeJob(const TileRenderCmdBuffer &buffer, int width, int height, double scale,
                                   int fallbackSide, const CancelFlag &cancelled);
    static TileImages RecordJob(const Recorder &recorder, int fallbackSide, const CancelFlag &cancelled);
    void Watch(const QFuture<TileImages> &future);

    bool busy = false;
    int fallbackSide = 0;
    QFutureWatcher<TileImages> *watcher = nullptr;
    CancelFlag cancelled;
};

#endif // TILERASTERIZER_H

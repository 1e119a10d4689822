#include "render/TileRasterizer.h"

#include "render/RenderLog.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>
#include <QThreadStorage>
#include <QtConcurrent>

#include <cmath>

namespace {

// Each pool thread keeps its drawing surface and an active painter between jobs.
struct TileRasterTarget
{
    ~TileRasterTarget()
    {
        if (painter.isActive())
            painter.end();
    }

    QImage image;
    QPainter painter;
};

QThreadStorage<TileRasterTarget *> &RasterTargets()
{
    static QThreadStorage<TileRasterTarget *> targets;
    return targets;
}

// Tiles never queue behind parsing or preloading on the global pool.
QThreadPool *TilePool()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(TileRasterizer::TileThreadCount(QThread::idealThreadCount()));
        return made;
    }();
    return pool;
}

const QBrush &TransparentBrush()
{
    static const QBrush brush(QColor(0, 0, 0, 0));
    return brush;
}

const QPen &TransparentPen()
{
    static const QPen pen(QColor(0, 0, 0, 0));
    return pen;
}

// The thread's surface at the size, begun; false when the image cannot be allocated.
bool PrepareTarget(TileRasterTarget &target, int width, int height)
{
    if (target.image.size() != QSize(width, height)
        || target.image.format() != QImage::Format_ARGB32_Premultiplied) {
        if (target.painter.isActive())
            target.painter.end();
        target.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        if (target.image.isNull())
            return false;
    }
    if (!target.painter.isActive())
        target.painter.begin(&target.image);
    return true;
}

// Whatever the thread's previous job left in the painter is undone.
void ResetPainter(QPainter &painter)
{
    painter.setWorldTransform(QTransform());
    // A NoClip rectangle would clip everything on a painter that never had a clip.
    painter.setClipPath(QPainterPath(), Qt::NoClip);
    painter.setClipping(false);
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(TransparentBrush());
    painter.setPen(TransparentPen());
    painter.setBrushOrigin(0, 0);
    painter.setRenderHints(~TileRasterizer::PainterHints(), false);
    painter.setRenderHints(TileRasterizer::PainterHints(), true);
}

QImage RasterizeTile(const TileRenderCmdBuffer &buffer, int width, int height, double scale)
{
    TileRasterTarget *target = RasterTargets().localData();
    if (!target) {
        target = new TileRasterTarget;
        RasterTargets().setLocalData(target);
    }
    if (!PrepareTarget(*target, width, height)) {
        qCWarning(lcRender) << "[TileRasterizer::Start] tile image not allocated:" << width << "x" << height;
        return QImage();
    }
    QPainter &painter = target->painter;
    ResetPainter(painter);
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    if (scale != 1.0)
        painter.scale(scale, scale);
    buffer.Replay(&painter);
    // The surface is reused by the thread's next job.
    return target->image.copy();
}

} // namespace

TileRasterizer::TileRasterizer(QObject *parent) : QObject(parent)
{
}

bool TileRasterizer::Start(TileRenderCmdBuffer buffer, double scale)
{
    if (busy)
        return false;
    const double width = std::ceil(buffer.width * scale);
    const double height = std::ceil(buffer.height * scale);
    if (!(width >= 1 && height >= 1))
        return false;
    if (!FitsTileCaps(width, height)) {
        qCWarning(lcRender) << "[TileRasterizer::Start] tile too large, painted directly:" << width << "x" << height;
        return false;
    }
    busy = true;
    const QFuture<QImage> future
        = QtConcurrent::run(TilePool(), RasterizeTile, std::move(buffer), int(width), int(height), scale);
    watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, &TileRasterizer::OnJobFinished);
    watcher->setFuture(future);
    return true;
}

QPainter::RenderHints TileRasterizer::PainterHints()
{
    return QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
}

bool TileRasterizer::FitsTileCaps(double width, double height)
{
    return width <= MaxTileSide && height <= MaxTileSide && width * height <= double(MaxTilePixels);
}

int TileRasterizer::TileThreadCount(int idealThreadCount)
{
    return idealThreadCount > 9 ? 4 : qMax(1, idealThreadCount / 2);
}

void TileRasterizer::OnJobFinished()
{
    const QImage image = watcher->future().result();
    watcher->deleteLater();
    watcher = nullptr;
    busy = false;
    emit TileReady(image);
}

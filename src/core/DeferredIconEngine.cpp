/*
 * Loads icon files lazily: the engine keeps only a file name until a paint, a measurement or a
 * null check needs the picture. Non-SVG files, and any icon that had a pixmap or file added, go
 * through a QIcon built on first use by Loaded. SVG files are parsed once into a renderer shared
 * with clones, and each size, mode and state is drawn once into svgPixmaps, using the pool's
 * drawn-ahead image when its size matches.
 */
#include "core/DeferredIconEngine.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QThreadPool>

namespace {
// Below the document's own pool work, which the first page waits for.
const int DrawAheadPriority = -1;

// As Qt's SVG icon draws it: the picture fitted into the size.
QImage DrawSvg(QSvgRenderer &renderer, const QSize &size)
{
    // A renderer that failed to parse the file yields a null image, which SvgPixmap does not
    // cache.
    if (!renderer.isValid())
        return QImage();
    QSize fitted = renderer.defaultSize();
    // The picture's own size is fitted into the requested one, keeping its aspect ratio, so a
    // 100x50 picture asked for at 32x32 draws at 32x16; an empty result draws nothing.
    if (!fitted.isNull())
        fitted.scale(size, Qt::KeepAspectRatio);
    if (fitted.isEmpty())
        return QImage();
    QImage image(fitted, QImage::Format_ARGB32_Premultiplied);
    image.fill(0x00000000);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}
} // namespace

DeferredIconEngine::DeferredIconEngine(const QString &fileName)
    : fileName(fileName)
{
}

QIcon DeferredIconEngine::Icon(const QString &fileName)
{
    return QIcon(new DeferredIconEngine(fileName));
}

QIcon DeferredIconEngine::Icon(const QString &fileName, const QSize &drawAhead)
{
    auto *engine = new DeferredIconEngine(fileName);
    if (engine->DrawsSvg() && !drawAhead.isEmpty()) {
        // The size is scaled to device pixels in the same way paint scales its rect. At ratio 2,
        // 24x24 becomes 48x48, which matches a paint of a 24x24 rect on that screen; without a
        // QGuiApplication the ratio is 1.
        const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
        QSharedPointer<Ahead> ahead = QSharedPointer<Ahead>::create();
        ahead->size = drawAhead * ratio;
        engine->ahead = ahead;
        // The pool draws into an image only: pixmaps belong to the GUI thread.
        QThreadPool::globalInstance()->start(
            [fileName, ahead] {
                QSvgRenderer renderer(fileName);
                const QImage image = DrawSvg(renderer, ahead->size);
                QMutexLocker locker(&ahead->lock);
                ahead->image = image;
            },
            DrawAheadPriority);
    }
    return QIcon(engine);
}

QIcon &DeferredIconEngine::Loaded() const
{
    if (!isLoaded) {
        loaded = QIcon(fileName);
        isLoaded = true;
    }
    return loaded;
}

bool DeferredIconEngine::DrawsSvg() const
{
    // Once addPixmap or addFile has run, the icon draws through the loaded QIcon, even for an SVG
    // file.
    return !added && fileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

QSvgRenderer *DeferredIconEngine::Svg() const
{
    if (!svg)
        svg = QSharedPointer<QSvgRenderer>::create(fileName);
    return svg.data();
}

QImage DeferredIconEngine::AheadImage(const QSize &size) const
{
    if (!ahead)
        return QImage();
    QMutexLocker locker(&ahead->lock);
    // Only an image of exactly the requested size is used; any other size, or no image yet,
    // returns null and the caller draws the picture itself.
    return ahead->size == size ? ahead->image : QImage();
}

bool DeferredIconEngine::HasAheadImage() const
{
    if (!ahead)
        return false;
    QMutexLocker locker(&ahead->lock);
    return !ahead->image.isNull();
}

// As Qt's SVG icon draws it: the picture fitted into the size, then the style's picture for
// any mode or state other than the one the file was given for.
QPixmap DeferredIconEngine::SvgPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // Keeps one cached pixmap per size, mode and state, with the enums written as numbers:
    // 48x48/0/1 is a Normal, Off icon at 48 pixels.
    const QString key = QStringLiteral("%1x%2/%3/%4").arg(size.width()).arg(size.height()).arg(mode).arg(state);
    const auto found = svgPixmaps.constFind(key);
    if (found != svgPixmaps.constEnd())
        return found.value();
    QImage image = AheadImage(size);
    if (image.isNull())
        image = DrawSvg(*Svg(), size);
    // A failed draw is not cached, so a later call tries again.
    if (image.isNull())
        return QPixmap();
    QPixmap drawn = QPixmap::fromImage(image);
    // The style's picture for other modes needs a QApplication, since only that has a QStyle;
    // without one the plain picture is used.
    if ((mode != QIcon::Normal || state != QIcon::Off) && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QStyleOption option(0);
        option.palette = QGuiApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        if (!generated.isNull())
            drawn = generated;
    }
    svgPixmaps.insert(key, drawn);
    return drawn;
}

void DeferredIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    if (!DrawsSvg()) {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
        return;
    }
    // The pixmap is drawn in device pixels (the rect size times the device ratio), and drawPixmap
    // fits it back into rect.
    QSize size = rect.size();
    if (painter->device())
        size *= painter->device()->devicePixelRatioF();
    painter->drawPixmap(rect, SvgPixmap(size, mode, state));
}

QSize DeferredIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    if (!DrawsSvg())
        return Loaded().actualSize(size, mode, state);
    // Measuring draws and caches the pixmap, then reports its fitted size rather than the size
    // asked for.
    const QPixmap drawn = SvgPixmap(size, mode, state);
    return drawn.isNull() ? QSize() : drawn.size();
}

QPixmap DeferredIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return DrawsSvg() ? SvgPixmap(size, mode, state) : Loaded().pixmap(size, mode, state);
}

void DeferredIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state)
{
    // Setting added first makes DrawsSvg false, so this draw and every later one go through the
    // loaded QIcon, which holds the file plus the addition.
    added = true;
    Loaded().addPixmap(pixmap, mode, state);
}

void DeferredIconEngine::addFile(const QString &name, const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    added = true;
    Loaded().addFile(name, size, mode, state);
}

QString DeferredIconEngine::key() const
{
    return QStringLiteral("DeferredIconEngine");
}

QIconEngine *DeferredIconEngine::clone() const
{
    // A copy shares the renderer and the drawn-ahead block, and starts with the same cached
    // pixmaps and loaded icon.
    auto *copy = new DeferredIconEngine(fileName);
    copy->loaded = loaded;
    copy->isLoaded = isLoaded;
    copy->svg = svg;
    copy->ahead = ahead;
    copy->svgPixmaps = svgPixmaps;
    copy->added = added;
    return copy;
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    // Qt's SVG icon lists no sizes of its own.
    return DrawsSvg() ? QList<QSize>() : Loaded().availableSizes(mode, state);
}

void DeferredIconEngine::virtual_hook(int id, void *data)
{
    // Asked before any drawing (a button's size hint asks it): answered without reading the file.
    if (id == QIconEngine::IsNullHook) {
        // A picture drawn ahead answers it too: a resource's existence costs a look-up.
        if (DrawsSvg())
            *reinterpret_cast<bool *>(data) = svg ? !svg->isValid() : !HasAheadImage() && !QFile::exists(fileName);
        else
            *reinterpret_cast<bool *>(data) = isLoaded ? loaded.isNull() : !QFile::exists(fileName);
        return;
    }
    QIconEngine::virtual_hook(id, data);
}

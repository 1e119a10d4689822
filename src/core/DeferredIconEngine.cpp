#include "core/DeferredIconEngine.h"

#include <QFile>

DeferredIconEngine::DeferredIconEngine(const QString &fileName)
    : fileName(fileName)
{
}

QIcon DeferredIconEngine::Icon(const QString &fileName)
{
    return QIcon(new DeferredIconEngine(fileName));
}

QIcon &DeferredIconEngine::Loaded() const
{
    if (!isLoaded) {
        loaded = QIcon(fileName);
        isLoaded = true;
    }
    return loaded;
}

void DeferredIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return Loaded().actualSize(size, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return Loaded().pixmap(size, mode, state);
}

void DeferredIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state)
{
    Loaded().addPixmap(pixmap, mode, state);
}

void DeferredIconEngine::addFile(const QString &name, const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Loaded().addFile(name, size, mode, state);
}

QString DeferredIconEngine::key() const
{
    return QStringLiteral("DeferredIconEngine");
}

QIconEngine *DeferredIconEngine::clone() const
{
    auto *copy = new DeferredIconEngine(fileName);
    copy->loaded = loaded;
    copy->isLoaded = isLoaded;
    return copy;
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    return Loaded().availableSizes(mode, state);
}

void DeferredIconEngine::virtual_hook(int id, void *data)
{
    // Asked before any drawing (a button's size hint asks it): answered without reading the file.
    if (id == QIconEngine::IsNullHook) {
        *reinterpret_cast<bool *>(data) = isLoaded ? loaded.isNull() : !QFile::exists(fileName);
        return;
    }
    QIconEngine::virtual_hook(id, data);
}

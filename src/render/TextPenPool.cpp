#include "render/TextPenPool.h"

#include <QHash>
#include <QMutex>

QSharedPointer<QPen> SharePenByColor(const QSharedPointer<QPen> &pen)
{
    static QHash<QRgb, QSharedPointer<QPen>> pool;
    static QBasicMutex lock;
    if (!pen)
        return pen;
    // Pages are built on pool threads for off-screen pictures too.
    const QMutexLocker locker(&lock);
    QSharedPointer<QPen> &stored = pool[pen->color().rgba()];
    if (!stored)
        stored = pen;
    return *stored == *pen ? stored : pen;
}

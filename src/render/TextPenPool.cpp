#include "render/TextPenPool.h"

#include <QHash>

QSharedPointer<QPen> SharePenByColor(const QSharedPointer<QPen> &pen)
{
    static QHash<QRgb, QSharedPointer<QPen>> pool;
    if (!pen)
        return pen;
    QSharedPointer<QPen> &stored = pool[pen->color().rgba()];
    if (!stored)
        stored = pen;
    return *stored == *pen ? stored : pen;
}

#include "OfdClipArea.h"

#include "model/OfdClipPath.h"
#include "model/OfdTypeCTM.h"

QSharedPointer<QPainterPath> OfdClipArea::GetPath() const
{
    const QTransform transform = CTM && CTM->IsSet() ? CTM->Matrix() : QTransform();
    QSharedPointer<QPainterPath> result;
    const QVector<QSharedPointer<OfdClipPath>> paths = Paths;
    for (const QSharedPointer<OfdClipPath> &clipPath : paths) {
        const QSharedPointer<QPainterPath> path = clipPath ? clipPath->GetPath(transform) : nullptr;
        if (!path || path->isEmpty())
            continue;
        result = result ? QSharedPointer<QPainterPath>::create(result->united(*path))
                        : QSharedPointer<QPainterPath>::create(*path);
    }
    return result;
}

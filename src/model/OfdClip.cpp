/*
 * Folds a Clip's areas into one path by intersection, with null meaning no restriction.
 */
#include "OfdClip.h"

#include "model/OfdClipArea.h"

QSharedPointer<QPainterPath> OfdClip::GetPath() const
{
    QSharedPointer<QPainterPath> result;
    for (const QSharedPointer<OfdClipArea> &area : Areas) {
        if (area)
            result = Intersect(result, area->GetPath());
    }
    return result;
}

QSharedPointer<QPainterPath> OfdClip::Intersect(const QSharedPointer<QPainterPath> &result,
                                                const QSharedPointer<QPainterPath> &path)
{
    if (!path)
        return result;
    if (!result)
        return path;
    // The first real path is shared rather than copied, and each later step creates a new path, so
    // no input path is modified. For example, areas A, null and B give A intersected with B.
    return QSharedPointer<QPainterPath>::create(result->intersected(*path));
}

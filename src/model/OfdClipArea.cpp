/*
 * Unites the paths of one clip Area into a device-pixel path under the area's CTM. It tells a
 * missing clip (null) apart from one that hides everything (an empty path).
 */
#include "OfdClipArea.h"

#include "model/OfdClipPath.h"
#include "model/OfdTypeCTM.h"

QSharedPointer<QPainterPath> OfdClipArea::GetPath() const
{
    // An absent or unset CTM uses the identity transform.
    const QTransform transform = CTM && CTM->IsSet() ? CTM->Matrix() : QTransform();
    QSharedPointer<QPainterPath> result;
    bool collapsed = false;
    // Paths is copied before the loop, so the iteration works on a snapshot of the vector.
    const QVector<QSharedPointer<OfdClipPath>> paths = Paths;
    for (const QSharedPointer<OfdClipPath> &clipPath : paths) {
        // A path whose CTM cannot be inverted marks the area collapsed, even though that path's
        // own GetPath returns null.
        collapsed = collapsed || (clipPath && !clipPath->CoversArea());
        const QSharedPointer<QPainterPath> path = clipPath ? clipPath->GetPath(transform) : nullptr;
        if (!path || path->isEmpty())
            continue;
        // Empty paths add nothing; for example, two rectangles give their united outline.
        result = result ? QSharedPointer<QPainterPath>::create(result->united(*path))
                        : QSharedPointer<QPainterPath>::create(*path);
    }
    // Collapsed paths alone leave an area that shows nothing, not an area without a clip.
    if (!result && collapsed)
        return QSharedPointer<QPainterPath>::create();
    return result;
}

/*
 * Maps a page object's boundary into the zoomed, rotated page view and marks or clears object
 * highlights in the page's scene. Each method does nothing, or returns a null rectangle, while the
 * controller has no scene.
 */
#include "view/FormOfdPage.h"

#include "core/OfdCommon.h"
#include "model/OfdCustomTagObjectRef.h"
#include "view/OfdPageScene.h"

#include <QTransform>

QRectF FormOfdPage::GetObjectViewRect(int objectId) const
{
    if (!_ofdPageScene)
        return QRectF();
    const QRectF boundary = _ofdPageScene->TextObjectBoundary(objectId);
    if (boundary.isNull())
        return boundary;
    // A uniform scale and a rotation about the origin give the same result in either order.
    // mapRect returns the bounding box of the turned rectangle: a 10×20 boundary at 90° and zoom 2
    // becomes 40 wide and 20 high.
    QTransform transform;
    transform.rotate(_rotation);
    transform.scale(_zoom, _zoom);
    return transform.mapRect(boundary);
}

void FormOfdPage::HighlightCustomtagObjects(const QVector<QSharedPointer<OfdCustomTagObjectRef>> &refs)
{
    if (!_ofdPageScene)
        return;
    QList<int> objectIds;
    for (const QSharedPointer<OfdCustomTagObjectRef> &ref : refs) {
        if (!ref)
            continue;
        for (int objectId : ExtractDigitRuns(ref->ObjectId)) {
            // 0 (also a run too long for an int) would mark the items without a page object.
            if (objectId > 0)
                objectIds.append(objectId);
        }
    }
    // Clearing first keeps marks from an earlier call from staying; an empty reference list leaves
    // nothing marked.
    _ofdPageScene->ClearTextObjectHighlights();
    _ofdPageScene->HighlightTextObjects(objectIds);
}

void FormOfdPage::ClearObjectHighlight()
{
    if (_ofdPageScene)
        _ofdPageScene->ClearTextObjectHighlights();
}

/*
 * Maps page coordinates onto a display turned by a quarter turn, and paints a scene region rotated
 * into a target rectangle. Both rotate about the origin and then translate, so the turned page
 * lands back at the top-left.
 */
#include "PageRotation.h"

#include <QGraphicsScene>
#include <QPainter>

int NormalizedDegrees(double rotation)
{
    // The cast truncates toward zero: -90.5 gives -90 and then 270; 450 gives 90.
    const int degrees = int(rotation) % 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

QTransform PageToDisplayTransform(int degrees, double displayedWidth, double displayedHeight)
{
    QTransform transform;
    // At 90 the page point (0,0) lands at (displayedWidth, 0), the top-right corner.
    if (degrees == 180)
        transform.translate(displayedWidth, displayedHeight).rotate(180);
    else if (degrees == 270)
        transform.translate(0, displayedHeight).rotate(270);
    else if (degrees == 90)
        transform.translate(displayedWidth, 0).rotate(90);
    return transform;
}

void DrawSceneRotated(QPainter *painter, QGraphicsScene *scene, const QRectF &target, const QRectF &source,
                      int rotation)
{
    if (!painter || !scene || target.width() <= 0 || target.height() <= 0 || source.width() <= 0
        || source.height() <= 0)
        return;
    painter->save();
    // The clip is set before any transform, so it uses the painter's original coordinates; restore
    // removes it.
    painter->setClipRect(target, Qt::IntersectClip);
    QRectF into = target;
    const int r = NormalizedDegrees(rotation);
    // Any other angle renders unrotated straight into the target.
    if (r == 90 || r == 180 || r == 270) {
        painter->translate(target.topLeft());
        if (r == 90) {
            painter->translate(target.width(), 0);
            // At 90 and 270 the render rectangle swaps width and height, and the rotation turns it
            // back to the target's shape.
            into = QRectF(0, 0, target.height(), target.width());
        } else if (r == 180) {
            painter->translate(target.width(), target.height());
            into = QRectF(0, 0, target.width(), target.height());
        } else {
            painter->translate(0, target.height());
            into = QRectF(0, 0, target.height(), target.width());
        }
        painter->rotate(r);
    }
    scene->render(painter, into, source, Qt::IgnoreAspectRatio);
    painter->restore();
}

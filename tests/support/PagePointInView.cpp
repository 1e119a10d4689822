/*
 * Maps a point on a page scene into the document view's viewport. It finds the canvas item that
 * shows this scene and scales the point by the canvas width over the page width before mapping it
 * through the canvas and the view.
 */
#include "PagePointInView.h"

#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"

QPoint PagePointInView(OfdDocumentView *view, const OfdPageScene *scene, const QPointF &pagePoint)
{
    for (QGraphicsItem *item : view->scene()->items()) {
        auto *canvas = dynamic_cast<OfdPageCanvasItem *>(item);
        if (!canvas || canvas->GetPageScene().data() != scene)
            continue;
        // A canvas 1000 units wide showing a page 500 pixels wide gives a scale of 2, so page
        // point (10, 20) becomes canvas point (20, 40).
        const double scale = canvas->boundingRect().width() / scene->GetPageWidth();
        return view->mapFromScene(canvas->mapToScene(pagePoint * scale));
    }
    return QPoint();
}

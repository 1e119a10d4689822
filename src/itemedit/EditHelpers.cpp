#include "itemedit/EditHelpers.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineF>
#include <QTransform>

#include <cmath>

double GetTransformScale(const QTransform &transform)
{
    const QLineF mapped(transform.map(QPointF(0, 0)), transform.map(QPointF(1, 1)));
    return mapped.length() / std::sqrt(2.0);
}

double GetSceneViewScale(const QGraphicsItem *item)
{
    const QGraphicsScene *scene = item ? item->scene() : nullptr;
    if (!scene)
        return 1;
    double scale = 0;
    for (const QGraphicsView *view : scene->views()) {
        const double viewScale = GetTransformScale(view->transform());
        scale = scale == 0 ? viewScale : qMax(scale, viewScale);
    }
    return scale == 0 ? 1 : scale;
}

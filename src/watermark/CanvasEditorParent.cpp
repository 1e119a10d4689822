/*
 * Picks the widget that parents a canvas item's editor, falling back from the given widget to the
 * window of the item's first view, then to the active window.
 */
#include "watermark/CanvasEditorParent.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>

QWidget *CanvasEditorParent(const QGraphicsItem *item, QWidget *preferred)
{
    if (preferred)
        return preferred;
    // The item is read only here, so it must be valid whenever preferred is null.
    const QGraphicsScene *scene = item->scene();
    if (scene && !scene->views().isEmpty()) {
        if (QGraphicsView *view = scene->views().first())
            return view->window();
    }
    return QApplication::activeWindow();
}

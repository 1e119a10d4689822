#ifndef PAGEPOINTINVIEW_H
#define PAGEPOINTINVIEW_H

#include <QPoint>
#include <QPointF>

class OfdDocumentView;
class OfdPageScene;

// A point of a shown page (page-scene pixels) in the document view's viewport; a null point
// while the page has no canvas on the view.
QPoint PagePointInView(OfdDocumentView *view, const OfdPageScene *scene, const QPointF &pagePoint);

#endif // PAGEPOINTINVIEW_H

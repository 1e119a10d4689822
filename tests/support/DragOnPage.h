#ifndef DRAGONPAGE_H
#define DRAGONPAGE_H

#include <QPointF>

class OfdDocumentView;
class OfdPageScene;

// A left-button drag on a shown page (page-scene pixels) through the document view's viewport,
// with a few moves between, as a user's hand makes it; from == to is a click.
void DragOnPage(OfdDocumentView *view, const OfdPageScene *scene, const QPointF &from, const QPointF &to);

#endif // DRAGONPAGE_H

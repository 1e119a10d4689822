#ifndef DRAGONPAGE_H
#define DRAGONPAGE_H

#include <QPointF>
#include <QString>
#include <qnamespace.h>

class OfdDocumentView;
class QAction;
class QMenu;
class OfdPageScene;

// A left-button drag on a shown page (page-scene pixels) through the document view's viewport,
// with a few moves between, as a user's hand makes it; from == to is a click.
void DragOnPage(OfdDocumentView *view, const OfdPageScene *scene, const QPointF &from, const QPointF &to);

// Moves the pointer to a page point: the first move enters beside it, the second moves over
// the page, as a hand comes in.
void MovePointerOnPage(OfdDocumentView *view, const OfdPageScene *scene, const QPointF &pagePoint);

// Brings the pointer to a page point, then presses and releases the button there.
void ClickOnPage(OfdDocumentView *view, const OfdPageScene *scene, const QPointF &pagePoint, Qt::MouseButton button);

// The action with that text in the menu; null without a menu or such an action.
QAction *MenuAction(const QMenu *menu, const QString &text);

#endif // DRAGONPAGE_H

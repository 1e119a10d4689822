/*
 * Turns page-scene points into viewport points through PagePointInView and feeds synthetic mouse
 * input to the document view's viewport widget, so the view's own viewport event handling sees it
 * as it would see a hand on the mouse. A drag presses, moves and releases in that order, and a
 * click first moves the pointer to the point and then presses and releases there.
 */
#include "support/DragOnPage.h"

#include "support/PagePointInView.h"

#include "view/OfdDocumentView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

void DragOnPage(OfdDocumentView *view, const OfdPageScene *scene, const QPointF &from, const QPointF &to)
{
    QWidget *viewport = view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, PagePointInView(view, scene, from));
    // Four moves, each step/4 of the way: from (0,0) to (40,20) they land at (10,5), (20,10),
    // (30,15) and (40,20), so the last move already sits on the release point.
    for (int step = 1; step <= 4; ++step) {
        // Each move carries no button of its own but reports the left button as held, as the moves
        // of a real drag do.
        QMouseEvent move(QEvent::MouseMove, PagePointInView(view, scene, from + (to - from) * step / 4.0),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, PagePointInView(view, scene, to));
}

void MovePointerOnPage(OfdDocumentView *view, const OfdPageScene *scene, const QPointF &pagePoint)
{
    // Starting 5 pixels up and to the left makes the second move a real change of position, not a
    // repeat of the same point.
    QTest::mouseMove(view->viewport(), PagePointInView(view, scene, pagePoint + QPointF(-5, -5)));
    QTest::mouseMove(view->viewport(), PagePointInView(view, scene, pagePoint));
}

void ClickOnPage(OfdDocumentView *view, const OfdPageScene *scene, const QPointF &pagePoint, Qt::MouseButton button)
{
    MovePointerOnPage(view, scene, pagePoint);
    const QPoint point = PagePointInView(view, scene, pagePoint);
    QTest::mousePress(view->viewport(), button, Qt::NoModifier, point);
    QTest::mouseRelease(view->viewport(), button, Qt::NoModifier, point);
}

QAction *MenuAction(const QMenu *menu, const QString &text)
{
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

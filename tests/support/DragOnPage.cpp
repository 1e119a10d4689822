#include "support/DragOnPage.h"

#include "support/PagePointInView.h"

#include "view/OfdDocumentView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

void DragOnPage(OfdDocumentView *view, const OfdPageScene *scene, const QPointF &from, const QPointF &to)
{
    QWidget *viewport = view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, PagePointInView(view, scene, from));
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, PagePointInView(view, scene, from + (to - from) * step / 4.0),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, PagePointInView(view, scene, to));
}

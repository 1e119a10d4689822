/*
 * Clamps a window's top-left corner into the available area of the screen under that corner.
 */
#include "annot/KeepOnScreen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

QPoint KeepOnScreen(const QPoint &topLeft, const QSize &size)
{
    const QScreen *screen = QGuiApplication::screenAt(topLeft);
    if (!screen)
        return topLeft;
    const QRect area = screen->availableGeometry();
    // right() is left + width − 1, hence the + 1: in a 1920-wide area starting at 0, a 300-wide
    // window at x 1800 moves to 1620.
    return QPoint(qMax(area.left(), qMin(topLeft.x(), area.right() + 1 - size.width())),
                  qMax(area.top(), qMin(topLeft.y(), area.bottom() + 1 - size.height())));
}

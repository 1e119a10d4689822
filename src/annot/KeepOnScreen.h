#ifndef KEEPONSCREEN_H
#define KEEPONSCREEN_H

#include <QPoint>
#include <QSize>

// The top-left corner, moved as little as needed for a window of the size to lie inside the
// available area of the screen that holds the corner; unchanged off every screen.
QPoint KeepOnScreen(const QPoint &topLeft, const QSize &size);

#endif // KEEPONSCREEN_H

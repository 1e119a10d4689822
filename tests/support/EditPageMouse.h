#ifndef EDITPAGEMOUSE_H
#define EDITPAGEMOUSE_H

#include <QPointF>
#include <qnamespace.h>

class OfdEditPage;

// Scene mouse events as the page scene hands them to the page editor: the items under the
// point (shape intersection, topmost first) with presses and releases, none with moves.
class EditPageMouse
{
public:
    enum Kind { Press = 0, Release = 1, Move = 2 };

    explicit EditPageMouse(OfdEditPage &edit) : edit(edit) {}

    void Send(Kind kind, const QPointF &pos, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Press, a few moves, release; from == to is a click.
    void Drag(const QPointF &from, const QPointF &to, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              int steps = 3);
    void Click(const QPointF &pos, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(Press, pos, button);
        Send(Release, pos, button);
    }

private:
    OfdEditPage &edit;
};

#endif // EDITPAGEMOUSE_H

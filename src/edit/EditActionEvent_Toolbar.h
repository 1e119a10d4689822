#ifndef EDITACTIONEVENT_TOOLBAR_H
#define EDITACTIONEVENT_TOOLBAR_H

#include "edit/EditActionEvent.h"

#include <QPointF>

// One command of the document window's edit tool bar.
class EditActionEvent_Toolbar : public EditActionEvent
{
public:
    enum Command {
        Undo = 0,
        Redo = 1,
        Copy = 2,
        Cut = 3,
        Paste = 4,
        MoveLeft = 5,
        MoveRight = 6,
        MoveUp = 7,
        MoveDown = 8,
    };

    explicit EditActionEvent_Toolbar(int command = Undo) : command(command) {}
    int GetActionType() const override { return TypeToolbar; }
    // The one-unit step of an arrow command; null for any other command.
    QPointF ArrowStep() const
    {
        switch (command) {
        case MoveLeft:
            return QPointF(-1, 0);
        case MoveRight:
            return QPointF(1, 0);
        case MoveUp:
            return QPointF(0, -1);
        case MoveDown:
            return QPointF(0, 1);
        default:
            return QPointF();
        }
    }

    int command;
};

#endif // EDITACTIONEVENT_TOOLBAR_H

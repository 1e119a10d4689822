#ifndef EDITACTIONEVENT_TOOLBAR_H
#define EDITACTIONEVENT_TOOLBAR_H

#include "edit/EditActionEvent.h"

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

    int command;
};

#endif // EDITACTIONEVENT_TOOLBAR_H

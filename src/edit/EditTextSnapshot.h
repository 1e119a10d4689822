#ifndef EDITTEXTSNAPSHOT_H
#define EDITTEXTSNAPSHOT_H

#include <QSharedPointer>

class EditCursorInfo;
class EditTextBlock;

// One undo or redo step of a text block: a detached clone of the block and, when the
// command had a caret, a copy of the caret pointing into the clone.
struct EditTextSnapshot
{
    QSharedPointer<EditTextBlock> block;
    QSharedPointer<EditCursorInfo> caretStyle;
};

#endif // EDITTEXTSNAPSHOT_H

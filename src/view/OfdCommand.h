#ifndef OFDCOMMAND_H
#define OFDCOMMAND_H

#include <QString>

class OfdPageScene;

// Merge classes of commands; commands of the same class may be folded into one undo step.
enum OfdCommandId
{
    OfdCommandId_NoMerge = -1,
    OfdCommandId_AnnotMove = 1003,
    OfdCommandId_EraseStroke = 1004,
};

// One undoable change on one page scene. Owned by the command stack once pushed.
class OfdCommand
{
public:
    OfdCommand() = default;
    virtual ~OfdCommand();
    OfdCommand(const OfdCommand &) = delete;
    OfdCommand &operator=(const OfdCommand &) = delete;

    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The command's name for tool tips.
    virtual QString Text() const;
    // True when the other command was absorbed into this one; the caller then deletes it.
    virtual bool MergeWith(const OfdCommand *other);
    virtual int Id() const;
    virtual OfdPageScene *Scene() const;
    // True once the scene or every item the command acts on is gone, or was taken over
    // by another route: the stack then drops the command instead of running it.
    virtual bool IsObsolete() const;
};

#endif // OFDCOMMAND_H

/*
 * Keeps undo and redo lists of owned commands, runs each command as it moves between them, and
 * tracks whether the undo top matches the one recorded at the last save. Commands pushed between
 * BeginMacro and EndMacro run at once and gather into one macro step, which joins the undo list at
 * the outermost EndMacro. Obsolete commands are dropped when they reach the end of a list. Any
 * drop, merge, trim or scene removal that touches the saved state marks the clean state unknown.
 */
#include "OfdCommandStack.h"

#include "view/OfdCommand.h"
#include "view/OfdMacroCmd.h"

#include <algorithm>

OfdCommandStack::OfdCommandStack(QObject *parent, int limit) : QObject(parent), _limit(limit) {}

OfdCommandStack::~OfdCommandStack()
{
    DeleteFromLast(_undoList);
    DeleteFromLast(_redoList);
}

void OfdCommandStack::Push(OfdCommand *command)
{
    if (!command)
        return;
    std::unique_ptr<OfdCommand> pushed(command);
    // Every push discards all redo steps, also inside a macro.
    ClearRedo();
    if (_macro) {
        // A command joining a macro runs here; the macro is later appended without running again.
        pushed->Redo();
        _macro->Append(std::move(pushed));
        return;
    }
    // A command whose items are gone must not absorb the new one.
    if (DropObsoleteTail(_undoList))
        _cleanKnown = false;
    // Merging needs an id other than NoMerge that equals the top's id. When the merge succeeds,
    // pushed never runs and is deleted on return.
    if (!_undoList.empty() && pushed->Id() != OfdCommandId_NoMerge && pushed->Id() == _undoList.back()->Id()
        && _undoList.back()->MergeWith(pushed.get())) {
        // The saved step now holds more than was saved.
        if (Top() == _cleanTop)
            _cleanKnown = false;
        emit SignalIndexChanged();
        return;
    }
    pushed->Redo();
    _undoList.push_back(std::move(pushed));
    TrimToLimit();
    emit SignalIndexChanged();
}

void OfdCommandStack::BeginMacro(const QString &text)
{
    // Only the outermost BeginMacro creates the macro, so the text of a nested one is ignored.
    if (_macroDepth++ == 0)
        _macro = std::make_unique<OfdMacroCmd>(text);
}

void OfdCommandStack::EndMacro()
{
    // An unmatched EndMacro does nothing, and inner ones only count down.
    if (_macroDepth == 0 || --_macroDepth > 0)
        return;
    std::unique_ptr<OfdMacroCmd> macro = std::move(_macro);
    // An empty macro is deleted without touching the lists or emitting the signal.
    if (macro->IsEmpty())
        return;
    if (DropObsoleteTail(_undoList))
        _cleanKnown = false;
    // Not run again, because its commands ran as they were pushed.
    _undoList.push_back(std::move(macro));
    TrimToLimit();
    emit SignalIndexChanged();
}

void OfdCommandStack::Undo()
{
    if (MoveLastCommand(_undoList, _redoList, true))
        emit SignalIndexChanged();
}

void OfdCommandStack::Redo()
{
    if (MoveLastCommand(_redoList, _undoList, false))
        emit SignalIndexChanged();
}

bool OfdCommandStack::CanUndo() const
{
    // The pointer converts to bool: true when the list holds any live command.
    return LastLiveCommand(_undoList);
}

bool OfdCommandStack::CanRedo() const
{
    return LastLiveCommand(_redoList);
}

QString OfdCommandStack::UndoText() const
{
    const OfdCommand *command = LastLiveCommand(_undoList);
    return command ? command->Text() : QString();
}

QString OfdCommandStack::RedoText() const
{
    const OfdCommand *command = LastLiveCommand(_redoList);
    return command ? command->Text() : QString();
}

void OfdCommandStack::RemoveCommandsOfScene(OfdPageScene *scene)
{
    if (!scene)
        return;
    if (_macro)
        _macro->RemoveCommandsOfScene(scene);
    const bool undoChanged = RemoveCommandsOfScene(_undoList, scene);
    const bool redoChanged = RemoveCommandsOfScene(_redoList, scene);
    if (undoChanged || redoChanged) {
        // The steps left no longer lead back to what was saved.
        _cleanKnown = false;
        emit SignalIndexChanged();
    }
}

void OfdCommandStack::ClearRedo()
{
    if (Holds(_redoList, _cleanTop))
        _cleanKnown = false;
    DeleteFromLast(_redoList);
}

void OfdCommandStack::TrimToLimit()
{
    // A negative limit counts as 0, which leaves the undo list empty.
    const auto limit = CommandList::size_type(std::max(_limit, 0));
    if (_undoList.size() <= limit)
        return;
    // For example, with a limit of 100 and 101 commands, firstKept points at the second one, so
    // only the oldest is deleted.
    const auto firstKept = _undoList.end() - CommandList::difference_type(limit);
    // Saved with nothing done, or at a step trimmed away: that state cannot come back.
    const bool savedStepKept = _cleanTop && std::any_of(firstKept, _undoList.end(), [this](const std::unique_ptr<OfdCommand> &command) {
        return command.get() == _cleanTop;
    });
    if (!savedStepKept)
        _cleanKnown = false;
    _undoList.erase(_undoList.begin(), firstKept);
}

void OfdCommandStack::SetClean()
{
    _cleanTop = Top();
    _cleanKnown = true;
}

bool OfdCommandStack::IsClean() const
{
    // For example, after saving with nothing done, push A and the stack is not clean because A
    // differs from null; undo A and the top is null again, so it is clean.
    return _cleanKnown && Top() == _cleanTop;
}

bool OfdCommandStack::Holds(const CommandList &list, const OfdCommand *command) const
{
    return command && std::any_of(list.cbegin(), list.cend(), [command](const std::unique_ptr<OfdCommand> &held) {
               return held.get() == command;
           });
}

const OfdCommand *OfdCommandStack::LastLiveCommand(const CommandList &list)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!(*it)->IsObsolete())
            return it->get();
    }
    return nullptr;
}

bool OfdCommandStack::DropObsoleteTail(CommandList &list)
{
    bool dropped = false;
    while (!list.empty() && list.back()->IsObsolete()) {
        list.pop_back();
        dropped = true;
    }
    return dropped;
}

void OfdCommandStack::DeleteFromLast(CommandList &list)
{
    while (!list.empty())
        list.pop_back();
}

// A step of several pages loses only that scene's part; once empty it goes too.
bool OfdCommandStack::RemoveCommandsOfScene(CommandList &list, const OfdPageScene *scene)
{
    bool macroChanged = false;
    // First strips the scene's commands out of every macro, so a step spanning several pages keeps
    // its other pages' parts.
    for (const std::unique_ptr<OfdCommand> &command : list) {
        if (auto *macro = dynamic_cast<OfdMacroCmd *>(command.get()))
            macroChanged = macro->RemoveCommandsOfScene(scene) || macroChanged;
    }
    const auto kept = [scene](const std::unique_ptr<OfdCommand> &command) {
        const auto *macro = dynamic_cast<const OfdMacroCmd *>(command.get());
        return command->Scene() != scene && !(macro && macro->IsEmpty());
    };
    // stable_partition keeps the surviving commands in their order ahead of the removed ones,
    // which erase then destroys.
    const auto firstRemoved = std::stable_partition(list.begin(), list.end(), kept);
    const bool removed = firstRemoved != list.end();
    list.erase(firstRemoved, list.end());
    return removed || macroChanged;
}

bool OfdCommandStack::MoveLastCommand(CommandList &from, CommandList &to, bool undo)
{
    // Obsolete commands at the end are deleted first, so the command run is the last live one; a
    // drop alone still returns true so the signal fires.
    const bool dropped = DropObsoleteTail(from);
    if (dropped)
        _cleanKnown = false;
    if (from.empty())
        return dropped;
    std::unique_ptr<OfdCommand> command = std::move(from.back());
    from.pop_back();
    if (undo)
        command->Undo();
    else
        command->Redo();
    to.push_back(std::move(command));
    return true;
}

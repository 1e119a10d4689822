/*
 * Holds the already-run steps of one action in order, redoing them first to last and undoing them
 * last to first; obsolete steps are skipped, and the macro is obsolete only when all are.
 */
#include "view/OfdMacroCmd.h"

#include <algorithm>

OfdMacroCmd::OfdMacroCmd(const QString &text) : _text(text) {}

// The last step goes first, as the stack deletes its own.
OfdMacroCmd::~OfdMacroCmd()
{
    while (!_commands.empty())
        _commands.pop_back();
}

void OfdMacroCmd::Append(std::unique_ptr<OfdCommand> command)
{
    if (command)
        _commands.push_back(std::move(command));
}

bool OfdMacroCmd::RemoveCommandsOfScene(const OfdPageScene *scene)
{
    const auto ofOtherScene = [scene](const std::unique_ptr<OfdCommand> &command) { return command->Scene() != scene; };
    // stable_partition keeps the other scenes' steps in front and in their order; e.g. A(x), B(s),
    // C(x) becomes A, C, B, and B is popped.
    const auto kept = std::stable_partition(_commands.begin(), _commands.end(), ofOtherScene);
    const auto keptCount = std::size_t(kept - _commands.begin());
    const bool removed = keptCount < _commands.size();
    while (_commands.size() > keptCount)
        _commands.pop_back();
    return removed;
}

void OfdMacroCmd::Undo()
{
    for (auto it = _commands.rbegin(); it != _commands.rend(); ++it) {
        if (!(*it)->IsObsolete())
            (*it)->Undo();
    }
}

void OfdMacroCmd::Redo()
{
    for (const std::unique_ptr<OfdCommand> &command : _commands) {
        if (!command->IsObsolete())
            command->Redo();
    }
}

QString OfdMacroCmd::Text() const
{
    return _text;
}

bool OfdMacroCmd::IsObsolete() const
{
    // An empty macro counts as obsolete, as all_of holds over no steps.
    return std::all_of(_commands.cbegin(), _commands.cend(),
                       [](const std::unique_ptr<OfdCommand> &command) { return command->IsObsolete(); });
}

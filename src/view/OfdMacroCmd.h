#ifndef OFDMACROCMD_H
#define OFDMACROCMD_H

#include "view/OfdCommand.h"

#include <memory>
#include <vector>

// The steps of one action over several pages, undone and redone as one.
class OfdMacroCmd : public OfdCommand
{
public:
    explicit OfdMacroCmd(const QString &text);
    ~OfdMacroCmd() override;

    // The command has run already.
    void Append(std::unique_ptr<OfdCommand> command);
    bool IsEmpty() const { return _commands.empty(); }
    // Drops the steps on that scene (it is unloading); true when any went.
    bool RemoveCommandsOfScene(const OfdPageScene *scene);

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    bool IsObsolete() const override;

private:
    QString _text;
    std::vector<std::unique_ptr<OfdCommand>> _commands;
};

#endif // OFDMACROCMD_H

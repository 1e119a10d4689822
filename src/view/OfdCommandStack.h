#ifndef OFDCOMMANDSTACK_H
#define OFDCOMMANDSTACK_H

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class OfdCommand;
class OfdMacroCmd;
class OfdPageScene;

// The undo and redo lists of one document window. Owns every command it holds.
// GUI thread only.
class OfdCommandStack : public QObject
{
    Q_OBJECT

public:
    enum Limit
    {
        DocumentWindowLimit = 100,
    };

    explicit OfdCommandStack(QObject *parent = nullptr, int limit = DocumentWindowLimit);
    ~OfdCommandStack() override;

    // Takes ownership; a null command is ignored.
    void Push(OfdCommand *command);
    // The commands pushed until the matching EndMacro are one step (one action over several
    // pages); a pair inside another joins the outer one. An empty step is not kept.
    void BeginMacro(const QString &text);
    void EndMacro();
    void Undo();
    void Redo();
    // Obsolete commands do not count: they are dropped when reached.
    bool CanUndo() const;
    bool CanRedo() const;
    QString UndoText() const;
    QString RedoText() const;
    // The scene is unloading: no command may outlive it.
    void RemoveCommandsOfScene(OfdPageScene *scene);
    void ClearRedo();
    void TrimToLimit();
    // The document was saved with the steps done so far.
    void SetClean();
    // Undo and redo came back to the state last saved. Once a step of that state is dropped or
    // changed (merged, trimmed, its scene unloaded, the redo it was in cleared), the state
    // cannot be reached again until the next save.
    bool IsClean() const;

signals:
    void SignalIndexChanged();

private:
    using CommandList = std::vector<std::unique_ptr<OfdCommand>>;

    static const OfdCommand *LastLiveCommand(const CommandList &list);
    // Deletes the obsolete commands at the end of the list; true when any was deleted.
    static bool DropObsoleteTail(CommandList &list);
    // Deletes the list's commands from the last to the first.
    static void DeleteFromLast(CommandList &list);
    static bool RemoveCommandsOfScene(CommandList &list, const OfdPageScene *scene);
    const OfdCommand *Top() const { return _undoList.empty() ? nullptr : _undoList.back().get(); }
    bool Holds(const CommandList &list, const OfdCommand *command) const;
    // Takes the last live command of one list, runs it and appends it to the other.
    bool MoveLastCommand(CommandList &from, CommandList &to, bool undo);

    CommandList _undoList;
    CommandList _redoList;
    int _limit = DocumentWindowLimit;
    std::unique_ptr<OfdMacroCmd> _macro;
    int _macroDepth = 0;
    // The top of the undo list when last saved (null: nothing done), compared, never read.
    const OfdCommand *_cleanTop = nullptr;
    bool _cleanKnown = true;
};

#endif // OFDCOMMANDSTACK_H

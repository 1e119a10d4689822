/*
 * Drives OfdCommandStack with LoggingCommand objects that append every Undo, Redo, merge attempt
 * and their own deletion to one shared list. Comparing that list with the expected order pins down
 * when the stack runs a pushed command, asks the top command to merge, trims the oldest step,
 * drops commands of a scene or marked obsolete, and deletes what it holds on destruction. The
 * tests also check CanUndo, CanRedo, the texts, IsClean and the number of SignalIndexChanged
 * emissions. Commands are passed in with new, and the stack's deleting of them shows up as a
 * "~name" entry.
 */
#include "support/TestMain.h"

#include "view/OfdCommand.h"
#include "view/OfdCommandStack.h"
#include "view/OfdPageScene.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Writes every call into a shared log; merges when told to.
class LoggingCommand : public OfdCommand
{
public:
    // The defaults give a command that never merges and has no scene. The log pointer is only
    // stored, so the list must outlive the command.
    LoggingCommand(const QString &name, QStringList *log, int id = OfdCommandId_NoMerge,
                   OfdPageScene *scene = nullptr)
        : name(name), log(log), id(id), scene(scene)
    {
    }
    // Each test declares its log before the stack, so the stack is destroyed first and these
    // entries still have a list to go to.
    ~LoggingCommand() override { log->append("~" + name); }

    void Undo() override { log->append("undo " + name); }
    void Redo() override { log->append("redo " + name); }
    QString Text() const override { return name; }
    // Called on the command already on the stack with the new one: "merge a c" means a was asked
    // to take c.
    bool MergeWith(const OfdCommand *other) override
    {
        log->append("merge " + name + " " + other->Text());
        return acceptsMerge;
    }
    int Id() const override { return id; }
    OfdPageScene *Scene() const override { return scene; }
    bool IsObsolete() const override { return obsolete; }

    // Set by tests after construction, even after the command was pushed, to steer merging and
    // obsolescence.
    bool acceptsMerge = false;
    bool obsolete = false;

private:
    QString name;
    QStringList *log;
    int id;
    OfdPageScene *scene;
};

} // namespace

class TestOfdCommandStack : public QObject
{
    Q_OBJECT

private slots:
    // The saved state is reached again only by undo and redo; a step of it dropped or changed
    // (merged, trimmed, unloaded with its scene, cleared with the redo list) makes it unreachable.
    // p push, m push merging into a top pushed by m, P push on the unloading scene, x unload that scene,
    // u undo, r redo, s save.
    void CleanOnlyWhereTheSavedStateIs_data()
    {
        // steps is read one letter at a time, as listed above; limit is the most steps the undo
        // list keeps.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("clean");
        // The window limit keeps 100 steps, as the trim tests show.
        const int limit = OfdCommandStack::DocumentWindowLimit;
        QTest::newRow("opened") << "" << limit << true;
        QTest::newRow("a step") << "p" << limit << false;
        QTest::newRow("a step undone") << "pu" << limit << true;
        QTest::newRow("saved") << "pps" << limit << true;
        QTest::newRow("saved, undone") << "ppsu" << limit << false;
        QTest::newRow("saved, undone, redone") << "ppsur" << limit << true;
        QTest::newRow("saved, a step, undone") << "pspu" << limit << true;
        QTest::newRow("undone below the save, a new step undone") << "psupu" << limit << false;
        // In "msm" the second m merges into the first after the save, so the saved step has
        // changed. Undoing it ("msmu") leads below the save, which is still not clean.
        QTest::newRow("merged into the saved step") << "msm" << limit << false;
        QTest::newRow("merged into the saved step, undone") << "msmu" << limit << false;
        // In "psmmu" the two m steps merge into one above the save, and one undo returns to the
        // save.
        QTest::newRow("merged above the save, undone") << "psmmu" << limit << true;
        // In "sPx" the save is at the empty stack, and dropping the P step returns there, yet the
        // state is not clean.
        QTest::newRow("the scene of a later step unloaded") << "sPx" << limit << false;
        // In "spppuuu" with limit 2 the first push is trimmed. The three undos stop after two, one
        // step above the empty saved state.
        QTest::newRow("saved with nothing done, trimmed") << "spppuuu" << 2 << false;
        QTest::newRow("the saved step kept by the trim") << "ppspppuuu" << 4 << true;
        // "ppspppuuu" makes five steps, saved after the second. Limit 4 trims only step 0, and
        // three undos return to the saved step 1. Limit 3 also trims step 1, so the same three
        // undos end at the same point, but it no longer counts as clean.
        QTest::newRow("the saved step trimmed") << "ppspppuuu" << 3 << false;
    }

    void CleanOnlyWhereTheSavedStateIs()
    {
        QFETCH(QString, steps);
        QFETCH(int, limit);
        QFETCH(bool, clean);
        QStringList log;
        OfdCommandStack stack(nullptr, limit);
        // Gives the P commands a scene pointer other than null, which x then removes by; here it
        // is only passed to the stack.
        auto *unloading = reinterpret_cast<OfdPageScene *>(this);
        // Every letter takes the next number, so names follow positions in steps: in "psmmu" the m
        // commands are 2 and 3.
        int named = 0;
        for (const QChar step : steps) {
            const QString name = QString::number(named++);
            switch (step.toLatin1()) {
            case 'p':
                stack.Push(new LoggingCommand(name, &log));
                break;
            case 'm': {
                // Both merge: the second joins the first.
                auto *command = new LoggingCommand(name, &log, OfdCommandId_AnnotMove);
                command->acceptsMerge = true;
                stack.Push(command);
                break;
            }
            case 'P':
                stack.Push(new LoggingCommand(name, &log, OfdCommandId_NoMerge, unloading));
                break;
            case 'x':
                stack.RemoveCommandsOfScene(unloading);
                break;
            case 'u':
                stack.Undo();
                break;
            case 'r':
                stack.Redo();
                break;
            case 's':
                stack.SetClean();
                break;
            }
        }
        QCOMPARE(stack.IsClean(), clean);
    }

    void UndoAndRedoMoveTheLastCommandBetweenTheLists()
    {
        QStringList log;
        OfdCommandStack stack;
        QSignalSpy changed(&stack, &OfdCommandStack::SignalIndexChanged);
        stack.Push(new LoggingCommand("a", &log));
        stack.Push(new LoggingCommand("b", &log));
        // Push runs the command's Redo at once, so pushing also does the step.
        QCOMPARE(log, QStringList({"redo a", "redo b"}));
        QCOMPARE(stack.UndoText(), QString("b"));
        // The undo text names the newest command; nothing has been undone, so nothing can be
        // redone.
        QVERIFY(!stack.CanRedo());

        stack.Undo();
        QCOMPARE(stack.UndoText(), QString("a"));
        QCOMPARE(stack.RedoText(), QString("b"));
        stack.Undo();
        QVERIFY(!stack.CanUndo());
        // With nothing to undo, the text is empty.
        QCOMPARE(stack.UndoText(), QString());
        stack.Redo();
        QCOMPARE(log, QStringList({"redo a", "redo b", "undo b", "undo a", "redo a"}));
        QCOMPARE(stack.UndoText(), QString("a"));
        QCOMPARE(stack.RedoText(), QString("b"));
        // Five moves give five signals: two pushes, two undos and one redo.
        QCOMPARE(changed.count(), 5);
    }

    void NothingToDoSendsNoSignal()
    {
        OfdCommandStack stack;
        QSignalSpy changed(&stack, &OfdCommandStack::SignalIndexChanged);
        // Each of these changes nothing and emits nothing: a null push, undo and redo on empty
        // lists, and removing for a scene with no commands or for null.
        stack.Push(nullptr);
        stack.Undo();
        stack.Redo();
        OfdPageScene scene;
        stack.RemoveCommandsOfScene(&scene);
        stack.RemoveCommandsOfScene(nullptr);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!stack.CanUndo());
        QVERIFY(!stack.CanRedo());
        QCOMPARE(stack.RedoText(), QString());
    }

    void PushClearsTheRedoList_data()
    {
        QTest::addColumn<bool>("merges");
        QTest::newRow("new step") << false;
        QTest::newRow("merged into the last step") << true;
    }

    void PushClearsTheRedoList()
    {
        QFETCH(bool, merges);
        QStringList log;
        OfdCommandStack stack;
        // a and c share the merge id, so whether a accepts decides the row. b never merges; it is
        // pushed, then undone into the redo list.
        auto *first = new LoggingCommand("a", &log, OfdCommandId_AnnotMove);
        first->acceptsMerge = merges;
        stack.Push(first);
        stack.Push(new LoggingCommand("b", &log));
        stack.Undo();
        log.clear();
        QSignalSpy changed(&stack, &OfdCommandStack::SignalIndexChanged);

        // In both rows the redo list (b) is deleted before the merge is tried, and the signal
        // fires once either way.
        stack.Push(new LoggingCommand("c", &log, OfdCommandId_AnnotMove));
        QVERIFY(!stack.CanRedo());
        QCOMPARE(changed.count(), 1);
        if (merges) {
            // Merged: c is deleted without the stack running its Redo, and a stays on top with its
            // own text.
            QCOMPARE(log, QStringList({"~b", "merge a c", "~c"}));
            QCOMPARE(stack.UndoText(), QString("a"));
        } else {
            // Refused: c runs and becomes the top.
            QCOMPARE(log, QStringList({"~b", "merge a c", "redo c"}));
            QCOMPARE(stack.UndoText(), QString("c"));
        }
    }

    void OnlyEqualMergeIdsMerge_data()
    {
        QTest::addColumn<int>("lastId");
        QTest::addColumn<int>("newId");
        QTest::newRow("never merges") << int(OfdCommandId_NoMerge) << int(OfdCommandId_NoMerge);
        QTest::newRow("other class") << int(OfdCommandId_AnnotMove) << 7;
        QTest::newRow("new one never merges") << int(OfdCommandId_AnnotMove) << int(OfdCommandId_NoMerge);
    }

    void OnlyEqualMergeIdsMerge()
    {
        QFETCH(int, lastId);
        QFETCH(int, newId);
        QStringList log;
        OfdCommandStack stack;
        auto *first = new LoggingCommand("a", &log, lastId);
        first->acceptsMerge = true;
        stack.Push(first);
        stack.Push(new LoggingCommand("b", &log, newId));
        // No "merge" entry appears in any row, though a would accept. The rows are both ids
        // NoMerge, different ids, and a new command with NoMerge.
        QCOMPARE(log, QStringList({"redo a", "redo b"}));
    }

    void TheUndoListKeepsAtMostTheLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("pushes");
        QTest::addColumn<int>("kept");
        // One push over the window limit of 100 trims the oldest; at exactly 100 nothing goes.
        QTest::newRow("window limit, one over") << int(OfdCommandStack::DocumentWindowLimit) << 101 << 100;
        QTest::newRow("window limit, at it") << int(OfdCommandStack::DocumentWindowLimit) << 100 << 100;
        QTest::newRow("limit 2") << 2 << 5 << 2;
        // Limit 0 keeps nothing: every pushed command is deleted while the stack still lives,
        // leaving nothing to undo.
        QTest::newRow("limit 0") << 0 << 3 << 0;
    }

    void TheUndoListKeepsAtMostTheLimit()
    {
        QFETCH(int, limit);
        QFETCH(int, pushes);
        QFETCH(int, kept);
        QStringList log;
        OfdCommandStack stack(nullptr, limit);
        for (int i = 0; i < pushes; ++i)
            stack.Push(new LoggingCommand(QString::number(i), &log));
        QStringList expectedGone;
        // Trimmed commands are deleted oldest first while the stack is still alive: with limit 2
        // and 5 pushes, 0, 1 and 2 go.
        for (int i = 0; i < pushes - kept; ++i)
            expectedGone << "~" + QString::number(i);
        // Keeps only the deletion entries, skipping the redo entries of the pushes.
        QStringList gone = log.filter(QRegularExpression("^~"));
        QCOMPARE(gone, expectedGone);

        int undone = 0;
        while (stack.CanUndo()) {
            stack.Undo();
            ++undone;
        }
        QCOMPARE(undone, kept);
        // The oldest kept command is the last one undone; the trimmed ones never are.
        if (kept > 0)
            QCOMPARE(log.last(), "undo " + QString::number(pushes - kept));
        // After undoing everything, the next redo is the oldest kept command: 3 for limit 2 and 5
        // pushes.
        QCOMPARE(stack.RedoText(), kept > 0 ? QString::number(pushes - kept) : QString());
    }

    void RemovingTheCommandsOfASceneKeepsTheOthersInOrder()
    {
        QStringList log;
        OfdPageScene unloaded, other;
        OfdCommandStack stack;
        stack.Push(new LoggingCommand("u1", &log, OfdCommandId_NoMerge, &unloaded));
        stack.Push(new LoggingCommand("o1", &log, OfdCommandId_NoMerge, &other));
        stack.Push(new LoggingCommand("u2", &log, OfdCommandId_NoMerge, &unloaded));
        stack.Push(new LoggingCommand("o2", &log, OfdCommandId_NoMerge, &other));
        stack.Push(new LoggingCommand("u3", &log, OfdCommandId_NoMerge, &unloaded));
        stack.Push(new LoggingCommand("o3", &log, OfdCommandId_NoMerge, &other));
        // Undo list u1 o1 u2 o2; redo list with u3 next, then o3.
        stack.Undo();
        stack.Undo();
        log.clear();
        QSignalSpy changed(&stack, &OfdCommandStack::SignalIndexChanged);

        stack.RemoveCommandsOfScene(&unloaded);
        QCOMPARE(changed.count(), 1);
        // The undo list's entries go first, oldest first, then the redo list's, and the whole
        // removal is one signal.
        QCOMPARE(log, QStringList({"~u1", "~u2", "~u3"}));
        log.clear();
        while (stack.CanRedo())
            stack.Redo();
        while (stack.CanUndo())
            stack.Undo();
        // Only o3 is left to redo, and the other scene's steps keep their order.
        QCOMPARE(log, QStringList({"redo o3", "undo o3", "undo o2", "undo o1"}));
    }

    void ObsoleteCommandsAreDroppedWithoutRunning()
    {
        QStringList log;
        OfdCommandStack stack;
        stack.Push(new LoggingCommand("a", &log));
        auto *dead = new LoggingCommand("dead", &log);
        stack.Push(dead);
        stack.Push(new LoggingCommand("b", &log));
        // Undo list a, dead; b waits in the redo list.
        stack.Undo();
        auto *deadRedo = new LoggingCommand("deadRedo", &log);
        // This push deletes b along with the redo list. Undoing deadRedo then leaves it next for
        // redo.
        stack.Push(deadRedo);
        stack.Undo();
        log.clear();
        dead->obsolete = true;
        deadRedo->obsolete = true;

        // Texts and states skip the dead commands before they are reached.
        QVERIFY(!stack.CanRedo());
        QCOMPARE(stack.RedoText(), QString());
        QCOMPARE(stack.UndoText(), QString("a"));
        QSignalSpy changed(&stack, &OfdCommandStack::SignalIndexChanged);
        // Redo finds only a dead command. It is deleted without running, which still emits once,
        // and nothing is redone.
        stack.Redo();
        QCOMPARE(log, QStringList({"~deadRedo"}));
        QCOMPARE(changed.count(), 1);
        stack.Undo();
        // Undo deletes dead, which sits above a, and then undoes a.
        QCOMPARE(log, QStringList({"~deadRedo", "~dead", "undo a"}));
        stack.Redo();
        QCOMPARE(log.last(), QString("redo a"));
    }

    void ADeadLastCommandTakesNoMerge()
    {
        QStringList log;
        OfdCommandStack stack;
        auto *last = new LoggingCommand("a", &log, OfdCommandId_AnnotMove);
        last->acceptsMerge = true;
        stack.Push(last);
        last->obsolete = true;
        stack.Push(new LoggingCommand("b", &log, OfdCommandId_AnnotMove));
        // a is obsolete, so it is deleted without being asked to merge, and b is pushed on its
        // own.
        QCOMPARE(log, QStringList({"redo a", "~a", "redo b"}));
        QCOMPARE(stack.UndoText(), QString("b"));
    }

    void DestructionDeletesUndoNewestFirstThenRedoLastFirst()
    {
        QStringList log;
        auto *stack = new OfdCommandStack;
        for (const char *name : {"a", "b", "c", "d"})
            stack->Push(new LoggingCommand(name, &log));
        // Undo list a, b; redo list c, then d.
        stack->Undo();
        stack->Undo();
        log.clear();
        QSignalSpy changed(stack, &OfdCommandStack::SignalIndexChanged);
        delete stack;
        // Deletion goes through the undo list from its newest, b, then through the redo list from
        // its next, c; none of it emits.
        QCOMPARE(log, QStringList({"~b", "~a", "~c", "~d"}));
        QCOMPARE(changed.count(), 0);
    }

    // The commands pushed between BeginMacro and EndMacro run at once and are one step
    // afterwards; an inner pair joins the outer one, an empty one leaves no step.
    void MacroIsOneStep()
    {
        QStringList log;
        OfdCommandStack stack;
        stack.Push(new LoggingCommand("before", &log));
        QSignalSpy changed(&stack, &OfdCommandStack::SignalIndexChanged);
        stack.BeginMacro("all pages");
        // Pushed inside a macro, a runs at once, as does b below.
        stack.Push(new LoggingCommand("a", &log));
        stack.BeginMacro("inner");
        stack.Push(new LoggingCommand("b", &log));
        stack.EndMacro();
        // Closing the inner macro emits nothing; only the outermost EndMacro does.
        QCOMPARE(changed.count(), 0);
        stack.EndMacro();
        QCOMPARE(changed.count(), 1);
        // The step takes the outer macro's text.
        QCOMPARE(stack.UndoText(), QString("all pages"));
        log.clear();
        stack.Undo();
        // Undo runs the parts newest first; redo runs them in push order.
        QCOMPARE(log, QStringList({"undo b", "undo a"}));
        QCOMPARE(stack.UndoText(), QString("before"));
        log.clear();
        stack.Redo();
        QCOMPARE(log, QStringList({"redo a", "redo b"}));

        // An empty macro adds no step, so the top is still the earlier one.
        stack.BeginMacro("nothing");
        stack.EndMacro();
        QCOMPARE(stack.UndoText(), QString("all pages"));
    }

    // A scene unloading takes its part out of a step of several pages; the last part takes the step.
    void MacroLosesOnlyTheUnloadedScenesPart()
    {
        QStringList log;
        OfdPageScene first;
        OfdPageScene second;
        OfdCommandStack stack;
        stack.BeginMacro("all pages");
        stack.Push(new LoggingCommand("on first", &log, OfdCommandId_NoMerge, &first));
        stack.Push(new LoggingCommand("on second", &log, OfdCommandId_NoMerge, &second));
        stack.EndMacro();
        log.clear();
        stack.RemoveCommandsOfScene(&first);
        // Only first's part is deleted; the step stays, now holding second's part alone.
        QCOMPARE(log, QStringList({"~on first"}));
        QVERIFY(stack.CanUndo());
        log.clear();
        stack.Undo();
        QCOMPARE(log, QStringList({"undo on second"}));
        stack.RemoveCommandsOfScene(&second);
        // Removing the last part deletes the whole step, which sat in the redo list after the
        // undo, so both lists end empty.
        QVERIFY(!stack.CanUndo() && !stack.CanRedo());
    }
};

OFD_TEST_MAIN(TestOfdCommandStack)
#include "tst_ofdcommandstack.moc"

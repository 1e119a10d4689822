/*
 * Checks the undo commands for annotation items (add, delete, move, resize) on a command stack:
 * what undo and redo do to an item's scene membership, position and geometry, that they set the
 * file's modified flag, and that each item is destroyed exactly once, whether the stack, the scene
 * or another route holds it at the end. Page bundles a scene, its view status and a stack, and
 * Draw puts items in through the page layer as drawing does. CountingAnnot's shared counter is how
 * ownership is checked: tests read it after resetting the stack and again after resetting the
 * scene.
 */
#include "annot/AnnotPageLayer.h"
#include "support/TestMain.h"

#include "annot/OfdGraphicsAnnot.h"
#include "annot/OfdAnnotAddCmd.h"
#include "annot/OfdAnnotDeleteCmd.h"
#include "annot/OfdAnnotMoveCmd.h"
#include "annot/OfdAnnotResizeCmd.h"
#include "view/OfdCommandStack.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QPainter>
#include <QtTest>

#include <memory>
#include <utility>

namespace {

// An annotation item that counts its destructions, to catch double and missing deletes.
class CountingAnnot : public OfdGraphicsAnnot
{
public:
    // The counter belongs to the test and must outlive every item that increments it.
    explicit CountingAnnot(int *destroyed) : destroyed(destroyed) {}
    ~CountingAnnot() override { ++*destroyed; }
    // Fixed 10 x 10 bounds and an empty paint: only the item's lifetime matters here.
    QRectF boundingRect() const override { return QRectF(0, 0, 10, 10); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

private:
    int *destroyed;
};

// A page scene with its view status, the window's stack and annotation items put in as
// drawing would.
struct Page
{
    // Commands report changes through this status, and the tests read IsFileModified from it.
    Page() : scene(new OfdPageScene), status(QSharedPointer<OfdViewStatus>::create())
    {
        scene->SetViewStatus(status);
    }

    // The item goes in through the page layer, not through a command, and the modified flag is
    // then cleared, so a later IsFileModified check sees only what the command under test did.
    OfdGraphicsAnnot *Draw(const QPointF &position)
    {
        auto *item = new CountingAnnot(&destroyed);
        item->setPos(position);
        AnnotPageLayer::Of(scene.get())->AddAnnotItem(item);
        status->SetFileModified(false);
        return item;
    }

    // Two items drawn at (10, 10) and (20, 20), dragged there from (0, 0) and (5, 5) as one
    // step, then moved on by one unit each (where the next drag ends).
    std::pair<OfdGraphicsAnnot *, OfdGraphicsAnnot *> DrawTwoDragged()
    {
        OfdGraphicsAnnot *first = Draw(QPointF(10, 10));
        OfdGraphicsAnnot *second = Draw(QPointF(20, 20));
        // One move command carries both items' start and end points, (0, 0) to (10, 10) and (5, 5)
        // to (20, 20); the items already stand at the end points, as after a real drag.
        stack->Push(new OfdAnnotMoveCmd(scene.get(), {{first, QPointF(0, 0), QPointF(10, 10)},
                                                      {second, QPointF(5, 5), QPointF(20, 20)}}));
        // Moved on without a command, so a following drag's start points are (10, 10) and (20,
        // 20), and undoing only the first drag would show as (10, 10) rather than (0, 0).
        first->setPos(11, 11);
        second->setPos(21, 21);
        return {first, second};
    }

    // Both checks are needed: an item can be attached to the scene without being in its annotation
    // list, or the other way round.
    bool Holds(OfdGraphicsAnnot *item) const
    {
        return item->scene() == scene.get() && scene->GetAnnotItems().contains(item);
    }

    // Declared first so it is destroyed last, after the stack and scene that may delete items
    // which increment it.
    int destroyed = 0;
    std::unique_ptr<OfdPageScene> scene;
    QSharedPointer<OfdViewStatus> status;
    // Held apart from the scene so a test can reset the stack first and see which deletions it
    // caused.
    std::unique_ptr<OfdCommandStack> stack = std::make_unique<OfdCommandStack>();
};

// Another route (the annotation list, an item removing itself) deletes the item.
void DeleteOutsideTheStack(OfdPageScene *scene, OfdGraphicsAnnot *item)
{
    // The item leaves the scene's annotation list before it is deleted; the tests then expect the
    // stack to have dropped every command naming it.
    AnnotPageLayer::Of(scene)->RemoveAnnotItem(item);
    delete item;
}

} // namespace

class TestOfdAnnotCommands : public QObject
{
    Q_OBJECT

private slots:
    void UndoAndRedoOfAnAddTakeTheItemOutAndPutItBack()
    {
        Page page;
        OfdGraphicsAnnot *item = page.Draw(QPointF(5, 5));
        // Draw already put the item in the scene, so the test expects pushing the add command to
        // change neither the scene nor the modified flag.
        page.stack->Push(new OfdAnnotAddCmd(page.scene.get(), item));
        QVERIFY(page.Holds(item));
        QVERIFY(!page.status->IsFileModified());
        QCOMPARE(page.stack->UndoText(), QString("添加批注"));

        // Undo takes the item out of both the scene and its list but keeps it alive; destroyed
        // stays 0 through the whole round trip.
        page.stack->Undo();
        QVERIFY(!item->scene());
        QVERIFY(!page.scene->GetAnnotItems().contains(item));
        QVERIFY(page.status->IsFileModified());
        // Cleared so the redo's own change to the flag is seen.
        page.status->SetFileModified(false);
        page.stack->Redo();
        QVERIFY(page.Holds(item));
        QVERIFY(page.status->IsFileModified());
        QCOMPARE(page.destroyed, 0);
    }

    void UndoOfADeletePutsTheItemsBackWhereTheyStood()
    {
        Page page;
        OfdGraphicsAnnot *first = page.Draw(QPointF(10, 20));
        OfdGraphicsAnnot *second = page.Draw(QPointF(30, 40));
        // Pushing removes both items in one step; they stay alive, held out of the scene.
        page.stack->Push(new OfdAnnotDeleteCmd(page.scene.get(), {first, second}));
        QVERIFY(!first->scene() && !second->scene());
        QVERIFY(page.scene->GetAnnotItems().isEmpty());
        QVERIFY(page.status->IsFileModified());
        QCOMPARE(page.stack->UndoText(), QString("删除批注"));
        // Moved while out of the scene, so undo must put back the position recorded when they were
        // deleted, (10, 20), not (0, 0).
        first->setPos(0, 0);

        page.status->SetFileModified(false);
        page.stack->Undo();
        QVERIFY(page.Holds(first) && page.Holds(second));
        QCOMPARE(first->pos(), QPointF(10, 20));
        QCOMPARE(second->pos(), QPointF(30, 40));
        QVERIFY(page.status->IsFileModified());
        page.stack->Redo();
        QVERIFY(!first->scene() && !second->scene());
        QCOMPARE(page.destroyed, 0);
    }

    // Each item is deleted exactly once, by whoever holds it at the end.
    void RemovedItemsHaveExactlyOneOwner_data()
    {
        // deletedWithTheStack counts how many of the two items die when the stack is reset; the
        // rest must die with the scene, so the total is always 2. A done add leaves both with the
        // scene (0), while an undone add or a done delete leaves both held by commands (2).
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("undoLast");
        QTest::addColumn<bool>("unloadScene");
        QTest::addColumn<int>("deletedWithTheStack");
        QTest::newRow("add, in the scene") << "add" << false << false << 0;
        QTest::newRow("add, undone") << "add" << true << false << 2;
        QTest::newRow("add, undone, page unloads") << "add" << true << true << 2;
        QTest::newRow("delete, done") << "delete" << false << false << 2;
        QTest::newRow("delete, undone") << "delete" << true << false << 0;
        QTest::newRow("delete, done, page unloads") << "delete" << false << true << 2;
    }

    void RemovedItemsHaveExactlyOneOwner()
    {
        QFETCH(QString, command);
        QFETCH(bool, undoLast);
        QFETCH(bool, unloadScene);
        QFETCH(int, deletedWithTheStack);
        Page page;
        // The scene knows its stack, which the unload rows rely on to drop this page's commands.
        page.scene->SetCommandStack(page.stack.get());
        OfdGraphicsAnnot *first = page.Draw(QPointF(1, 1));
        OfdGraphicsAnnot *second = page.Draw(QPointF(2, 2));
        if (command == "add") {
            page.stack->Push(new OfdAnnotAddCmd(page.scene.get(), first));
            page.stack->Push(new OfdAnnotAddCmd(page.scene.get(), second));
        } else {
            page.stack->Push(new OfdAnnotDeleteCmd(page.scene.get(), {first, second}));
        }
        if (undoLast) {
            // Undoes every command, so both adds or the one delete are undone.
            while (page.stack->CanUndo())
                page.stack->Undo();
        }
        if (unloadScene) {
            // The page controller clears the scene's items, then resets its state.
            page.scene->clear();
            page.scene->ResetSceneState();
            // Both undo and redo are empty afterwards; in the unload rows, items the dropped
            // commands held may already be counted when the count is next read.
            QVERIFY(!page.stack->CanUndo() && !page.stack->CanRedo());
        }
        // The stack goes first: the count must then equal deletedWithTheStack, and after the scene
        // goes it must be exactly 2, so nothing leaks and nothing is deleted twice.
        page.stack.reset();
        QCOMPARE(page.destroyed, deletedWithTheStack);
        page.scene.reset();
        QCOMPARE(page.destroyed, 2);
    }

    void AnItemDeletedOutsideTheStackDropsItsCommands_data()
    {
        QTest::addColumn<QString>("command");
        // In the delete row undoFirst puts the item back in the scene; in the move row it leaves
        // the move waiting as a redo.
        QTest::addColumn<bool>("undoFirst");
        QTest::newRow("add") << "add" << false;
        QTest::newRow("delete, undone") << "delete" << true;
        QTest::newRow("move") << "move" << false;
        QTest::newRow("move, redo pending") << "move" << true;
    }

    void AnItemDeletedOutsideTheStackDropsItsCommands()
    {
        QFETCH(QString, command);
        QFETCH(bool, undoFirst);
        Page page;
        OfdGraphicsAnnot *earlier = page.Draw(QPointF(0, 0));
        page.stack->Push(new OfdAnnotAddCmd(page.scene.get(), earlier));
        OfdGraphicsAnnot *item = page.Draw(QPointF(3, 3));
        if (command == "add")
            page.stack->Push(new OfdAnnotAddCmd(page.scene.get(), item));
        else if (command == "delete")
            page.stack->Push(new OfdAnnotDeleteCmd(page.scene.get(), {item}));
        else
            page.stack->Push(new OfdAnnotMoveCmd(page.scene.get(), {{item, QPointF(0, 0), QPointF(3, 3)}}));
        // An undone add or a done delete holds its item out of the scene, out of reach.
        if (undoFirst)
            page.stack->Undo();

        // Deleted by another route; the count of 1 comes from this delete alone.
        DeleteOutsideTheStack(page.scene.get(), item);
        QCOMPARE(page.destroyed, 1);
        // Even a pending redo of the move is gone, since its command named the deleted item.
        QVERIFY(!page.stack->CanRedo());
        // Nothing to redo, so the top command is still the earlier item's add.
        page.stack->Redo();
        QCOMPARE(page.stack->UndoText(), QString("添加批注"));
        page.stack->Undo();
        QVERIFY(!earlier->scene());
        // A second undo finds nothing: the earlier add is the only command left.
        page.stack->Undo();
        QVERIFY(!page.stack->CanUndo());
        page.stack->Redo();
        QVERIFY(page.Holds(earlier));
        // The earlier item is back in the scene, so the scene deletes it and the total reaches 2.
        page.stack.reset();
        page.scene.reset();
        QCOMPARE(page.destroyed, 2);
    }

    // The annotation list can take an item out and keep it itself: the command must not
    // take or delete it.
    void AnItemTakenByAnotherRouteIsLeftToIt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("add") << "add";
        QTest::newRow("delete, undone") << "delete";
        QTest::newRow("move") << "move";
    }

    void AnItemTakenByAnotherRouteIsLeftToIt()
    {
        QFETCH(QString, command);
        Page page;
        OfdGraphicsAnnot *item = page.Draw(QPointF(3, 3));
        if (command == "add")
            page.stack->Push(new OfdAnnotAddCmd(page.scene.get(), item));
        else if (command == "move")
            page.stack->Push(new OfdAnnotMoveCmd(page.scene.get(), {{item, QPointF(0, 0), QPointF(3, 3)}}));
        else {
            page.stack->Push(new OfdAnnotDeleteCmd(page.scene.get(), {item}));
            page.stack->Undo();
        }
        // Ownership passes to the test, as when the annotation list keeps an item it takes out.
        std::unique_ptr<OfdGraphicsAnnot> taken(item);
        AnnotPageLayer::Of(page.scene.get())->RemoveAnnotItem(item);

        // If the command had been kept, undoing the move would have set the position to (0, 0);
        // instead the item stays at (3, 3) out of the scene and the stack is empty.
        page.stack->Undo();
        page.stack->Redo();
        QVERIFY(!item->scene());
        QCOMPARE(item->pos(), QPointF(3, 3));
        QVERIFY(!page.stack->CanUndo() && !page.stack->CanRedo());
        page.stack.reset();
        page.scene.reset();
        // Neither the stack nor the scene deletes the taken item; only the test's pointer does.
        QCOMPARE(page.destroyed, 0);
        taken.reset();
        QCOMPARE(page.destroyed, 1);
    }

    // Each drag is one step, even of the same items: the first undo goes back to where the
    // second drag started, the second to where the first one started.
    void SuccessiveDragsOfTheSameItemsAreSeparateSteps()
    {
        Page page;
        const auto [first, second] = page.DrawTwoDragged();
        // A second drag of the same two items, (10, 10) to (11, 11) and (20, 20) to (21, 21); it
        // must stay a separate step rather than merge with the first.
        page.stack->Push(new OfdAnnotMoveCmd(page.scene.get(), {{first, QPointF(10, 10), QPointF(11, 11)},
                                                                {second, QPointF(20, 20), QPointF(21, 21)}}));
        QCOMPARE(page.stack->UndoText(), QString("移动批注"));
        page.status->SetFileModified(false);
        page.stack->Undo();
        // One undo undoes only the second drag, so a step is still left.
        QVERIFY(page.stack->CanUndo());
        QCOMPARE(first->pos(), QPointF(10, 10));
        QCOMPARE(second->pos(), QPointF(20, 20));
        QVERIFY(page.status->IsFileModified());
        page.stack->Undo();
        QVERIFY(!page.stack->CanUndo());
        QCOMPARE(first->pos(), QPointF(0, 0));
        QCOMPARE(second->pos(), QPointF(5, 5));
        page.stack->Redo();
        page.stack->Redo();
        QCOMPARE(first->pos(), QPointF(11, 11));
        QCOMPARE(second->pos(), QPointF(21, 21));
    }

    void ResizeUndoRestoresTheDrawnGeometry_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::newRow("rectangle") << int(AnnotKindRect) << QPointF(10, 20) << QPointF(90, 60);
        QTest::newRow("ellipse") << int(AnnotKindEllipse) << QPointF(10, 20) << QPointF(90, 60);
        // Drawn from the lower left: the direction must come back too.
        QTest::newRow("line rising") << int(AnnotKindLine) << QPointF(10, 60) << QPointF(90, 20);
        QTest::newRow("arrow leftwards") << int(AnnotKindArrow) << QPointF(90, 40) << QPointF(10, 20);
        QTest::newRow("flat line") << int(AnnotKindLine) << QPointF(10, 40) << QPointF(90, 40);
        QTest::newRow("pen stroke") << int(AnnotKindPen) << QPointF(10, 20) << QPointF(90, 60);
    }

    // A resize drag is one step: undo puts the shape's own points back, redo the resized ones.
    void ResizeUndoRestoresTheDrawnGeometry()
    {
        QFETCH(int, kind);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        Page page;
        OfdGraphicsAnnot *annot = CreateAnnotItem(kind);
        QVERIFY(annot);
        annot->BeginDraw(from);
        // An extra point at the midpoint shifted 7 down, for a pen stroke to have an inner point:
        // from (10, 20) to (90, 60) it is (50, 47).
        annot->UpdateDraw(true, (from + to) / 2 + QPointF(0, 7));
        annot->UpdateDraw(true, to);
        annot->FinishDraw(to);
        AnnotPageLayer::Of(page.scene.get())->AddAnnotItem(annot);
        const QRectF drawn = annot->GetBoundaryRect();
        const QPointF start = annot->StartPoint();
        const QPointF end = annot->EndPoint();
        // The left edge moves out by 5, the top by 8, the right by 40 and the bottom by 25.
        const QRectF resized = drawn.adjusted(-5, -8, 40, 25);
        // The geometry is changed before the push, as a handle drag leaves it; the command gets
        // the drawn and resized rectangles.
        annot->SetGeometryFromRect(resized);
        page.status->SetFileModified(false);

        page.stack->Push(new OfdAnnotResizeCmd(page.scene.get(), annot, drawn, annot->GetBoundaryRect()));
        QCOMPARE(page.stack->UndoText(), QString("调整批注大小"));
        const QRectF after = annot->GetBoundaryRect();
        page.stack->Undo();
        QVERIFY(page.status->IsFileModified());
        QVERIFY(annot->IsEdited());
        const QRectF undone = annot->GetBoundaryRect();
        // Compared within 0.01 rather than exactly, with the actual rectangle printed on failure.
        QVERIFY2((undone.topLeft() - drawn.topLeft()).manhattanLength() < 0.01
                     && (undone.bottomRight() - drawn.bottomRight()).manhattanLength() < 0.01,
                 qPrintable(QString("undone to %1,%2 %3x%4").arg(undone.x()).arg(undone.y()).arg(undone.width())
                                .arg(undone.height())));
        // Start and end are checked on their own so a line or arrow comes back with its direction,
        // for example the rising line from (10, 60) to (90, 20), not just its box.
        QVERIFY((annot->StartPoint() - start).manhattanLength() < 0.01);
        QVERIFY((annot->EndPoint() - end).manhattanLength() < 0.01);
        page.stack->Redo();
        QVERIFY((annot->GetBoundaryRect().bottomRight() - after.bottomRight()).manhattanLength() < 0.01);
        QVERIFY(!page.stack->CanRedo());
    }

    void OtherDragsAreSeparateSteps_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::newRow("another selection") << false;
        QTest::newRow("the same items in another order") << true;
    }

    void OtherDragsAreSeparateSteps()
    {
        QFETCH(bool, reversed);
        Page page;
        const auto [first, second] = page.DrawTwoDragged();
        // A drag of the second item alone; when reversed the first item follows, so the entries
        // name the same items as the earlier drag but in the other order.
        QList<OfdAnnotMoveEntry> next{{second, QPointF(20, 20), QPointF(21, 21)}};
        if (reversed)
            next.append({first, QPointF(10, 10), QPointF(11, 11)});
        page.stack->Push(new OfdAnnotMoveCmd(page.scene.get(), next));
        // One undo must undo only this drag: a step is left, the second item is back at (20, 20),
        // and the first goes back to (10, 10) only if it was part of this drag.
        page.stack->Undo();
        QVERIFY(page.stack->CanUndo());
        QCOMPARE(second->pos(), QPointF(20, 20));
        QCOMPARE(first->pos(), reversed ? QPointF(10, 10) : QPointF(11, 11));
    }

    void NewScenesGetTheWindowsStackAndDropTheirCommandsOnUnload()
    {
        auto stack = std::make_unique<OfdCommandStack>();
        FormPageManage pageManage;
        pageManage.SetCommandStack(stack.get());
        FormOfdPage page;
        page.SetPageManage(&pageManage);
        page.CreatePageScene();
        const QSharedPointer<OfdPageScene> scene = page.GetOrCreatePageScene();
        // A scene made by the page gets the stack set on the page manager.
        QCOMPARE(scene->GetCommandStack(), stack.get());

        Page other;
        int destroyed = 0;
        auto *item = new CountingAnnot(&destroyed);
        AnnotPageLayer::Of(scene.data())->AddAnnotItem(item);
        stack->Push(new OfdAnnotAddCmd(scene.get(), item));
        stack->Push(new OfdAnnotAddCmd(other.scene.get(), other.Draw(QPointF(1, 1))));
        // Both adds are undone, so each item is held by its command, out of its scene.
        stack->Undo();
        stack->Undo();
        // Resetting this scene drops only its own command and deletes its item, leaving the other
        // scene's add as the one redo.
        scene->ResetSceneState();
        QCOMPARE(destroyed, 1);
        QCOMPARE(stack->RedoText(), QString("添加批注"));
        stack->Redo();
        QVERIFY(!stack->CanRedo());

        // The window goes first; the page list may keep the scene.
        stack.reset();
        // Destroying the stack clears the pointer both the scene and the page manager held.
        QVERIFY(!scene->GetCommandStack());
        QVERIFY(!pageManage.GetCommandStack());
        // A reset after the stack is gone is part of the check.
        scene->ResetSceneState();
    }
};

OFD_TEST_MAIN(TestOfdAnnotCommands)
#include "tst_ofdannotcommands.moc"

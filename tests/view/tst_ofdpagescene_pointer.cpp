/*
 * Drives an OfdPageScene with synthetic pointer and key events under each view tool, and checks
 * the results. The tools covered are drawing, picking, moving, resizing and deleting rectangle
 * annotations, text selection and its context menu, markup highlights and hand scrolling. Before
 * each slot, init builds a fresh status, command stack and two-line scene, and cleanup drops them.
 * Events go straight to the scene, so no view is involved. Annotation state is read back through
 * AnnotPageLayer and its opers, and undo and redo go through the shared command stack.
 */
#include "annot/AnnotPageLayer.h"
#include "annot/AnnotSelectItem.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/QGraphicsTextHighlight.h"
#include "view/OfdCommandStack.h"
#include "render/TextPageFixture.h"
#include "support/FixtureTextPages.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QGraphicsSceneMouseEvent>
#include <QMenu>

namespace {

using FixtureTextPages::Line;

// Two text lines on a 200 x 100 mm page, baselines at 30 and 50 mm.
QSharedPointer<OfdPageScene> BuiltScene(const QSharedPointer<OfdViewStatus> &status, OfdCommandStack *stack)
{
    auto scene = QSharedPointer<OfdPageScene>::create();
    scene->SetOfdFileManage(
        TextPageFixture::OpenDocument(TextPageFixture::Package(Line(1, 10, 30, "ABAB") + Line(2, 10, 50, "BABA"))));
    scene->SetPageId(1);
    scene->SetViewStatus(status);
    scene->SetCommandStack(stack);
    // The file, page, status and command stack are all handed over first, and then
    // TryCreateScene(true) builds the page's items.
    scene->TryCreateScene(true);
    return scene;
}

// Sends one mouse event directly to the scene, with no view between them. Press and move keep the
// given button held. The screen position is the scene position truncated to whole units.
void Send(OfdPageScene &scene, QEvent::Type type, const QPointF &pos, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setScreenPos(pos.toPoint());
    // As with real input, only a press or release names a changing button; a move names none.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
    // buttons() lists what is still held after the event, so it is empty on release.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    event.setModifiers(modifiers);
    // Starts unaccepted, so the handlers the scene dispatches to decide for themselves.
    event.setAccepted(false);
    QApplication::sendEvent(&scene, &event);
}

// Sends a press, two moves and a release. For example, (100,100) to (140,100) moves through
// (120,100) and then (140,100), which is why HandDragScrolls counts two drag signals.
void Drag(OfdPageScene &scene, const QPointF &from, const QPointF &to)
{
    Send(scene, QEvent::GraphicsSceneMousePress, from);
    Send(scene, QEvent::GraphicsSceneMouseMove, (from + to) / 2);
    Send(scene, QEvent::GraphicsSceneMouseMove, to);
    Send(scene, QEvent::GraphicsSceneMouseRelease, to);
}

// Converts millimetres to scene units; for example, Mm(80, 35) is (80·PixelsPerMm(),
// 35·PixelsPerMm()).
QPointF Mm(double x, double y)
{
    return QPointF(x * PixelsPerMm(), y * PixelsPerMm());
}

} // namespace

class TestOfdPageScenePointer : public QObject
{
    Q_OBJECT

private:
    QSharedPointer<OfdViewStatus> status;
    std::unique_ptr<OfdCommandStack> stack;
    QSharedPointer<OfdPageScene> scene;

    // Switches back to the select tool after the drag, so later presses pick and move rather than
    // draw again. Returns the newest annotation item, or null when the drag made none.
    OfdGraphicsAnnot *DrawRect(const QPointF &from, const QPointF &to)
    {
        status->SetViewType(OfdViewType_Rect);
        Drag(*scene, from, to);
        status->SetViewType(OfdViewType_AnnotSelect);
        return scene->GetAnnotItems().isEmpty() ? nullptr : scene->GetAnnotItems().constLast();
    }

private slots:
    void init()
    {
        status = QSharedPointer<OfdViewStatus>::create();
        stack = std::make_unique<OfdCommandStack>();
        scene = BuiltScene(status, stack.get());
    }

    // The scene holds only the raw stack pointer passed in BuiltScene; the stack itself is owned
    // by this fixture.
    void cleanup()
    {
        stack.reset();
        scene.reset();
    }

    void DrawSelectUndoRedo()
    {
        // Dragging (100,300) to (200,340) gives the boundary (100,300,100,40), that is, width
        // 200−100 and height 340−300, with the item still at pos (0,0).
        OfdGraphicsAnnot *rect = DrawRect(QPointF(100, 300), QPointF(200, 340));
        QVERIFY(rect);
        QCOMPARE(rect->GetAnnotKind(), int(AnnotKindRect));
        QCOMPARE(rect->GetBoundaryRect(), QRectF(100, 300, 100, 40));
        QCOMPARE(rect->GetColor(), status->GetAnnotColor());
        QVERIFY(!AnnotPageLayer::Of(scene.data())->GetDrawingAnnot());
        QVERIFY(status->IsFileModified());
        // The new annotation is the only selection; the frame follows on the next turn.
        QCOMPARE(AnnotPageLayer::OpersOf(scene.data())->GetSelectedAnnots(), (QList<OfdGraphicsAnnot *>{rect}));
        QTRY_VERIFY(AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem() && AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->isVisible());
        QVERIFY(stack->CanUndo());
        stack->Undo();
        // The item object outlives the undo, so rect can still be used, and redo puts this same
        // object back into the scene.
        QVERIFY(rect->scene() == nullptr);
        QVERIFY(scene->GetAnnotItems().isEmpty());
        stack->Redo();
        QCOMPARE(rect->scene(), scene.data());
        QCOMPARE(scene->GetAnnotItems().size(), 1);
    }

    // A tool without an annotation kind starts no drawing and touches nothing.
    void ToolWithoutKind()
    {
        status->SetViewType(OfdViewType_Blank);
        Drag(*scene, QPointF(100, 100), QPointF(150, 150));
        QVERIFY(scene->GetAnnotItems().isEmpty());
        QVERIFY(!stack->CanUndo());
    }

    void PickWithinEightUnits()
    {
        OfdGraphicsAnnot *rect = DrawRect(QPointF(100, 300), QPointF(200, 340));
        AnnotPageLayer::Of(scene.data())->ClearAnnotSelection();
        // The rectangle's left edge is at x=100. A click at 92 is exactly 8 units away and selects
        // it, while 91.9 is just past that and clears the selection.
        Send(*scene, QEvent::GraphicsSceneMousePress, QPointF(92, 306));
        Send(*scene, QEvent::GraphicsSceneMouseRelease, QPointF(92, 306));
        QVERIFY(AnnotPageLayer::OpersOf(scene.data())->IsSelected(rect));
        Send(*scene, QEvent::GraphicsSceneMousePress, QPointF(91.9, 306));
        Send(*scene, QEvent::GraphicsSceneMouseRelease, QPointF(91.9, 306));
        QVERIFY(!AnnotPageLayer::OpersOf(scene.data())->HasSelection());
        // Control toggles and starts no move.
        Send(*scene, QEvent::GraphicsSceneMousePress, QPointF(130, 300), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(AnnotPageLayer::OpersOf(scene.data())->IsSelected(rect));
        Send(*scene, QEvent::GraphicsSceneMouseMove, QPointF(400, 400));
        Send(*scene, QEvent::GraphicsSceneMouseRelease, QPointF(400, 400));
        // The control-press only toggled the rectangle into the selection; the following move to
        // (400,400) leaves its position untouched.
        QCOMPARE(rect->pos(), QPointF(0, 0));
    }

    // A press on the edge of an annotation that is not selected yet selects and drags it,
    // even where the frame it gets puts a handle.
    void PressOnEdgeDragsNotResizes()
    {
        OfdGraphicsAnnot *rect = DrawRect(QPointF(100, 300), QPointF(200, 340));
        AnnotPageLayer::Of(scene.data())->ClearAnnotSelection();
        // (150,300) lies on the top edge. The item shifts by the drag's (0,20) while its boundary
        // keeps its size, so it was moved, not resized.
        Drag(*scene, QPointF(150, 300), QPointF(150, 320));
        QCOMPARE(rect->pos(), QPointF(0, 20));
        QCOMPARE(rect->GetBoundaryRect(), QRectF(100, 300, 100, 40));
    }

    // A drag moves the selection, kept on the page, and one command undoes it.
    void MoveClampedAndUndone()
    {
        OfdGraphicsAnnot *rect = DrawRect(QPointF(100, 300), QPointF(200, 340));
        stack->Undo();
        stack->Redo();
        // The drag offset is (−650, +30). x is clamped so the left edge 100 lands on 0, giving
        // pos.x = −100; y moves freely by 30.
        Drag(*scene, QPointF(130, 320), QPointF(-520, 350));
        QCOMPARE(rect->pos(), QPointF(-100, 30));
        QCOMPARE(rect->mapRectToScene(rect->GetBoundaryRect()).left(), 0.0);
        stack->Undo();
        QCOMPARE(rect->pos(), QPointF(0, 0));
        stack->Redo();
        QCOMPARE(rect->pos(), QPointF(-100, 30));
        // A press on it without movement records nothing: the next undo is still the move.
        Drag(*scene, QPointF(50, 350), QPointF(50, 350));
        QVERIFY(AnnotPageLayer::OpersOf(scene.data())->IsSelected(rect));
        stack->Undo();
        QCOMPARE(rect->pos(), QPointF(0, 0));
    }

    // Dragging a handle resizes the shape itself: a press and release without moving
    // leaves it as it was, and a drag grows it by the drag.
    void ResizeByHandle()
    {
        OfdGraphicsAnnot *rect = DrawRect(QPointF(100, 300), QPointF(200, 340));
        QTRY_VERIFY(AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem() && AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->isVisible());
        // Reads the handle positions from the selection frame, which is only visible after the
        // deferred update awaited above.
        const QRectF outer = AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->OuterRect();
        Drag(*scene, outer.bottomRight(), outer.bottomRight());
        QCOMPARE(rect->GetBoundaryRect(), QRectF(100, 300, 100, 40));
        Drag(*scene, outer.bottomRight(), outer.bottomRight() + QPointF(20, 10));
        // The top-left corner stays at (100,300) while the size grows from 100×40 by (20,10) to
        // 120×50.
        QCOMPARE(rect->GetBoundaryRect(), QRectF(100, 300, 120, 50));
        // After a resize the frame is refitted to the item's new scene bounds.
        QCOMPARE(AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->GetFrameRect(), rect->mapRectToScene(rect->boundingRect()));
    }

    void DeleteKeyThroughUndoStack()
    {
        OfdGraphicsAnnot *rect = DrawRect(QPointF(100, 300), QPointF(200, 340));
        QTRY_VERIFY(AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem() && AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->isVisible());
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // The key event goes to the scene. The undo and redo that follow show the deletion is
        // recorded on the command stack.
        QApplication::sendEvent(scene.data(), &key);
        QVERIFY(rect->scene() == nullptr);
        QVERIFY(!AnnotPageLayer::OpersOf(scene.data())->HasSelection());
        QVERIFY(!AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->isVisible());
        stack->Undo();
        QCOMPARE(rect->scene(), scene.data());
        stack->Redo();
        QVERIFY(rect->scene() == nullptr);
    }

    void DeleteButtonOfTheFrame()
    {
        OfdGraphicsAnnot *rect = DrawRect(QPointF(100, 300), QPointF(200, 340));
        QTRY_VERIFY(AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem() && AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->isVisible());
        // Clicks the centre of the frame's delete button. This needs the frame to be visible,
        // which the retry above ensures.
        const QPointF button = AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->DeleteButtonRect().center();
        Send(*scene, QEvent::GraphicsSceneMousePress, button);
        Send(*scene, QEvent::GraphicsSceneMouseRelease, button);
        QVERIFY(rect->scene() == nullptr);
        stack->Undo();
        QCOMPARE(rect->scene(), scene.data());
    }

    void EraserDeletes()
    {
        OfdGraphicsAnnot *rect = DrawRect(QPointF(100, 300), QPointF(200, 340));
        status->SetViewType(OfdViewType_Eraser);
        // (150,320) lies inside the rectangle, so a single eraser click removes it.
        Send(*scene, QEvent::GraphicsSceneMousePress, QPointF(150, 320));
        Send(*scene, QEvent::GraphicsSceneMouseRelease, QPointF(150, 320));
        QVERIFY(rect->scene() == nullptr);
        QVERIFY(scene->GetAnnotItems().isEmpty());
    }

    void TextSelectionAndCopyMenu()
    {
        status->SetViewType(OfdViewType_TextSelect);
        // The drag spans Mm(5,20) to Mm(80,35), covering the first line, whose baseline is at 30
        // mm. It selects text and creates no annotation.
        Drag(*scene, Mm(5, 20), Mm(80, 35));
        QVERIFY(scene->HasSelectedText());
        QVERIFY(scene->GetAnnotItems().isEmpty());
        // The caller owns the returned menu; unique_ptr deletes it when the slot ends.
        std::unique_ptr<QMenu> menu(scene->BuildContextMenu());
        QCOMPARE(menu->actions().first()->text(), QString("复制选中"));
        // A right-button release opens the copy menu: with selected text it copies the
        // selection too, which it keeps.
        Send(*scene, QEvent::GraphicsSceneMouseRelease, Mm(50, 90), Qt::RightButton);
        // The right-button release shows a popup, which is found through the application's active
        // popup widget.
        auto *withSelection = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(withSelection);
        QCOMPARE(withSelection->actions().size(), 3);
        QCOMPARE(withSelection->actions().first()->text(), QString("复制选中"));
        withSelection->close();
        QVERIFY(scene->HasSelectedText());
        scene->ClearSelectText();
        // With the selection cleared, the same release gives a two-entry menu led by the page-copy
        // action.
        Send(*scene, QEvent::GraphicsSceneMouseRelease, Mm(50, 90), Qt::RightButton);
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QCOMPARE(popup->actions().size(), 2);
        QCOMPARE(popup->actions().first()->text(), QString("复制本页"));
        popup->close();
    }

    void HighlightFromMarkupDrag()
    {
        status->SetViewType(OfdViewType_Highlight);
        Drag(*scene, Mm(5, 20), Mm(80, 35));
        QCOMPARE(scene->GetAnnotItems().size(), 1);
        auto *highlight = dynamic_cast<QGraphicsTextHighlight *>(scene->GetAnnotItems().first());
        QVERIFY(highlight);
        QCOMPARE(highlight->GetRows().size(), 1);
        QVERIFY(highlight->GetRows().first().intersects(QRectF(Mm(10, 22), Mm(40, 30))));
        QVERIFY(!AnnotPageLayer::OpersOf(scene.data())->HasSelection());
        QVERIFY(!scene->HasSelectedText());
        QVERIFY(stack->CanUndo());
    }

    void HandDragScrolls()
    {
        status->SetViewType(OfdViewType_Hand);
        QSignalSpy moved(scene.data(), &OfdPageScene::SignalMouseDragMove);
        Drag(*scene, QPointF(100, 100), QPointF(140, 100));
        QCOMPARE(moved.size(), 2);
        // Argument 1 of the signal carries the pointer's scene position, which is the drag's end
        // point on the last move.
        QCOMPARE(moved.last().at(1).toPointF(), QPointF(140, 100));
    }
};

OFD_TEST_MAIN(TestOfdPageScenePointer)
#include "tst_ofdpagescene_pointer.moc"

/*
 * Drives the EditGraphicsBlock frame item through a real, shown QGraphicsView with synthetic mouse
 * events. It then checks the block, its caret, the edit kinds and view states the rig records, the
 * undo count and rendered pixels. ShownBlock puts the rig's scene in a view whose scene
 * coordinates equal viewport pixels and maps block-local points into that viewport with At. It
 * sends presses, releases and held-button moves to the viewport so they reach the frame item the
 * way a user's would. Tests that need text call ClickAt and then Type before probing, and OpenMenu
 * waits for the context menu so its actions can be checked and triggered.
 */
#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditGraphicsCursor.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"
#include "edit/EditViewStatus.h"
#include "edit/TextBlockEditInfo.h"
#include "support/DragOnPage.h"
#include "support/EditBlockRig.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"
#include "view/OfdPageScene.h"

#include <QApplication>
#include <QGraphicsView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Colour of the empty-block hint, matched with a tolerance of 40 in the pixel checks.
const QColor placeholderGrey(180, 180, 180);

// The rig's scene in a shown view at zoom 1, so pointer events reach the frame item.
class ShownBlock : public EditBlockRig
{
public:
    explicit ShownBlock(const QRectF &rect = QRectF(40, 40, 200, 60))
        : EditBlockRig(rect)
    {
        // A scene rect starting at 0, 0, no frame and top-left alignment put scene point (x, y) on
        // viewport pixel (x, y) at zoom 1. The view is larger than the scene, so no scroll bar
        // shifts that mapping.
        scene->setSceneRect(0, 0, 400, 300);
        view.setScene(scene.data());
        view.setFrameShape(QFrame::NoFrame);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.resize(420, 320);
        view.show();
        view.activateWindow();
    }

    // A block-local point in the viewport.
    QPoint At(const QPointF &local) const { return view.mapFromScene(Frame()->mapToScene(local)); }

    void PressAt(const QPoint &point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(view.viewport(), button, Qt::NoModifier, point);
    }
    void ReleaseAt(const QPoint &point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(view.viewport(), button, Qt::NoModifier, point);
    }
    void Press(const QPointF &local, Qt::MouseButton button = Qt::LeftButton) { PressAt(At(local), button); }
    void Release(const QPointF &local, Qt::MouseButton button = Qt::LeftButton) { ReleaseAt(At(local), button); }
    void Click(const QPointF &local)
    {
        Press(local);
        Release(local);
    }
    // A move with the left button held.
    void DragToPoint(const QPoint &point)
    {
        // Built by hand so the event reports the left button as held in buttons() while button()
        // is NoButton, as a real drag move does.
        QMouseEvent move(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
    }
    void DragTo(const QPointF &local) { DragToPoint(At(local)); }
    QImage Render()
    {
        // Renders the same 400 by 300 scene rect into an image of that size, so image pixels are
        // scene coordinates and the block's (40, 40, 200, 60) area can be copied out directly.
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene->render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
        return image;
    }

    QGraphicsView view;
};

// The popped-up menu once it is shown; null when none comes.
QMenu *OpenMenu()
{
    // Polls for up to 5000 ms; if no menu appears, the second lookup returns null and the caller's
    // QVERIFY fails instead of dereferencing it.
    QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 5000);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

class TestEditGraphicsBlock : public QObject
{
    Q_OBJECT

private slots:
    void TheFrameIsAtLeastTwentyAndSetOnlyWhenItChanges()
    {
        EditBlockRig rig(QRectF(0, 0, 50, 50));
        EditGraphicsBlock *frame = rig.Frame();
        // A 5 by 6 rect is raised to the 20 by 20 minimum. The item moves to the rect's top-left,
        // and its bounding rect adds 10 on each side, giving 40 by 40 starting at -10.
        QVERIFY(frame->SetFrameRect(QRectF(3, 4, 5, 6)));
        QCOMPARE(frame->GetFrameRect(), QRectF(3, 4, 20, 20));
        QCOMPARE(frame->pos(), QPointF(3, 4));
        QCOMPARE(frame->boundingRect(), QRectF(-10, -10, 40, 40));
        frame->setPos(7, 7);
        // The change check compares against the stored frame rect, not the item position. The same
        // rect returns false and leaves the moved position alone, while a new height returns true.
        QVERIFY(!frame->SetFrameRect(QRectF(3, 4, 5, 6)));
        QCOMPARE(frame->pos(), QPointF(7, 7));
        QVERIFY(frame->SetFrameRect(QRectF(3, 4, 5, 60)));
    }

    void AFirstPressSelectsAndASecondPlacesTheCaret()
    {
        ShownBlock shown;
        shown.ClickAt(0, 0);
        shown.Type(QStringLiteral("abcdef"));
        shown.block->EndEdit();
        shown.block->SetSelected(false);
        shown.editKinds.clear();
        const auto chars = shown.Chars();
        // One pixel left of the centre of the fourth char, so the caret goes in front of it and
        // GetCharAfter returns that char.
        const QPointF onD = chars[3]->GetLocalRect().center() + QPointF(-1, 0);
        shown.Click(onD);
        // The first click only selects: no editing starts and no edit kind is reported.
        QVERIFY(shown.block->IsSelected());
        QVERIFY(!shown.Frame()->IsEditing());
        QVERIFY(shown.editKinds.isEmpty());
        shown.Click(onD);
        QVERIFY(shown.Frame()->IsEditing());
        QCOMPARE(shown.Caret()->GetCharAfter(), chars[3]);
        QCOMPARE(shown.editKinds, QVector<int>{TextBlockEditInfo::KindEditStarted});
        QVERIFY(shown.Frame()->GetCaretItem()->isVisible());
        // The caret item lives in scene coordinates, so its position must equal the caret's
        // block-local position mapped through the frame.
        QCOMPARE(shown.Frame()->GetCaretItem()->pos(), shown.Frame()->mapToScene(shown.Caret()->GetPos()));
    }

    // The edit page begins editing on a click; the frame's own press of that click must not
    // place the caret a second time.
    void ThePressOfTheClickThatBeganEditingDoesNotPlaceTheCaretAgain()
    {
        ShownBlock shown;
        shown.ClickAt(0, 0);
        shown.Type(QStringLiteral("abcdef"));
        const auto chars = shown.Chars();
        shown.Frame()->BeginEditAt(0, chars[1]->GetX() + 1, 2);
        QCOMPARE(shown.Caret()->GetCharAfter(), chars[1]);
        shown.Press(chars[4]->GetLocalRect().center() + QPointF(-1, 0));
        QCOMPARE(shown.Caret()->GetCharAfter(), chars[1]);
        shown.Release(chars[4]->GetLocalRect().center());
        // Once the click is handled, the next press places the caret again.
        QCoreApplication::processEvents();
        shown.Click(chars[4]->GetLocalRect().center() + QPointF(-1, 0));
        QCOMPARE(shown.Caret()->GetCharAfter(), chars[4]);
    }

    void CornerDragsKeepTheMinimumSize_data()
    {
        // Worked numbers: dragging the bottom right by (-260, -90) would leave a width of -60 and
        // a height of -30, which are held at 40 and 20. Dragging the top right by (30, -10) widens
        // the block to 230 and raises its top to 30 with height 70.
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPointF>("by");
        QTest::addColumn<QRectF>("dragged");
        // The block is (40, 40, 200, 60).
        QTest::newRow("bottom right past the top left") << int(EditGraphicsBlock::BottomRight) << QPointF(-260, -90)
                                                        << QRectF(40, 40, 40, 20);
        // Moving the left edge 230 to the right would pass the right edge at 240. The right edge
        // stays put and the width is held at 40, so the left edge ends at 200.
        QTest::newRow("top left right past the width") << int(EditGraphicsBlock::TopLeft) << QPointF(230, 0)
                                                       << QRectF(200, 40, 40, 60);
        QTest::newRow("top right up") << int(EditGraphicsBlock::TopRight) << QPointF(30, -10)
                                      << QRectF(40, 30, 230, 70);
        QTest::newRow("bottom left down and left") << int(EditGraphicsBlock::BottomLeft) << QPointF(-20, 15)
                                                   << QRectF(20, 40, 220, 75);
    }

    void CornerDragsKeepTheMinimumSize()
    {
        QFETCH(int, handle);
        QFETCH(QPointF, by);
        QFETCH(QRectF, dragged);
        ShownBlock shown;
        shown.block->SetSelected(true);
        const QRectF frame = shown.Frame()->GetFrameRect();
        // Indexed by the handle value, so the list assumes the enum values 0 to 3 run TopLeft,
        // TopRight, BottomLeft, BottomRight. The HitHandle check confirms that a point 3 pixels
        // off each corner still hits its handle.
        const QPointF corner = QVector<QPointF>{{0, 0}, {frame.width(), 0}, {0, frame.height()},
                                                {frame.width(), frame.height()}}[handle];
        QCOMPARE(shown.Frame()->HitHandle(corner + QPointF(3, -3)), handle);
        // The frame follows the drag, so the pointer's path is fixed in the view beforehand.
        const QPoint press = shown.At(corner);
        const QPoint half = shown.At(corner + by / 2);
        const QPoint end = shown.At(corner + by);
        shown.PressAt(press);
        // Two moves, half way and then the full offset; the rect is checked before release, so the
        // resize is applied while the drag is still going.
        shown.DragToPoint(half);
        shown.DragToPoint(end);
        QCOMPARE(shown.block->GetBlockRect(), dragged);
        shown.ReleaseAt(end);
        // The block takes the dragged width and position; its height follows its text.
        QCOMPARE(shown.block->GetBlockRect().topLeft(), dragged.topLeft());
        QCOMPARE(shown.block->GetBlockRect().width(), dragged.width());
        QCOMPARE(shown.Frame()->GetFrameRect().topLeft(), dragged.topLeft());
        // The whole drag, though it took two moves, adds a single undo step.
        QCOMPARE(shown.block->GetUndoCount(), 1);
    }

    void DraggingAnIdleBlockMovesItAndDraggingWhileEditingSelects()
    {
        ShownBlock shown;
        shown.ClickAt(0, 0);
        shown.Type(QStringLiteral("abcdef"));
        const auto chars = shown.Chars();
        const QPointF from = chars[1]->GetLocalRect().center() + QPointF(-2, 0);
        // Pressing inside the block while editing and dragging selects the text between chars 1
        // and 4 rather than moving the block.
        shown.Press(from);
        shown.DragTo(chars[4]->GetLocalRect().center());
        shown.Release(chars[4]->GetLocalRect().center());
        QVERIFY(!shown.block->IsSelectionEmpty());

        shown.block->EndEdit();
        shown.block->SetSelected(false);
        // The first press on a block that is not selected selects it; the drag moves it.
        const QPointF topLeft = shown.block->GetBlockRect().topLeft();
        const QPointF start = chars[0]->GetLocalRect().center();
        const QPoint end = shown.At(start + QPointF(15, 10));
        shown.Press(start);
        shown.DragToPoint(end);
        shown.ReleaseAt(end);
        // Both the block's rect and the frame item's position move by the drag offset of (15, 10).
        QCOMPARE(shown.block->GetBlockRect().topLeft(), topLeft + QPointF(15, 10));
        QCOMPARE(shown.Frame()->pos(), topLeft + QPointF(15, 10));
    }

    void AnEmptySelectedBlockShowsTheHintUntilEditingBegins()
    {
        ShownBlock shown;
        // An unselected empty block paints no hint pixels at all.
        QCOMPARE(WindowShots::PixelsNear(shown.Render(), placeholderGrey, 40), 0);
        shown.block->SetSelected(true);
        const QImage hinted = shown.Render();
        QVERIFY(WindowShots::PixelsNear(hinted.copy(40, 40, 200, 60), placeholderGrey, 40) > 20);
        // The selected frame: dark blue, dashed, with white corner handles.
        QVERIFY(WindowShots::ShowsColorNear(hinted, QPoint(40, 70), QColor(22, 17, 184), 40));
        // The frame's top-left corner pixel is covered by a white handle.
        QCOMPARE(hinted.pixelColor(40, 40), QColor(Qt::white));
        shown.Frame()->BeginEditAt(0, 5, 5);
        // Once editing begins, the hint disappears from the block area.
        QCOMPARE(WindowShots::PixelsNear(shown.Render().copy(40, 40, 200, 60), placeholderGrey, 40), 0);
    }

    void TheContextMenuEnablesWhatTheSelectionAllows()
    {
        ShownBlock shown;
        shown.ClickAt(0, 0);
        shown.Type(QStringLiteral("abc"));
        // A right press and release at (5, 5) open the frame's context menu.
        shown.Press(QPointF(5, 5), Qt::RightButton);
        shown.Release(QPointF(5, 5), Qt::RightButton);
        QMenu *menu = OpenMenu();
        QVERIFY(menu);
        const QStringList off{QStringLiteral("复制    Ctrl + C"), QStringLiteral("剪切    Ctrl + X"),
                              QStringLiteral("删除    ")};
        const QStringList on{QStringLiteral("粘贴    Ctrl + V"), QStringLiteral("全选    Ctrl + A"),
                             QStringLiteral("属性")};
        // With text but no selection, each entry in off must be disabled and each in on enabled;
        // the failure message names the entry that broke the rule.
        for (const QString &text : off)
            QVERIFY2(!MenuAction(menu, text)->isEnabled(), qPrintable(text));
        for (const QString &text : on)
            QVERIFY2(MenuAction(menu, text)->isEnabled(), qPrintable(text));
        MenuAction(menu, QStringLiteral("全选    Ctrl + A"))->trigger();
        menu->close();
        QVERIFY(!shown.block->IsSelectionEmpty());

        // After select all, the menu is opened again directly and its delete entry is now enabled.
        shown.Frame()->ShowContextMenu(shown.view.mapToGlobal(QPoint(50, 50)));
        menu = OpenMenu();
        QVERIFY(menu);
        QVERIFY(MenuAction(menu, QStringLiteral("删除    "))->isEnabled());
        shown.viewStates.clear();
        MenuAction(menu, QStringLiteral("属性"))->trigger();
        menu->close();
        // Triggering the properties entry reports view state 1, once.
        QCOMPARE(shown.viewStates, QVector<int>{1});
        shown.Frame()->ShowContextMenu(shown.view.mapToGlobal(QPoint(50, 50)));
        menu = OpenMenu();
        QVERIFY(menu);
        MenuAction(menu, QStringLiteral("删除    "))->trigger();
        menu->close();
        QVERIFY(shown.Chars().isEmpty());
    }

    void LosingTheCaretFocusReportsIt()
    {
        ShownBlock shown;
        // The window has to be active before the caret item can take focus; QTRY_VERIFY then waits
        // for the focus that the click gives.
        QVERIFY(QTest::qWaitForWindowActive(&shown.view));
        shown.ClickAt(0, 0);
        QTRY_VERIFY(shown.Frame()->GetCaretItem()->hasFocus());
        shown.editKinds.clear();
        shown.Frame()->GetCaretItem()->clearFocus();
        // Clearing the focus reports KindFocusLost exactly once.
        QCOMPARE(shown.editKinds, QVector<int>{TextBlockEditInfo::KindFocusLost});
    }

    void ANotEditableBlockIgnoresThePointerAndPaintsNoFrame()
    {
        ShownBlock shown;
        const QImage framed = shown.Render();
        shown.block->SetEditable(false);
        // The frame of an editable block renders blue pixels; after SetEditable(false) none
        // remain.
        QVERIFY(WindowShots::PixelsNear(framed, QColor(Qt::blue), 40) > 0);
        QCOMPARE(WindowShots::PixelsNear(shown.Render(), QColor(Qt::blue), 40), 0);
        shown.Click(QPointF(5, 5));
        // The click reaches the frame but leaves the block unselected.
        QVERIFY(!shown.block->IsSelected());
    }
};

OFD_TEST_MAIN(TestEditGraphicsBlock)
#include "tst_editgraphicsblock.moc"

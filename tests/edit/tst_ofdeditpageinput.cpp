/*
 * Drives one edited page with simulated presses, drags and key presses, and checks how the page
 * editor turns them into block, image and path selections, new blocks, moves, resizes, clipboard
 * copies and undos. InputPage bundles an OfdEditPageManage, an EditedPage built from the fixture
 * package, and an EditPageMouse bound to that page's editor. Each test builds a fresh InputPage,
 * sends input through the mouse helper or PressKey, then reads the result back through the editor,
 * its image and path managers, the shared view status, or a QSignalSpy on SignalViewStatus.
 * cleanup closes any popup a test left open, so the next test starts with no active popup.
 */
#include "edit/EditCharInfo.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditGraphicsImage.h"
#include "edit/EditGraphicsPath.h"
#include "edit/EditGraphicsSelector.h"
#include "edit/EditImageManage.h"
#include "edit/EditPathManage.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/EditViewStatus_Path.h"
#include "edit/OfdEditPageManage.h"
#include "render/EditImageInfo.h"
#include "render/EditPathInfo.h"
#include "render/OfdGraphicsPath.h"
#include "support/EditPageMouse.h"
#include "support/EditedPage.h"
#include "support/FixtureTextPages.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

// Lets QVariant hold the status pointer that SignalViewStatus carries, so a QSignalSpy can store
// it and LastState can take it back out with value().
Q_DECLARE_METATYPE(QSharedPointer<EditViewStatus>)

namespace {

// Edit modes handed to EditedPage as a plain int; the tests only ever pass these two values.
enum Mode { ModeParagraph = 0, ModeSelect = 2 };

// A framed area (15, 15)-(55, 50) mm drawn as one path; "AB" inside it (A 21..29 mm,
// 23..30 mm high); "中A" far below, outside it.
QByteArray Package()
{
    using namespace FixtureTextPages;
    // The boundary starts at the page origin, so the path's points read as page millimetres. The
    // closed path is the frame from (15, 15) to (55, 50), stroked 0.3 wide.
    const QString frame = QStringLiteral("<ofd:PathObject ID=\"50\" Boundary=\"0 0 210 297\" Stroke=\"true\" "
                                         "LineWidth=\"0.3\"><ofd:AbbreviatedData>M 15 15 L 55 15 L 55 50 L 15 50 C"
                                         "</ofd:AbbreviatedData></ofd:PathObject>");
    // One page holds the frame and both text lines. The IDs 101 and 103 keep the text objects
    // apart from the frame's 50.
    return FixtureTextPages::Package(
        {PageContent(frame + Line(101, 20, 30, QStringLiteral("AB")) + Line(103, 20, 200, QStringLiteral("中A")))});
}

struct InputPage
{
    // The members are built in declaration order, so manage exists before its address reaches
    // EditedPage, and edited exists before mouse binds to edited.edit.
    explicit InputPage(int mode = ModeParagraph) : edited(Package(), mode, &manage), mouse(edited.edit) {}

    // Scales millimetres by the page's MmToScene factor. For example, Mm(24, 27) lands on the "A"
    // of the first line, which is also inside the frame.
    QPointF Mm(double x, double y) const { return QPointF(x, y) * edited.MmToScene(); }
    // Looks the block up at a point inside each line's text as laid out by Package: (22, 24) mm
    // for "AB" and (27, 194) mm for "中A".
    QSharedPointer<EditTextBlock> BlockOfFirstLine() const { return edited.BlockAt(22, 24); }
    QSharedPointer<EditTextBlock> BlockOfLastLine() const { return edited.BlockAt(27, 194); }
    // An inserted 40 x 40 picture with its top-left at the scene point.
    EditGraphicsImage *InsertImage(const QPointF &topLeft)
    {
        // The size is in scene units, so the picture's rect is 40 x 40 scene units from topLeft.
        // The solid fill makes the whole rect paint.
        QImage picture(40, 40, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        // The returned item is the one the tests later click, drag, delete and compare against
        // GetSelectedImage.
        return edited.edit.GetImageManage()->CreateImageItem(picture, topLeft.x(), topLeft.y());
    }
    // Returns the first OfdGraphicsPath in the scene's item list, or null when there is none. In
    // this fixture that is the frame.
    OfdGraphicsPath *PagePath() const
    {
        for (QGraphicsItem *item : edited.page.GetPageScene()->items()) {
            if (auto *path = dynamic_cast<OfdGraphicsPath *>(item))
                return path;
        }
        return nullptr;
    }
    // Counts EditGraphicsImage items when images is true, and EditGraphicsPath items otherwise.
    // Each matching cast adds one, since a bool converts to 0 or 1.
    int CountOf(const QList<QGraphicsItem *> &items, bool images) const
    {
        int count = 0;
        for (QGraphicsItem *item : items)
            count += images ? dynamic_cast<EditGraphicsImage *>(item) != nullptr
                            : dynamic_cast<EditGraphicsPath *>(item) != nullptr;
        return count;
    }
    // Skips the manager and hands the key straight to this page's editor. The scene point is where
    // a paste with no edited block puts its new block.
    void PressKey(int key, Qt::KeyboardModifiers modifiers, const QPointF &at, const QString &text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        edited.edit.DealKeyPressEvent(&event, at.x(), at.y());
    }

    OfdEditPageManage manage;
    EditedPage edited;
    EditPageMouse mouse;
};

// Reads the second argument of the newest emission, which is the status, and returns its state.
// The spy must not be empty.
int LastState(const QSignalSpy &spy)
{
    return spy.last().at(1).value<QSharedPointer<EditViewStatus>>()->state;
}

// Concatenates the block's characters in the order GetChars returns them.
QString TextOf(const QSharedPointer<EditTextBlock> &block)
{
    QString text;
    for (const auto &ch : block->GetChars())
        text += ch->GetText();
    return text;
}

} // namespace

class TestOfdEditPageInput : public QObject
{
    Q_OBJECT

private slots:
    // Registration by name lets queued connections and spies handle the status pointer at run
    // time, alongside the Q_DECLARE_METATYPE above.
    void initTestCase()
    {
        qRegisterMetaType<QSharedPointer<EditViewStatus>>("QSharedPointer<EditViewStatus>");
    }

    // A loop, because closing one popup can leave another one active.
    void cleanup()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // After an insert-text request the next press draws the new block: a click gives the
    // default block there, only a drag larger than 20 x 10 gives the dragged rectangle.
    void InsertTextRequestDrawsTheNewBlock_data()
    {
        // Relative move from the press point to the release point, in scene units.
        QTest::addColumn<QPointF>("drag");
        QTest::addColumn<QSizeF>("expected");
        // A click gives the default 240 x 80 block at the press point.
        QTest::newRow("click") << QPointF(0, 0) << QSizeF(240, 80);
        // 21 x 11 is past both thresholds of 20 wide and 10 high, so the dragged rectangle is
        // kept.
        QTest::newRow("drag 21 x 11") << QPointF(21, 11) << QSizeF(21, 11);
        // A height of exactly 10 is not more than 10, so the default block is used even though the
        // width is 30.
        QTest::newRow("drag 30 x 10") << QPointF(30, 10) << QSizeF(240, 80);
        // The rectangle is normalised: dragging to (250, 460) from (300, 500) gives a 50 x 40
        // block at (250, 460).
        QTest::newRow("drag up and left") << QPointF(-50, -40) << QSizeF(50, 40);
    }
    void InsertTextRequestDrawsTheNewBlock()
    {
        QFETCH(QPointF, drag);
        QFETCH(QSizeF, expected);
        InputPage input;
        QVERIFY(input.edited.started);
        const int before = input.edited.edit.GetTextBlocks().size();
        // The pending request sits in the manager until a press. The press moves it onto the page
        // as its armed state, which the next two checks show.
        input.manage.SetInsertTextPending(true);
        const QPointF press(300, 500);
        input.mouse.Send(EditPageMouse::Press, press);
        QVERIFY(!input.manage.IsInsertTextPending());
        QVERIFY(input.edited.edit.IsInsertTextArmed());
        input.mouse.Send(EditPageMouse::Move, press + drag);
        input.mouse.Send(EditPageMouse::Release, press + drag);
        // The release uses up the armed state.
        QVERIFY(!input.edited.edit.IsInsertTextArmed());
        const auto blocks = input.edited.edit.GetTextBlocks();
        QCOMPARE(blocks.size(), before + 1);
        const QRectF rect = blocks.last()->GetBlockRect();
        QCOMPARE(rect.size(), expected);
        // Takes the smaller coordinate on each axis, so an up-and-left drag still yields the
        // top-left corner.
        const QPointF corner(qMin(press.x(), press.x() + drag.x()), qMin(press.y(), press.y() + drag.y()));
        // Rows that fall back to the default size expect the block at the press point rather than
        // at the dragged corner.
        QCOMPARE(rect.topLeft(), expected == QSizeF(240, 80) ? press : corner);
        QVERIFY(blocks.last()->IsSelected());
        // An empty block is no edit yet.
        QVERIFY(!input.edited.status->IsFileModified());
        // The next press is an ordinary one again.
        input.mouse.Click(press + QPointF(400, 400));
        // The count stays at before + 1, so the far click is no longer armed and makes no second
        // block.
        QCOMPARE(input.edited.edit.GetTextBlocks().size(), before + 1);
    }

    // A first click selects a block (inside the framing path: the text wins), a second
    // edits it; a press on empty page space ends every edit, deselects and tells the panels
    // nothing is selected.
    void ClicksSelectThenEditThenEmptySpaceDeselects()
    {
        InputPage input;
        // The spy counts only statuses sent from here on.
        QSignalSpy statuses(&input.edited.edit, &OfdEditPage::SignalViewStatus);
        const auto block = input.BlockOfFirstLine();
        QVERIFY(block);
        // This point lies on the text and inside the frame path, so it shows that the text is
        // chosen over the path.
        const QPointF onA = input.Mm(24, 27);
        input.mouse.Click(onA);
        QVERIFY(block->IsSelected());
        QVERIFY(!block->GetGraphicsBlock()->IsEditing());
        // A click at the same point on a block that is already selected starts editing it.
        input.mouse.Click(onA);
        QVERIFY(block->GetGraphicsBlock()->IsEditing());
        // A click on another block ends this one's edit.
        input.mouse.Click(input.Mm(27, 196));
        QVERIFY(!block->GetGraphicsBlock()->IsEditing());
        QVERIFY(!block->IsSelected());
        QVERIFY(input.BlockOfLastLine()->IsSelected());
        // Only statuses caused by the click on empty space are checked.
        statuses.clear();
        // At (150, 120) mm the point is outside the frame and away from both lines.
        input.mouse.Click(input.Mm(150, 120));
        QVERIFY(!input.BlockOfLastLine()->IsSelected());
        QVERIFY(!statuses.isEmpty());
        QCOMPARE(LastState(statuses), int(EditViewStatus::NothingSelected));
    }

    // A drag from empty space shows the rubber band and selects the blocks it meets, the
    // caret going to the first; the band hides on release.
    void DragFromEmptySpaceSelectsTheBlocksItMeets()
    {
        InputPage input;
        // The band runs from x 18 to 60 and y 20 to 35 mm. It takes in the first line ("A" spans
        // 21 to 29 by 23 to 30 mm) but not the line near y 200. The drag starts right of the
        // frame, on empty space.
        input.mouse.Drag(input.Mm(60, 20), input.Mm(18, 35));
        QVERIFY(input.BlockOfFirstLine()->IsSelected());
        QVERIFY(!input.BlockOfLastLine()->IsSelected());
        // Scans every scene item for a selector that is still visible after the release.
        const auto selectors = input.edited.page.GetPageScene()->items();
        bool bandShown = false;
        for (QGraphicsItem *item : selectors)
            bandShown = bandShown || (dynamic_cast<EditGraphicsSelector *>(item) && item->isVisible());
        QVERIFY(!bandShown);
    }

    // In select mode a Shift drag turns the loose characters it meets into one block; a plain
    // drag makes none.
    void ShiftDragInSelectModeMakesABlock()
    {
        // In select mode the text starts as loose characters, with no blocks.
        InputPage input(ModeSelect);
        const int loose = input.edited.edit.GetLooseChars().size();
        QVERIFY(input.edited.edit.GetTextBlocks().isEmpty());
        // A plain drag over "AB" must leave the block list empty.
        input.mouse.Drag(input.Mm(18, 20), input.Mm(45, 35));
        QVERIFY(input.edited.edit.GetTextBlocks().isEmpty());
        input.mouse.Drag(input.Mm(18, 20), input.Mm(45, 35), Qt::ShiftModifier);
        const auto blocks = input.edited.edit.GetTextBlocks();
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(TextOf(blocks.first()), QStringLiteral("AB"));
        // The two characters now belong to the new block, so the loose list is two shorter.
        QCOMPARE(input.edited.edit.GetLooseChars().size(), loose - 2);
    }

    // An image over a path: image editing takes the image, path editing alone the path,
    // text editing neither; the panels hear of the choice.
    void ImageOverPath_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("path");
        // With everything editable the image on top wins and the path stays unselected.
        QTest::newRow("everything") << int(OfdEditPage::EditAll) << true << false;
        QTest::newRow("paths only") << int(OfdEditPage::EditPathsOnly) << false << true;
        QTest::newRow("images only") << int(OfdEditPage::EditImagesOnly) << true << false;
        // Text-only editing selects neither, which is reported as NothingSelected.
        QTest::newRow("text only") << int(OfdEditPage::EditTextOnly) << false << false;
    }
    void ImageOverPath()
    {
        QFETCH(int, type);
        QFETCH(bool, image);
        QFETCH(bool, path);
        InputPage input;
        // Placed so that a click at the picture's centre also falls on the frame path beneath it.
        EditGraphicsImage *picture = input.InsertImage(input.Mm(45, 17));
        QVERIFY(picture);
        QVERIFY(input.PagePath());
        // The edit type is set after inserting, so the insert itself is not restricted by the
        // row's type.
        input.edited.edit.SetEditType(type);
        // Created after the insert, so only the click's statuses are recorded.
        QSignalSpy statuses(&input.edited.edit, &OfdEditPage::SignalViewStatus);
        input.mouse.Click(picture->GetRect().center());
        OfdEditPage &edit = input.edited.edit;
        QCOMPARE(edit.GetImageManage()->GetSelectedImage() == picture, image);
        QCOMPARE(edit.GetPathManage()->GetSelectedPath() == input.PagePath(), path);
        QVERIFY(!statuses.isEmpty());
        const auto status = statuses.last().at(1).value<QSharedPointer<EditViewStatus>>();
        // dynamicCast yields a non-null pointer only for an image status, so this checks which
        // panel was told.
        QCOMPARE(bool(status.dynamicCast<EditViewStatus_Image>()), image);
        // A path or image choice reports Changed; otherwise the panels hear NothingSelected.
        QCOMPARE(status->state, image || path ? int(EditViewStatus::Changed) : int(EditViewStatus::NothingSelected));
    }

    // Dragging an inserted image moves it by the pointer's way; dragging its corner resizes
    // it, and the release marks the document modified.
    void DraggingAnImageMovesItAndItsCornerResizesIt()
    {
        InputPage input;
        EditGraphicsImage *picture = input.InsertImage(QPointF(300, 500));
        QVERIFY(picture);
        const QRectF start = picture->GetRect();
        // A press at the centre, away from the corner handles, moves the picture instead of
        // resizing it.
        input.mouse.Drag(start.center(), start.center() + QPointF(30, 20));
        // The picture moves by exactly the pointer's offset of (30, 20), and its size is kept.
        QCOMPARE(picture->GetRect().topLeft(), start.topLeft() + QPointF(30, 20));
        QCOMPARE(picture->GetRect().size(), start.size());
        QVERIFY(input.edited.status->IsFileModified());

        // Clears the flag, so only the resize release can set it again.
        input.edited.status->SetFileModified(false);
        const QRectF moved = picture->GetRect();
        // A press exactly on the bottom-right corner starts a resize rather than a move.
        input.mouse.Send(EditPageMouse::Press, moved.bottomRight());
        QVERIFY(input.edited.edit.GetImageManage()->IsResizing());
        input.mouse.Send(EditPageMouse::Move, moved.bottomRight() + QPointF(20, 10));
        input.mouse.Send(EditPageMouse::Release, moved.bottomRight() + QPointF(20, 10));
        QVERIFY(!input.edited.edit.GetImageManage()->IsResizing());
        // The resize pulls only the bottom-right corner, so the top-left stays put while the width
        // grows.
        QCOMPARE(picture->GetRect().topLeft(), moved.topLeft());
        QVERIFY(picture->GetRect().width() > moved.width());
        QVERIFY(input.edited.status->IsFileModified());
    }

    // A right press changes no selection; the release over empty space opens the page menu,
    // whose "插入文字" puts an empty block at the click; over an image the image is taken.
    void RightButtonOpensTheMenus()
    {
        InputPage input;
        const auto block = input.BlockOfFirstLine();
        input.mouse.Click(input.Mm(24, 27));
        QVERIFY(block->IsSelected());
        const QPointF empty = input.Mm(120, 120);
        input.mouse.Send(EditPageMouse::Press, empty, Qt::RightButton);
        // The right press keeps the current selection.
        QVERIFY(block->IsSelected());
        // The menu waits for the release.
        QVERIFY(!QApplication::activePopupWidget());
        input.mouse.Send(EditPageMouse::Release, empty, Qt::RightButton);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        // Separators are recorded as "|", so the comparison also checks where they sit among the
        // entries.
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        QCOMPARE(texts, QStringList({QStringLiteral("粘贴    Ctrl + V"), QStringLiteral("|"),
                                     QStringLiteral("插入图片"), QStringLiteral("插入文字")}));
        const int before = input.edited.edit.GetTextBlocks().size();
        // The last entry is the text-insert item. Triggering it directly adds the block at the
        // right-click point.
        menu->actions().last()->trigger();
        // Closes the menu so that no popup stays active.
        menu->close();
        QCOMPARE(input.edited.edit.GetTextBlocks().size(), before + 1);
        // The new block takes the default 240 x 80 size, with its top-left at the right-click
        // point.
        QCOMPARE(input.edited.edit.GetTextBlocks().last()->GetBlockRect(), QRectF(empty, QSizeF(240, 80)));

        EditGraphicsImage *picture = input.InsertImage(QPointF(300, 500));
        // A right release alone, with no press before it, over the picture is enough to select it.
        input.mouse.Send(EditPageMouse::Release, picture->GetRect().center(), Qt::RightButton);
        QCOMPARE(input.edited.edit.GetImageManage()->GetSelectedImage(), picture);
    }

    // Keys go to the block being edited; otherwise Ctrl+V pastes at the key's point.
    void KeysGoToTheEditedBlockElseCtrlVPastesAtThePoint()
    {
        InputPage input;
        const auto block = input.BlockOfFirstLine();
        input.mouse.Click(input.Mm(24, 27));
        // The second click on the selected block starts editing.
        input.mouse.Click(input.Mm(24, 27));
        QVERIFY(block->GetGraphicsBlock()->IsEditing());
        QApplication::clipboard()->setText(QStringLiteral("新"));
        const int before = input.edited.edit.GetTextBlocks().size();
        // While a block is edited, Ctrl+V inserts the clipboard text into it, and the key point is
        // ignored, so no block is added.
        input.PressKey(Qt::Key_V, Qt::ControlModifier, QPointF(300, 600));
        QCOMPARE(input.edited.edit.GetTextBlocks().size(), before);
        QVERIFY(TextOf(block).contains(QStringLiteral("新")));

        // A click on empty space ends the edit, so the next Ctrl+V goes to the page.
        input.mouse.Click(input.Mm(150, 120));
        input.PressKey(Qt::Key_V, Qt::ControlModifier, QPointF(300, 600));
        QCOMPARE(input.edited.edit.GetTextBlocks().size(), before + 1);
        // With no edited block the paste makes a new block whose top-left is the key point, here
        // inside the page so not clamped.
        QCOMPARE(input.edited.edit.GetTextBlocks().last()->GetBlockRect().topLeft(), QPointF(300, 600));
    }

    // The manager pastes a key's Ctrl+V at its scene point, brought into the page's inner
    // nine tenths: outside, a coordinate becomes 20.
    void KeyPositionIsClampedIntoThePage_data()
    {
        QTest::addColumn<QPointF>("fraction");
        QTest::addColumn<QPointF>("expected");
        // Negative and far fractions stand for points outside the page; -1 keeps the coordinate.
        QTest::newRow("inside") << QPointF(0.25, 0.5) << QPointF(-1, -1);
        // Any negative coordinate is moved to 20.
        QTest::newRow("left of the page") << QPointF(-0.01, 0.5) << QPointF(20, -1);
        QTest::newRow("bottom right corner") << QPointF(0.95, 0.95) << QPointF(20, 20);
        // Exactly 0.9 already counts as outside, so x becomes 20 while y at 0.1 is kept.
        QTest::newRow("at nine tenths") << QPointF(0.9, 0.1) << QPointF(20, -1);
        QTest::newRow("above the page") << QPointF(0.3, -0.2) << QPointF(-1, 20);
    }
    void KeyPositionIsClampedIntoThePage()
    {
        QFETCH(QPointF, fraction);
        QFETCH(QPointF, expected);
        // The key goes through the manager here, so the edit page is added to the manager rather
        // than taken from an EditedPage.
        ShownPage shown(Package());
        OfdEditPageManage manage;
        manage.SetViewStatus(shown.status);
        manage.SetEditType(OfdEditPage::EditAll);
        manage.AddEditPage(&shown.page);
        const QSharedPointer<OfdEditPage> edit = manage.FindEditPage(&shown.page);
        QVERIFY(edit);
        const QSharedPointer<OfdPageScene> scene = shown.page.GetPageScene();
        const QRectF sceneRect = scene->sceneRect();
        // Fractions are scaled by the scene size, so a fraction of 0.9 is exactly the nine-tenths
        // limit.
        const QPointF at(fraction.x() * sceneRect.width(), fraction.y() * sceneRect.height());
        QApplication::clipboard()->setText(QStringLiteral("键"));
        QKeyEvent event(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        // The manager finds the edit page by scene, makes it current, then clamps and pastes.
        manage.DealKeyPressEvent(scene.data(), &event, at);
        QCOMPARE(manage.GetCurrentEditPage(), edit);
        const QPointF pasted = edit->GetTextBlocks().last()->GetBlockRect().topLeft();
        // A -1 in the expected value means that coordinate must equal the key point's own.
        QCOMPARE(pasted, QPointF(expected.x() < 0 ? at.x() : expected.x(), expected.y() < 0 ? at.y() : expected.y()));
        QCOMPARE(TextOf(edit->GetTextBlocks().last()), QStringLiteral("键"));
    }

    // A page path copied with Ctrl+C comes back with Ctrl+V as a pasted path at the key point.
    void CtrlCAndCtrlVCopyAPath()
    {
        InputPage input;
        // At (50, 45) mm the point is inside the frame near its lower-right corner and away from
        // the text, so the frame path is selected.
        input.mouse.Click(input.Mm(50, 45));
        QVERIFY(input.edited.edit.GetPathManage()->HasSelection());
        // Clearing first means that any path data found afterwards came from this Ctrl+C.
        QApplication::clipboard()->clear();
        // Copying ignores the key point, so an empty point is enough.
        input.PressKey(Qt::Key_C, Qt::ControlModifier, QPointF());
        QVERIFY(!EditPathManage::ReadPathMimeData(QApplication::clipboard()->mimeData()).isEmpty());
        input.edited.status->SetFileModified(false);
        input.PressKey(Qt::Key_V, Qt::ControlModifier, QPointF(400, 700));
        // Exactly one EditGraphicsPath item, the pasted copy, is on the scene after the paste.
        QCOMPARE(input.CountOf(input.edited.page.GetPageScene()->items(), false), 1);
        QVERIFY(input.edited.status->IsFileModified());
    }

    // Ctrl+Z brings back the newest deletion, image or path.
    void CtrlZUndoesTheNewestDeletion()
    {
        InputPage input;
        EditGraphicsImage *picture = input.InsertImage(QPointF(300, 500));
        OfdEditPage &edit = input.edited.edit;
        input.mouse.Click(picture->GetRect().center());
        edit.GetImageManage()->DeleteSelected();
        QVERIFY(picture->GetImageInfo()->IsDeleted());
        // Ctrl+Z picks the newest deletion by time. The loop below waits until the clock has moved
        // past the image's deletion time, so the path's deletion is strictly later.
        const QDateTime imageDeleted = edit.GetImageManage()->GetLastDeletionTime();
        QTRY_VERIFY(QDateTime::currentDateTime() > imageDeleted);
        input.mouse.Click(input.Mm(50, 45));
        OfdGraphicsPath *path = input.PagePath();
        QCOMPARE(edit.GetPathManage()->GetSelectedPath(), path);
        edit.GetPathManage()->DeleteSelected();
        QVERIFY(path->GetPathInfo()->IsDeleted());

        // The first undo brings back only the later, path deletion.
        input.PressKey(Qt::Key_Z, Qt::ControlModifier, QPointF());
        QVERIFY(!path->GetPathInfo()->IsDeleted());
        QVERIFY(picture->GetImageInfo()->IsDeleted());
        // The second undo reaches the earlier image deletion.
        input.PressKey(Qt::Key_Z, Qt::ControlModifier, QPointF());
        QVERIFY(!picture->GetImageInfo()->IsDeleted());
    }
};

OFD_TEST_MAIN(TestOfdEditPageInput)
#include "tst_ofdeditpageinput.moc"

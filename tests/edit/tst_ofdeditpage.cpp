/*
 * Exercises OfdEditPage through the EditedPage fixture on one page that holds a table path and
 * three text lines, six characters in all. Each test starts editing in paragraph, line or select
 * mode, then checks how the page groups characters into blocks and cells, and how switching modes
 * builds blocks again or dissolves them. The same page also covers the signals the page relays
 * from its blocks, moving and undoing selected blocks, pasting text, what a save collects, the
 * font for new blocks and the edit type. The last tests follow the overlay items the editor keeps
 * in the page scene.
 */
#include "edit/EditCharInfo.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditGraphicsPageLine.h"
#include "edit/EditLineCell.h"
#include "edit/EditTextBlock.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/EditViewStatus_Text.h"
#include "edit/OfdEditPage.h"
#include "edit/TextBlockEditInfo.h"
#include "itemedit/EditCharShowInfo.h"
#include "support/EditedPage.h"
#include "support/FixtureTextPages.h"
#include "support/OpenedDocument.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Passed as plain ints to EditedPage and SetEditMode. In ModeSelect the characters stay loose
// until a rectangle gathers them into a block.
enum Mode { ModeParagraph = 0, ModeLine = 1, ModeSelect = 2 };

// A table of two cells side by side, (15, 15)-(33, 50) and (33, 15)-(55, 50) mm; with
// middle false only the outer frame is drawn.
QString Table(bool middle)
{
    // Both variants are one path object with ID 50; the optional stroke at x 33 mm is appended to
    // the same AbbreviatedData, so only the inner division differs.
    const QString data = QStringLiteral("M 15 15 L 55 15 L 55 50 L 15 50 C")
                         + (middle ? QStringLiteral(" M 33 15 L 33 50") : QString());
    return QStringLiteral("<ofd:PathObject ID=\"50\" Boundary=\"0 0 210 297\" Stroke=\"true\" LineWidth=\"0.3\">"
                          "<ofd:AbbreviatedData>%1</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(data);
}

// Two lines "AB" inside the table, A at x 21..29 mm and B at 36..39 mm; one line "中A" far below.
QString TextPage(bool middle)
{
    using namespace FixtureTextPages;
    // The first argument of Line becomes the text object's ID;
    // EditedCharactersReachTheSaveByObject later finds the third line under 103. The three lines
    // give 2 + 2 + 2 = 6 characters.
    return PageContent(Table(middle) + Line(101, 20, 30, QStringLiteral("AB")) + Line(102, 20, 45, QStringLiteral("AB"))
                       + Line(103, 20, 200, QStringLiteral("中A")));
}

void SetClipboardText(const QString &text)
{
    // An empty QMimeData goes in first, so an empty text leaves the clipboard with no format at
    // all, and no image or private format is left over from an earlier test.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// Joins the characters' texts in list order, so the result can be compared with the expected
// string of a block or of a save.
QString TextOf(const OfdEditPage::CharList &chars)
{
    QString text;
    for (const auto &ch : chars)
        text += ch->GetText();
    return text;
}

} // namespace

class TestOfdEditPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSignalSpy can only record signal arguments whose types are registered with the
        // meta-type system.
        qRegisterMetaType<QSharedPointer<EditViewStatus>>("QSharedPointer<EditViewStatus>");
        qRegisterMetaType<QSharedPointer<TextBlockEditInfo>>("QSharedPointer<TextBlockEditInfo>");
    }

    void EveryPageCharacterLandsInOneBlockWithItsCell_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("paragraph") << int(ModeParagraph);
        QTest::newRow("line") << int(ModeLine);
    }
    void EveryPageCharacterLandsInOneBlockWithItsCell()
    {
        QFETCH(int, mode);
        // Passing a mode makes the fixture start editing in that mode; the next line checks that
        // the start succeeded.
        EditedPage edited(TextPage(true), mode);
        QVERIFY(edited.started);
        QCOMPARE(edited.edit.GetEditMode(), mode);
        const OfdEditPage::CharList chars = edited.edit.CollectBlockChars();
        // The page's own count and the fixed 6 must agree, so no character is dropped from the
        // blocks, including "中A", which lies outside the table.
        QCOMPARE(chars.size(), edited.PageCharCount());
        QCOMPARE(chars.size(), 6);
        // Each character once: a character written twice would be saved twice.
        QSet<EditCharInfo *> distinct;
        for (const auto &ch : chars) {
            distinct.insert(ch.data());
            // Every character, even one outside the table, must carry a line cell.
            QVERIFY(ch->GetLineCell());
        }
        QCOMPARE(distinct.size(), chars.size());
        // Every block has its frame on the page.
        for (const auto &block : edited.edit.GetTextBlocks()) {
            QVERIFY(block->GetGraphicsBlock());
            // A frame must be in this page's scene and the block must point back to this editor,
            // or edits would reach neither the view nor the page.
            QCOMPARE(block->GetGraphicsBlock()->scene(), edited.page.GetPageScene().data());
            QCOMPARE(block->GetEditPage(), &edited.edit);
        }
    }

    // The characters inside the table know their cell: A and B of one line lie in two cells
    // and never share a block; without the middle stroke they do.
    void TableCellsSplitALine()
    {
        EditedPage split(TextPage(true));
        // BlockAt takes millimetres: (25, 25) lies on A of the first line, in the left cell (x
        // 15..33), and (37, 25) lies on B, in the right cell (x 33..55).
        QVERIFY(split.BlockAt(25, 25));
        QVERIFY(split.BlockAt(25, 25) != split.BlockAt(37, 25));
        const QSharedPointer<EditCharInfo> a = split.BlockAt(25, 25)->GetChars().first();
        // Four is what the left cell is expected to report: the outer frame closes three of its
        // sides and the middle stroke closes the fourth.
        QCOMPARE(a->GetLineCell()->SegmentCount(), 4);

        EditedPage joined(TextPage(false));
        QVERIFY(joined.BlockAt(25, 25));
        // With no stroke at x 33 both letters fall in one cell, so BlockAt returns the same block
        // for both points.
        QCOMPARE(joined.BlockAt(25, 25), joined.BlockAt(37, 25));
    }

    void SwitchingModesKeepsEveryCharacter()
    {
        EditedPage edited(TextPage(true));
        const int count = edited.edit.CollectBlockChars().size();
        const QSharedPointer<EditTextBlock> before = edited.edit.GetTextBlocks().first();
        // A QPointer becomes null once its item is deleted, so this shows whether leaving a block
        // mode destroys the old frames.
        QPointer<QGraphicsObject> frame = before->GetGraphicsBlock();

        // Select mode dissolves every block; all six characters must survive as loose characters.
        edited.edit.SetEditMode(ModeSelect);
        QVERIFY(edited.edit.GetTextBlocks().isEmpty());
        QCOMPARE(edited.edit.GetLooseChars().size(), count);
        QVERIFY(!frame);

        // The same mode again rebuilds nothing.
        edited.edit.SetEditMode(ModeSelect);
        QCOMPARE(edited.edit.GetLooseChars().size(), count);

        edited.edit.SetEditMode(ModeLine);
        // Line mode gathers the loose characters back into blocks, none left over.
        QVERIFY(edited.edit.GetLooseChars().isEmpty());
        QCOMPARE(edited.edit.CollectBlockChars().size(), count);
        const auto blocks = edited.edit.GetTextBlocks();
        edited.edit.SetEditMode(ModeLine);
        // The shared-pointer lists are compared, so the same block objects must survive a repeated
        // mode, not merely the same number of them.
        QCOMPARE(edited.edit.GetTextBlocks(), blocks);
    }

    void SelectModeMakesABlockOfTheCharactersInARectangle()
    {
        EditedPage edited(TextPage(true), ModeSelect);
        QVERIFY(edited.edit.GetTextBlocks().isEmpty());
        // MmToScene converts millimetres to scene units; every rectangle below is given in
        // millimetres times k.
        const double k = edited.MmToScene();
        // The area 100..110 mm on both axes holds no character, so no block is created.
        QVERIFY(!edited.edit.CreateTextBlockFromCharsInRect(QRectF(100 * k, 100 * k, 10 * k, 10 * k)));
        // Covers x 15..65 and y 185..205 mm, which takes in only the third line at y 200.
        const auto block = edited.edit.CreateTextBlockFromCharsInRect(QRectF(15 * k, 185 * k, 50 * k, 20 * k));
        QVERIFY(block);
        QCOMPARE(TextOf(block->GetChars()), QStringLiteral("中A"));
        // The 6 characters minus the 2 gathered into the block leave 4 loose.
        QCOMPARE(edited.edit.GetLooseChars().size(), 4);
        QCOMPARE(edited.edit.GetTextBlocks(), OfdEditPage::BlockList{block});
        QVERIFY(block->GetGraphicsBlock());
    }

    // A text status of a held block goes up with the page's pointer to the block; other
    // statuses and blocks the page does not hold go no further.
    void ViewStatusRelay()
    {
        EditedPage edited(TextPage(true));
        const QSharedPointer<EditTextBlock> held = edited.edit.GetTextBlocks().first();
        QSignalSpy spy(&edited.edit, &OfdEditPage::SignalViewStatus);

        auto status = QSharedPointer<EditViewStatus_Text>::create();
        // The block emits its own signal as it would when its view status changes; the page fills
        // textBlock with its shared pointer before passing the status on.
        emit held->SignalViewStatus(held.data(), status);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<OfdEditPage *>(), &edited.edit);
        QCOMPARE(status->textBlock, held);

        // An image status from the same block is not relayed, so the count stays at 1.
        emit held->SignalViewStatus(held.data(), QSharedPointer<EditViewStatus_Image>::create());
        QCOMPARE(spy.count(), 1);

        // After a rebuild the old blocks are no longer the page's.
        edited.edit.SetEditMode(ModeLine);
        QVERIFY(!edited.edit.GetTextBlocks().contains(held));
        emit held->SignalViewStatus(held.data(), QSharedPointer<EditViewStatus_Text>::create());
        QCOMPARE(spy.count(), 1);
    }

    // A click starting editing in one block ends editing in the others and deselects them,
    // unless Ctrl or Shift is held; the change is relayed first either way.
    void EditStartedRelay_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("othersKept");
        QTest::newRow("plain click") << 0 << false;
        QTest::newRow("Ctrl") << int(Qt::ControlModifier) << true;
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << true;
        // Only Ctrl and Shift keep the other blocks selected; Alt behaves like a plain click.
        QTest::newRow("Alt") << int(Qt::AltModifier) << false;
    }
    void EditStartedRelay()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, othersKept);
        EditedPage edited(TextPage(true));
        const auto blocks = edited.edit.GetTextBlocks();
        QVERIFY(blocks.size() >= 2);
        // Every block is selected first, so a deselection shows up in the checks.
        for (const auto &block : blocks)
            block->SetSelected(true);
        QSignalSpy spy(&edited.edit, &OfdEditPage::SignalEditChange);
        // The modifiers int is handed over as the click's keyboard modifier flags.
        emit blocks[0]->SignalEditStatus(blocks[0].data(), QSharedPointer<TextBlockEditInfo>::create(
                                                              TextBlockEditInfo::KindEditStarted, modifiers));
        QCOMPARE(spy.count(), 1);
        QVERIFY(blocks[0]->IsSelected());
        for (int i = 1; i < blocks.size(); ++i)
            QCOMPARE(blocks[i]->IsSelected(), othersKept);

        // A caret leaving its block changes nobody.
        for (const auto &block : blocks)
            block->SetSelected(true);
        emit blocks[0]->SignalEditStatus(blocks[0].data(), QSharedPointer<TextBlockEditInfo>::create(
                                                              TextBlockEditInfo::KindFocusLost, 0));
        // A lost focus is still relayed, raising the count to 2, but no selection changes.
        QCOMPARE(spy.count(), 2);
        QVERIFY(blocks[1]->IsSelected());
    }

    // Moving one block moves the other selected ones; undoing in one undoes that move in
    // the others. Unselected blocks and the sender stay.
    void OtherSelectedBlocksFollow()
    {
        EditedPage edited(TextPage(true));
        const auto blocks = edited.edit.GetTextBlocks();
        // Three blocks are needed: the sender, one selected follower and one unselected bystander.
        QVERIFY(blocks.size() >= 3);
        blocks[0]->SetSelected(true);
        blocks[1]->SetSelected(true);
        const QRectF rect0 = blocks[0]->GetBlockRect();
        const QRectF rect1 = blocks[1]->GetBlockRect();
        const QRectF rect2 = blocks[2]->GetBlockRect();

        // Offsets are in scene units. The sender is skipped because it has already moved itself.
        edited.edit.MoveOtherSelectedBlocks(blocks[0].data(), 10, 5);
        QCOMPARE(blocks[0]->GetBlockRect(), rect0);
        QCOMPARE(blocks[1]->GetBlockRect(), rect1.translated(10, 5));
        QCOMPARE(blocks[2]->GetBlockRect(), rect2);
        QVERIFY(edited.status->IsFileModified());

        // Clearing the flag first shows that the undo marks the document modified by itself.
        edited.status->SetFileModified(false);
        edited.edit.UndoOtherSelectedBlocks(blocks[0].data());
        QCOMPARE(blocks[1]->GetBlockRect(), rect1);
        QVERIFY(edited.status->IsFileModified());
    }

    void NoOtherSelectedBlockLeavesTheDocumentUnmodified()
    {
        EditedPage edited(TextPage(true));
        const auto blocks = edited.edit.GetTextBlocks();
        blocks[0]->SetSelected(true);
        // With only the sender selected there is no follower, so neither the move nor the undo
        // touches the document.
        edited.edit.MoveOtherSelectedBlocks(blocks[0].data(), 10, 5);
        edited.edit.UndoOtherSelectedBlocks(blocks[0].data());
        QVERIFY(!edited.status->IsFileModified());
    }

    // Pasted text becomes a new fixed-width block at the point, one character per code point
    // and one line per non-empty line of the text.
    void PasteTextMakesABlock_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        // "x\r\n\r\ny" splits into "x", "" and "y"; the empty line is dropped, giving characters x
        // and y on two lines.
        QTest::newRow("blank line dropped") << QStringLiteral("x\r\n\r\ny") << QStringLiteral("xy");
        // U+20BB7 lies outside the BMP and takes two UTF-16 units but one character; the size
        // check below counts UCS-4 code points (2), not QString length (3).
        QTest::newRow("non-BMP") << QString::fromUcs4(U"\U00020BB7名") << QString::fromUcs4(U"\U00020BB7名");
    }
    void PasteTextMakesABlock()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        EditedPage edited(TextPage(true));
        const int before = edited.edit.GetTextBlocks().size();
        SetClipboardText(clipboard);
        QVERIFY(edited.edit.PasteAt(300, 400));
        QVERIFY(edited.status->IsFileModified());
        const auto blocks = edited.edit.GetTextBlocks();
        QCOMPARE(blocks.size(), before + 1);
        const auto pasted = blocks.last();
        // The point passed to PasteAt is in scene units and becomes the new block's top-left
        // corner.
        QCOMPARE(pasted->GetBlockRect().topLeft(), QPointF(300, 400));
        QVERIFY(pasted->IsWidthFixed());
        QVERIFY(!pasted->IsSelected());
        QCOMPARE(TextOf(pasted->GetChars()), expected);
        QCOMPARE(pasted->GetChars().size(), expected.toUcs4().size());
        // A save gets exactly the new characters.
        QCOMPARE(TextOf(edited.edit.CollectNewChars()), expected);
    }

    void PasteWithAnEmptyClipboardDoesNothing()
    {
        EditedPage edited(TextPage(true));
        const int before = edited.edit.GetTextBlocks().size();
        // The clipboard then holds no format, so PasteAt returns false.
        SetClipboardText(QString());
        QVERIFY(!edited.edit.PasteAt(10, 10));
        QCOMPARE(edited.edit.GetTextBlocks().size(), before);
        QVERIFY(!edited.status->IsFileModified());
    }

    void NewCharactersOfADissolvedBlockStillReachTheSave()
    {
        EditedPage edited(TextPage(true));
        SetClipboardText(QStringLiteral("新"));
        QVERIFY(edited.edit.PasteAt(300, 400));
        // Dissolving the pasted block in select mode must not lose its character from the save.
        edited.edit.SetEditMode(ModeSelect);
        QCOMPARE(TextOf(edited.edit.CollectNewChars()), QStringLiteral("新"));
        edited.edit.SetEditMode(ModeParagraph);
        QCOMPARE(TextOf(edited.edit.CollectNewChars()), QStringLiteral("新"));
        // The 6 page characters plus 1 pasted character, regrouped in paragraph mode, make 7.
        QCOMPARE(edited.edit.CollectBlockChars().size(), 7);
    }

    // Recoloured existing characters reach the save through their text item's list, under
    // the text object's ID; untouched objects hand over nothing.
    void EditedCharactersReachTheSaveByObject()
    {
        EditedPage edited(TextPage(true));
        // On an untouched page the hash is empty.
        QVERIFY(edited.edit.CollectCharShowLists().isEmpty());
        // (27, 196) mm lies on the third line, whose text object has ID 103.
        const auto block = edited.BlockAt(27, 196);
        QVERIFY(block);
        QCOMPARE(TextOf(block->GetChars()), QStringLiteral("中A"));
        bool changed = false;
        // SelectAll reports through changed whether the selection changed; that value is not
        // checked here.
        block->SelectAll(changed);
        QVERIFY(block->SetColor(Qt::red));
        // The characters hand their new look to the text item when the block paints.
        const auto scene = edited.page.GetPageScene();
        // Any paint target works; the image serves only to make the scene paint and is then
        // dropped.
        QImage image(scene->sceneRect().size().toSize(), QImage::Format_ARGB32);
        QPainter painter(&image);
        scene->render(&painter, QRectF(QPointF(), image.size()), scene->sceneRect());
        painter.end();

        const QHash<int, EditCharShowListPtr> lists = edited.edit.CollectCharShowLists();
        // Only object 103 was recoloured, so objects 101 and 102 do not appear.
        QCOMPARE(lists.keys(), QList<int>{103});
        // One record for each of the two characters, 中 and A.
        QCOMPARE(lists.value(103)->size(), 2);
        for (const auto &record : *lists.value(103))
            QCOMPARE(record->GetColor(), QColor(Qt::red));
    }

    void NewBlockFont()
    {
        EditedPage edited(TextPage(true));
        // The page's font is read from the first character of the first block.
        const QFont pageFont = edited.edit.GetTextBlocks().first()->GetChars().first()->GetFont();
        QCOMPARE(edited.edit.GetNewBlockFont().family(), pageFont.family());

        // A page with no content has no character to take a font from.
        EditedPage empty(FixtureTextPages::PageContent(QString()));
        QVERIFY(empty.edit.GetTextBlocks().isEmpty());
        // With no page characters the new-block font falls back to this fixed family at 12 points.
        QCOMPARE(empty.edit.GetNewBlockFont().family(), QStringLiteral("宋体"));
        QCOMPARE(empty.edit.GetNewBlockFont().pointSizeF(), 12.0);
    }

    void EditTypeSwitchesTextEditing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("editable");
        QTest::newRow("nothing") << int(OfdEditPage::EditNothing) << false;
        QTest::newRow("all") << int(OfdEditPage::EditAll) << true;
        QTest::newRow("text") << int(OfdEditPage::EditTextOnly) << true;
        QTest::newRow("images") << int(OfdEditPage::EditImagesOnly) << false;
        QTest::newRow("paths") << int(OfdEditPage::EditPathsOnly) << false;
    }
    void EditTypeSwitchesTextEditing()
    {
        QFETCH(int, type);
        QFETCH(bool, editable);
        EditedPage edited(TextPage(true));
        // The type takes effect on the blocks that already exist.
        edited.edit.SetEditType(type);
        for (const auto &block : edited.edit.GetTextBlocks())
            QCOMPARE(block->IsEditable(), editable);
        // Blocks built later follow the type; an unknown type changes nothing.
        edited.edit.SetEditMode(ModeLine);
        // 9 matches no enum value; the page stores it but the blocks keep their editability.
        edited.edit.SetEditType(9);
        QCOMPARE(edited.edit.GetEditType(), 9);
        for (const auto &block : edited.edit.GetTextBlocks())
            QCOMPARE(block->IsEditable(), editable);
    }

    void OverlayItemsComeAndGoWithTheScene()
    {
        EditedPage edited(TextPage(true));
        const auto scene = edited.page.GetPageScene();
        // Finds the page-line overlay by its QObject type; exactly one must be in the scene.
        const auto pageLineItems = [&scene] {
            QList<QGraphicsItem *> found;
            for (QGraphicsItem *item : scene->items()) {
                if (qobject_cast<EditGraphicsPageLine *>(item->toGraphicsObject()))
                    found.append(item);
            }
            return found;
        };
        QCOMPARE(pageLineItems().size(), 1);
        edited.edit.ShowSelector(QRectF(0, 0, 20, 20));
        const int withSelector = scene->items().size();
        // A second ShowSelector reuses the same selector item, so the item count stays unchanged.
        edited.edit.ShowSelector(QRectF(0, 0, 30, 30));
        QCOMPARE(scene->items().size(), withSelector);

        // An unloaded scene deletes its items; the editor puts the overlay and frames back.
        const auto blocks = edited.edit.GetTextBlocks();
        QList<QGraphicsItem *> editorItems = pageLineItems();
        for (const auto &block : blocks)
            editorItems.append(block->GetGraphicsBlock());
        // ReleaseItems comes before the deletion, so the editor lets go of items that an unloaded
        // scene deletes; ReattachItems then puts fresh ones in.
        edited.edit.ReleaseItems();
        qDeleteAll(editorItems);
        edited.edit.ReattachItems();
        QCOMPARE(pageLineItems().size(), 1);
        for (const auto &block : blocks)
            QVERIFY(block->GetGraphicsBlock());

        // RemoveItems takes the overlay and every frame off the scene without putting any back.
        edited.edit.RemoveItems();
        QCOMPARE(pageLineItems().size(), 0);
        for (const auto &block : blocks)
            QVERIFY(!block->GetGraphicsBlock());
    }

    void WithoutASceneNothingStarts()
    {
        // A FormOfdPage with no document loaded has no scene, so StartEditing fails and builds no
        // blocks.
        FormOfdPage page;
        OfdEditPage edit;
        edit.SetFormOfdPage(&page);
        QVERIFY(!edit.GetPageScene());
        QVERIFY(!edit.StartEditing(ModeParagraph, OfdEditPage::EditAll));
        QVERIFY(edit.GetTextBlocks().isEmpty());
    }
};

// QTEST_MAIN creates the GUI application that clipboard access requires.
QTEST_MAIN(TestOfdEditPage)
#include "tst_ofdeditpage.moc"

/*
 * Drives the page text editor through the GUI on a real invoice page. Each test builds an
 * EditedInvoice, which opens the corpus file, starts editing with every text block and shows the
 * page scene in a view, so clicks and keys arrive as a user's would. The first test clicks, types
 * through input-method events, extends a selection with Shift, toggles bold and undoes. It checks
 * the block model and the dark-pixel counts in screenshots. The others check that keyboard moves
 * and undo reach a second selected block, and that an empty new block paints grey hint pixels.
 */
#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditGraphicsCursor.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"
#include "edit/EditTextSelection.h"
#include "edit/OfdEditPage.h"
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFile>
#include <QGraphicsView>
#include <QInputMethodEvent>

#include <algorithm>

namespace {

// Resolved through InTreeCorpusFile when the fixture is built.
const char invoiceFile[] = "ofdrw_converter_invoice_sample.ofd";

// Joins each character's GetText in list order; an empty list gives an empty string.
QString TextOf(const EditCharList &chars)
{
    QString text;
    for (const QSharedPointer<EditCharInfo> &c : chars)
        text += c->GetText();
    return text;
}

// The corpus invoice's first page in page-edit mode with its text in paragraph blocks, shown
// in a view at 150 %. Keys the scene takes go to the block being edited, as the page editor
// routes them.
class EditedInvoice
{
public:
    // An unreadable file or a failed open returns before StartEditing, so started stays false; a
    // null scene returns after it, leaving the view without a scene. The view status is put into
    // page-edit mode before the page and the editor receive it.
    EditedInvoice()
    {
        QFile file(InTreeCorpusFile(QString::fromLatin1(invoiceFile)));
        if (!file.open(QIODevice::ReadOnly))
            return;
        document = OpenOfdDocument(file.readAll());
        if (!document)
            return;
        status->SetModelType(OfdModelType_PageEdit);
        page.SetOfdFileManage(document);
        page.SetPageId(document->GetPageIdAt(0));
        page.SetViewStatus(status);
        page.InitViewSize();
        page.ShowViewReal();
        editPage.SetFormOfdPage(&page);
        editPage.SetViewStatus(status);
        started = editPage.StartEditing(0, OfdEditPage::EditAll);
        scene = page.GetPageScene();
        if (!scene)
            return;
        // Only blocks whose graphics block reports IsEditing get the key; the others ignore it.
        // Using the scene as context object ends the connection when the scene object is
        // destroyed.
        QObject::connect(scene.data(), &OfdPageScene::SignalKeyPressEvent, scene.data(),
                         [this](OfdPageScene *, QKeyEvent *event) {
                             for (const auto &block : editPage.GetTextBlocks()) {
                                 EditGraphicsBlock *frame = block->GetGraphicsBlock();
                                 if (frame && frame->IsEditing())
                                     frame->KeyPress(event);
                             }
                         });
        view.setScene(scene.data());
        // The 1.5 scale is the 150 % zoom; all clicks and shots go through this transform.
        view.scale(1.5, 1.5);
        view.resize(900, 600);
        view.show();
    }

    // The block whose first line holds the most characters, Chinese ones among them.
    QSharedPointer<EditTextBlock> LongestChineseLineBlock() const
    {
        QSharedPointer<EditTextBlock> best;
        int most = 0;
        for (const auto &block : editPage.GetTextBlocks()) {
            const auto lines = block->GetLines();
            if (lines.isEmpty() || lines.first()->CharCount() <= most)
                continue;
            const QString text = TextOf(lines.first()->GetChars());
            if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; })) {
                most = lines.first()->CharCount();
                best = block;
            }
        }
        return best;
    }

    // mapFromScene gives viewport coordinates, which is what Click sends to the viewport.
    QPoint InView(const QPointF &scenePoint) const { return view.mapFromScene(scenePoint); }

    void Click(const QPointF &scenePoint)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, InView(scenePoint));
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the view, which passes them to its scene and so to the forwarding set up in
        // the constructor.
        QTest::keyClick(&view, Qt::Key(key), modifiers);
    }

    // The view once its picture has settled: edited page characters reach their text items
    // while the block paints, so the text items show them one paint later.
    QImage Shot(const QString &name)
    {
        bool settled = false;
        WindowShots::SettledGrab(&view, &settled);
        // The caret blinks: the picture is taken in its shown phase.
        for (const auto &block : editPage.GetTextBlocks()) {
            if (EditGraphicsBlock *frame = block->GetGraphicsBlock(); frame && frame->GetCaretItem())
                frame->GetCaretItem()->RestartBlink();
        }
        // The grab is kept by ImageDump under the given name and returned for pixel checks.
        const QImage image = view.grab().toImage();
        ImageDump::Keep(image, name);
        return image;
    }

    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    FormOfdPage page;
    OfdEditPage editPage;
    QSharedPointer<OfdPageScene> scene;
    QGraphicsView view;
    bool started = false;
};

} // namespace

class TestEditTextOnPage : public QObject
{
    Q_OBJECT

private slots:
    // A user clicks into a line of the invoice, types Chinese through the input method,
    // selects it with Shift and the arrows, makes it bold and undoes.
    void ClickTypeSelectBoldAndUndoOnAnInvoice()
    {
        EditedInvoice invoice;
        QVERIFY(invoice.started);
        const QSharedPointer<EditTextBlock> block = invoice.LongestChineseLineBlock();
        QVERIFY(block);
        const QSharedPointer<EditTextLine> line = block->GetLines().first();
        const QString original = TextOf(block->GetChars());
        // The caret is placed before the second character, so the line needs room on both sides of
        // it.
        QVERIFY(line->CharCount() >= 3);
        const QSharedPointer<EditCharInfo> second = line->GetChars().at(1);
        // Centring on the target keeps both clicks inside the viewport.
        invoice.view.centerOn(second->GetAbsoluteRect().center());
        QVERIFY(QTest::qWaitForWindowExposed(&invoice.view));

        // The first click selects the block, the second puts the caret into the line.
        const QPointF inSecond = second->GetAbsoluteRect().center() - QPointF(second->GetWidth() / 4, 0);
        invoice.Click(inSecond);
        QVERIFY(block->IsSelected());
        invoice.Click(inSecond);
        EditGraphicsBlock *frame = block->GetGraphicsBlock();
        QVERIFY(frame->IsEditing());
        QCOMPARE(frame->GetCursorInfo()->GetCharAfter(), second);
        QTRY_VERIFY(frame->GetCaretItem()->isVisible());
        const QImage caretShot = invoice.Shot(QStringLiteral("edit_invoice_1_frame_and_caret"));
        const QPoint caretPoint = invoice.InView(frame->GetCaretItem()->scenePos()) + QPoint(0, 4);
        // The point sits 4 view pixels below the caret's top, inside its stroke; 90 is the colour
        // tolerance.
        QVERIFY(WindowShots::ShowsColorNear(caretShot, caretPoint, QColor(Qt::red), 90));

        // The preedit text only composes; the commit string is what gets inserted. For an original
        // "ABC", the expected text is "A张三BC".
        QInputMethodEvent preedit(QStringLiteral("zhangsan"), {});
        QApplication::sendEvent(&invoice.view, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("张三"));
        QApplication::sendEvent(&invoice.view, &commit);
        const QString typed = original.left(1) + QStringLiteral("张三") + original.mid(1);
        QCOMPARE(TextOf(block->GetChars()), typed);
        // Read after typing, so indices 1 and 2 are the two typed characters.
        const EditCharList chars = block->GetLines().first()->GetChars();
        const QRectF typedRect = chars.at(1)->GetAbsoluteRect().united(chars.at(2)->GetAbsoluteRect());
        // Existing characters after the caret made room for the typed ones.
        QVERIFY(second->GetAbsoluteRect().left() >= typedRect.right() - 0.5);
        // Inside the frame's edges and clear of the caret at either end.
        const QRect typedInView = QRect(invoice.InView(typedRect.topLeft()), invoice.InView(typedRect.bottomRight()))
                                      .adjusted(3, 2, -3, -2);
        const int regularInk = WindowShots::DarkPixels(invoice.Shot(QStringLiteral("edit_invoice_2_typed")), typedInView);
        // More than 10 dark pixels shows the typed glyphs were actually painted.
        QVERIFY(regularInk > 10);

        // From the caret after 三, two Shift+Left presses cover exactly the two typed characters.
        invoice.Key(Qt::Key_Left, Qt::ShiftModifier);
        invoice.Key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(block->GetSelection()->GetText(), QStringLiteral("张三"));
        invoice.Shot(QStringLiteral("edit_invoice_3_selected"));

        // chars still holds the same character objects, so their bold flags can be read directly.
        QVERIFY(block->ToggleBold());
        QVERIFY(chars.at(1)->IsBold() && chars.at(2)->IsBold());
        // Applies the pending change to the view before the shot, so the bold glyphs are in the
        // picture.
        block->UpdateViewIfDirty();
        const int boldInk = WindowShots::DarkPixels(invoice.Shot(QStringLiteral("edit_invoice_4_bold")), typedInView);
        // Bolder strokes darken more pixels in the same rectangle; the message prints both counts
        // on failure.
        QVERIFY2(boldInk > regularInk, qPrintable(QStringLiteral("%1 > %2").arg(boldInk).arg(regularInk)));

        // The first Ctrl+Z takes back the bold and the second the typing; the list is read again
        // after the first undo rather than reusing chars.
        invoice.Key(Qt::Key_Z, Qt::ControlModifier);
        const EditCharList unbolded = block->GetLines().first()->GetChars();
        QVERIFY(!unbolded.at(1)->IsBold() && !unbolded.at(2)->IsBold());
        invoice.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TextOf(block->GetChars()), original);
        invoice.Shot(QStringLiteral("edit_invoice_5_undone"));
    }

    // With two blocks selected, Ctrl+Right in the edited one moves both and Ctrl+Z takes both
    // back; redo then moves only the edited block.
    void OtherSelectedBlocksFollowMovesAndUndo()
    {
        EditedInvoice invoice;
        QVERIFY(invoice.started);
        const auto blocks = invoice.editPage.GetTextBlocks();
        QVERIFY(blocks.size() >= 2);
        const QSharedPointer<EditTextBlock> edited = blocks.at(0);
        const QSharedPointer<EditTextBlock> other = blocks.at(1);
        // Positions are recorded before the move so each step can be compared to them.
        const QPointF editedAt = edited->GetBlockRect().topLeft();
        const QPointF otherAt = other->GetBlockRect().topLeft();
        const QPointF otherChar = other->GetChars().first()->GetAbsolutePos();
        edited->GetGraphicsBlock()->BeginEditAt(0, 1, 1);
        other->SetSelected(true);
        // Ctrl+Right shifts the edited block, the other selected block and its characters by one
        // unit in x.
        invoice.Key(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(edited->GetBlockRect().topLeft(), editedAt + QPointF(1, 0));
        QCOMPARE(other->GetBlockRect().topLeft(), otherAt + QPointF(1, 0));
        QCOMPARE(other->GetChars().first()->GetAbsolutePos(), otherChar + QPointF(1, 0));
        QVERIFY(invoice.status->IsFileModified());
        invoice.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edited->GetBlockRect().topLeft(), editedAt);
        QCOMPARE(other->GetBlockRect().topLeft(), otherAt);
        // Redo is handed to each block separately; only the edited block moves again.
        auto redo = QSharedPointer<EditActionEvent_Toolbar>::create(EditActionEvent_Toolbar::Redo);
        edited->DealToolbarAction(redo);
        other->DealToolbarAction(redo);
        QCOMPARE(edited->GetBlockRect().topLeft(), editedAt + QPointF(1, 0));
        QCOMPARE(other->GetBlockRect().topLeft(), otherAt);
    }

    void AnEmptyNewBlockShowsItsHint()
    {
        EditedInvoice invoice;
        QVERIFY(invoice.started);
        // The block is created empty at page point (60, 60), and the view is centred near it.
        const QSharedPointer<EditTextBlock> block = invoice.editPage.CreateTextBlockAt(QPointF(60, 60));
        QVERIFY(block && block->GetGraphicsBlock());
        block->SetSelected(true);
        invoice.view.centerOn(QPointF(150, 100));
        QVERIFY(QTest::qWaitForWindowExposed(&invoice.view));
        const QRectF frame = block->GetGraphicsBlock()->GetFrameRect();
        const QRect inView(invoice.InView(frame.topLeft()), invoice.InView(frame.bottomRight()));
        const QImage shot = invoice.Shot(QStringLiteral("edit_invoice_6_empty_block"));
        // The hint is looked for only inside the frame: more than 20 pixels within 40 of mid grey.
        QVERIFY(WindowShots::PixelsNear(shot.copy(inView), QColor(180, 180, 180), 40) > 20);
    }
};

OFD_TEST_MAIN(TestEditTextOnPage)
#include "tst_edittextonpage.moc"

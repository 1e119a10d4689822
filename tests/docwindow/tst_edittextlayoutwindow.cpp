#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/RecordingNotifier.h"
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "core/OfdUnits.h"
#include "app/MainWindow.h"
#include "docwindow/FormOfdView.h"
#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"
#include "edit/OfdEditPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QClipboard>
#include <QScrollBar>
#include <QtTest>

namespace {

const double Zoom = 1.5;
// How far an untouched character may move, in millimetres.
const double KeptMm = 0.2;

using Positions = QVector<QVector<QPointF>>;

QString LineText(const EditTextLine &line)
{
    QString text;
    for (const QSharedPointer<EditCharInfo> &c : line.GetChars())
        text += c->GetText();
    return text;
}

// Each line's characters by their page positions, lines from top to bottom.
Positions LinePositions(const EditTextBlock &block)
{
    Positions lines;
    for (const QSharedPointer<EditTextLine> &line : block.GetLines()) {
        QVector<QPointF> chars;
        for (const QSharedPointer<EditCharInfo> &c : line->GetChars())
            chars.append(c->GetAbsolutePos());
        lines.append(chars);
    }
    return lines;
}

// The line's characters on the page.
QRectF LineRect(const EditTextLine &line)
{
    QRectF rect;
    for (const QSharedPointer<EditCharInfo> &c : line.GetChars())
        rect |= c->GetAbsoluteRect();
    return rect;
}

double MostMovedMm(const QVector<QPointF> &before, const QVector<QPointF> &after)
{
    if (before.size() != after.size())
        return 1e9;
    double most = 0;
    for (int i = 0; i < before.size(); ++i)
        most = qMax(most, (after.at(i) - before.at(i)).manhattanLength() / PixelsPerMm());
    return most;
}

// Dark pixels of text; the blue frames of the editor's blocks are not ink.
bool IsInk(QRgb pixel)
{
    return qGray(pixel) < 140 && qBlue(pixel) - qRed(pixel) < 60;
}

// The rectangle the ink of the area covers; empty without ink.
QRect InkBox(const QImage &image, const QRect &area)
{
    QRect box;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (IsInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// Text edited in the page editor of the main window as a user edits it, with the mouse and
// the keys: a word changed in one line of a multi-line invoice cell leaves the cell's other
// lines where the page has them, undo gives the page back as it was, and the saved file holds
// the word with the other lines in place. In a plain document the caret keys stay in the line.
class TestEditTextLayoutWindow : public QObject, public MainWindowRig
{
    Q_OBJECT

    QSharedPointer<EditTextBlock> BlockWith(const QString &text) const
    {
        for (const QSharedPointer<EditTextBlock> &block : EditPage()->GetTextBlocks()) {
            for (const QSharedPointer<EditTextLine> &line : block->GetLines()) {
                if (LineText(*line).contains(text))
                    return block;
            }
        }
        return {};
    }

    // The page at the zoom, scrolled so that the area shows with a margin.
    bool ShowArea(const QRectF &area) const
    {
        view->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_ZoomTo, Zoom));
        if (!QTest::qWaitFor([this] { return view->GetViewStatus()->GetZoom() == Zoom && EditPage(); }, OpenTimeoutMs))
            return false;
        // The zoom may still be settling: scroll until the area stays in view.
        for (int tries = 0; tries < 10; ++tries) {
            const QPoint at = ViewportPoint(area.topLeft());
            QScrollBar *horizontal = DocumentView()->horizontalScrollBar();
            QScrollBar *vertical = DocumentView()->verticalScrollBar();
            horizontal->setValue(horizontal->value() + at.x() - 20);
            vertical->setValue(vertical->value() + at.y() - 20);
            SettledViewport();
            if (Viewport()->rect().contains(InViewport(area)))
                return true;
        }
        return false;
    }

    QRect InViewport(const QRectF &pageRect) const
    {
        return QRect(ViewportPoint(pageRect.topLeft()), ViewportPoint(pageRect.bottomRight())).normalized();
    }

    // The viewport once its paint settled: two grabs in a row alike.
    QImage SettledViewport() const
    {
        QImage last = Viewport()->grab().toImage();
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            const QImage next = Viewport()->grab().toImage();
            if (next == last)
                return next;
            last = next;
        }
        return last;
    }

    // A click on the page margin ends the typing and leaves no block selected.
    bool EndEditing() const
    {
        Click(QPointF(4, 4));
        return QTest::qWaitFor([this] { return !Scene()->EditingTextTarget(); }, 5000);
    }

    QSharedPointer<EditCursorInfo> Caret(const EditTextBlock &block) const
    {
        return block.GetGraphicsBlock() ? block.GetGraphicsBlock()->GetCursorInfo() : nullptr;
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void EditingAWordKeepsTheCellsOtherLines()
    {
        const QString path = CopyUnsigned(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")));
        QVERIFY(!path.isEmpty());
        QVERIFY(Open(path));
        QVERIFY(EnterEditTab());
        // The buyer's cell: name, tax number, address and bank account, one block of four lines.
        QSharedPointer<EditTextBlock> cell = BlockWith(QStringLiteral("科游迈利有限公司"));
        QVERIFY(cell);
        QCOMPARE(cell->GetLines().size(), 4);
        QVERIFY(ShowArea(cell->GetBlockRect()));
        const Positions original = LinePositions(*cell);
        const QImage before = SettledViewport();
        QVector<QRect> otherLines;
        for (int i = 1; i < 4; ++i)
            otherLines.append(InViewport(LineRect(*cell->GetLines().at(i))).adjusted(-3, -3, 3, 3));

        // "迈利" becomes "ABC": a click in the line, Home, two steps right, two selected, deleted, typed.
        const QPointF inFirstLine = cell->GetLines().first()->GetChars().at(4)->GetAbsoluteRect().center();
        Click(inFirstLine);
        Click(inFirstLine);
        QTRY_VERIFY(Scene()->EditingTextTarget());
        QTest::keyClick(DocumentView(), Qt::Key_Home);
        QTest::keyClick(DocumentView(), Qt::Key_Right);
        QTest::keyClick(DocumentView(), Qt::Key_Right);
        QTest::keyClick(DocumentView(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(DocumentView(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(DocumentView(), Qt::Key_Backspace);
        TypeText(DocumentView(), QStringLiteral("ABC"));

        QCOMPARE(cell->GetLines().size(), 4);
        QCOMPARE(LineText(*cell->GetLines().first()), QStringLiteral("科游ABC有限公司"));
        const Positions edited = LinePositions(*cell);
        for (int i = 1; i < 4; ++i)
            QVERIFY2(MostMovedMm(original.at(i), edited.at(i)) <= KeptMm, qPrintable(QString::number(i)));
        // In the edited line the characters before the word stay; those after it move along the
        // line by one and the same distance.
        const QVector<QPointF> &first = edited.first();
        QCOMPARE(first.mid(0, 2), original.first().mid(0, 2));
        const QPointF shift = first.at(5) - original.first().at(4);
        QCOMPARE(shift.y(), 0.0);
        for (int i = 5; i < first.size(); ++i)
            QVERIFY(qAbs((first.at(i) - original.first().at(i - 1) - shift).manhattanLength()) < 1e-6);

        // On screen the other lines' text is where it was.
        QVERIFY(EndEditing());
        const QImage changed = SettledViewport();
        QVERIFY(ImageDump::Keep(changed, QStringLiteral("edittextlayout_word_changed")));
        const double keptPixels = KeptMm * PixelsPerMm() * Zoom;
        for (const QRect &line : otherLines) {
            const QRect was = InkBox(before, line);
            const QRect is = InkBox(changed, line);
            QVERIFY(!was.isEmpty());
            QVERIFY2(qAbs(is.left() - was.left()) <= keptPixels && qAbs(is.right() - was.right()) <= keptPixels
                         && qAbs(is.top() - was.top()) <= keptPixels && qAbs(is.bottom() - was.bottom()) <= keptPixels,
                     qPrintable(QStringLiteral("ink %1,%2 %3x%4 was %5,%6 %7x%8")
                                    .arg(is.x()).arg(is.y()).arg(is.width()).arg(is.height())
                                    .arg(was.x()).arg(was.y()).arg(was.width()).arg(was.height())));
        }
        // The first line shows the new word.
        const QRect firstLine = InViewport(LineRect(*cell->GetLines().first()));
        QVERIFY(before.copy(firstLine) != changed.copy(firstLine));

        // Saved with Ctrl+S and opened again: the word is there, the other lines where they were.
        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY(!view->GetViewStatus()->IsEditModified());
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(CloseTab());
        QVERIFY(Open(path));
        QVERIFY(EnterEditTab());
        const QSharedPointer<EditTextBlock> reopened = BlockWith(QStringLiteral("科游ABC有限公司"));
        QVERIFY(reopened);
        const Positions saved = LinePositions(*reopened);
        QCOMPARE(saved.size(), 4);
        for (int i = 1; i < 4; ++i)
            QVERIFY2(MostMovedMm(original.at(i), saved.at(i)) <= KeptMm, qPrintable(QString::number(i)));
        QVERIFY(MostMovedMm(original.first().mid(0, 2), saved.first().mid(0, 2)) <= KeptMm);
    }

    // Undo after the same edit gives the page back pixel for pixel.
    void UndoGivesThePageBack()
    {
        QVERIFY(Open(Copy(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")))));
        QVERIFY(EnterEditTab());
        QSharedPointer<EditTextBlock> cell = BlockWith(QStringLiteral("科游迈利有限公司"));
        QVERIFY(cell);
        QVERIFY(ShowArea(cell->GetBlockRect()));
        const Positions original = LinePositions(*cell);
        const QImage before = SettledViewport();

        const QPointF inFirstLine = cell->GetLines().first()->GetChars().at(4)->GetAbsoluteRect().center();
        Click(inFirstLine);
        Click(inFirstLine);
        QTRY_VERIFY(Scene()->EditingTextTarget());
        QTest::keyClick(DocumentView(), Qt::Key_Home);
        QTest::keyClicks(DocumentView(), QStringLiteral("XY"));
        QTest::keyClick(DocumentView(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(DocumentView(), Qt::Key_Delete);
        QVERIFY(LinePositions(*cell) != original);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(DocumentView(), Qt::Key_Z, Qt::ControlModifier);

        QCOMPARE(LinePositions(*cell), original);
        QCOMPARE(LineText(*cell->GetLines().first()), QStringLiteral("科游迈利有限公司"));
        QVERIFY(EndEditing());
        const QImage after = SettledViewport();
        QVERIFY(ImageDump::Keep(after, QStringLiteral("edittextlayout_undone")));
        QCOMPARE(after.size(), before.size());
        int differing = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                differing += after.pixel(x, y) != before.pixel(x, y);
        QCOMPARE(differing, 0);
    }

    // In a plain document, End and Home take the caret to its line's ends instead of the
    // document's, and text typed there goes after and before the line's characters.
    void HomeAndEndStayInTheLine()
    {
        QVERIFY(Open(Copy(InTreeCorpusFile(QStringLiteral("ofdrw_sign_doc1File.ofd")))));
        QVERIFY(EnterEditTab());
        QSharedPointer<EditTextBlock> longest;
        for (const QSharedPointer<EditTextBlock> &block : EditPage()->GetTextBlocks()) {
            if (block->GetLines().size() == 1 && (!longest || block->GetCharCount() > longest->GetCharCount()))
                longest = block;
        }
        QVERIFY(longest && longest->GetCharCount() > 10);
        const auto chars = longest->GetChars();
        const QSharedPointer<EditCharInfo> first = chars.first();
        const QSharedPointer<EditCharInfo> last = chars.last();
        const QPointF middle = chars.at(chars.size() / 2)->GetAbsoluteRect().center();
        QVERIFY(ShowArea(QRectF(middle - QPointF(20, 20), QSizeF(40, 40))));
        Click(middle);
        Click(middle);
        QTRY_VERIFY(Scene()->EditingTextTarget());
        const int vertical = DocumentView()->verticalScrollBar()->value();
        const int horizontal = DocumentView()->horizontalScrollBar()->value();

        QTest::keyClick(DocumentView(), Qt::Key_End);
        QCOMPARE(Caret(*longest)->GetCharBefore(), last);
        QVERIFY(!Caret(*longest)->GetCharAfter());
        QTest::keyClicks(DocumentView(), QStringLiteral("XY"));
        QTest::keyClick(DocumentView(), Qt::Key_Home);
        QCOMPARE(Caret(*longest)->GetCharAfter(), first);
        QTest::keyClicks(DocumentView(), QStringLiteral("Z"));
        QTest::keyClick(DocumentView(), Qt::Key_Left);
        QTest::keyClick(DocumentView(), Qt::Key_Up);
        // Shift with the line keys selects, and Ctrl+C copies from the block, not the page view.
        QTest::keyClick(DocumentView(), Qt::Key_Right);
        QTest::keyClick(DocumentView(), Qt::Key_Home, Qt::ShiftModifier);
        QTest::keySequence(DocumentView(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Z"));

        QCOMPARE(DocumentView()->verticalScrollBar()->value(), vertical);
        QCOMPARE(DocumentView()->horizontalScrollBar()->value(), horizontal);
        QCOMPARE(longest->GetLines().size(), 1);
        const QString text = LineText(*longest->GetLines().first());
        QVERIFY2(text.startsWith(QLatin1Char('Z')) && text.endsWith(QLatin1String("XY")), qPrintable(text));
        // The typed characters lie beside the line's own, on top of none of them.
        const auto typed = longest->GetChars();
        QVERIFY(typed.at(1) == first && typed.at(typed.size() - 3) == last);
        QVERIFY(typed.at(typed.size() - 2)->GetX() >= last->GetRight() - 1e-6);
        QVERIFY(typed.first()->GetRight() <= first->GetX() + 1e-6);
        for (const QSharedPointer<EditTextBlock> &other : EditPage()->GetTextBlocks()) {
            if (other == longest)
                continue;
            for (const QSharedPointer<EditCharInfo> &c : other->GetChars()) {
                for (const QSharedPointer<EditCharInfo> &own : {typed.first(), typed.at(typed.size() - 2), typed.last()})
                    QVERIFY(!c->GetAbsoluteRect().intersects(own->GetAbsoluteRect()));
            }
        }
    }
};

OFD_TEST_MAIN(TestEditTextLayoutWindow)
#include "tst_edittextlayoutwindow.moc"

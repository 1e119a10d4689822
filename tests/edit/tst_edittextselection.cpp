/*
 * Checks how an EditTextSelection picks characters from a built three-line block and what it then
 * reports. Drags are given in block-local points as EditDragRange values, and the selection's
 * text, rectangles, runs and highlight brush are compared with the layout that ThreeLineBlock
 * describes. Further cases cover line order, whether repeated selections report a change,
 * select-all with empty lines, characters outside the basic plane, style queries and setters, and
 * how Paint blends the highlight into what lies beneath it.
 */
#include "edit/EditCharBlockLists.h"
#include "edit/EditDragRange.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextBlockBuilder.h"
#include "edit/EditTextLine.h"
#include "edit/EditTextSelection.h"
#include "support/EditCharRows.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>

namespace {

using BlockPtr = QSharedPointer<EditTextBlock>;

// A block at (50, 80) of three lines of 10 x 20 characters, block-local x 0..40:
//   abcd at y 0;  efgh at y 30;  ijkl at y 60.
BlockPtr ThreeLineBlock()
{
    // Rows 30 apart with 20-high characters leave a 10-unit gap between lines; scene y 80, 110 and
    // 140 become local y 0, 30 and 60.
    const EditCharList chars = EditCharRow(50, 80, 4, 10, 20, 0, U'a') + EditCharRow(50, 110, 4, 10, 20, 0, U'e')
        + EditCharRow(50, 140, 4, 10, 20, 0, U'i');
    EditCharBlockLists lists;
    return BuildTextBlock(lists, chars);
}

// Start and end are kept as given, not ordered; upward drags reach the selection as they are.
EditDragRange Drag(const QPointF &start, const QPointF &end)
{
    EditDragRange range;
    range.start = start;
    range.end = end;
    return range;
}

// Counts characters that carry any selection brush, and returns -1 as soon as one carries a brush
// other than the given shared pointer. A mismatch then fails the count comparison.
int HighlightedCount(const BlockPtr &block, const QSharedPointer<QBrush> &brush)
{
    int count = 0;
    for (const auto &c : block->GetChars()) {
        const auto held = SelectionBrushOf(c);
        if (held)
            ++count;
        if (held && held != brush)
            return -1;
    }
    return count;
}

} // namespace

class TestEditTextSelection : public QObject
{
    Q_OBJECT

private slots:
    void ADragSelectsCharactersLineByLine_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QString>("text");
        // Each rect is one line's selected span in block-local units. For the first row, x 12..33
        // covers b by 0.8, c wholly and d by 0.3 of their widths, and covers half the line's
        // height. That gives "bcd" spanning x 10..40.
        QTest::addColumn<QList<QRectF>>("rects");
        // Inside one line: the characters the rectangle covers by more than a fifth.
        QTest::newRow("one line") << QPointF(12, 5) << QPointF(33, 15) << "bcd" << QList<QRectF>{QRectF(10, 0, 30, 20)};
        // d is covered by 0.15 of its width and height: it hits the line, not the selection.
        QTest::newRow("one line, a fifth is not enough")
            << QPointF(31.5, 11) << QPointF(12, 8) << "bc" << QList<QRectF>{QRectF(10, 0, 20, 20)};
        // Three lines: the first from the upper point on, the middle whole, the last up to the lower point.
        QTest::newRow("three lines") << QPointF(13, 5) << QPointF(27, 65) << "bcd\r\nefgh\r\nijk"
                                     << QList<QRectF>{QRectF(10, 0, 30, 20), QRectF(0, 30, 40, 20), QRectF(0, 60, 30, 20)};
        // The result matches the downward drag: which line starts and which ends follows from the
        // points' heights, not from start and end.
        QTest::newRow("three lines, dragged upwards")
            << QPointF(27, 65) << QPointF(13, 5) << "bcd\r\nefgh\r\nijk"
            << QList<QRectF>{QRectF(10, 0, 30, 20), QRectF(0, 30, 40, 20), QRectF(0, 60, 30, 20)};
        // Characters within 2 of the upper or lower x stay out.
        QTest::newRow("two-unit margins") << QPointF(18.5, 5) << QPointF(21.5, 65) << "cd\r\nefgh\r\nij"
                                          << QList<QRectF>{QRectF(20, 0, 20, 20), QRectF(0, 30, 40, 20), QRectF(0, 60, 20, 20)};
    }

    void ADragSelectsCharactersLineByLine()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(QString, text);
        QFETCH(QList<QRectF>, rects);
        const BlockPtr block = ThreeLineBlock();
        const auto selection = block->GetSelection();
        // SelectByRange returns true here because the selection changed from empty.
        QVERIFY(selection->SelectByRange(Drag(start, end)));
        QCOMPARE(selection->GetText(), text);
        QCOMPARE(selection->GetRects(), rects);
        const auto brush = SelectionBrushOf(selection->GetChars().first());
        QVERIFY(brush);
        QCOMPARE(brush->color(), QColor(8, 120, 215));
        // Every selected character shares the one brush, and no other character has a brush.
        QCOMPARE(HighlightedCount(block, brush), selection->GetChars().size());
    }

    void LinesAreTakenTopFirstWhateverTheirOrderInTheBlock()
    {
        const BlockPtr block = ThreeLineBlock();
        EditTextBlock::LineList lines = block->GetLines();
        std::reverse(lines.begin(), lines.end());
        block->SetLines(lines);
        // After the reversal, lines.last() is the top line, so LinesHitByRect still lists the top
        // line first.
        QCOMPARE(block->LinesHitByRect(QRectF(13, 5, 14, 60)).first(), lines.last());
        QVERIFY(block->GetSelection()->SelectByRange(Drag(QPointF(13, 5), QPointF(27, 65))));
        QCOMPARE(block->GetSelection()->GetText(), QStringLiteral("bcd\r\nefgh\r\nijk"));
    }

    void SelectingAgainReportsOnlyChanges()
    {
        const BlockPtr block = ThreeLineBlock();
        const auto selection = block->GetSelection();
        QVERIFY(selection->SelectByRange(Drag(QPointF(13, 5), QPointF(27, 65))));
        const auto brush = SelectionBrushOf(selection->GetChars().first());
        // The same drag again changes nothing and returns false; the selection keeps 3 + 4 + 3 =
        // 10 characters in 3 rectangles.
        QVERIFY(!selection->SelectByRange(Drag(QPointF(13, 5), QPointF(27, 65))));
        QCOMPARE(selection->GetChars().size(), 10);
        QCOMPARE(selection->GetRects().size(), 3);

        // A smaller drag: the characters that left lose the highlight.
        QVERIFY(selection->SelectByRange(Drag(QPointF(12, 5), QPointF(33, 15))));
        // Only b, c and d of the first line keep the highlight.
        QCOMPARE(HighlightedCount(block, brush), 3);

        // A drag that touches no line clears, and says so only when something was selected.
        QVERIFY(selection->SelectByRange(Drag(QPointF(100, 100), QPointF(120, 110))));
        QVERIFY(selection->IsEmpty());
        QVERIFY(selection->GetRects().isEmpty());
        QCOMPARE(HighlightedCount(block, brush), 0);
        QVERIFY(!selection->SelectByRange(Drag(QPointF(100, 100), QPointF(120, 110))));
        // Clearing an empty selection reports no change.
        QVERIFY(!selection->Clear());
    }

    void SelectAllTakesEveryLineWithEmptyLinesAsEmptyRuns()
    {
        const BlockPtr block = ThreeLineBlock();
        block->AppendLine(QSharedPointer<EditTextLine>::create());
        const auto selection = block->GetSelection();
        QVERIFY(selection->SelectAll());
        // The appended empty line adds a fourth run whose rectangle is empty, and a trailing line
        // break in the text.
        QCOMPARE(selection->GetRuns().size(), 4);
        QCOMPARE(selection->GetRects().last(), QRectF(0, 0, 0, 0));
        QCOMPARE(selection->GetText(), QStringLiteral("abcd\r\nefgh\r\nijkl\r\n"));
        QVERIFY(!selection->SelectAll());

        // Runs without text before the first one with text add no line break.
        const BlockPtr leading = ThreeLineBlock();
        // An empty line followed by the abcd line alone.
        leading->SetLines(EditTextBlock::LineList{QSharedPointer<EditTextLine>::create()} + leading->GetLines().mid(0, 1));
        QVERIFY(leading->GetSelection()->SelectAll());
        QCOMPARE(leading->GetSelection()->GetText(), QStringLiteral("abcd"));
    }

    void TextOfRunsKeepsWholeCodePoints()
    {
        EditCharBlockLists lists;
        // The middle character lies outside the basic plane, so the expected QString holds it as a
        // surrogate pair.
        const BlockPtr block = BuildTextBlock(lists, {FakeEditChar::Make(0, 0, 10, 10, U'a'),
                                                      FakeEditChar::Make(10, 0, 10, 10, char32_t(0x20BB7)),
                                                      FakeEditChar::Make(20, 0, 10, 10, U'b')});
        QVERIFY(block->GetSelection()->SelectAll());
        QCOMPARE(block->GetSelection()->GetText(), QStringLiteral("a") + QString::fromUcs4(U"\U00020BB7") + QStringLiteral("b"));
    }

    void StyleQueriesAndCommandsActOnTheSelectedCharacters()
    {
        const BlockPtr block = ThreeLineBlock();
        const auto selection = block->GetSelection();
        // With nothing selected, both bold queries and the italic query hold at once, and the
        // setters report no change.
        QCOMPARE(selection->GetColor(), QColor(Qt::black));
        QVERIFY(selection->IsAllBold());
        QVERIFY(selection->IsNoneBold());
        QVERIFY(selection->IsAllItalic());
        QVERIFY(!selection->SetColor(Qt::red));
        QVERIFY(!selection->SetFontFamily(QFont(QStringLiteral("DejaVu Serif"))));
        QVERIFY(!selection->FirstOf({}));

        QVERIFY(selection->SelectByRange(Drag(QPointF(12, 5), QPointF(33, 15))));
        QVERIFY(selection->SetColor(QColor(10, 200, 30)));
        QCOMPARE(selection->GetColor(), QColor(10, 200, 30));
        // The colour reaches only the selected characters; a stays black.
        QCOMPARE(block->GetChars().first()->GetColor(), QColor(Qt::black));
        selection->SetBold(true);
        QVERIFY(selection->IsAllBold());
        QVERIFY(!selection->IsNoneBold());
        // One selected character made regular again leaves the selection neither all bold nor none
        // bold.
        selection->GetChars().first()->SetBold(false);
        QVERIFY(!selection->IsAllBold());
        QVERIFY(!selection->IsNoneBold());
        selection->SetItalic(true);
        QVERIFY(selection->IsAllItalic());
        QVERIFY(selection->GetFont().italic());
        // The selection lies in the top line only, so GetLines lists just that line.
        QCOMPARE(selection->GetLines(), EditTextBlock::LineList{block->GetLines().first()});
    }

    void PaintMultipliesTheHighlightAndRestoresTheMode()
    {
        const BlockPtr block = ThreeLineBlock();
        const auto selection = block->GetSelection();
        QVERIFY(selection->SelectByRange(Drag(QPointF(12, 5), QPointF(33, 15))));
        // The painter is not translated, so image pixels match block-local units. The selected
        // span is x 10..40 and y 0..20, and the right half of the image is red.
        QImage image(60, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(QRect(30, 0, 30, 30), QColor(255, 0, 0));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        selection->Paint(&painter);
        QCOMPARE(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
        painter.end();
        // Over white, the highlight keeps its own colour.
        QCOMPARE(image.pixelColor(15, 10), QColor(8, 120, 215));
        // Over red the multiplied highlight keeps only red's share.
        QCOMPARE(image.pixelColor(35, 10), QColor(8, 0, 0));
        // Pixel (5, 10) lies in the unselected a and (15, 25) below the 20-high line, so both stay
        // white.
        QCOMPARE(image.pixelColor(5, 10), QColor(Qt::white));
        QCOMPARE(image.pixelColor(15, 25), QColor(Qt::white));
    }
};

OFD_TEST_MAIN(TestEditTextSelection)
#include "tst_edittextselection.moc"

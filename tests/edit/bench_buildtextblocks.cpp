/*
 * Times grouping a 5,000-character page into text blocks, over two layouts and two grouping modes.
 * Page() builds fake characters and attaches table cells to them from shared ruling segments.
 * OpenTextPage() instead takes the characters from text items made by the page fixture, and keeps
 * the page and items alive in a TextPage. Build() runs inside QBENCHMARK, which may repeat it over
 * the same characters, so it calls ResetCharOrigins and fills a fresh EditCharBlockLists on every
 * run. BuildPage() then checks that every character lands in some block and that the block count
 * matches the data row.
 */
#include "render/TextItemFixture.h"

#include "edit/EditCharBlockLists.h"
#include "edit/EditCharInfoExist.h"
#include "edit/EditLineCell.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextBlockBuilder.h"
#include "itemedit/EditLineSegment.h"
#include "render/OfdGraphicsText.h"
#include "support/EditCharRows.h"
#include "support/TestMain.h"

#include <QSet>

// Building the blocks of a page of 5,000 characters (100 lines of 50):
//   synthetic: fixed-size characters in paragraphs of ten lines, and a table of 30 rows of
//              two 25-character cells between ruling lines;
//   page:      the characters of a page's text items (100 text objects of 50 CJK
//              characters in an installed font), in paragraphs of ten lines.
namespace {

const int kLines = 100;
const int kColumns = 50;
const int kTableFirst = 50;
const int kTableRows = 30;

QSharedPointer<EditLineSegment> Segment(double x1, double y1, double x2, double y2)
{
    return QSharedPointer<EditLineSegment>::create(x1, y1, x2, y2, 1);
}

EditCharList Page()
{
    EditCharList chars;
    // Three vertical rulings at x 35, 300 and 600 span the whole page height, so every table row
    // shares the same three segments as cell sides.
    const auto left = Segment(35, 0, 35, 2000);
    const auto middle = Segment(300, 0, 300, 2000);
    const auto right = Segment(600, 0, 600, 2000);
    QSharedPointer<EditLineSegment> rowTop;
    double y = 40;
    for (int line = 0; line < kLines; ++line) {
        y += line % 10 == 0 ? 40 : 16;
        const bool inTable = line >= kTableFirst && line < kTableFirst + kTableRows;
        // Each line's bottom rule lies 14 below its y, below the 12-high characters, and it is
        // reused as the next table row's top.
        const auto rowBottom = Segment(35, y + 14, 600, y + 14);
        // Only the first table row makes its own top rule, 2 above its line; later rows reuse the
        // previous row's bottom, so neighbouring cells share one segment.
        if (inTable && !rowTop)
            rowTop = Segment(35, y - 2, 600, y - 2);
        for (int column = 0; column < kColumns; ++column) {
            // Characters are 10 wide on an 11 pitch; in table rows, columns 25 to 49 shift 20
            // right, so column 24 ends at 314 and column 25 starts at 335 instead of 315.
            const double x = 40 + column * 11 + (inTable && column >= 25 ? 20 : 0);
            // Code points cycle through 0x4000 values from U+4E00, so neighbouring characters
            // never repeat within a page.
            auto c = FakeEditChar::Make(x, y, 10, 12, char32_t(0x4E00 + (line * kColumns + column) % 0x4000));
            if (inTable) {
                auto cell = QSharedPointer<EditLineCell>::create();
                // The cell side is chosen by column alone: columns 0 to 24 take the left cell, 25
                // to 49 the right, whatever their x.
                cell->SetLeft(column < 25 ? left : middle);
                cell->SetRight(column < 25 ? middle : right);
                cell->SetTop(rowTop);
                cell->SetBottom(rowBottom);
                c->SetLineCell(cell);
            }
            chars << c;
        }
        if (inTable)
            rowTop = rowBottom;
    }
    return chars;
}

// The characters of a page's text items; the items live as long as the page.
struct TextPage
{
    TextItemFixture::Page page;
    // Filled in page-object order by OpenTextPage; the edit characters in chars are created from
    // these items' character infos.
    std::vector<std::unique_ptr<OfdGraphicsText>> items;
    EditCharList chars;
};

void OpenTextPage(TextPage &textPage)
{
    QString objects;
    for (int line = 0; line < kLines; ++line) {
        QString text;
        for (int column = 0; column < kColumns; ++column)
            text += QChar(0x4E00 + (line * kColumns + column) % 0x4000);
        const double y = 10 + line * 12 + (line / 10) * 15;
        // Each object holds one line of 50 characters; its boundary puts the line at x 10 and its
        // y, 420 wide and 12 high.
        objects += TextItemFixture::TextObject(QStringLiteral("Font=\"2\" Size=\"9\""), text, QString(),
                                               QStringLiteral("10 %1 420 12").arg(y));
    }
    textPage.page = TextItemFixture::OpenPage(objects);
    for (const auto &object : textPage.page.objects) {
        textPage.items.push_back(TextItemFixture::MakeItem(object));
        // One edit character per character info, in item order, so chars holds 5,000 entries only
        // if each info is one character, as BuildPage checks.
        for (const auto &info : textPage.items.back()->GetCharInfos())
            textPage.chars << EditCharInfoExist::Create(info);
    }
}

QVector<QSharedPointer<EditTextBlock>> Build(const EditCharList &chars, int mode)
{
    // Called on every benchmark run, because the same characters are built into blocks again each
    // time.
    ResetCharOrigins(chars);
    EditCharBlockLists lists;
    AppendChars(lists.chars, chars);
    return BuildTextBlocks(lists, mode);
}

} // namespace

class BenchBuildTextBlocks : public QObject
{
    Q_OBJECT

private slots:
    void BuildPage_data()
    {
        QTest::addColumn<bool>("fromPage");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("blockCount");
        // Seven paragraphs outside the table and one block per table cell; or one block per
        // line and two per table row.
        QTest::newRow("synthetic, paragraphs") << false << 0 << 7 + 2 * kTableRows;
        // 100 + 30 = 130: each line is a block, and each table line splits once more at its cell
        // boundary.
        QTest::newRow("synthetic, lines") << false << 1 << kLines + kTableRows;
        // Ten groups of ten lines, each group separated by the extra 15-unit gap.
        QTest::newRow("page, paragraphs") << true << 0 << kLines / 10;
        QTest::newRow("page, lines") << true << 1 << kLines;
    }

    void BuildPage()
    {
        QFETCH(bool, fromPage);
        QFETCH(int, mode);
        QFETCH(int, blockCount);
        TextPage textPage;
        if (fromPage)
            OpenTextPage(textPage);
        const EditCharList chars = fromPage ? textPage.chars : Page();
        QCOMPARE(chars.size(), kLines * kColumns);
        QVector<QSharedPointer<EditTextBlock>> blocks;
        // Only the build is timed; QBENCHMARK may run it several times, and the checks below use
        // the last result.
        QBENCHMARK {
            blocks = Build(chars, mode);
        }
        // Counting distinct character pointers shows every input character landed in some block; a
        // character left out of all blocks would bring the count below 5,000.
        QSet<EditCharInfo *> seen;
        for (const auto &block : blocks) {
            for (const auto &c : block->GetChars())
                seen.insert(c.data());
        }
        QCOMPARE(seen.size(), chars.size());
        QCOMPARE(blocks.size(), blockCount);
    }
};

OFD_TEST_MAIN(BenchBuildTextBlocks)
#include "bench_buildtextblocks.moc"

/*
 * Tests the page range parser and the spec object that turns a range into print indexes.
 * ParsePageRange takes text and a page count and returns the chosen 1-based pages in ascending
 * order without repeats. SplitPageRangeTokens and AddPageRangeToken are checked on their own. The
 * first splits text into runs of digits and runs of everything else, and the second consumes one
 * number or one range at a time. PageIndexes checks that PageRangeSpec yields 0-based indexes and
 * takes every page when useRange is zero.
 */
#include "print/PageRangeSpec.h"
#include "support/TestMain.h"

using Pages = QList<int>;
// Registers the list type so QTest columns and QFETCH can carry the expected pages.
Q_DECLARE_METATYPE(Pages)

class TestPageRangeSpec : public QObject
{
    Q_OBJECT
private slots:
    void ParsePageRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxPage");
        QTest::addColumn<Pages>("pages");
        QTest::newRow("list and range") << "1,3,5-8" << 10 << Pages{1, 3, 5, 6, 7, 8};
        QTest::newRow("the placeholder's example") << "1,3,5-10" << 10 << Pages{1, 3, 5, 6, 7, 8, 9, 10};
        // A range written high to low is listed low to high, and the result comes back sorted, as
        // the repeats row also shows.
        QTest::newRow("reversed range") << "8-5" << 10 << Pages{5, 6, 7, 8};
        QTest::newRow("tilde") << "5~3" << 10 << Pages{3, 4, 5};
        QTest::newRow("em dash") << QString("5") + QChar(0x2014) + "3" << 10 << Pages{3, 4, 5};
        QTest::newRow("range past the end is cut") << "3-12" << 10 << Pages{3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("range wholly out") << "12-15" << 10 << Pages{};
        QTest::newRow("range from 0") << "0-3" << 10 << Pages{1, 2, 3};
        QTest::newRow("0 alone") << "0" << 10 << Pages{};
        QTest::newRow("beyond the count") << "12" << 10 << Pages{};
        // Spaces between digits vanish, so "1 2" reads as 12. Spaces around a hyphen do not break
        // the range.
        QTest::newRow("spaces join digits") << "1 2" << 20 << Pages{12};
        QTest::newRow("spaces around a hyphen") << "1 - 3" << 10 << Pages{1, 2, 3};
        // Only a single hyphen, a tilde or an em dash joins two numbers. Two hyphens, a comma
        // before a hyphen, an en dash or a full-width tilde just separate them.
        QTest::newRow("double hyphen separates") << "5--8" << 10 << Pages{5, 8};
        QTest::newRow("comma hyphen separates") << "5,-8" << 10 << Pages{5, 8};
        QTest::newRow("en dash separates") << QString("5") + QChar(0x2013) + "8" << 10 << Pages{5, 8};
        QTest::newRow("full-width tilde separates") << QString("5") + QChar(0xFF5E) + "8" << 10 << Pages{5, 8};
        // In a chain such as 1-3-5, the first hyphen makes a range and the second joins nothing,
        // so 5 stands alone.
        QTest::newRow("chained hyphens") << "1-3-5" << 10 << Pages{1, 2, 3, 5};
        QTest::newRow("open end") << "5-" << 10 << Pages{5};
        QTest::newRow("open start") << "-5" << 10 << Pages{5};
        QTest::newRow("repeats") << "3,3,1-2,2" << 10 << Pages{1, 2, 3};
        QTest::newRow("full-width comma and semicolon")
            << QString("1") + QChar(0xFF0C) + "3" + QChar(0xFF1B) + "5" << 10 << Pages{1, 3, 5};
        QTest::newRow("tab and ideographic space separate")
            << QString("1\t2") + QChar(0x3000) + "3" << 10 << Pages{1, 2, 3};
        // Full-width digits read as 0. Alone they select nothing. Before a hyphen they start a
        // range at 0, which is clipped to page 1 as in the "range from 0" row.
        QTest::newRow("full-width digits are 0") << QString(QChar(0xFF11)) + QChar(0xFF12) << 20 << Pages{};
        QTest::newRow("full-width digits start a range")
            << QString(QChar(0xFF11)) + QChar(0xFF12) + "-3" << 20 << Pages{1, 2, 3};
        // A number past the int range reads as 0 rather than wrapping, so it selects nothing.
        QTest::newRow("beyond int is 0") << "2147483648" << 10 << Pages{};
        QTest::newRow("leading zeros") << "007" << 10 << Pages{7};
        QTest::newRow("spaces only") << "   " << 10 << Pages{};
        QTest::newRow("empty") << "" << 10 << Pages{};
        QTest::newRow("letters") << "abc" << 10 << Pages{};
        // A page count of zero or below leaves no page to select.
        QTest::newRow("no pages") << "1-3" << 0 << Pages{};
        QTest::newRow("negative count") << "1" << -4 << Pages{};
    }
    void ParsePageRange()
    {
        QFETCH(QString, text);
        QFETCH(int, maxPage);
        QFETCH(Pages, pages);
        // The :: prefix reaches the free function, because this slot has the same name.
        QCOMPARE(::ParsePageRange(text, maxPage), pages);
    }

    void TokensAlternateDigitsAndSeparators()
    {
        // Tokens alternate: each maximal run of digits and each maximal run of other characters is
        // one token, so ",12a" splits into three.
        QCOMPARE(SplitPageRangeTokens("5--8"), QStringList({"5", "--", "8"}));
        QCOMPARE(SplitPageRangeTokens("1,,3"), QStringList({"1", ",,", "3"}));
        QCOMPARE(SplitPageRangeTokens(",12a"), QStringList({",", "12", "a"}));
    }

    void TokenConsumption()
    {
        QList<int> pages;
        const QStringList tokens{"2", "-", "4", ",", "9"};
        // The return value is the number of tokens used from the given index. "2 - 4" uses 3 and
        // adds 2, 3 and 4. The comma uses 1. "9" uses 1 but adds nothing because 9 is past 5. At
        // index 5 nothing is left, so 0 comes back.
        QCOMPARE(AddPageRangeToken(tokens, 0, pages, 5), 3);
        QCOMPARE(AddPageRangeToken(tokens, 3, pages, 5), 1);
        QCOMPARE(AddPageRangeToken(tokens, 4, pages, 5), 1);
        QCOMPARE(AddPageRangeToken(tokens, 5, pages, 5), 0);
        QCOMPARE(pages, QList<int>({2, 3, 4}));
    }

    void PageIndexes_data()
    {
        QTest::addColumn<int>("useRange");
        QTest::addColumn<QString>("rangeText");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<Pages>("indexes");
        // Indexes are one less than the 1-based pages: "1,3,5-8" gives 0, 2 and 4 to 7.
        QTest::newRow("range") << 1 << "1,3,5-8" << 10 << Pages{0, 2, 4, 5, 6, 7};
        // With useRange zero the text is ignored and every index from 0 to pageCount - 1 is
        // listed.
        QTest::newRow("every page whatever the text") << 0 << "2" << 3 << Pages{0, 1, 2};
        QTest::newRow("range flag with an empty text") << 1 << "" << 3 << Pages{};
        QTest::newRow("range flag with an invalid text") << 1 << "x" << 3 << Pages{};
        QTest::newRow("no pages") << 0 << "" << 0 << Pages{};
    }
    void PageIndexes()
    {
        QFETCH(int, useRange);
        QFETCH(QString, rangeText);
        QFETCH(int, pageCount);
        QFETCH(Pages, indexes);
        PageRangeSpec spec;
        spec.useRange = useRange;
        spec.rangeText = rangeText;
        spec.pageCount = pageCount;
        QCOMPARE(spec.GetPageIndexes(), indexes);
    }
};

OFD_TEST_MAIN(TestPageRangeSpec)
#include "tst_pagerangespec.moc"

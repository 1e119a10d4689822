/*
 * Tests the page text index. Records with a text and a scene rectangle are added, put into reading
 * order and searched, and free functions turn the hits into rectangles, centres, text and
 * snippets. Helpers lay records on a grid of 10-by-10 cells, so a test can describe a page as a
 * string and read results back as a string or as position ranges. Every index here is built by
 * adding all records before building the reading order.
 */
#include "support/TestMain.h"
#include "view/TextSearchManage.h"

#include <QtTest>

// Registers the record list type with the meta-type system so it can serve as a QTest data column
// and be read with QFETCH.
Q_DECLARE_METATYPE(OfdTextInfoList)

namespace {

// Builds one character record holding the given text and scene rectangle; its other fields keep
// their defaults.
OfdTextInfoPtr Char(const QString &text, const QRectF &rect)
{
    auto record = OfdTextInfoPtr::create();
    record->text = text;
    record->sceneRect = rect;
    return record;
}

// One line of 10 x 10 cells from x = 0; '_' stands for a record with empty text.
OfdTextInfoList Line(const QString &chars, double y = 0)
{
    OfdTextInfoList line;
    for (int i = 0; i < chars.size(); ++i) {
        const QString text = chars.at(i) == QLatin1Char('_') ? QString() : QString(chars.at(i));
        line.append(Char(text, QRectF(i * 10, y, 10, 10)));
    }
    return line;
}

// The reading order is built only after all records are added, so lookups see the complete order.
TextSearchManage Index(const OfdTextInfoList &chars)
{
    TextSearchManage index;
    index.AddChars(chars);
    index.BuildReadingOrder();
    return index;
}

// Turns records back into a string, with "_" for a record whose text is empty and "0" for a null
// record, so both stay visible in a comparison.
QString Texts(const OfdTextInfoList &records)
{
    QString text;
    for (const OfdTextInfoPtr &record : records)
        text += record ? (record->text.isEmpty() ? QStringLiteral("_") : record->text) : QStringLiteral("0");
    return text;
}

// Each hit as "first-last" positions in the index's reading order.
QStringList HitPositions(const TextSearchManage &index, const SearchHitList &hits)
{
    QStringList positions;
    for (const SearchHit &hit : *hits) {
        const int first = index.GetOrderedChars().indexOf(hit->first());
        // Positions are inclusive: a two-record hit starting at 1 prints as "1-2", and a "!"
        // suffix marks a hit that is not that exact run of records, which makes the comparison
        // fail visibly.
        positions.append(QStringLiteral("%1-%2").arg(first).arg(first + hit->size() - 1));
        // A hit is a contiguous run of the reading order.
        if (index.GetOrderedChars().mid(first, hit->size()) != *hit)
            positions.last() += QStringLiteral("!");
    }
    return positions;
}

// Wraps a record list as a shared hit, the form the hit helpers take.
SearchHit Hit(const OfdTextInfoList &records)
{
    return SearchHit::create(records);
}

} // namespace

class TestPageSearchIndex : public QObject
{
    Q_OBJECT

private slots:
    // Records are ordered by line from top to bottom, then by x within each line, and a record
    // joins a line when its vertical middle lies inside the band. In "negative height", b spans y
    // 15 to 25, so c, whose middle is 23, joins it, while a starts at 40 and forms a second line:
    // "bca". In the tall-character row, all five records fall in T's band 0 to 30 and sort by x: a
    // and c at 0, b and d at 10, T at 25.
    void ReadingOrder_data()
    {
        QTest::addColumn<OfdTextInfoList>("chars");
        QTest::addColumn<QString>("ordered");

        QTest::newRow("lower line handed in first")
            << (Line("CD", 20) + Line("AB", 0)) << QStringLiteral("ABCD");
        QTest::newRow("one line out of x order")
            << OfdTextInfoList{Char("c", QRectF(20, 0, 10, 10)), Char("a", QRectF(0, 1, 10, 10)),
                               Char("b", QRectF(10, 2, 10, 10))}
            << QStringLiteral("abc");
        // A character joins a line by its middle: stacked boxes that touch are two lines.
        QTest::newRow("touching lines stay apart")
            << OfdTextInfoList{Char("y", QRectF(10, 10, 10, 10)), Char("x", QRectF(20, 0, 10, 10))}
            << QStringLiteral("xy");
        // A title reaching into the labels' second line leaves that line whole.
        QTest::newRow("tall character reaching into the next line")
            << (OfdTextInfoList{Char("T", QRectF(0, 0, 10, 14))} + Line("ab", 1) + Line("cd", 12))
            << QStringLiteral("Tabcd");
        // The topmost tall character pulls in every character that starts within its height.
        QTest::newRow("tall character pulls the next line in")
            << (OfdTextInfoList{Char("T", QRectF(25, 0, 10, 30))} + Line("ab", 0) + Line("cd", 20))
            << QStringLiteral("acbdT");
        QTest::newRow("negative height counts by its extent")
            << OfdTextInfoList{Char("b", QRectF(10, 25, 10, -10)), Char("a", QRectF(0, 40, 10, 10)),
                               Char("c", QRectF(20, 18, 10, 10))}
            << QStringLiteral("bca");
        QTest::newRow("null records are dropped")
            << OfdTextInfoList{OfdTextInfoPtr(), Char("a", QRectF(0, 0, 10, 10)), OfdTextInfoPtr()}
            << QStringLiteral("a");
        QTest::newRow("nothing") << OfdTextInfoList() << QString();
    }

    void ReadingOrder()
    {
        QFETCH(OfdTextInfoList, chars);
        QFETCH(QString, ordered);
        QCOMPARE(Texts(Index(chars).GetOrderedChars()), ordered);
    }

    // A record whose rectangle overlaps nothing (NaN) is still placed, once, and the
    // order ends.
    void UnplaceableRecordDoesNotStall()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const TextSearchManage index = Index(Line("ab") + OfdTextInfoList{Char("n", QRectF(0, nan, 10, 10))});
                // Reaching this line shows the build returns with a NaN rectangle in the input;
                // the expected text holds only the two ordinary records.
                QCOMPARE(Texts(index.GetOrderedChars()), QStringLiteral("ab"));
    }

    void LineBandStopsBelowTheReference()
    {
        const OfdTextInfoList chars{Char("a", QRectF(0, -20, 10, 5)), Char("b", QRectF(0, 0, 10, 10)),
                                    OfdTextInfoPtr(), Char("c", QRectF(0, 10, 10, 10)),
                                    Char("d", QRectF(0, 11, 10, 1)), Char("e", QRectF(0, 5, 10, 10))};
        // "a" lies wholly above and "c", whose middle lies below the band, are skipped;
        // "d" starts below the band and ends the walk, so "e" after it is not reached.
        QCOMPARE(Texts(CollectLineBand(chars, QRectF(0, 0, 10, 10))), QStringLiteral("b"));
    }

    // The matcher compares one record per search character, ignoring case, and never moves back:
    // on a mismatch it retries only the current record as a new start. In "aab" searched for "ab",
    // the second a fails, restarts the match and yields 1-2. In "aaab" searched for "aab", the
    // third a restarts the match, then b fails against the second a, so there is no hit. The last
    // record of a hit may start the next one, as "ababa" gives 0-2 and 2-4.
    void Matching_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("hits");

        QTest::newRow("case-insensitive pairs") << "AbaBABab" << "ab" << QStringList{"0-1", "2-3", "4-5", "6-7"};
        QTest::newRow("upper-case search text") << "xaBy" << "AB" << QStringList{"1-2"};
        QTest::newRow("one character, every occurrence") << "AxaXa" << "a" << QStringList{"0-0", "2-2", "4-4"};
        QTest::newRow("no step back after a mismatch") << "aaab" << "aab" << QStringList{};
        QTest::newRow("a restart at the mismatching character") << "aab" << "ab" << QStringList{"1-2"};
        QTest::newRow("hits share one character") << "ababa" << "aba" << QStringList{"0-2", "2-4"};
        QTest::newRow("empty-text record breaks a match") << "a_b" << "ab" << QStringList{};
        QTest::newRow("empty-text record is no one-character hit") << "_a_" << "a" << QStringList{"1-1"};
        QTest::newRow("blank is matched as drawn") << "a b" << "a b" << QStringList{"0-2"};
        QTest::newRow("search text is not trimmed") << "ab" << "ab " << QStringList{};
        QTest::newRow("Chinese") << "餐饮服务餐饮服务" << "饮服" << QStringList{"1-2", "5-6"};
        QTest::newRow("nothing matches") << "abc" << "x" << QStringList{};
        QTest::newRow("longer than the page") << "ab" << "abc" << QStringList{};
    }

    // FindMatches returns a list even when nothing matches; the list is checked first so that
    // HitPositions can dereference it.
    void Matching()
    {
        QFETCH(QString, page);
        QFETCH(QString, search);
        QFETCH(QStringList, hits);
        const TextSearchManage index = Index(Line(page));
        const SearchHitList found = index.FindMatches(search);
        QVERIFY(found);
        QCOMPARE(HitPositions(index, found), hits);
    }

    // A character outside the BMP is drawn, and recorded, as one surrogate pair.
    void SurrogatePairIsOneCharacter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("hits");
        QTest::newRow("alone") << QStringLiteral("\U00020BB7") << QStringList{"1-1"};
        QTest::newRow("after a letter") << QStringLiteral("a\U00020BB7") << QStringList{"0-1"};
        QTest::newRow("before a letter") << QStringLiteral("\U00020BB7B") << QStringList{"1-2"};
        QTest::newRow("high surrogate alone is no match") << QString(QChar(0xD842)) << QStringList{};
    }

    // The supplementary character is a single record holding both UTF-16 units, so position 1
    // covers the whole pair. Case is ignored around it: search a matches A, and B matches b. A
    // lone high surrogate does not match that record.
    void SurrogatePairIsOneCharacter()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, hits);
        const TextSearchManage index = Index({Char("A", QRectF(0, 0, 10, 10)),
                                              Char(QStringLiteral("\U00020BB7"), QRectF(10, 0, 10, 10)),
                                              Char("b", QRectF(20, 0, 10, 10))});
        QCOMPARE(HitPositions(index, index.FindMatches(search)), hits);
    }

    // The reading order is one flat sequence: a match runs from the end of one line (or
    // text object) into the next.
    void MatchRunsAcrossTheLineEnd()
    {
        // Handed in as CD and then AB, the records read ABCD, so "bc" runs from B, the last record
        // of the first line, to C.
        const TextSearchManage index = Index(Line("CD", 20) + Line("AB", 0));
        const SearchHitList hits = index.FindMatches(QStringLiteral("bc"));
        QCOMPARE(hits->size(), 1);
        QCOMPARE(Texts(*hits->first()), QStringLiteral("BC"));
    }

    // An empty search text gives a null list, while a search with no hit, or a search on an index
    // with no records, gives an empty list.
    void EmptySearchTextGivesNoList()
    {
        const TextSearchManage index = Index(Line("ab"));
        QVERIFY(!index.FindMatches(QString()));
        QVERIFY(index.FindMatches(QStringLiteral("x"))->isEmpty());
        QVERIFY(TextSearchManage().FindMatches(QStringLiteral("a"))->isEmpty());
    }

    // Hits hold the index's own records: marking a hit current shows in the index.
    void HitsShareTheIndexRecords()
    {
        const TextSearchManage index = Index(Line("xab"));
        const SearchHitList hits = index.FindMatches(QStringLiteral("ab"));
        QCOMPARE(hits->first()->first().data(), index.GetOrderedChars().at(1).data());
        // Marking the hit current logs this warning once for each of its two records; each
        // ignoreMessage covers one occurrence and fails the test if that occurrence is missing.
        QTest::ignoreMessage(QtWarningMsg, "OfdGraphicsTextInfo:: SetCurrentText - stale GraphicsText, charIndex= -1");
        QTest::ignoreMessage(QtWarningMsg, "OfdGraphicsTextInfo:: SetCurrentText - stale GraphicsText, charIndex= -1");
        SetHitCurrent(hits->first(), true);
        QCOMPARE(index.GetOrderedChars().at(1)->current, true);
        QCOMPARE(index.GetOrderedChars().at(2)->current, true);
        QCOMPARE(index.GetOrderedChars().at(0)->current, false);
    }

    // HitUnionRect unites the records' rectangles: across a line end, b at x 40 to 50 and c at y
    // 20 to 32 give (0, 0, 50, 32). A zero-width rectangle and a null record add nothing, and an
    // empty hit gives a null rectangle.
    void HitRectangles_data()
    {
        QTest::addColumn<OfdTextInfoList>("hit");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("one line") << Line("abc", 5) << QRectF(0, 5, 30, 10);
        QTest::newRow("across a line end")
            << OfdTextInfoList{Char("b", QRectF(40, 0, 10, 10)), Char("c", QRectF(0, 20, 10, 12))}
            << QRectF(0, 0, 50, 32);
        QTest::newRow("leading degenerate rectangle leaves no trace")
            << OfdTextInfoList{Char("a", QRectF(0, 0, 0, 10)), Char("b", QRectF(10, 0, 10, 10))}
            << QRectF(10, 0, 10, 10);
        QTest::newRow("null record skipped")
            << OfdTextInfoList{OfdTextInfoPtr(), Char("b", QRectF(10, 0, 10, 10))} << QRectF(10, 0, 10, 10);
        QTest::newRow("empty hit") << OfdTextInfoList() << QRectF(0, 0, 0, 0);
    }

    void HitRectangles()
    {
        QFETCH(OfdTextInfoList, hit);
        QFETCH(QRectF, rect);
        QCOMPARE(HitUnionRect(Hit(hit)), rect);
    }

    // Sorting by x ignores y, so b at y 9 still lands between a and c; null records go to the end,
    // and a null hit gives an empty list.
    void SortByXPutsNullsLast()
    {
        const OfdTextInfoList sorted = SortHitByX(Hit({Char("c", QRectF(30, 0, 1, 1)), OfdTextInfoPtr(),
                                                       Char("a", QRectF(10, 0, 1, 1)), Char("b", QRectF(20, 9, 1, 1))}));
        QCOMPARE(Texts(sorted), QStringLiteral("abc0"));
        QVERIFY(SortHitByX(SearchHit()).isEmpty());
    }

    // Records are merged into runs by their horizontal gap, and each run yields the centre of its
    // united rectangle. a at x 0 to 10 and b at 50 to 60 leave a gap of 40 and give one centre
    // (30, 5). In the next row b ends at 20 and c starts at 70, a gap of exactly 50, so there are
    // two centres, (10, 5) and (75, 5). Vertical distance does not split a run: a at y 0 and b at
    // y 100 give (7.5, 55).
    void MergedCentres_data()
    {
        QTest::addColumn<OfdTextInfoList>("hit");
        QTest::addColumn<QList<QPointF>>("centres");
        QTest::newRow("side by side: one centre") << Line("abcd", 10) << QList<QPointF>{{20, 15}};
        QTest::newRow("gap of 40: still one")
            << OfdTextInfoList{Char("a", QRectF(0, 0, 10, 10)), Char("b", QRectF(50, 0, 10, 10))}
            << QList<QPointF>{{30, 5}};
        QTest::newRow("gap of 50: two runs")
            << OfdTextInfoList{Char("a", QRectF(0, 0, 10, 10)), Char("b", QRectF(10, 0, 10, 10)),
                               Char("c", QRectF(70, 0, 10, 10))}
            << QList<QPointF>{{10, 5}, {75, 5}};
        QTest::newRow("two lines close in x merge")
            << OfdTextInfoList{Char("a", QRectF(0, 0, 10, 10)), Char("b", QRectF(5, 100, 10, 10))}
            << QList<QPointF>{{7.5, 55}};
        QTest::newRow("degenerate rectangles give none")
            << OfdTextInfoList{Char("a", QRectF(0, 0, 0, 10)), OfdTextInfoPtr()} << QList<QPointF>{};
        QTest::newRow("empty hit") << OfdTextInfoList() << QList<QPointF>{};
    }

    void MergedCentres()
    {
        QFETCH(OfdTextInfoList, hit);
        QFETCH(QList<QPointF>, centres);
        QCOMPARE(HitMergedCentres(Hit(hit), 50.0f), centres);
    }

    // HitText sorts the records by x, giving a, newline, blank, b, blank; it then folds the break
    // and blanks between a and b into one blank, drops the trailing blank and skips the null
    // record, giving "a b".
    void HitTextIsSortedAndFolded()
    {
        const OfdTextInfoList hit{Char("b", QRectF(40, 0, 10, 10)), Char("\n", QRectF(10, 0, 10, 10)),
                                  Char(" ", QRectF(20, 0, 10, 10)), Char("a", QRectF(0, 0, 10, 10)),
                                  Char(" ", QRectF(50, 0, 10, 10)), OfdTextInfoPtr()};
        QCOMPARE(HitText(Hit(hit)), QStringLiteral("a b"));
        QCOMPARE(HitText(Hit({})), QString());
    }

    // Each hit yields one snippet at the same position, and a null hit yields an empty string. At
    // 14 the 20-letter hit keeps 11 letters plus "..." while the 14-letter hit fits as it is. At 3
    // both keep one letter, and 0 turns eliding off. A null list gives no snippets.
    void Snippets()
    {
        auto hits = SearchHitList::create();
        hits->append(Hit(Line("abcdefghijklmnopqrst")));
        hits->append(SearchHit());
        hits->append(Hit(Line("abcdefghijklmn")));
        QCOMPARE(HitSnippets(hits, 14),
                 (QStringList{QStringLiteral("abcdefghijk..."), QString(), QStringLiteral("abcdefghijklmn")}));
        QCOMPARE(HitSnippets(hits, 3), (QStringList{QStringLiteral("a..."), QString(), QStringLiteral("a...")}));
        QCOMPARE(HitSnippets(hits, 0).first(), QStringLiteral("abcdefghijklmnopqrst"));
        QVERIFY(HitSnippets(SearchHitList(), 14).isEmpty());
    }

    // Line breaks of either kind count as blanks, runs of blanks and tabs collapse to one blank,
    // and both ends are trimmed.
    void Normalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("CR LF") << "a\r\nb" << "a b";
        QTest::newRow("lone CR") << "a\rb" << "a b";
        QTest::newRow("runs of blanks and tabs") << "  a \t\n b  " << "a b";
        QTest::newRow("empty") << "" << "";
    }

    void Normalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(NormalizeSearchText(text), normalized);
    }

    // The cut keeps maxLength minus 3 characters so that the result with "..." fits, and a blank
    // left at the cut is trimmed: "abcdefghij " becomes "abcdefghij...". At 3 and at 1 one
    // character is kept, so the result can exceed the limit, while zero or a negative length
    // leaves the text unchanged.
    void Elide_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("elided");
        QTest::newRow("20 characters at 14") << "abcdefghijklmnopqrst" << 14 << "abcdefghijk...";
        QTest::newRow("cut before a blank is trimmed") << "abcdefghij klmnopqrst" << 14 << "abcdefghij...";
        QTest::newRow("at 3 one character") << "abcdef" << 3 << "a...";
        QTest::newRow("at 1 one character") << "abcdef" << 1 << "a...";
        QTest::newRow("exactly the length") << "abcdefghijklmn" << 14 << "abcdefghijklmn";
        QTest::newRow("zero keeps it") << "abcdef" << 0 << "abcdef";
        QTest::newRow("negative keeps it") << "abcdef" << -2 << "abcdef";
    }

    void Elide()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(QString, elided);
        QCOMPARE(ElideText(text, maxLength), elided);
    }
};

OFD_TEST_MAIN(TestPageSearchIndex)
#include "tst_pagesearchindex.moc"

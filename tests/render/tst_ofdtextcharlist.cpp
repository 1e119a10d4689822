/*
 * Tests OfdTextCharList, a list of per-character OfdGraphicsTextInfo records. The checks cover the
 * union of their scene or glyph rectangles as the flag chooses, lookup by character index that
 * returns a copy, collecting records within a polygon into a caller's vector, and ToList. Record
 * sets the text to the index as a string, so a collected record's text shows which one it is.
 */
#include "render/OfdTextCharList.h"
#include "support/TestMain.h"

namespace {

OfdGraphicsTextInfo Record(int charIndex, const QRectF &sceneRect, const QRectF &glyphRect = QRectF())
{
    OfdGraphicsTextInfo record;
    record.charIndex = charIndex;
    record.text = QString::number(charIndex);
    record.sceneRect = sceneRect;
    record.glyphRect = glyphRect;
    return record;
}

} // namespace

class TestOfdTextCharList : public QObject
{
    Q_OBJECT

private slots:
    void unionOfTheRectangles_data()
    {
        QTest::addColumn<QList<QRectF>>("rects");
        QTest::addColumn<QRectF>("expected");
        // An empty list gives the zero rectangle at the origin.
        QTest::newRow("empty list") << QList<QRectF>() << QRectF(0, 0, 0, 0);
        // A zero-width first rectangle is replaced by the next rather than joined with it.
        QTest::newRow("leading zero width is replaced")
            << QList<QRectF>{QRectF(100, 100, 0, 5), QRectF(10, 10, 4, 4)} << QRectF(10, 10, 4, 4);
        // Left 10 to right 26 and top 100 to bottom 113 give 16 x 13.
        QTest::newRow("two boxes") << QList<QRectF>{QRectF(10, 100, 8, 12), QRectF(18, 101, 8, 12)}
                                   << QRectF(10, 100, 16, 13);
        QTest::newRow("a later null box changes nothing")
            << QList<QRectF>{QRectF(10, 10, 4, 4), QRectF(50, 50, 0, 0)} << QRectF(10, 10, 4, 4);
        // A zero-width box after the first still widens the union, here to the right edge 30, for
        // a width of 20.
        QTest::newRow("a later zero-width box still extends")
            << QList<QRectF>{QRectF(10, 10, 4, 4), QRectF(30, 10, 0, 4)} << QRectF(10, 10, 20, 4);
    }

    void unionOfTheRectangles()
    {
        QFETCH(QList<QRectF>, rects);
        QFETCH(QRectF, expected);
        OfdTextCharList list;
        for (int i = 0; i < rects.size(); ++i)
            list.Append(Record(i, rects.at(i)));
        // True selects the scene rectangles.
        QCOMPARE(list.GetUnionRect(true), expected);
    }

    void unionFollowsChangesAndKind()
    {
        OfdTextCharList list;
        list.AddRect(QRectF(1, 2, 3, 4));
        QCOMPARE(list.GetUnionRect(true), QRectF(1, 2, 3, 4));
        list.Append(Record(0, QRectF(10, 2, 3, 4), QRectF(0, 0, 1, 1)));
        // A rectangle given by AddRect joins the records' scene rectangles: x from 1 to 13 gives a
        // width of 12.
        QCOMPARE(list.GetUnionRect(true), QRectF(1, 2, 12, 4));
        // Glyph rectangles give (0, 0) to (4, 6), so AddRect's rectangle counts in the glyph union
        // too.
        QCOMPARE(list.GetUnionRect(false), QRectF(0, 0, 4, 6));
        list.Clear();
        // Clear resets the union to the zero rectangle and the count to 0.
        QCOMPARE(list.GetUnionRect(true), QRectF(0, 0, 0, 0));
        QCOMPARE(list.Count(), 0);
    }

    void findByCharIndexGivesACopyOfTheFirst()
    {
        OfdTextCharList list;
        list.Append(Record(3, QRectF(0, 0, 1, 1)));
        // Two records share index 3; lookup returns the first.
        list.Append(Record(3, QRectF(5, 5, 1, 1)));
        const QSharedPointer<OfdGraphicsTextInfo> found = list.FindByCharIndex(3);
        QVERIFY(found);
        QCOMPARE(found->sceneRect, QRectF(0, 0, 1, 1));
        // Changing the returned record leaves the one in the list untouched.
        found->sceneRect = QRectF(9, 9, 9, 9);
        QCOMPARE(list.FindByCharIndex(3)->sceneRect, QRectF(0, 0, 1, 1));
        // An index that is not present gives a null pointer.
        QVERIFY(!list.FindByCharIndex(4));
    }

    void collectingAppendsCopiesInOrder()
    {
        OfdTextCharList list;
        list.Append(Record(0, QRectF(0, 0, 10, 10), QRectF(100, 100, 10, 10)));
        list.Append(Record(1, QRectF(20, 0, 10, 10), QRectF(0, 0, 10, 10)));
        list.Append(Record(2, QRectF(40, 0, 10, 10)));
        // Appended, not braced: GCC 12 warns falsely on a braced list of shared pointers.
        QVector<QSharedPointer<OfdGraphicsTextInfo>> out;
        // One entry is already in the vector before collecting, so the count below includes it.
        out.append(QSharedPointer<OfdGraphicsTextInfo>::create());
        const QPolygonF area(QRectF(5, 5, 20, 20));
        // Scene rectangles 0 and 1 meet the area and 2 does not, so two copies follow the existing
        // entry and the count is 3.
        QCOMPARE(list.CollectInPolygon(area, true, out), 3);
        QCOMPARE(out.at(1)->charIndex, 0);
        QCOMPARE(out.at(2)->charIndex, 1);
        // The glyph rectangles decide when asked for.
        out.clear();
        // By glyph rectangle only record 1 meets the area; record 0's glyph lies at (100, 100) and
        // record 2 has none.
        QCOMPARE(list.CollectInPolygon(area, false, out), 1);
        QCOMPARE(out.at(0)->charIndex, 1);
        out.clear();
        // No record meets a polygon at x = 60, so the count is 0.
        QCOMPARE(list.CollectInPolygon(QPolygonF(QRectF(60, 0, 5, 5)), true, out), 0);
        // ToList appends every record in order.
        QCOMPARE(list.ToList(out), 3);
        QCOMPARE(out.at(2)->text, QStringLiteral("2"));
    }
};

OFD_TEST_MAIN(TestOfdTextCharList)
#include "tst_ofdtextcharlist.moc"

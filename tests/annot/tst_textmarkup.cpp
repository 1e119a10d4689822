/*
 * Checks the text-markup pieces against exact geometry. MergeTextRectsIntoRows joins character
 * boxes into rows. QGraphicsTextHighlight fills those rows, multiplying its colour into what lies
 * below. QGraphicsAnnotTextLine draws an underline, strike-out or squiggle along each row. Each
 * item gets its character boxes through SetTextRect before its rows, bounds, hit distance or
 * painting are read, and warnings it logs are matched by QTest::ignoreMessage set up before the
 * emitting call.
 */
#include "annot/QGraphicsAnnotTextLine.h"
#include "annot/QGraphicsTextHighlight.h"
#include "annot/TextMarkupRows.h"
#include "support/TestMain.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QRegularExpression>

#include <limits>

class TestTextMarkup : public QObject
{
    Q_OBJECT

private slots:
    void RowsFromCharacters()
    {
        // Two characters of one line, one slightly lower, and a superscript above them.
        QList<QRectF> rows;
        // The two lower boxes overlap vertically (y 10–22 and 11–23) and merge into their union, x
        // 10 to 40 and y 10 to 23; the superscript at y 2–7 overlaps neither and stays a row of
        // its own.
        MergeTextRectsIntoRows({QRectF(30, 10, 10, 12), QRectF(10, 11, 10, 12), QRectF(45, 2, 5, 5)}, rows);
        QCOMPARE(rows, (QList<QRectF>{QRectF(45, 2, 5, 5), QRectF(10, 10, 30, 13)}));
        rows.clear();
        // Given the bottom row first, rows still come back ordered by their top edge.
        MergeTextRectsIntoRows({QRectF(0, 40, 10, 10), QRectF(0, 10, 10, 10)}, rows);
        QCOMPARE(rows, (QList<QRectF>{QRectF(0, 10, 10, 10), QRectF(0, 40, 10, 10)}));
    }

    void HighlightSkipsInvalidRects()
    {
        QGraphicsTextHighlight highlight;
        highlight.SetAnnotId(7);
        // Of the four boxes two are dropped, and the other two (the first normalised to x 10–20)
        // merge into one row.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("SetTextRect.*annotId: 7 inputRectCount: 4 "
                                                              "skippedRectCount: 2 mergedRectCount: 1"));
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // A negative size is normalised; zero height and NaN are skipped.
        highlight.SetTextRect({QRectF(20, 10, -10, 10), QRectF(20, 10, 10, 10), QRectF(0, 0, 5, 0),
                               QRectF(nan, 0, 5, 5)});
        QCOMPARE(highlight.GetRows(), (QList<QRectF>{QRectF(10, 10, 20, 10)}));
        // The bounds are the row (10,10,20,10) grown by 5 on every side.
        QCOMPARE(highlight.boundingRect(), QRectF(5, 5, 30, 20));
        // The gap between words of a row hits; far away does not.
        QCOMPARE(highlight.DistanceTo(QPointF(29, 19)), 0.0);
        // 1e10 is what DistanceTo returns for a point that misses the item.
        QCOMPARE(highlight.DistanceTo(QPointF(100, 100)), 1e10);
    }

    void EmptyHighlightPaintsNothing()
    {
        QGraphicsTextHighlight highlight;
        // The counts are logged even when there is no input.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("inputRectCount: 0 skippedRectCount: 0"));
        highlight.SetTextRect({});
        QVERIFY(highlight.boundingRect().isEmpty());
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        highlight.paint(&painter, nullptr, nullptr);
        painter.end();
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::white));
    }

    void HighlightMultipliesItsColour()
    {
        QGraphicsScene scene;
        auto *highlight = new QGraphicsTextHighlight;
        scene.addItem(highlight);
        highlight->SetColor(QColor(0, 255, 255));
        highlight->SetTextRect({QRectF(10, 10, 20, 10)});
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(QColor(200, 100, 50));
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 40, 40), QRectF(0, 0, 40, 40));
        painter.end();
        // Each backdrop channel is multiplied by the colour's: 200*0/255 = 0, 100*255/255 = 100,
        // 50*255/255 = 50; the pixel at (5,5) lies outside the row and keeps its backdrop.
        QCOMPARE(image.pixelColor(15, 15), QColor(0, 100, 50));
        QCOMPARE(image.pixelColor(5, 5), QColor(200, 100, 50));
        highlight->SetAnnotVisible(false);
        image.fill(Qt::white);
        painter.begin(&image);
        scene.render(&painter, QRectF(0, 0, 40, 40), QRectF(0, 0, 40, 40));
        painter.end();
        // A hidden item draws nothing, so the fresh white stays.
        QCOMPARE(image.pixelColor(15, 15), QColor(Qt::white));
    }

    void WavePoints()
    {
        // Points sit half a wavelength of 5 apart, the first 2.5 in, swinging 2 up and down; the
        // end at x 12 lies 0.9 of the way from (7.5,-2) to the next peak at 12.5, giving -2 +
        // 0.9*4 = 1.6.
        QCOMPARE(QGraphicsAnnotTextLine::BuildWavePoints(QPointF(0, 0), QPointF(12, 0)),
                 (QList<QPointF>{QPointF(0, 0), QPointF(2.5, 2), QPointF(7.5, -2), QPointF(12, 1.6)}));
        // A short row still gets the whole first step.
        QCOMPARE(QGraphicsAnnotTextLine::BuildWavePoints(QPointF(0, 5), QPointF(1, 5)),
                 (QList<QPointF>{QPointF(0, 5), QPointF(2.5, 7)}));
    }

    void LinesPerKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("y");
        QTest::newRow("underline") << int(AnnotKindUnderline) << 22.0;
        QTest::newRow("strike-out") << int(AnnotKindStrikeout) << 15.0;
        // The character boxes span y 10–20: the underline sits 2 below the bottom, the strike-out
        // at the middle and the squiggle 3.5 below the bottom.
        QTest::newRow("squiggly") << int(AnnotKindSquiggly) << 23.5;
    }

    void LinesPerKind()
    {
        QFETCH(int, kind);
        QFETCH(double, y);
        QGraphicsAnnotTextLine line(kind);
        line.SetTextRect({QRectF(10, 10, 5, 10), QRectF(16, 10, 5, 10)});
        QList<QPointF> points;
        line.BuildRowLines(points);
        // The two boxes merge into one row, so a single segment runs from the first box's left
        // edge to the second's right edge.
        QCOMPARE(points, (QList<QPointF>{QPointF(10, y), QPointF(21, y)}));
        // Only the characters count, grown by 2.
        QCOMPARE(line.DistanceTo(QPointF(15.5, 15)), 0.0);
        QCOMPARE(line.DistanceTo(QPointF(10, 30)), 1e10);
    }
};

OFD_TEST_MAIN(TestTextMarkup)
#include "tst_textmarkup.moc"

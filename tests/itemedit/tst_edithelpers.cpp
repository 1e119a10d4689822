/*
 * Table-driven checks of the item-editing helpers: the scale a transform applies, the largest view
 * zoom over an item's scene, the signed overlap of two rectangles, stepping a value to the next
 * integer, and splitting text into non-blank lines.
 */
#include "itemedit/EditHelpers.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QRectF>
#include <QTransform>
#include <QtTest>

#include <cmath>

class TestEditHelpers : public QObject
{
    Q_OBJECT

private slots:
    void TransformScale_data()
    {
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<double>("expected");
        QTest::newRow("identity") << QTransform() << 1.0;
        QTest::newRow("uniform 2.5") << QTransform::fromScale(2.5, 2.5) << 2.5;
        QTest::newRow("rotated 3") << QTransform().rotate(30).scale(3, 3) << 3.0;
        QTest::newRow("translation only") << QTransform::fromTranslate(40, -7) << 1.0;
        // The expected sqrt(5) equals sqrt((1² + 3²) / 2), so with unequal axes the result is
        // neither axis's scale alone.
        QTest::newRow("non-uniform") << QTransform::fromScale(1, 3) << std::sqrt(5.0);
    }
    void TransformScale()
    {
        QFETCH(QTransform, transform);
        QFETCH(double, expected);
        QVERIFY(qAbs(GetTransformScale(transform) - expected) < 1e-9);
    }

    void SceneViewScaleTakesTheLargestView()
    {
        QGraphicsRectItem loose(0, 0, 10, 10);
        // An item without a scene and a null item both give 1.0, and so does a scene that has no
        // views yet.
        QCOMPARE(GetSceneViewScale(&loose), 1.0);
        QCOMPARE(GetSceneViewScale(nullptr), 1.0);

        QGraphicsScene scene;
        auto *item = scene.addRect(0, 0, 10, 10);
        QCOMPARE(GetSceneViewScale(item), 1.0);
        QGraphicsView small(&scene);
        QGraphicsView large(&scene);
        large.scale(2.5, 2.5);
        QCOMPARE(GetSceneViewScale(item), 2.5);
        // Shrinking another view does not lower the result, which stays the largest zoom, 2.5.
        small.scale(0.5, 0.5);
        QCOMPARE(GetSceneViewScale(item), 2.5);
    }

    void RectOverlap_data()
    {
        QTest::addColumn<QRectF>("a");
        QTest::addColumn<QRectF>("b");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // Overlap is signed: 0..10 and 15..25 give 10 − 15 = −5 as a gap, touching edges give 0,
        // and 4..10 shared in x gives 6 while y spans 0..5 and 8..13 give −3.
        QTest::newRow("apart by 5") << QRectF(0, 0, 10, 5) << QRectF(15, 0, 10, 5) << -5.0 << 5.0;
        QTest::newRow("touching") << QRectF(0, 0, 10, 5) << QRectF(10, 0, 10, 5) << 0.0 << 5.0;
        QTest::newRow("inside") << QRectF(0, 0, 10, 5) << QRectF(2, 0, 3, 5) << 3.0 << 5.0;
        QTest::newRow("below, overlapping in x") << QRectF(0, 0, 10, 5) << QRectF(4, 8, 10, 5) << 6.0 << -3.0;
        QTest::newRow("order does not matter") << QRectF(15, 0, 10, 5) << QRectF(0, 0, 10, 5) << -5.0 << 5.0;
    }
    void RectOverlap()
    {
        QFETCH(QRectF, a);
        QFETCH(QRectF, b);
        QFETCH(double, width);
        QFETCH(double, height);
        QCOMPARE(RectOverlapWidth(a, b), width);
        QCOMPARE(RectOverlapHeight(a, b), height);
    }

    void StepToInteger_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        // Up from an integer goes to the next one and from a fraction to its ceiling; down mirrors
        // this, so −0.5 goes to 0 up and to −1 down.
        QTest::newRow("12 up") << true << 12.0 << 13;
        QTest::newRow("12 down") << false << 12.0 << 11;
        QTest::newRow("12.5 up") << true << 12.5 << 13;
        QTest::newRow("12.5 down") << false << 12.5 << 12;
        QTest::newRow("-0.5 up") << true << -0.5 << 0;
        QTest::newRow("-0.5 down") << false << -0.5 << -1;
    }
    void StepToInteger()
    {
        QFETCH(bool, up);
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(::StepToInteger(up, value), expected);
    }

    void SplitTextLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // CR LF, lone CR and LF all break lines, blank lines are dropped so "\n\n" yields nothing,
        // and a surrogate pair is never split.
        QTest::newRow("CR LF and blank line") << QStringLiteral("a\r\n\r\nb\n") << QStringList{"a", "b"};
        QTest::newRow("paste of x CR LF CR LF y") << QStringLiteral("x\r\n\r\ny") << QStringList{"x", "y"};
        QTest::newRow("line feeds alone") << QStringLiteral("\n\n") << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("no break") << QStringLiteral("一行") << QStringList{"一行"};
        QTest::newRow("non-BMP kept whole") << QString::fromUcs4(U"\U00020BB7\r\U00020BB7a")
                                            << QStringList{QString::fromUcs4(U"\U00020BB7"), QString::fromUcs4(U"\U00020BB7a")};
    }
    void SplitTextLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(::SplitTextLines(text), expected);
    }
};

QTEST_MAIN(TestEditHelpers)
#include "tst_edithelpers.moc"

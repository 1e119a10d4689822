/*
 * Checks conversion between millimetres, points and pixels, where pixels follow a dpi that starts
 * at 96, can be read from the primary screen, and can be overridden by nested DpiScope objects
 * that hold per thread. Slots run in declaration order and share the process-wide screen dpi. The
 * first slot therefore sees the start value, and the second pins the screen value to 96 for every
 * later slot. The file also covers the PrintRenderScope counter, the text form of rects and CTMs,
 * font sizes, weight mapping and rect union.
 */
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "core/PrintRenderScope.h"
#include "support/TestMain.h"

#include <QFont>
#include <QScreen>
#include <QSemaphore>
#include <QTransform>
#include <QtConcurrent>

#include <thread>

class TestOfdUnits : public QObject
{
    Q_OBJECT
private slots:
    // Must run before anything reads the screen.
    void FactorsStartAt96DpiBeforeTheScreenIsRead()
    {
        QCOMPARE(GetDpi(), 96.0);
        // At 96 dpi one millimetre is 96 / 25.4 = 3.7795 pixels, and one pixel is 25.4 / 96 =
        // 0.26458 mm.
        QCOMPARE(PixelsPerMm(), 3.7795275590551185);
        QCOMPARE(MmPerPixel(), 0.26458333333333334);
        // Each coordinate is scaled on its own: 10 mm becomes 37.795 px and 20 mm becomes 75.59
        // px.
        QCOMPARE(MmToPx(QPointF(10, 20)), QPointF(37.795275590551185, 75.59055118110237));
    }

    void InitScreenDpiReadsTheScreen()
    {
        InitScreenDpi();
        QCOMPARE(GetDpi(), QGuiApplication::primaryScreen()->logicalDotsPerInch());
        // A negative screen dpi is ignored, and the value read from the screen stays.
        DpiScope::SetScreenDpi(-1);
        QCOMPARE(GetDpi(), QGuiApplication::primaryScreen()->logicalDotsPerInch());
        // The rest of this test case works at 96 dpi whatever the test screen says.
        DpiScope::SetScreenDpi(96);
        QCOMPARE(GetDpi(), 96.0);
        QCOMPARE(PixelsPerMm(), 3.7795275590551185);
        QCOMPARE(MmPerPixel(), 0.26458333333333334);
        // 25.4 mm is one inch, which is 72 pt. 12 pt is 12 × 96 / 72 = 16 px.
        QCOMPARE(MmToPt(25.4), 72.0);
        QCOMPARE(PtToMm(72), 25.4);
        QCOMPARE(PtToPx(12), 16.0);
        QCOMPARE(PxToPt(16), 12.0);
    }

    void DpiScopesNestAndIgnoreInvalidValues()
    {
        {
            // Zero, negative and NaN scopes are all ignored, both while they are open and after
            // they close.
            DpiScope zero(0);
            DpiScope negative(-5);
            DpiScope notANumber(std::nan(""));
            QCOMPARE(GetDpi(), 96.0);
        }
        QCOMPARE(GetDpi(), 96.0);
        {
            DpiScope print(300);
            QCOMPARE(GetDpi(), 300.0);
            QCOMPARE(PixelsPerMm(), 300 / 25.4);
            {
                DpiScope invalid(0);
                // The invalid scope in between does not break the nest, and the innermost valid
                // scope wins: 600 / 25.4 = 23.622 px per mm and 25.4 / 600 = 0.04233 mm per pixel.
                DpiScope seal(600);
                QCOMPARE(PixelsPerMm(), 23.62204724409449);
                QCOMPARE(MmPerPixel(), 0.042333333333333334);
            }
            QCOMPARE(GetDpi(), 300.0);
        }
        QCOMPARE(GetDpi(), 96.0);
    }

    void ScopeOnTheGuiThreadIsNotSeenByPoolWork()
    {
        DpiScope print(300);
        // The pool thread has no scope of its own, so it sees 96 dpi while this thread is inside a
        // 300 dpi scope.
        const double workerFactor = QtConcurrent::run([] { return PixelsPerMm(); }).result();
        QCOMPARE(workerFactor, 96 / 25.4);
        QCOMPARE(PixelsPerMm(), 300 / 25.4);
    }

    void ScopeOnAWorkerIsNotSeenByTheGuiThread()
    {
        QSemaphore opened;
        QSemaphore release;
        double workerDpi = 0;
        // The two semaphores keep the worker inside its 600 dpi scope. It opens the scope before
        // this thread reads and does not leave until this thread has read.
        std::thread worker([&] {
            DpiScope exportScope(600);
            workerDpi = GetDpi();
            opened.release();
            release.acquire();
        });
        opened.acquire();
        const double guiDpi = GetDpi();
        release.release();
        worker.join();
        QCOMPARE(workerDpi, 600.0);
        QCOMPARE(guiDpi, 96.0);
    }

    void PrintRenderScopesCount()
    {
        // Print rendering is a count of open scopes, so it stays on after the inner scope closes
        // and ends only with the outer one.
        QVERIFY(!IsPrintRendering());
        {
            PrintRenderScope outer;
            {
                PrintRenderScope inner;
                QVERIFY(IsPrintRendering());
            }
            QVERIFY(IsPrintRendering());
        }
        QVERIFY(!IsPrintRendering());
    }

    void MmToPtRounded()
    {
        // 10 mm is 28.3465 pt. With 2 as the first argument this becomes 28.35, carried through a
        // float. With -1 the value is left unrounded, and with 0 it is rounded to whole points.
        QCOMPARE(::MmToPtRounded(2, 10), 28.350000381469727);
        QCOMPARE(::MmToPtRounded(-1, 10), 28.34645669291339);
        QCOMPARE(::MmToPtRounded(0, 10), 28.0);
    }

    void PixelRectsAndPoints()
    {
        // Signs carry through, so -75.59 px comes back as -20 mm.
        QCOMPARE(PxToMmXY(37.795275590551185, -75.59055118110237), QPointF(10, -20));
        QCOMPARE(PxToMm(QPointF(96, 0)), QPointF(25.4, 0));
        QRectF rect(96, 192, 48, 96);
        // 96 px is one inch, which is 25.4 mm at 96 dpi. Converting back with RectMmToPxInPlace
        // restores the pixel rect exactly.
        RectPxToMmInPlace(rect);
        QCOMPARE(rect, QRectF(25.4, 50.8, 12.7, 25.4));
        QCOMPARE(RectPxToMm(QRectF(96, 0, 96, 96)), QRectF(25.4, 0, 25.4, 25.4));
        RectMmToPxInPlace(rect);
        QCOMPARE(rect, QRectF(96, 192, 48, 96));
    }

    void FontSizeMm()
    {
        QFont pixelFont;
        pixelFont.setPixelSize(20);
        // A pixel-sized font follows the dpi: 20 px × 25.4 / 96 = 5.2917 mm. A point size does
        // not: 12 / 72 × 25.4 = 4.2333 mm, at 96 dpi and at 300 dpi alike.
        QCOMPARE(::FontSizeMm(pixelFont), 5.291666666666667);
        QFont pointFont;
        pointFont.setPointSizeF(12);
        QCOMPARE(::FontSizeMm(pointFont), 4.233333333333333);
        DpiScope print(300);
        QCOMPARE(::FontSizeMm(pointFont), 12 / 72.0 * 25.4);
    }

    void CssWeightToFontWeight_data()
    {
        QTest::addColumn<int>("ofdWeight");
        QTest::addColumn<int>("qtWeight");
        // The nine weight steps map to the Qt 5 QFont::Weight values from Thin to Black. A value
        // between steps or past 900 maps to Normal (50).
        QTest::newRow("100") << 100 << 0;
        QTest::newRow("200") << 200 << 12;
        QTest::newRow("300") << 300 << 25;
        QTest::newRow("400") << 400 << 50;
        QTest::newRow("500") << 500 << 57;
        QTest::newRow("600") << 600 << 63;
        QTest::newRow("700") << 700 << 75;
        QTest::newRow("800") << 800 << 81;
        QTest::newRow("900") << 900 << 87;
        QTest::newRow("between steps") << 450 << 50;
        QTest::newRow("beyond the scale") << 1000 << 50;
    }
    void CssWeightToFontWeight()
    {
        QFETCH(int, ofdWeight);
        QFETCH(int, qtWeight);
        QCOMPARE(::CssWeightToFontWeight(ofdWeight), qtWeight);
    }

    void RectText_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QString>("text");
        QTest::newRow("A4") << QRectF(0, 0, 210, 297) << "0 0 210 297";
        // Numbers are written with six significant digits, so 10.123456 becomes 10.1235.
        QTest::newRow("six digits") << QRectF(10.123456, 0, 1, 1) << "10.1235 0 1 1";
        // No exponent is ever written: 1234567 rounds to 1234570, and 1e-12 prints as 0.
        QTest::newRow("no exponent") << QRectF(0.00001, -0.5, 1234567, 1e-12) << "0.00001 -0.5 1234570 0";
    }
    void RectText()
    {
        QFETCH(QRectF, rect);
        QFETCH(QString, text);
        QCOMPARE(::RectText(rect), text);
    }

    void CtmTextNeverWritesAnExponent()
    {
        // rotate(90) gives the matrix 0 1 -1 0. The translation is the transform's own dx and dy
        // (0, 0) plus the two arguments.
        const QTransform quarterTurn = QTransform().rotate(90).translate(0, 0);
        QCOMPARE(CtmText(quarterTurn, 5, 6), QString("0 1 -1 0 5 6"));
        const QTransform shifted(2, 0, 0, 0.5, 10.25, 3);
        // The arguments are added to the transform's translation: 10.25 + 0.00001 prints as 10.25,
        // and 3 + 1234567 prints as 1234570.
        QCOMPARE(CtmText(shifted, 0.00001, 1234567), QString("2 0 0 0.5 10.25 1234570"));
    }

    void CtmTextMmConvertsTheTranslation()
    {
        const QTransform pixels(1, 0, 0, 1, 37.795275590551185, 96);
        // The pixel translation is first turned into millimetres and then offset: 37.795 px = 10
        // mm, plus 1, gives 11. 96 px = 25.4 mm, plus -0.4, gives 25.
        QCOMPARE(CtmTextMm(pixels, 1, -0.4), QString("1 0 0 1 11 25"));
        DpiScope print(300);
        QCOMPARE(CtmTextMm(QTransform(1, 0, 0, 1, 300, 0), 0, 0), QString("1 0 0 1 25.4 0"));
    }

    void CtmTransforms()
    {
        QTransform transform;
        // The last two arguments are millimetres converted to pixels, so 10 becomes 37.795 and
        // 25.4 becomes 96, while the linear part is kept as given.
        MakeCtmPixelTransform(1, 0, 0, 2, 10, 25.4, transform);
        QCOMPARE(transform, QTransform(1, 0, 0, 2, 37.795275590551185, 96));
        // The pixel translation 96, 192 becomes 25.4, 50.8 mm, computed at float precision, hence
        // the comparison against float literals.
        const QTransform mm = MatrixToMmTransform(QTransform(0.5, 0, 0, 0.5, 96, 192));
        QCOMPARE(mm.m11(), 0.5);
        QCOMPARE(mm.dx(), double(25.4f));
        QCOMPARE(mm.dy(), double(50.8f));
        DpiScope print(254);
        // At 254 dpi one millimetre is exactly 10 pixels, so 1 and 2 become 10 and 20.
        MakeCtmPixelTransform(1, 0, 0, 1, 1, 2, transform);
        QCOMPARE(transform, QTransform(1, 0, 0, 1, 10, 20));
    }

    void UniteRects()
    {
        // An empty list gives a null rect, and null rects in a list are passed over when uniting.
        QCOMPARE(::UniteRects({}), QRectF());
        QCOMPARE(::UniteRects({QRectF(), QRectF(10, 10, 5, 5)}), QRectF(10, 10, 5, 5));
        QCOMPARE(::UniteRects({QRectF(10, 10, 5, 5), QRectF(), QRectF(0, 0, 1, 1)}), QRectF(0, 0, 15, 15));
        // A single zero-size rect comes back unchanged, with its position.
        QCOMPARE(::UniteRects({QRectF(3, 4, 0, 0)}), QRectF(3, 4, 0, 0));
    }
};

OFD_TEST_MAIN(TestOfdUnits)
#include "tst_ofdunits.moc"

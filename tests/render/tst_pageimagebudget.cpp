/*
 * Checks PageImageBudget::Fit, which turns a page's width and height in pixels into an image size.
 * Each row gives the requested sides, the size expected back and whether a warning is expected.
 * Every result must also stay within PageImageBudget::MaxPixels.
 */
#include "render/PageImageBudget.h"
#include "support/TestMain.h"

#include <QRegularExpression>

#include <limits>

class TestPageImageBudget : public QObject
{
    Q_OBJECT

private slots:
    void FitsThePageImage_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QSize>("fitted");
        QTest::addColumn<bool>("logged");
        const double inf = std::numeric_limits<double>::infinity();
        // Fractional sides round up: 793.7 × 1122.5 becomes 794 × 1123, with no warning.
        QTest::newRow("A4 at 96 dpi, rounded up") << 793.7 << 1122.5 << QSize(794, 1123) << false;
        QTest::newRow("exactly the budget") << 16384.0 << 8192.0 << QSize(16384, 8192) << false;
        // Above the budget a square shrinks to 11585 × 11585. That is 134,212,225 pixels, still
        // under 16384 × 8192 = 134,217,728, the size the row above accepts whole.
        QTest::newRow("square above it") << 22677.2 << 22677.2 << QSize(11585, 11585) << true;
        QTest::newRow("100 m square at 96 dpi") << 377952.8 << 377952.8 << QSize(11585, 11585) << true;
        QTest::newRow("shape kept") << 40000.0 << 20000.0 << QSize(16384, 8192) << true;
        // A side is also capped at 32767. 40000 × 10 keeps its shape as 32767 × 8, since 10 ×
        // 32767 / 40000 ≈ 8.2 becomes 8.
        QTest::newRow("side above the paint range") << 40000.0 << 10.0 << QSize(32767, 8) << true;
        // A side that scaling would take below one pixel is kept at 1.
        QTest::newRow("sliver keeps a pixel") << 1e9 << 0.5 << QSize(32767, 1) << true;
        // Zero, negative, infinite and NaN sides give an empty QSize and a warning.
        QTest::newRow("zero") << 0.0 << 100.0 << QSize() << true;
        QTest::newRow("negative") << 100.0 << -1.0 << QSize() << true;
        QTest::newRow("infinite") << inf << 100.0 << QSize() << true;
        QTest::newRow("not a number") << 100.0 << std::numeric_limits<double>::quiet_NaN() << QSize() << true;
    }

    void FitsThePageImage()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QSize, fitted);
        QFETCH(bool, logged);
        if (logged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[PageImageBudget::Fit\\] .* for test$"));
        const QSize size = PageImageBudget::Fit(width, height, "test");
        QCOMPARE(size, fitted);
        // The product is taken in qint64, so the check itself cannot overflow int.
        QVERIFY(qint64(size.width()) * size.height() <= PageImageBudget::MaxPixels);
    }
};

OFD_TEST_MAIN(TestPageImageBudget)
#include "tst_pageimagebudget.moc"

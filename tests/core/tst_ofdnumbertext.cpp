/*
 * Checks OfdNumberText::Format against a table of doubles and their exact expected text. The rows
 * cover rounding to six significant digits, tiny magnitudes and NaN collapsing to "0", and large
 * values written out in plain digits.
 */
#include "core/OfdNumberText.h"
#include "support/TestMain.h"

class TestOfdNumberText : public QObject
{
    Q_OBJECT
private slots:
    void Format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 210.0 << "210";
        QTest::newRow("six digits") << 12.345678 << "12.3457";
        QTest::newRow("large") << 1234567.0 << "1234570";
        QTest::newRow("small") << 0.00001 << "0.00001";
        QTest::newRow("cosine of 90 degrees") << 6.12323e-17 << "0";
        QTest::newRow("negative tiny") << -1e-12 << "0";
        QTest::newRow("negative") << -0.5 << "-0.5";
        // Rounding to six significant digits carries into a new digit, giving "10" rather than
        // "9.99999" or "10.0000".
        QTest::newRow("rounds up a digit") << 9.9999996 << "10";
        QTest::newRow("trailing zeros") << 1.5 << "1.5";
        QTest::newRow("nan") << std::nan("") << "0";
    }
    void Format()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(OfdNumberText::Format(value), text);
        // The compare above has already matched, so this also ensures the formatted result never
        // uses an exponent.
        QVERIFY(!text.contains(QLatin1Char('e')));
    }
};

OFD_TEST_MAIN(TestOfdNumberText)
#include "tst_ofdnumbertext.moc"

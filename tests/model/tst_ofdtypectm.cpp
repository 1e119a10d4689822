/*
 * Tests OfdTypeCTM, the six-number transform. ParseDoubleList fills it from text and reports
 * whether any number was read, ToText writes the numbers back in plain decimal, and SetValue or
 * SetNumbers set them directly. MmMatrix keeps the millimetre values. Matrix converts the
 * translation using the DPI of the DpiScope open on the calling thread when it is called, not the
 * one open at parse time.
 */
#include "core/DpiScope.h"
#include "model/OfdTypeCTM.h"
#include "support/TestMain.h"

#include <QtConcurrent>

class TestOfdTypeCTM : public QObject
{
    Q_OBJECT
private slots:
    void NewMatrixIsUnset()
    {
        // A new matrix is neither set nor identity, even though Matrix() still yields an identity
        // transform and the text is empty.
        const OfdTypeCTM ctm;
        QVERIFY(!ctm.IsSet());
        QVERIFY(!ctm.IsIdentity());
        QVERIFY(ctm.Matrix().isIdentity());
        QVERIFY(ctm.ToText().isEmpty());
        QCOMPARE(ctm.ToDebugText(), QStringLiteral("empty"));
    }

    void ParseTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("identity");
        QTest::newRow("translation") << "1 0 0 1 10.5 20" << true << "1 0 0 1 10.5 20" << false;
        QTest::newRow("identity") << "1 0 0 1 0 0" << true << "1 0 0 1 0 0" << true;
        // Tabs, newlines and repeated spaces all separate numbers.
        QTest::newRow("white space runs") << "\t1  0\n0 1\r\n0 0 " << true << "1 0 0 1 0 0" << true;
        QTest::newRow("exponent and plus") << "+1 0 0 1e0 2.5e1 -1E-1" << true << "1 0 0 1 25 -0.1" << false;
        // Fewer than six numbers still count as read, and the missing ones are 0, so 2 0 0 2
        // becomes 2 0 0 2 0 0.
        QTest::newRow("missing numbers are zero") << "2 0 0 2" << true << "2 0 0 2 0 0" << false;
        QTest::newRow("numbers past six ignored") << "1 0 0 1 0 0 9" << true << "1 0 0 1 0 0" << true;
        // A token that is not a number still takes its place as 0, so the matrix stays identity.
        QTest::newRow("non-numeric token reads as zero") << "1 x 0 1 0 0" << true << "1 0 0 1 0 0" << true;
        QTest::newRow("rotation") << "0.866025 0.5 -0.5 0.866025 0 0" << true << "0.866025 0.5 -0.5 0.866025 0 0"
                                  << false;
        QTest::newRow("tiny numbers written without exponent") << "1e-5 0 0 1 0 0" << true << "0.00001 0 0 1 0 0"
                                                               << false;
        // Only text with no number at all fails, and it leaves the matrix unset.
        QTest::newRow("no number at all is ignored") << "p q" << false << "" << false;
        QTest::newRow("empty") << "" << false << "" << false;
        QTest::newRow("blanks") << "   " << false << "" << false;
    }

    void ParseTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(QString, written);
        QFETCH(bool, identity);
        OfdTypeCTM ctm;
        QCOMPARE(ParseDoubleList(text, ctm), read);
        QCOMPARE(ctm.IsSet(), read);
        QCOMPARE(ctm.ToText(), written);
        QCOMPARE(ctm.IsIdentity(), identity);
        if (read) {
            // Writing the matrix out and parsing it again must give the same text back.
            OfdTypeCTM reread;
            QVERIFY(ParseDoubleList(ctm.ToText(), reread));
            QCOMPARE(reread.ToText(), written);
        }
    }

    void FailedParseKeepsTheMatrix()
    {
        OfdTypeCTM ctm;
        ctm.SetNumbers(2, 0, 0, 2, 1, 1);
        // A failed parse leaves the earlier numbers untouched.
        QVERIFY(!ParseDoubleList(QStringLiteral(" \t"), ctm));
        QCOMPARE(ctm.ToText(), QStringLiteral("2 0 0 2 1 1"));
    }

    void SetValueNeedsSixNumbers()
    {
        OfdTypeCTM ctm;
        QTest::ignoreMessage(QtDebugMsg, "OfdTypeCTM::SetValue size not 6!");
        // Any count other than six logs a debug message and changes nothing, whether five or seven
        // numbers are given.
        ctm.SetValue({1, 0, 0, 1, 0});
        QVERIFY(!ctm.IsSet());
        ctm.SetValue({1, 0, 0, 1, 3, 4});
        QCOMPARE(ctm.ToText(), QStringLiteral("1 0 0 1 3 4"));
        QTest::ignoreMessage(QtDebugMsg, "OfdTypeCTM::SetValue size not 6!");
        ctm.SetValue({1, 2, 3, 4, 5, 6, 7});
        QCOMPARE(ctm.ToText(), QStringLiteral("1 0 0 1 3 4"));
    }

    void CopiesAreIndependent()
    {
        OfdTypeCTM original;
        original.SetNumbers(1, 0, 0, 1, 5, 6);
        OfdTypeCTM copy = original;
        original.SetNumbers(2, 0, 0, 2, 0, 0);
        QCOMPARE(copy.ToText(), QStringLiteral("1 0 0 1 5 6"));
        // Assigning a default matrix returns the copy to the unset state.
        copy = OfdTypeCTM();
        QVERIFY(!copy.IsSet());
    }

    void MillimetreMatrix()
    {
        OfdTypeCTM ctm;
        ctm.SetNumbers(2, 0, 0, 3, 10, 20);
        QCOMPARE(ctm.MmMatrix(), QTransform(2, 0, 0, 3, 10, 20));
        // MmMatrix applies the stored numbers as they are: (1, 1) maps to (2·1 + 10, 3·1 + 20) =
        // (12, 23).
        QCOMPARE(ctm.MmMatrix().map(QPointF(1, 1)), QPointF(12, 23));
    }

    // A page parsed while a print scope is open is later painted on the screen.
    void MatrixFollowsThePaintingDpi_data()
    {
        QTest::addColumn<double>("parseDpi");
        QTest::addColumn<double>("paintDpi");
        QTest::newRow("parsed at 300, painted at 96") << 300.0 << 96.0;
        QTest::newRow("parsed at 96, painted at 300") << 96.0 << 300.0;
    }

    void MatrixFollowsThePaintingDpi()
    {
        QFETCH(double, parseDpi);
        QFETCH(double, paintDpi);
        OfdTypeCTM ctm;
        {
            DpiScope scope(parseDpi);
            // The scope closes after parsing, so the DPI in force then must not stick to the
            // matrix.
            QVERIFY(ParseDoubleList(QStringLiteral("2 0 0 2 25.4 50.8"), ctm));
        }
        DpiScope scope(paintDpi);
        const QTransform matrix = ctm.Matrix();
        QCOMPARE(matrix.m11(), 2.0);
        QCOMPARE(matrix.m22(), 2.0);
        // 25.4 mm is one inch, so the x translation equals the painting DPI and 50.8 mm gives
        // twice that. The scale factors of 2 stay unchanged.
        QCOMPARE(matrix.dx(), paintDpi);
        QCOMPARE(matrix.dy(), 2 * paintDpi);
    }

    void ThreadsReadTheMatrixAtTheirOwnDpi()
    {
        OfdTypeCTM ctm;
        ctm.SetNumbers(1, 0, 0, 1, 25.4, 0);
        struct Probe
        {
            double dpi;
            bool matches;
        };
        QVector<Probe> probes;
        for (int i = 0; i < 64; ++i)
            probes.append({i % 2 ? 96.0 : 150.0 + i, false});
        QtConcurrent::blockingMap(probes, [&ctm](Probe &probe) {
            DpiScope scope(probe.dpi);
            probe.matches = qFuzzyCompare(ctm.Matrix().dx(), probe.dpi);
        });
        QVERIFY(std::all_of(probes.begin(), probes.end(), [](const Probe &probe) { return probe.matches; }));
    }
};

OFD_TEST_MAIN(TestOfdTypeCTM)
#include "tst_ofdtypectm.moc"

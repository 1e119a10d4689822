/*
 * Checks the navigation profiling settings read from the environment, the line NavPerfLog writes
 * and the timing done by NavPerfScope. Settings are cached after their first read, so every test
 * writes its variables first and then calls ResetNavProfileSettings, directly or through SetEnv,
 * before anything queries them; ReadOnce shows what happens without the reset. Written output is
 * caught by a DebugCapture created after the settings are in place. It is compared with the exact
 * lines expected, and an empty expectation means nothing was written.
 */
#include "support/DebugCapture.h"
#include "support/TestMain.h"

#include "view/NavPerfLog.h"
#include "view/NavPerfScope.h"

namespace {


// The switch that turns profiling on, the default threshold in ms for writing a step, and the tile
// idle time in ms; all three are removed before each test.
const char *const ProfileVar = "PELMORAOFD_NAV_PROFILE";
const char *const ThresholdVar = "PELMORAOFD_NAV_PROFILE_MS";
const char *const TileIdleVar = "PELMORAOFD_NAV_TILE_IDLE_MS";

// Sets or (for a null value) removes a variable and makes the next use read the environment.
void SetEnv(const char *name, const char *value)
{
    if (value) {
        qputenv(name, value);
    } else {
        qunsetenv(name);
    }
    // The reset drops the cached settings; without it a value set here stays unseen until the next
    // reset, as ReadOnce shows.
    ResetNavProfileSettings();
}

} // namespace

class TestNavPerfLog : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function. The two number variables are removed first, so the single
    // reset inside SetEnv sees all three gone.
    void init()
    {
        qunsetenv(ThresholdVar);
        qunsetenv(TileIdleVar);
        SetEnv(ProfileVar, nullptr);
    }
    // Leaves the variables removed and the cache reset once the last test has run.
    void cleanupTestCase() { init(); }

    void ProfileSwitch_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("unset");
        QTest::addColumn<bool>("enabled");
        // Being set is what counts: only the unset row expects profiling off, while an empty value
        // and "0" both turn it on.
        QTest::newRow("unset") << QByteArray() << true << false;
        QTest::newRow("empty") << QByteArray("") << false << true;
        QTest::newRow("zero still counts as set") << QByteArray("0") << false << true;
        QTest::newRow("one") << QByteArray("1") << false << true;
    }
    void ProfileSwitch()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, unset);
        QFETCH(bool, enabled);
        // The unset column, not the value, chooses removal, so the empty row writes an empty
        // variable.
        SetEnv(ProfileVar, unset ? nullptr : value.constData());
        QCOMPARE(IsNavProfileEnabled(), enabled);
    }

    void Thresholds_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("profileMs");
        QTest::addColumn<int>("tileIdleMs");
        // One text is written to both variables. The unset row and every rejected text (letters, a
        // minus sign, empty) give the defaults 8 ms and 120 ms, while zero is taken as it is.
        QTest::newRow("unset") << QByteArray() << qint64(8) << 120;
        QTest::newRow("hex") << QByteArray("0x10") << qint64(16) << 16;
        // "0x10" reads as 16 and "010" as 8, so a 0x prefix means hex and a leading zero means
        // octal.
        QTest::newRow("octal") << QByteArray("010") << qint64(8) << 8;
        QTest::newRow("decimal") << QByteArray("25") << qint64(25) << 25;
        QTest::newRow("zero") << QByteArray("0") << qint64(0) << 0;
        QTest::newRow("not a number") << QByteArray("abc") << qint64(8) << 120;
        QTest::newRow("negative") << QByteArray("-5") << qint64(8) << 120;
        QTest::newRow("empty") << QByteArray("") << qint64(8) << 120;
    }
    void Thresholds()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, profileMs);
        QFETCH(int, tileIdleMs);
        const char *raw = value.isNull() ? nullptr : value.constData();
        // For the unset row nothing is written, and init has already removed both variables.
        if (raw) {
            qputenv(ThresholdVar, value);
            qputenv(TileIdleVar, value);
        }
        // Needed here because the variables were written without SetEnv.
        ResetNavProfileSettings();
        QCOMPARE(NavProfileDefaultThresholdMs(), profileMs);
        QCOMPARE(NavTileIdleMs(), tileIdleMs);
    }

    void ReadOnce()
    {
        SetEnv(ProfileVar, nullptr);
        QVERIFY(!IsNavProfileEnabled());
        // Written without SetEnv, so the values cached by the read above stay.
        qputenv(ProfileVar, "1");
        qputenv(ThresholdVar, "3");
        QVERIFY(!IsNavProfileEnabled()); // the first read is kept
        // The threshold had not been asked for yet, but it still shows the default 8 instead of 3.
        // The first query of any setting fixes all of them until the next reset.
        QCOMPARE(NavProfileDefaultThresholdMs(), qint64(8));
        ResetNavProfileSettings();
        QVERIFY(IsNavProfileEnabled());
        QCOMPARE(NavProfileDefaultThresholdMs(), qint64(3));
    }

    void LogLines_data()
    {
        QTest::addColumn<bool>("profiling");
        QTest::addColumn<QByteArray>("defaultMs");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<qint64>("threshold");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("line"); // empty: nothing written
        const QString detail = QStringLiteral("gen=3 image=800x600");
        // Profiling off writes nothing, even at threshold 0 and 5000 ms.
        QTest::newRow("off, slow step") << false << QByteArray("0") << qint64(5000) << qint64(0) << detail << QString();
        QTest::newRow("below threshold") << true << QByteArray() << qint64(7) << qint64(8) << detail << QString();
        // A step is written once its ms reaches the threshold (8 of 8, while 7 stays quiet). The
        // line holds the step name, the page, the ms and the detail in quotes.
        QTest::newRow("at threshold") << true << QByteArray() << qint64(8) << qint64(8) << detail
                                      << "[NAVPERF] OnTileReady page 4 ms 8 \"gen=3 image=800x600\"";
        // Without a detail, the quoted part and the space before it are left out.
        QTest::newRow("empty detail") << true << QByteArray() << qint64(12) << qint64(8) << QString()
                                      << "[NAVPERF] OnTileReady page 4 ms 12";
        QTest::newRow("zero threshold writes all") << true << QByteArray("100") << qint64(0) << qint64(0) << QString()
                                                   << "[NAVPERF] OnTileReady page 4 ms 0";
        // A threshold of 0 or more is used as given: 9 reaches 8 although the default is 100.
        QTest::newRow("fixed threshold ignores default") << true << QByteArray("100") << qint64(9) << qint64(8)
                                                         << QString() << "[NAVPERF] OnTileReady page 4 ms 9";
        // A negative threshold takes the default, and 99 stays below 100.
        QTest::newRow("negative takes default") << true << QByteArray("100") << qint64(99) << qint64(-1) << QString()
                                                << QString();
        // The default is read as hex, 0x10 = 16, and 16 ms reaches it.
        QTest::newRow("negative, default reached") << true << QByteArray("0x10") << qint64(16) << qint64(-1)
                                                   << QString() << "[NAVPERF] OnTileReady page 4 ms 16";
    }
    void LogLines()
    {
        QFETCH(bool, profiling);
        QFETCH(QByteArray, defaultMs);
        QFETCH(qint64, ms);
        QFETCH(qint64, threshold);
        QFETCH(QString, detail);
        QFETCH(QString, line);
        // A null default leaves the variable removed, so the default stays 8.
        if (!defaultMs.isNull()) {
            qputenv(ThresholdVar, defaultMs);
        }
        // Must come after the threshold is written, since its reset makes the next query read
        // both.
        SetEnv(ProfileVar, profiling ? "1" : nullptr);
        DebugCapture capture;
        NavPerfLog("OnTileReady", 4, ms, threshold, detail);
        QCOMPARE(capture.lines, line.isEmpty() ? QStringList() : QStringList{line});
    }

    void Scope()
    {
        SetEnv(ProfileVar, "");
        DebugCapture capture;
        {
            // Threshold 0 makes any duration get written when the scope ends.
            NavPerfScope scope("TileFastPath", 7, 0);
            QVERIFY(scope._enabled);
            QVERIFY(scope._timer.isValid());
            // Set after construction and still in the line, so the scope reads the detail only
            // when it writes at its end.
            scope._detail = QStringLiteral("overlay=1");
        }
        // The scope writes exactly once, when its block ends.
        QCOMPARE(capture.lines.size(), 1);
        // The measured ms varies, so only the text before and after it is checked.
        QVERIFY2(capture.lines.first().startsWith("[NAVPERF] TileFastPath page 7 ms "), qPrintable(capture.lines.first()));
        QVERIFY2(capture.lines.first().endsWith(" \"overlay=1\""), qPrintable(capture.lines.first()));
        capture.lines.clear();

        // A negative threshold uses the default one; a huge default keeps a fast step quiet.
        qputenv(ThresholdVar, "1000000");
        // Profiling stays on because its variable is still set; only the new default is picked up.
        ResetNavProfileSettings();
        { NavPerfScope scope("PreloaderOnCurrentPageChanged", 2, -1); }
        QVERIFY(capture.lines.isEmpty());
    }

    void ScopeWhenOff()
    {
        SetEnv(ProfileVar, nullptr);
        DebugCapture capture;
        {
            NavPerfScope scope("ScheduleTileRender", 1, 0);
            // With profiling off, the scope neither starts its timer nor writes when it ends.
            QVERIFY(!scope._enabled);
            QVERIFY(!scope._timer.isValid());
        }
        QVERIFY(capture.lines.isEmpty());
    }
};

OFD_TEST_MAIN(TestNavPerfLog)
#include "tst_navperflog.moc"

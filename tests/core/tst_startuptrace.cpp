#include "core/OfdCommon.h"
#include "core/StartupTrace.h"
#include "support/TestMain.h"

// The trace is decided once per process, so its life is followed in order here.
class TestStartupTrace : public QObject
{
    Q_OBJECT
private slots:
    void TraceOffWritesNothing_data()
    {
        QTest::addColumn<bool>("setEmpty");
        QTest::newRow("unset") << false;
        QTest::newRow("empty") << true;
    }
    void TraceOffWritesNothing()
    {
        QFETCH(bool, setEmpty);
        if (setEmpty)
            qputenv("OFD_STARTUP_TRACE", "");
        else
            qunsetenv("OFD_STARTUP_TRACE");
        qputenv("OFD_STARTUP_TRACE_FILE", TraceFile().toLocal8Bit());
        InitStartupTrace();
        StartupTrace("mainwindow_constructed");
        QVERIFY(!IsStartupTraceEnabled());
        QVERIFY(!PathExists(TraceFile()));
        QVERIFY(!PathExists(QFileInfo(TraceFile()).absolutePath()));
    }

    void TraceOnAppendsLines()
    {
        // An earlier start left a line; a folder that does not exist yet is created.
        qputenv("OFD_STARTUP_TRACE", "1");
        qputenv("OFD_STARTUP_TRACE_FILE", ("  " + TraceFile() + "  ").toLocal8Bit());
        QVERIFY(MakePath(QFileInfo(TraceFile()).absolutePath()));
        QVERIFY(WriteFileBytes(TraceFile(), "[startup +3ms] earlier_start\n"));

        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^\\[startup \\+\\d+ms\\] process_start$"));
        InitStartupTrace();
        QVERIFY(IsStartupTraceEnabled());
        InitStartupTrace(); // already running: no second process_start
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^\\[startup \\+\\d+ms\\] 启动 done$"));
        StartupTrace(QStringLiteral("启动 done"));

        const QStringList lines = ReadFileText(TraceFile()).split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QStringLiteral("[startup +3ms] earlier_start"));
        QVERIFY(QRegularExpression("^\\[startup \\+\\d+ms\\] process_start$").match(lines.at(1)).hasMatch());
        QVERIFY(QRegularExpression("^\\[startup \\+\\d+ms\\] 启动 done$").match(lines.at(2)).hasMatch());
        QCOMPARE(lines.at(3), QString());
    }

    void LostLineIsRetried()
    {
        // The folder is blocked by a file: that line is lost, the next one gets through.
        QVERIFY(QDir(QFileInfo(TraceFile()).absolutePath()).removeRecursively());
        QVERIFY(WriteFileBytes(QFileInfo(TraceFile()).absolutePath(), "blocker"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("lost$"));
        StartupTrace("lost");
        QVERIFY(RemoveFile(QFileInfo(TraceFile()).absolutePath()));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("kept$"));
        StartupTrace("kept");
        QVERIFY(QRegularExpression("^\\[startup \\+\\d+ms\\] kept\n$").match(ReadFileText(TraceFile())).hasMatch());
    }

private:
    static QString TraceFile() { return QDir::tempPath() + "/trace/new/ofd_trace.log"; }
};

OFD_TEST_MAIN(TestStartupTrace)
#include "tst_startuptrace.moc"

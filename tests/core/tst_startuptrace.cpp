/*
 * Follows the startup trace through one process. OFD_STARTUP_TRACE switches it on, and lines go to
 * the path in OFD_STARTUP_TRACE_FILE and also out as info messages shaped like "[startup +Nms]
 * label". The cases run in declaration order and share the process-wide trace state, each starting
 * from what the previous one left. The order is: switched off, switched on with an existing file,
 * a blocked folder, then concurrent writers.
 */
#include "core/OfdCommon.h"
#include "core/StartupTrace.h"
#include "support/TestMain.h"

#include <QThreadPool>
#include <QtConcurrent>

// The trace is decided once per process, so its life is followed in order here.
class TestStartupTrace : public QObject
{
    Q_OBJECT
private slots:
    // Both an unset variable and an empty one must leave the trace disabled.
    void TraceOffWritesNothing_data()
    {
        QTest::addColumn<bool>("setEmpty");
        QTest::newRow("unset") << false;
        QTest::newRow("empty") << true;
    }
    // With the trace off, neither the log file nor its not-yet-existing parent folder may be
    // created by InitStartupTrace or StartupTrace.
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
        // The blanks around the path are expected to be trimmed, because every later read uses the
        // bare TraceFile() path.
        qputenv("OFD_STARTUP_TRACE_FILE", ("  " + TraceFile() + "  ").toLocal8Bit());
        QVERIFY(MakePath(QFileInfo(TraceFile()).absolutePath()));
        QVERIFY(WriteFileBytes(TraceFile(), "[startup +3ms] earlier_start\n"));

        // An ignored message must actually arrive, so this also checks that process_start is
        // logged, while keeping it out of the output.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^\\[startup \\+\\d+ms\\] process_start$"));
        InitStartupTrace();
        QVERIFY(IsStartupTraceEnabled());
        InitStartupTrace(); // already running: no second process_start
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^\\[startup \\+\\d+ms\\] 启动 done$"));
        StartupTrace(QStringLiteral("启动 done"));

        // Splitting on newlines gives four parts: the earlier line, one process_start, the new
        // line, and the empty piece after the final newline. This shows the file is appended to
        // and the second InitStartupTrace added nothing.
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
        // A plain file where the folder should be makes the write fail, yet the info message for
        // "lost" is still expected.
        QVERIFY(WriteFileBytes(QFileInfo(TraceFile()).absolutePath(), "blocker"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("lost$"));
        StartupTrace("lost");
        // Once the blocker is gone, the next call recreates the folder and file, and the file then
        // holds only the "kept" line.
        QVERIFY(RemoveFile(QFileInfo(TraceFile()).absolutePath()));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("kept$"));
        StartupTrace("kept");
        QVERIFY(QRegularExpression("^\\[startup \\+\\d+ms\\] kept\n$").match(ReadFileText(TraceFile())).hasMatch());
    }

    // The open's worker and the GUI thread write at once: every line arrives whole.
    void ConcurrentWritersKeepLinesWhole()
    {
        // Empties the file so only the lines from this case are counted.
        QVERIFY(WriteFileBytes(TraceFile(), QByteArray()));
        const int writers = 4;
        const int marksEach = 100;
        QThreadPool pool;
        pool.setMaxThreadCount(writers);
        for (int writer = 0; writer < writers; ++writer) {
            QtConcurrent::run(&pool, [writer] {
                for (int mark = 0; mark < marksEach; ++mark)
                    StartupTrace(QStringLiteral("writer_%1_mark_%2").arg(writer).arg(mark));
            });
        }
        // Waits at most 30000 ms for all four writers to finish.
        QVERIFY(pool.waitForDone(30000));
        const QStringList lines = ReadFileText(TraceFile()).split('\n', Qt::SkipEmptyParts);
        // With 4 writers each writing 100 marks, exactly 400 lines are expected, none merged with
        // another or split apart.
        QCOMPARE(lines.size(), writers * marksEach);
        const QRegularExpression whole("^\\[startup \\+\\d+ms\\] writer_(\\d)_mark_(\\d+)$");
        QVector<int> next(writers, 0);
        for (const QString &line : lines) {
            const QRegularExpressionMatch match = whole.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            // Each writer's own marks stay in the order it wrote them.
            const int writer = match.captured(1).toInt();
            // next[writer] is the mark expected next from that writer. For example, after
            // writer_2_mark_0 and writer_2_mark_1 it holds 2.
            QCOMPARE(match.captured(2).toInt(), next[writer]++);
        }
    }

private:
    // The folder two levels below the temp directory must not exist when the first case runs,
    // since that case checks it is never created.
    static QString TraceFile() { return QDir::tempPath() + "/trace/new/ofd_trace.log"; }
};

OFD_TEST_MAIN(TestStartupTrace)
#include "tst_startuptrace.moc"

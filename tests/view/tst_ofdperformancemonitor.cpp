/*
 * Tests the performance monitor through its public calls: direct load and turn records, start/end
 * timers, memory updates, the text report, the metrics struct, issue signals and suggestion lists.
 * Each test builds a fresh monitor, feeds it records and compares the output strings exactly, so
 * these tests fix the report layout, the rating boundaries and the issue and suggestion
 * thresholds. Two helpers support this: one flattens a signal spy into comparable strings, and the
 * other feeds runs of page turns with the hits first.
 */
#include "support/TestMain.h"

#include "view/OfdPerformanceMonitor.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The issues the monitor raised, as "severity:text".
QStringList IssueTexts(const QSignalSpy &spy)
{
    // Signal argument 0 is the issue text and argument 1 the severity as an int. Putting the
    // severity first lets one string compare both, e.g. "2:…" for a slow load.
    QStringList issues;
    for (const QList<QVariant> &arguments : spy)
        issues << QStringLiteral("%1:%2").arg(arguments.at(1).toInt()).arg(arguments.at(0).toString());
    return issues;
}

void Turns(OfdPerformanceMonitor &monitor, int hits, int misses, qint64 ms)
{
    // The first `hits` turns are recorded as preload hits and the rest as misses, all with the
    // same duration. The page numbers only make each turn distinct.
    for (int i = 0; i < hits + misses; ++i)
        monitor.RecordPageTurn(i, i + 1, ms, i < hits);
}

// The single suggestion expected whenever no suggestion threshold is crossed, both on a new
// monitor and after Reset.
const QString Fine = QStringLiteral("性能表现良好，无需优化");

} // namespace

class TestOfdPerformanceMonitor : public QObject
{
    Q_OBJECT

private slots:
    void EmptyReport()
    {
        OfdPerformanceMonitor monitor;
        const QString report = monitor.GenerateReport();
        // With no loads, the minimum still holds its 999999 starting value. With no turns, the 0
        // ms average rates Excellent while the 0% hit rate rates Needs improvement.
        QVERIFY(report.contains(QStringLiteral("\n  Min load time: 999999 ms\n")));
        QVERIFY(report.endsWith(QStringLiteral("  Page turn: Excellent (< 50ms)\n"
                                               "  Preload efficiency: Needs improvement (<= 50%)\n")));
        QCOMPARE(monitor.GetOptimizationSuggestions(), QStringList{Fine});
    }

    void FullReport()
    {
        OfdPerformanceMonitor monitor;
        // Worked figures: the loads average (100 + 301) / 2 = 200 by integer division. The turns
        // average (40 + 60 + 80) / 3 = 60, which is Good because it is not under 50 but is under
        // 100. Two hits of three give 66.7% with one decimal, which is Good because it is above
        // 50.
        monitor.RecordPageLoad(0, 100, true);
        monitor.RecordPageLoad(1, 301, false);
        monitor.RecordPageTurn(0, 1, 40, true);
        monitor.RecordPageTurn(1, 2, 60, true);
        monitor.RecordPageTurn(2, 3, 80, false);
        // Peak memory keeps the highest value (120), while the current memory and the loaded page
        // count take the last update (80 and 5).
        monitor.UpdateMemoryUsage(120, 6);
        monitor.UpdateMemoryUsage(80, 5);
        QCOMPARE(monitor.GenerateReport(), QStringLiteral("=== OFD Performance Report ===\n"
                                                          "\n"
                                                          "Page Loading Performance:\n"
                                                          "  Total pages loaded: 2\n"
                                                          "  Average load time: 200 ms\n"
                                                          "  Min load time: 100 ms\n"
                                                          "  Max load time: 301 ms\n"
                                                          "\n"
                                                          "Page Turn Performance:\n"
                                                          "  Average response time: 60 ms\n"
                                                          "  Preload hits: 2\n"
                                                          "  Preload misses: 1\n"
                                                          "  Preload hit rate: 66.7%\n"
                                                          "\n"
                                                          "Memory Usage:\n"
                                                          "  Current memory: 80 MB\n"
                                                          "  Peak memory: 120 MB\n"
                                                          "  Loaded pages: 5\n"
                                                          "\n"
                                                          "Performance Rating:\n"
                                                          "  Page turn: Good (< 100ms)\n"
                                                          "  Preload efficiency: Good (> 50%)\n"));
    }

    void Ratings_data()
    {
        QTest::addColumn<qint64>("turnMs");
        QTest::addColumn<int>("hits");
        QTest::addColumn<int>("misses");
        QTest::addColumn<QString>("turnRating");
        QTest::addColumn<QString>("preloadRating");
        const QString excellentTurn = QStringLiteral("  Page turn: Excellent (< 50ms)\n");
        const QString goodTurn = QStringLiteral("  Page turn: Good (< 100ms)\n");
        const QString slowTurn = QStringLiteral("  Page turn: Needs improvement (>= 100ms)\n");
        const QString excellentPreload = QStringLiteral("  Preload efficiency: Excellent (> 80%)\n");
        const QString goodPreload = QStringLiteral("  Preload efficiency: Good (> 50%)\n");
        const QString poorPreload = QStringLiteral("  Preload efficiency: Needs improvement (<= 50%)\n");
        // The rows sit on the boundaries. 49 ms is Excellent but 50 ms is only Good, and 100 ms
        // needs improvement. A 90% hit rate is Excellent, 80% is not above 80 so it is Good, and
        // 50% is not above 50 so it needs improvement.
        QTest::newRow("49 ms, 9 of 10") << qint64(49) << 9 << 1 << excellentTurn << excellentPreload;
        QTest::newRow("50 ms, 8 of 10") << qint64(50) << 8 << 2 << goodTurn << goodPreload;
        QTest::newRow("99 ms, 6 of 10") << qint64(99) << 6 << 4 << goodTurn << goodPreload;
        QTest::newRow("100 ms, 5 of 10") << qint64(100) << 5 << 5 << slowTurn << poorPreload;
    }

    void Ratings()
    {
        QFETCH(qint64, turnMs);
        QFETCH(int, hits);
        QFETCH(int, misses);
        QFETCH(QString, turnRating);
        QFETCH(QString, preloadRating);
        OfdPerformanceMonitor monitor;
        Turns(monitor, hits, misses, turnMs);
        // On failure, the whole report is printed so the wrong rating line can be seen.
        QVERIFY2(monitor.GenerateReport().endsWith(turnRating + preloadRating), qPrintable(monitor.GenerateReport()));
    }

    // Averages cover the newest 100 records; the counts and extremes cover all since reset.
    void AveragesKeepTheNewestHundred()
    {
        // The loads take 10·i ms. The last 100 are i = 21…120, whose sum (21 + 120) · 100 / 2 =
        // 7050 gives 10 · 7050 / 100 = 705.
        OfdPerformanceMonitor monitor;
        for (int i = 1; i <= 120; ++i) {
            monitor.RecordPageLoad(i, 10 * i, false);
            // Odd turns take 0 ms and even turns take 10·i ms. Of the last 100 turns, the 50 even
            // ones sum to 10 · (22 + 120) · 50 / 2 = 35500. The zeros still count in the divisor,
            // so 35500 / 100 = 355.
            monitor.RecordPageTurn(i, i + 1, i % 2 ? 0 : 10 * i, true);
        }
        const PerformanceMetrics metrics = monitor.GetMetrics();
        QCOMPARE(metrics.totalPagesLoaded, 120);
        QCOMPARE(metrics.averageLoadTimeMs, qint64(705)); // 10 × (21 + ... + 120) / 100
        QCOMPARE(metrics.minLoadTimeMs, qint64(10));
        QCOMPARE(metrics.maxLoadTimeMs, qint64(1200));
        QCOMPARE(metrics.averageTurnTimeMs, qint64(355)); // 10 × (22 + 24 + ... + 120) / 100
        // Hit counts are not windowed: all 120 turns are counted.
        QCOMPARE(metrics.preloadHits, 120);
    }

    void TimersRecordLoadsAndTurns()
    {
        OfdPerformanceMonitor monitor;
        QSignalSpy updates(&monitor, &OfdPerformanceMonitor::MetricsUpdated);
        // Starting the same page twice still yields only one recorded load when it ends.
        monitor.StartPageLoadTimer(3);
        monitor.StartPageLoadTimer(3);
        monitor.EndPageLoadTimer(3, true);
        // ignoreMessage must match the debug text exactly, arrow included, or QtTest fails on the
        // unexpected output.
        QTest::ignoreMessage(QtDebugMsg, "[OfdPerformanceMonitor] Started page turn timer: 2 → 3");
        monitor.StartPageTurnTimer(2, 3);
        monitor.EndPageTurnTimer(false);
        // One MetricsUpdated comes from the ended load and one from the ended turn. Each carries
        // the full metrics, which value<PerformanceMetrics>() reads back.
        QCOMPARE(updates.count(), 2);
        const PerformanceMetrics metrics = updates.last().at(0).value<PerformanceMetrics>();
        QCOMPARE(metrics.totalPagesLoaded, 1);
        QCOMPARE(metrics.preloadMisses, 1);
        // One miss and no hits give a rate of 0.0.
        QCOMPARE(metrics.preloadHitRate, 0.0);

        // Each timer ends once.
        QTest::ignoreMessage(QtWarningMsg, "[OfdPerformanceMonitor] No timer found for page 3");
        // Ending removes the timer, so a second end only warns: no signal is emitted and no record
        // is added.
        monitor.EndPageLoadTimer(3, true);
        QTest::ignoreMessage(QtWarningMsg, "[OfdPerformanceMonitor] Page turn timer not started");
        monitor.EndPageTurnTimer(true);
        QCOMPARE(updates.count(), 2);
        QCOMPARE(monitor.GetMetrics().totalPagesLoaded, 1);
        QCOMPARE(monitor.GetMetrics().preloadHits, 0);
    }

    void EndingAnUnstartedLoadChangesNothing()
    {
        OfdPerformanceMonitor monitor;
        // A running timer for another page does not let page 7 be recorded. The count stays 0 and
        // the minimum stays at its starting value.
        monitor.StartPageLoadTimer(1);
        QSignalSpy updates(&monitor, &OfdPerformanceMonitor::MetricsUpdated);
        QTest::ignoreMessage(QtWarningMsg, "[OfdPerformanceMonitor] No timer found for page 7");
        monitor.EndPageLoadTimer(7, false);
        QCOMPARE(updates.count(), 0);
        QCOMPARE(monitor.GetMetrics().totalPagesLoaded, 0);
        QCOMPARE(monitor.GetMetrics().minLoadTimeMs, qint64(999999));
    }

    void Issues_data()
    {
        QTest::addColumn<qint64>("loadMs");
        QTest::addColumn<qint64>("turnMs");
        QTest::addColumn<qint64>("memoryMB");
        QTest::addColumn<QStringList>("issues");
        // The issue limits are load over 500 ms (severity 2), turn over 100 ms (severity 3) and
        // memory over 400 MB (severity 4). Values equal to a limit raise nothing.
        QTest::newRow("all at the limits") << qint64(500) << qint64(100) << qint64(400) << QStringList();
        QTest::newRow("slow load") << qint64(501) << qint64(0) << qint64(0)
                                   << QStringList{QStringLiteral("2:页面 4 加载缓慢：501 ms")};
        QTest::newRow("slow turn") << qint64(0) << qint64(101) << qint64(0)
                                   << QStringList{QStringLiteral("3:翻页响应缓慢：1 → 2 (101 ms)")};
        QTest::newRow("high memory") << qint64(0) << qint64(0) << qint64(401)
                                     << QStringList{QStringLiteral("4:内存占用过高：401 MB")};
    }

    // One load, then one turn: each recording checks every threshold again.
    void Issues()
    {
        QFETCH(qint64, loadMs);
        QFETCH(qint64, turnMs);
        QFETCH(qint64, memoryMB);
        QFETCH(QStringList, issues);
        OfdPerformanceMonitor monitor;
        QSignalSpy spy(&monitor, &OfdPerformanceMonitor::PerformanceIssueDetected);
        // A memory update on its own raises no issue. The checks only run when a load or a turn is
        // recorded.
        monitor.UpdateMemoryUsage(memoryMB, 3);
        QCOMPARE(spy.count(), 0);
        monitor.RecordPageLoad(4, loadMs, true);
        // The slow-turn row has a 0 ms load and 0 MB, so nothing is raised yet and an empty list
        // is expected. The other rows raise their issue as soon as the load is recorded.
        QCOMPARE(IssueTexts(spy), loadMs > 0 || memoryMB > 0 ? issues : QStringList());
        spy.clear();
        // Recording a 0 ms turn raises the slow-load and high-memory issues a second time, so each
        // recording checks all the current figures, not only the record it adds.
        monitor.RecordPageTurn(1, 2, turnMs, true);
        QCOMPARE(IssueTexts(spy), issues);
    }

    void Suggestions_data()
    {
        QTest::addColumn<qint64>("loadMs");
        QTest::addColumn<qint64>("turnMs");
        QTest::addColumn<int>("turns");
        QTest::addColumn<qint64>("memoryMB");
        QTest::addColumn<QStringList>("suggestions");
        // Suggestion limits, read from the rows: an average load over 300 ms, an average turn over
        // 100 ms, more than 10 all-miss turns, and memory over 300 MB. The memory and hit-rate
        // texts embed the current values.
        const QString load = QStringLiteral("页面加载时间较长，建议：\n  1. 优化图像解码性能\n  2. 使用更快的字体渲染");
        const QString turn = QStringLiteral("翻页响应较慢，建议：\n  1. 增加预加载范围\n  2. 提高预加载优先级");
        const QString hitRate = QStringLiteral(
            "预加载命中率偏低（0.0%），建议：\n  1. 扩大预加载窗口（当前 ±3 页）\n  2. 优化预加载策略");
        const QString memory350 = QStringLiteral(
            "内存占用较高（350 MB），建议：\n  1. 降低最大加载页数\n  2. 更积极地卸载远距离页面");
        QTest::newRow("at the limits") << qint64(300) << qint64(100) << 10 << qint64(300) << QStringList{Fine};
        // Suggestions come in a fixed order: load, turn, hit rate, memory.
        QTest::newRow("all four in order") << qint64(301) << qint64(101) << 11 << qint64(350)
                                           << QStringList{load, turn, hitRate, memory350};
        // A single miss gives a 0% hit rate, but with only one turn no hit-rate suggestion
        // appears.
        QTest::newRow("memory alone") << qint64(10) << qint64(10) << 1 << qint64(350) << QStringList{memory350};
    }

    // Turns are all misses, so the hit rate is 0 whenever turns were recorded.
    void Suggestions()
    {
        QFETCH(qint64, loadMs);
        QFETCH(qint64, turnMs);
        QFETCH(int, turns);
        QFETCH(qint64, memoryMB);
        OfdPerformanceMonitor monitor;
        // A single load, so the average load time equals loadMs.
        monitor.RecordPageLoad(0, loadMs, false);
        Turns(monitor, 0, turns, turnMs);
        monitor.UpdateMemoryUsage(memoryMB, 4);
        // QTEST compares the result with the "suggestions" column of the current row.
        QTEST(monitor.GetOptimizationSuggestions(), "suggestions");
    }

    // Reset clears figures, records and load timers; a running page turn goes on.
    void ResetKeepsTheRunningTurn()
    {
        OfdPerformanceMonitor monitor;
        // These figures would cross every suggestion threshold if Reset kept them.
        monitor.RecordPageLoad(0, 700, false);
        monitor.RecordPageTurn(0, 1, 20, true);
        monitor.UpdateMemoryUsage(500, 9);
        monitor.StartPageLoadTimer(5);
        QTest::ignoreMessage(QtDebugMsg, "[OfdPerformanceMonitor] Started page turn timer: 1 → 2");
        monitor.StartPageTurnTimer(1, 2);
        monitor.Reset();

        const PerformanceMetrics metrics = monitor.GetMetrics();
        // Reset restores the starting values: 999999 for the minimum and 0 for the maximum and the
        // averages.
        QCOMPARE(metrics.totalPagesLoaded, 0);
        QCOMPARE(metrics.minLoadTimeMs, qint64(999999));
        QCOMPARE(metrics.maxLoadTimeMs, qint64(0));
        QCOMPARE(metrics.averageLoadTimeMs, qint64(0));
        QCOMPARE(metrics.preloadHits, 0);
        QCOMPARE(metrics.peakMemoryMB, qint64(0));
        QCOMPARE(metrics.loadedPages, 0);
        QCOMPARE(monitor.GetOptimizationSuggestions(), QStringList{Fine});

        QTest::ignoreMessage(QtWarningMsg, "[OfdPerformanceMonitor] No timer found for page 5");
        // Reset dropped the load timer for page 5, so ending it only warns. The turn timer
        // survived, so ending it records one hit: 1 of 1 gives a rate of 1.0.
        monitor.EndPageLoadTimer(5, false);
        monitor.EndPageTurnTimer(true);
        QCOMPARE(monitor.GetMetrics().preloadHits, 1);
        QCOMPARE(monitor.GetMetrics().preloadHitRate, 1.0);
    }
};

// The project's test main macro runs this class. The moc include provides the meta-object code for
// a Q_OBJECT class defined in a .cpp file.
OFD_TEST_MAIN(TestOfdPerformanceMonitor)
#include "tst_ofdperformancemonitor.moc"

/*
 * Gathers page load times, page turn times and memory figures into PerformanceMetrics under
 * _mutex, keeping only the newest MaxRecords records of each kind. The Start/End timer pairs
 * measure elapsed time and pass it to the Record methods. Those methods refresh the averages and
 * hit rate in UpdateMetrics and emit MetricsUpdated and PerformanceIssueDetected while the lock is
 * still held. GenerateReport and GetOptimizationSuggestions turn the metrics into text, and Reset
 * clears the metrics, records and pending load timers.
 */
#include "view/OfdPerformanceMonitor.h"

#include "view/ViewLog.h"

#include <QDebug>
#include <QMutexLocker>

namespace {
// Newest records kept per list.
const int MaxRecords = 100;
const qint64 SlowLoadMs = 500;
const qint64 SlowTurnMs = 100;
const qint64 HighMemoryIssueMB = 400;
const qint64 LongLoadSuggestionMs = 300;
const qint64 HighMemorySuggestionMB = 300;
const double LowHitRate = 0.7;
const int HitRateMinTurns = 10;

// Drops the oldest record past the limit: the 101st append removes the first, keeping 100.
template <typename Record>
void AppendBounded(QList<Record> &records, const Record &record)
{
    records.append(record);
    if (records.size() > MaxRecords)
        records.removeFirst();
}

// One decimal place, e.g. 0.734 gives "73.4".
QString Percent(double rate)
{
    return QString::number(rate * 100.0, 'f', 1);
}
} // namespace

OfdPerformanceMonitor::OfdPerformanceMonitor(QObject *parent) : QObject(parent)
{
    // Registration lets PerformanceMetrics travel through queued signal connections.
    qRegisterMetaType<PerformanceMetrics>("PerformanceMetrics");
}

void OfdPerformanceMonitor::StartPageLoadTimer(int pageIndex)
{
    QMutexLocker locker(&_mutex);
    // operator[] creates the timer on first use; starting the same page again restarts its timing.
    _loadTimers[pageIndex].start();
}

void OfdPerformanceMonitor::EndPageLoadTimer(int pageIndex, bool flag)
{
    qint64 elapsed = 0;
    {
        QMutexLocker locker(&_mutex);
        const auto timer = _loadTimers.find(pageIndex);
        // An end without a start, or a second end, is logged and records nothing.
        if (timer == _loadTimers.end()) {
            qCWarning(lcView) << "[OfdPerformanceMonitor] No timer found for page" << pageIndex;
            return;
        }
        elapsed = timer->elapsed();
        _loadTimers.erase(timer);
    }
    // Called after the block has released the lock, because RecordPageLoad locks the same mutex.
    RecordPageLoad(pageIndex, elapsed, flag);
}

// Only one turn is timed at a time; a new start replaces an unfinished one.
void OfdPerformanceMonitor::StartPageTurnTimer(int fromPage, int toPage)
{
    QMutexLocker locker(&_mutex);
    _turnFromPage = fromPage;
    _turnToPage = toPage;
    _turnTimer.start();
    qCDebug(lcView) << "[OfdPerformanceMonitor] Started page turn timer:" << fromPage << "→" << toPage;
}

void OfdPerformanceMonitor::EndPageTurnTimer(bool preloadHit)
{
    int fromPage = -1;
    int toPage = -1;
    qint64 elapsed = 0;
    {
        QMutexLocker locker(&_mutex);
        // -1 marks "no turn in progress", which is set again below once the turn is taken.
        if (_turnFromPage < 0 || _turnToPage < 0) {
            qCWarning(lcView) << "[OfdPerformanceMonitor] Page turn timer not started";
            return;
        }
        elapsed = _turnTimer.elapsed();
        fromPage = _turnFromPage;
        toPage = _turnToPage;
        _turnFromPage = -1;
        _turnToPage = -1;
    }
    RecordPageTurn(fromPage, toPage, elapsed, preloadHit);
}

void OfdPerformanceMonitor::RecordPageLoad(int pageIndex, qint64 loadTimeMs, bool flag)
{
    QMutexLocker locker(&_mutex);
    AppendBounded(_loadRecords, LoadRecord{pageIndex, loadTimeMs, flag, QDateTime::currentDateTime()});
    ++_metrics.totalPagesLoaded;
    // Minimum and maximum cover every load since Reset, while the averages cover only the kept
    // records.
    _metrics.minLoadTimeMs = qMin(_metrics.minLoadTimeMs, loadTimeMs);
    _metrics.maxLoadTimeMs = qMax(_metrics.maxLoadTimeMs, loadTimeMs);
    UpdateMetrics();
    CheckPerformanceIssues();
}

void OfdPerformanceMonitor::RecordPageTurn(int fromPage, int toPage, qint64 responseTimeMs, bool preloadHit)
{
    QMutexLocker locker(&_mutex);
    AppendBounded(_turnRecords,
                  TurnRecord{fromPage, toPage, responseTimeMs, preloadHit, QDateTime::currentDateTime()});
    if (preloadHit)
        ++_metrics.preloadHits;
    else
        ++_metrics.preloadMisses;
    UpdateMetrics();
    CheckPerformanceIssues();
}

void OfdPerformanceMonitor::UpdateMemoryUsage(qint64 megabytes, int loadedPages)
{
    QMutexLocker locker(&_mutex);
    _metrics.currentMemoryMB = megabytes;
    _metrics.loadedPages = loadedPages;
    _metrics.peakMemoryMB = qMax(_metrics.peakMemoryMB, megabytes);
}

PerformanceMetrics OfdPerformanceMonitor::GetMetrics() const
{
    QMutexLocker locker(&_mutex);
    return _metrics;
}

void OfdPerformanceMonitor::UpdateMetrics()
{
    if (!_loadRecords.isEmpty()) {
        qint64 sum = 0;
        for (const LoadRecord &record : qAsConst(_loadRecords))
            sum += record.loadTimeMs;
        // Integer average: loads of 120 and 135 ms give 127.
        _metrics.averageLoadTimeMs = sum / _loadRecords.size();
    }
    if (!_turnRecords.isEmpty()) {
        qint64 sum = 0;
        for (const TurnRecord &record : qAsConst(_turnRecords))
            sum += record.responseTimeMs;
        _metrics.averageTurnTimeMs = sum / _turnRecords.size();
    }
    // The hit rate counts every turn since Reset, not only the kept ones; with no turns it keeps
    // its former value.
    const int turns = _metrics.preloadHits + _metrics.preloadMisses;
    if (turns > 0)
        _metrics.preloadHitRate = double(_metrics.preloadHits) / turns;
    emit MetricsUpdated(_metrics);
}

void OfdPerformanceMonitor::CheckPerformanceIssues()
{
    // Only the newest record is checked, against strict thresholds: 500 ms is not slow, 501 ms is.
    if (!_loadRecords.isEmpty() && _loadRecords.last().loadTimeMs > SlowLoadMs) {
        const LoadRecord &load = _loadRecords.last();
        emit PerformanceIssueDetected(QStringLiteral("页面 %1 加载缓慢：%2 ms").arg(load.pageIndex).arg(load.loadTimeMs), 2);
    }
    if (!_turnRecords.isEmpty() && _turnRecords.last().responseTimeMs > SlowTurnMs) {
        const TurnRecord &turn = _turnRecords.last();
        emit PerformanceIssueDetected(QStringLiteral("翻页响应缓慢：%1 → %2 (%3 ms)")
                                          .arg(turn.fromPage)
                                          .arg(turn.toPage)
                                          .arg(turn.responseTimeMs),
                                      3);
    }
    // Uses the last reported memory, so while it stays above the limit every new record emits this
    // again.
    if (_metrics.currentMemoryMB > HighMemoryIssueMB)
        emit PerformanceIssueDetected(QStringLiteral("内存占用过高：%1 MB").arg(_metrics.currentMemoryMB), 4);
}

QString OfdPerformanceMonitor::GenerateReport() const
{
    // Takes a locked copy, so the report is built without holding the mutex.
    const PerformanceMetrics m = GetMetrics();
    QString report;
    const auto line = [&report](const QString &text) { report += text + QLatin1Char('\n'); };
    line(QStringLiteral("=== OFD Performance Report ==="));
    line(QString());
    line(QStringLiteral("Page Loading Performance:"));
    line(QStringLiteral("  Total pages loaded: %1").arg(m.totalPagesLoaded));
    line(QStringLiteral("  Average load time: %1 ms").arg(m.averageLoadTimeMs));
    line(QStringLiteral("  Min load time: %1 ms").arg(m.minLoadTimeMs));
    line(QStringLiteral("  Max load time: %1 ms").arg(m.maxLoadTimeMs));
    line(QString());
    line(QStringLiteral("Page Turn Performance:"));
    line(QStringLiteral("  Average response time: %1 ms").arg(m.averageTurnTimeMs));
    line(QStringLiteral("  Preload hits: %1").arg(m.preloadHits));
    line(QStringLiteral("  Preload misses: %1").arg(m.preloadMisses));
    line(QStringLiteral("  Preload hit rate: %1%").arg(Percent(m.preloadHitRate)));
    line(QString());
    line(QStringLiteral("Memory Usage:"));
    line(QStringLiteral("  Current memory: %1 MB").arg(m.currentMemoryMB));
    line(QStringLiteral("  Peak memory: %1 MB").arg(m.peakMemoryMB));
    line(QStringLiteral("  Loaded pages: %1").arg(m.loadedPages));
    line(QString());
    line(QStringLiteral("Performance Rating:"));
    // Strict bounds: an average of 75 ms rates Good, and exactly 100 ms needs improvement.
    if (m.averageTurnTimeMs < 50)
        line(QStringLiteral("  Page turn: Excellent (< 50ms)"));
    else if (m.averageTurnTimeMs < 100)
        line(QStringLiteral("  Page turn: Good (< 100ms)"));
    else
        line(QStringLiteral("  Page turn: Needs improvement (>= 100ms)"));
    // A hit rate of exactly 0.8 rates Good, not Excellent.
    if (m.preloadHitRate > 0.8)
        line(QStringLiteral("  Preload efficiency: Excellent (> 80%)"));
    else if (m.preloadHitRate > 0.5)
        line(QStringLiteral("  Preload efficiency: Good (> 50%)"));
    else
        line(QStringLiteral("  Preload efficiency: Needs improvement (<= 50%)"));
    return report;
}

QStringList OfdPerformanceMonitor::GetOptimizationSuggestions() const
{
    // The lock is held throughout, because the checks read _turnRecords as well as the metrics.
    QMutexLocker locker(&_mutex);
    const PerformanceMetrics &m = _metrics;
    QStringList suggestions;
    if (m.averageLoadTimeMs > LongLoadSuggestionMs)
        suggestions << QStringLiteral("页面加载时间较长，建议：\n  1. 优化图像解码性能\n  2. 使用更快的字体渲染");
    if (m.averageTurnTimeMs > SlowTurnMs)
        suggestions << QStringLiteral("翻页响应较慢，建议：\n  1. 增加预加载范围\n  2. 提高预加载优先级");
    // Fires only with more than 10 kept turns, so a few early misses do not trigger it.
    if (m.preloadHitRate < LowHitRate && _turnRecords.size() > HitRateMinTurns)
        suggestions << QStringLiteral("预加载命中率偏低（%1%），建议：\n  1. 扩大预加载窗口（当前 ±3 页）\n  2. 优化预加载策略")
                           .arg(Percent(m.preloadHitRate));
    if (m.currentMemoryMB > HighMemorySuggestionMB)
        suggestions << QStringLiteral("内存占用较高（%1 MB），建议：\n  1. 降低最大加载页数\n  2. 更积极地卸载远距离页面")
                           .arg(m.currentMemoryMB);
    // When no check fires, the list holds one entry saying all is well, so it is never empty.
    if (suggestions.isEmpty())
        suggestions << QStringLiteral("性能表现良好，无需优化");
    return suggestions;
}

void OfdPerformanceMonitor::Reset()
{
    QMutexLocker locker(&_mutex);
    _metrics = PerformanceMetrics();
    _loadRecords.clear();
    _turnRecords.clear();
    _loadTimers.clear();
}

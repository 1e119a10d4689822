#ifndef OFDPERFORMANCEMONITOR_H
#define OFDPERFORMANCEMONITOR_H

#include "view/PerformanceMetrics.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

// Timings of page loads and page turns with memory figures: averages, the preload hit
// rate, warnings past thresholds and a plain-text report. Any thread may call it; the
// signals are emitted under the monitor's lock, so direct receivers must not call back.
class OfdPerformanceMonitor : public QObject
{
    Q_OBJECT

public:
    explicit OfdPerformanceMonitor(QObject *parent = nullptr);

    void StartPageLoadTimer(int pageIndex);
    void EndPageLoadTimer(int pageIndex, bool flag);
    void StartPageTurnTimer(int fromPage, int toPage);
    void EndPageTurnTimer(bool preloadHit);
    // What the timers end in; callers that time loads and turns themselves record here.
    void RecordPageLoad(int pageIndex, qint64 loadTimeMs, bool flag);
    void RecordPageTurn(int fromPage, int toPage, qint64 responseTimeMs, bool preloadHit);
    void UpdateMemoryUsage(qint64 megabytes, int loadedPages);

    PerformanceMetrics GetMetrics() const;
    QString GenerateReport() const;
    QStringList GetOptimizationSuggestions() const;
    void Reset();

signals:
    void MetricsUpdated(PerformanceMetrics metrics);
    void PerformanceIssueDetected(QString issue, int severity);

private:
    struct LoadRecord
    {
        int pageIndex = -1;
        qint64 loadTimeMs = 0;
        bool flag = false;
        QDateTime timestamp;
    };

    struct TurnRecord
    {
        int fromPage = -1;
        int toPage = -1;
        qint64 responseTimeMs = 0;
        bool preloadHit = false;
        QDateTime timestamp;
    };

    // Both run with the mutex held.
    void UpdateMetrics();
    void CheckPerformanceIssues();

    mutable QMutex _mutex;
    PerformanceMetrics _metrics;
    QList<LoadRecord> _loadRecords;
    QList<TurnRecord> _turnRecords;
    QMap<int, QElapsedTimer> _loadTimers;
    QElapsedTimer _turnTimer;
    int _turnFromPage = -1;
    int _turnToPage = -1;
};

#endif // OFDPERFORMANCEMONITOR_H

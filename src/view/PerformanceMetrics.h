#ifndef PERFORMANCEMETRICS_H
#define PERFORMANCEMETRICS_H

#include <QMetaType>
#include <QtGlobal>

// Page-load, page-turn and memory figures of a performance monitor, copied out whole.
struct PerformanceMetrics
{
    // Mean over the kept load records (integer division).
    qint64 averageLoadTimeMs = 0;
    qint64 minLoadTimeMs = 999999;
    qint64 maxLoadTimeMs = 0;
    // Load records since the last reset.
    int totalPagesLoaded = 0;
    qint64 averageTurnTimeMs = 0;
    int preloadHits = 0;
    int preloadMisses = 0;
    // hits / (hits + misses), 0..1.
    double preloadHitRate = 0;
    qint64 currentMemoryMB = 0;
    qint64 peakMemoryMB = 0;
    int loadedPages = 0;
};

Q_DECLARE_METATYPE(PerformanceMetrics)

#endif // PERFORMANCEMETRICS_H

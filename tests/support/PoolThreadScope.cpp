#include "support/PoolThreadScope.h"

#include "render/TileRasterizer.h"

#include <QElapsedTimer>
#include <QString>
#include <QThreadPool>

#include <algorithm>

PoolThreadScope::PoolThreadScope(int threads)
    : globalCount(QThreadPool::globalInstance()->maxThreadCount())
    , tileCount(TileRasterizer::Pool()->maxThreadCount())
{
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    TileRasterizer::Pool()->setMaxThreadCount(threads);
}

PoolThreadScope::~PoolThreadScope()
{
    QThreadPool::globalInstance()->setMaxThreadCount(globalCount);
    TileRasterizer::Pool()->setMaxThreadCount(tileCount);
}

double PoolThreadScope::MedianMs(int threads, int runs, const std::function<void()> &work)
{
    const PoolThreadScope scope(threads);
    QVector<double> times;
    for (int run = 0; run < qMax(1, runs); ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

QString PoolThreadScope::RatioLine(const QString &what, int pages, double oneThreadMs, double fourThreadsMs)
{
    const double one = pages * 1000.0 / qMax(0.001, oneThreadMs);
    const double four = pages * 1000.0 / qMax(0.001, fourThreadsMs);
    return QStringLiteral("%1: 1 thread %2 pages/s, 4 threads %3 pages/s, %4x")
        .arg(what)
        .arg(one, 0, 'f', 1)
        .arg(four, 0, 'f', 1)
        .arg(four / one, 0, 'f', 2);
}

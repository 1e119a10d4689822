#include "support/PoolThreadScope.h"

#include "render/TileRasterizer.h"

#include <QElapsedTimer>
#include <QString>
#include <QThreadPool>

#include <algorithm>

#include <sys/resource.h>

namespace {
// User and system time of all the process's threads so far.
double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}
} // namespace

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

double PoolThreadScope::MedianMs(int threads, int runs, const std::function<void()> &work, double *cpuMsPerRun)
{
    const PoolThreadScope scope(threads);
    QVector<double> times;
    const double cpuStart = ProcessCpuMs();
    for (int run = 0; run < qMax(1, runs); ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    if (cpuMsPerRun)
        *cpuMsPerRun = (ProcessCpuMs() - cpuStart) / times.size();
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

QString PoolThreadScope::CpuLine(const QString &what, int pages, double oneThreadCpuMs, double fourThreadsCpuMs)
{
    const double one = oneThreadCpuMs / qMax(1, pages);
    const double four = fourThreadsCpuMs / qMax(1, pages);
    return QStringLiteral("%1: processor time 1 thread %2 ms/page, 4 threads %3 ms/page, %4x")
        .arg(what)
        .arg(one, 0, 'f', 2)
        .arg(four, 0, 'f', 2)
        .arg(four / qMax(0.001, one), 0, 'f', 2);
}

/*
 * Timing helpers for benchmarks: a scope object saves the thread limits of Qt's global pool and of
 * the tile rasterizer's pool, sets both to one count, and puts the saved limits back when
 * destroyed. MedianMs and OneAgainst run the work under such scopes. They time each run with
 * QElapsedTimer, take processor time from getrusage, and return medians and per-run averages. The
 * three line builders format those numbers for printing.
 */
#include "support/PoolThreadScope.h"

#include "render/TileRasterizer.h"

#include <QElapsedTimer>
#include <QString>
#include <QThreadPool>

#include <algorithm>

#include <sys/resource.h>

namespace {
// User and system time so far of all the process's threads (RUSAGE_SELF) or the calling one
// (RUSAGE_THREAD).
double CpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    // Seconds and microseconds of user and system time are summed as milliseconds: 2 s and 500000
    // µs give 2000 + 500 = 2500 ms.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}
} // namespace

// Both limits are read in the initializer list, before the body changes them, so the destructor
// restores exactly those values.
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

double PoolThreadScope::MedianMs(int threads, int runs, const std::function<void()> &work, double *cpuMsPerRun,
                                 double *guiCpuMsPerRun)
{
    // One scope covers every run, so the limits hold for the whole loop and come back when the
    // function returns.
    const PoolThreadScope scope(threads);
    QVector<double> times;
    const double cpuStart = CpuMs(RUSAGE_SELF);
    const double guiStart = CpuMs(RUSAGE_THREAD);
    // qMax(1, runs) makes at least one run, so times is never empty, the divisions below never
    // divide by zero, and at() always has an element.
    for (int run = 0; run < qMax(1, runs); ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    // Processor time over the whole loop, divided by the run count, gives the average per run.
    if (cpuMsPerRun)
        *cpuMsPerRun = (CpuMs(RUSAGE_SELF) - cpuStart) / times.size();
    if (guiCpuMsPerRun)
        *guiCpuMsPerRun = (CpuMs(RUSAGE_THREAD) - guiStart) / times.size();
    // Index size/2 of the sorted times is the middle of an odd count and the upper of the two
    // middles of an even one: with 4 runs it is index 2.
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

std::pair<PoolThreadScope::Timing, PoolThreadScope::Timing>
PoolThreadScope::OneAgainst(int threads, int runs, const std::function<void()> &work)
{
    Timing timings[2];
    QVector<double> times[2];
    for (int run = 0; run < qMax(1, runs); ++run) {
        for (int side = 0; side < 2; ++side) {
            // Side 0 runs with one thread and side 1 with threads. A fresh scope per run restores
            // the limits in between, so the runs alternate one, many, one, many.
            const PoolThreadScope scope(side == 0 ? 1 : threads);
            const double cpuStart = CpuMs(RUSAGE_SELF);
            const double guiStart = CpuMs(RUSAGE_THREAD);
            QElapsedTimer timer;
            timer.start();
            work();
            times[side].append(timer.nsecsElapsed() / 1e6);
            // Processor times are summed across runs here and divided by the run count after the
            // loop.
            timings[side].cpuMsPerRun += CpuMs(RUSAGE_SELF) - cpuStart;
            timings[side].guiCpuMsPerRun += CpuMs(RUSAGE_THREAD) - guiStart;
        }
    }
    for (int side = 0; side < 2; ++side) {
        std::sort(times[side].begin(), times[side].end());
        timings[side].medianMs = times[side].at(times[side].size() / 2);
        timings[side].cpuMsPerRun /= times[side].size();
        timings[side].guiCpuMsPerRun /= times[side].size();
    }
    return {timings[0], timings[1]};
}

QString PoolThreadScope::RatioLine(const QString &what, int pages, double oneThreadMs, double fourThreadsMs)
{
    // Pages per second from milliseconds: 10 pages in 2000 ms give 10 * 1000 / 2000 = 5. The 0.001
    // ms floor keeps a zero time from dividing by zero.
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
    // Milliseconds per page; qMax(1, pages) keeps a zero page count from dividing by zero, and the
    // ratio's divisor has its own floor of 0.001.
    const double one = oneThreadCpuMs / qMax(1, pages);
    const double four = fourThreadsCpuMs / qMax(1, pages);
    return QStringLiteral("%1: processor time 1 thread %2 ms/page, 4 threads %3 ms/page, %4x")
        .arg(what)
        .arg(one, 0, 'f', 2)
        .arg(four, 0, 'f', 2)
        .arg(four / qMax(0.001, one), 0, 'f', 2);
}

QString PoolThreadScope::GuiLine(const QString &what, int pages, double oneThreadGuiMs, double fourThreadsGuiMs)
{
    // Only the two per-page values are printed, with no ratio, each divided by at least one page.
    return QStringLiteral("%1: GUI thread's processor time with 1 thread %2 ms/page, with 4 threads %3 ms/page")
        .arg(what)
        .arg(oneThreadGuiMs / qMax(1, pages), 0, 'f', 2)
        .arg(fourThreadsGuiMs / qMax(1, pages), 0, 'f', 2);
}

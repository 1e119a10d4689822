#ifndef POOLTHREADSCOPE_H
#define POOLTHREADSCOPE_H

#include <QVector>

#include <functional>
#include <utility>

// The global pool and the tile pool limited to a number of threads while it lives, so a
// benchmark can set one core against several; the counts they had come back after it.
class PoolThreadScope
{
public:
    explicit PoolThreadScope(int threads);
    ~PoolThreadScope();
    PoolThreadScope(const PoolThreadScope &) = delete;
    PoolThreadScope &operator=(const PoolThreadScope &) = delete;

    // The median milliseconds of the runs of the work, each run with the pools limited to
    // the threads; runs is at least one. The process's processor time per run (all threads,
    // user and system) goes to cpuMsPerRun when given: unlike the elapsed time, it shows what
    // the threads cost one another even on a loaded machine. The processor time of the calling
    // (GUI) thread alone per run goes to guiCpuMsPerRun when given: what it does no pool thread
    // shares, so it bounds what more threads can gain.
    static double MedianMs(int threads, int runs, const std::function<void()> &work, double *cpuMsPerRun = nullptr,
                           double *guiCpuMsPerRun = nullptr);
    // The median time of the runs of the work and the processor time per run, all threads and the
    // calling (GUI) thread's alone.
    struct Timing
    {
        double medianMs = 0;
        double cpuMsPerRun = 0;
        double guiCpuMsPerRun = 0;
    };
    // The work run with the pools limited to one thread and to the threads in turn, runs times each
    // (at least once): a change in the machine's load while it runs falls on both counts alike, where
    // all the runs of one count and then all of the other would credit it to one of them.
    static std::pair<Timing, Timing> OneAgainst(int threads, int runs, const std::function<void()> &work);
    // "<what>: 1 thread <a> pages/s, 4 threads <b> pages/s, <b/a>x" for pages done in the
    // median times; the line the benchmarks print.
    static QString RatioLine(const QString &what, int pages, double oneThreadMs, double fourThreadsMs);
    // "<what>: processor time 1 thread <a> ms/page, 4 threads <b> ms/page, <b/a>x".
    static QString CpuLine(const QString &what, int pages, double oneThreadCpuMs, double fourThreadsCpuMs);
    // "<what>: GUI thread's processor time with 1 thread <a> ms/page, with 4 threads <b> ms/page".
    static QString GuiLine(const QString &what, int pages, double oneThreadGuiMs, double fourThreadsGuiMs);

private:
    int globalCount;
    int tileCount;
};

#endif // POOLTHREADSCOPE_H

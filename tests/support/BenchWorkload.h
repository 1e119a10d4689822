#ifndef BENCHWORKLOAD_H
#define BENCHWORKLOAD_H

// How much work a benchmark does. CTest runs every benchmark as a short smoke round
// (PELMORA_BENCH_SMOKE=1) that proves it still builds, runs its code paths and checks its
// results; a run by hand does the normal workload, and PELMORA_BENCH_FULL=1 the full one,
// whatever else is set.
class BenchWorkload
{
public:
    enum class Size { Smoke, Normal, Full };

    static Size Current();
    static bool IsSmoke() { return Current() == Size::Smoke; }
    static bool IsFull() { return Current() == Size::Full; }
    // The count for the present size; a full run takes the normal count unless given its own.
    static int Pick(int smoke, int normal);
    static int Pick(int smoke, int normal, int full);
};

#endif // BENCHWORKLOAD_H

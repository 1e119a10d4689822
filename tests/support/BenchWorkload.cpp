/*
 * Reads the benchmark size from environment variables, and Pick maps that size to one of the
 * caller's counts.
 */
#include "BenchWorkload.h"

#include <QtGlobal>

BenchWorkload::Size BenchWorkload::Current()
{
    // Only the value 1 switches a variable on, since an unset or non-numeric value reads as 0.
    // Full is checked first, so it wins over smoke.
    if (qEnvironmentVariableIntValue("PELMORA_BENCH_FULL") == 1)
        return Size::Full;
    if (qEnvironmentVariableIntValue("PELMORA_BENCH_SMOKE") == 1)
        return Size::Smoke;
    return Size::Normal;
}

int BenchWorkload::Pick(int smoke, int normal)
{
    return Pick(smoke, normal, normal);
}

int BenchWorkload::Pick(int smoke, int normal, int full)
{
    switch (Current()) {
    case Size::Smoke:
        return smoke;
    case Size::Full:
        return full;
    case Size::Normal:
        break;
    }
    return normal;
}

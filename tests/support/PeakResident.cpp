/*
 * Measures how far memory use rises from a starting point, choosing the counter at compile time.
 * Under AddressSanitizer, allocator hooks keep a running count of live bytes and its peak, and the
 * constructor resets the peak to the current count. Otherwise the constructor trims the heap,
 * resets the kernel's peak resident size through clear_refs and reads VmRSS, and GrowthMib then
 * reads VmHWM. StatusMib, built in either case, parses /proc/self/status.
 */
#include "PeakResident.h"

#include <QFile>
#include <QList>

#if defined(__SANITIZE_ADDRESS__)
#define PEAK_FROM_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEAK_FROM_ALLOCATOR 1
#endif
#endif

#ifdef PEAK_FROM_ALLOCATOR
#include <atomic>
#include <cstddef>

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, size_t),
                                              void (*freeHook)(const volatile void *));
size_t __sanitizer_get_allocated_size(const volatile void *pointer);
}

namespace {
const double BytesPerMib = 1024.0 * 1024.0;
// Bytes allocated since the hooks were installed, less those freed; only differences count.
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void CountAllocation(const volatile void *, size_t size)
{
    // fetch_add returns the old total, so the size is added again to get the total after this
    // allocation.
    const long long now = liveBytes.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long peak = peakBytes.load();
    // When it fails, compare_exchange_weak loads the current peak into peak, so the loop retries
    // until the stored peak is at least now, even while other threads allocate.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

void CountRelease(const volatile void *pointer)
{
    // The free hook gets no size, so the freed block's size is asked of the allocator.
    liveBytes.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(pointer)));
}

bool HooksInstalled()
{
    // The hooks are installed once per process through a static local, and later objects reuse the
    // result; a non-zero return counts as installed.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountRelease) != 0;
    return installed;
}
} // namespace

PeakResident::PeakResident()
{
    active = HooksInstalled();
    const long long now = liveBytes.load();
    // The peak is reset to the present live count so that only later growth shows: a start of 100
    // MiB and a peak of 130 MiB give 30.
    peakBytes.store(now);
    startMib = now / BytesPerMib;
}

double PeakResident::GrowthMib() const
{
    return peakBytes.load() / BytesPerMib - startMib;
}
#else
#include <malloc.h>

PeakResident::PeakResident()
{
    // Heap pages freed earlier stay resident and would take later allocations unseen: they
    // are handed back first, so what is allocated from here on raises the peak.
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs resets the peak resident size. active is true only when the open,
    // the one-byte write and the flush all succeed.
    active = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1 && clearRefs.flush();
    startMib = StatusMib("VmRSS");
}

double PeakResident::GrowthMib() const
{
    // When StatusMib gives -1 for either figure, the difference carries that -1.
    return StatusMib("VmHWM") - startMib;
}
#endif

double PeakResident::StatusMib(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() / 1024.0;
    }
    return -1;
}

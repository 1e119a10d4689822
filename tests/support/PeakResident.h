#ifndef PEAKRESIDENT_H
#define PEAKRESIDENT_H

#include <QByteArray>

// The process's peak memory from the moment this is made. Normally the peak resident memory
// (VmHWM of /proc/self/status), started afresh from the resident size of that moment, once the
// heap's free pages are handed back (else they would take new allocations unseen); the
// kernel (Linux 6.18 here) raises that peak only when it is read, so memory allocated and freed
// again between two reads is not seen. Under AddressSanitizer freed blocks stay resident in the sanitizer's quarantine, with
// its shadow memory and red zones, so the resident size would show them; there the peak of the
// bytes the program holds allocated is counted instead, through the sanitizer's allocator hooks,
// transient blocks included.
class PeakResident
{
public:
    PeakResident();

    // False where the peak cannot be started afresh.
    bool IsActive() const { return active; }
    // How far the peak rose above the figure at the start, in MiB.
    double GrowthMib() const;

    // A /proc/self/status figure such as "VmHWM" or "VmRSS", in MiB; -1 when missing.
    static double StatusMib(const QByteArray &field);

private:
    double startMib = 0;
    bool active = false;
};

#endif // PEAKRESIDENT_H

#ifndef PEAKRESIDENT_H
#define PEAKRESIDENT_H

#include <QByteArray>

// The process's peak memory from the moment this is made. Normally the peak resident memory
// (VmHWM of /proc/self/status), started afresh from the resident size of that moment. Under
// AddressSanitizer the resident size also holds the sanitizer's shadow memory, red zones and
// quarantine of freed blocks (a page that frees and allocates 100 MB shows several hundred), so
// there the peak of the bytes the program holds allocated is counted instead, through the
// sanitizer's allocator hooks.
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

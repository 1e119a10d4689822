#ifndef PEAKRESIDENT_H
#define PEAKRESIDENT_H

#include <QByteArray>

// The process's peak resident memory (VmHWM of /proc/self/status) from the moment this
// is made: the peak is started afresh from the resident size of that moment.
class PeakResident
{
public:
    PeakResident();

    // False where the kernel does not allow the peak to start afresh.
    bool IsActive() const { return active; }
    // How far the peak rose above the resident size at the start, in MiB.
    double GrowthMib() const;

    // A /proc/self/status figure such as "VmHWM" or "VmRSS", in MiB; -1 when missing.
    static double StatusMib(const QByteArray &field);

private:
    double startMib = 0;
    bool active = false;
};

#endif // PEAKRESIDENT_H

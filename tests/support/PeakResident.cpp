#include "PeakResident.h"

#include <QFile>
#include <QList>

PeakResident::PeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    active = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1 && clearRefs.flush();
    startMib = StatusMib("VmRSS");
}

double PeakResident::GrowthMib() const
{
    return StatusMib("VmHWM") - startMib;
}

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

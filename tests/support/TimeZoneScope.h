#ifndef TIMEZONESCOPE_H
#define TIMEZONESCOPE_H

#include <QByteArray>

// The process runs in the given zone (a TZ value) until the scope ends, so that a time read
// in the machine's zone shows in a test whatever zone the machine has.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const QByteArray &zone = "America/New_York");
    ~TimeZoneScope();
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    QByteArray previous;
    bool hadPrevious = false;
};

#endif // TIMEZONESCOPE_H

/*
 * Measures elapsed wall-clock milliseconds by subtracting the start time from the current date and
 * time on every query.
 */
#include "print/ElapsedStopwatch.h"

ElapsedStopwatch::ElapsedStopwatch()
    : startTime(QDateTime::currentDateTime())
{
}

void ElapsedStopwatch::Restart()
{
    startTime = QDateTime::currentDateTime();
}

double ElapsedStopwatch::ElapsedMs() const
{
    return double(startTime.msecsTo(QDateTime::currentDateTime()));
}

#ifndef ELAPSEDSTOPWATCH_H
#define ELAPSEDSTOPWATCH_H

#include <QDateTime>

// Wall-clock milliseconds for timing log lines.
class ElapsedStopwatch
{
public:
    ElapsedStopwatch();

    void Restart();
    // Whole milliseconds since construction or the last Restart.
    double ElapsedMs() const;

private:
    QDateTime startTime;
};

#endif // ELAPSEDSTOPWATCH_H

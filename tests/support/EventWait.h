#ifndef EVENTWAIT_H
#define EVENTWAIT_H

#include <functional>

class QWidget;

// Waits for a condition as QTest::qWaitFor does, but looks again after each event rather than
// only every ten milliseconds, so that the many windows and documents the tests open and show
// wait no longer than they need.
class EventWait
{
public:
    // False when the condition did not hold within the time.
    static bool Until(const std::function<bool()> &done, int timeoutMs = DefaultTimeoutMs);
    // What QTest::qWaitForWindowExposed and QTest::qWaitForWindowActive wait for.
    static bool Exposed(QWidget *widget, int timeoutMs = DefaultTimeoutMs);
    static bool Active(QWidget *widget, int timeoutMs = DefaultTimeoutMs);

private:
    // QTest's own time-out.
    static const int DefaultTimeoutMs = 5000;
};

#endif // EVENTWAIT_H

/*
 * Runs the event loop until a condition holds or a deadline passes, checking the condition after
 * each batch of events. Exposed and Active apply this to the native window behind a widget.
 */
#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// The longest the wait goes without looking, when no event comes.
const int WakeMs = 5;
} // namespace

bool EventWait::Until(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    // The timer's timeouts are events of their own, so waiting for more events returns at least
    // every WakeMs and the deadline is checked even when nothing else arrives.
    wake.start(WakeMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Deferred deletions are delivered on each turn, so objects passed to deleteLater are
        // already gone when the condition is next checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool EventWait::Exposed(QWidget *widget, int timeoutMs)
{
    QWindow *shown = widget->window()->windowHandle();
    // A widget whose window has no native handle yet fails at once, without waiting.
    return shown && Until([shown] { return shown->isExposed(); }, timeoutMs);
}

bool EventWait::Active(QWidget *widget, int timeoutMs)
{
    QWindow *shown = widget->window()->windowHandle();
    return shown && Until([shown] { return shown->isActive(); }, timeoutMs);
}

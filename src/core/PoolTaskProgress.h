#ifndef POOLTASKPROGRESS_H
#define POOLTASKPROGRESS_H

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// Long work run on the thread pool while a window-modal progress dialog shows its steps; the
// dialog's cancel sets the flag the work polls, and the window stays painted. GUI thread.
namespace PoolTaskProgress {

using Work = std::function<bool(const std::atomic<bool> &cancel, std::atomic<int> &done)>;

// The work's result; false when it failed or was cancelled (then *cancelled is set).
bool Run(QWidget *parent, const QString &title, const QString &label, int steps, const Work &work, bool *cancelled = nullptr);

} // namespace PoolTaskProgress

#endif // POOLTASKPROGRESS_H

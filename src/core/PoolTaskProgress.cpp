/*
 * Starts the work through QtConcurrent and runs a local event loop until its future finishes,
 * while a 50 ms timer copies the done counter into the dialog and cancel sets the flag the work
 * reads.
 */
#include "core/PoolTaskProgress.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QObject>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent>

namespace PoolTaskProgress {

bool Run(QWidget *parent, const QString &title, const QString &label, int steps, const Work &work, bool *cancelled)
{
    std::atomic<bool> cancel(false);
    std::atomic<int> done(0);
    QFutureWatcher<bool> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    // qMax keeps a zero step count from giving the 0..0 range that shows a busy bar.
    QProgressDialog progress(label, QObject::tr("取消"), 0, qMax(1, steps), parent);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&cancel] { cancel.store(true); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &progress, [&progress, &done] { progress.setValue(done.load()); });
    poll.start(50);
    watcher.setFuture(QtConcurrent::run([&work, &cancel, &done] { return work(cancel, done); }));
    if (!watcher.isFinished())
        loop.exec();
    poll.stop();
    if (cancelled)
        *cancelled = cancel.load();
    // A cancel that came after the work returned true still gives false.
    return watcher.result() && !cancel.load();
}

} // namespace PoolTaskProgress

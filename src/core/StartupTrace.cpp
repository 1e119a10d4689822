/*
 * Keeps the trace state in file-scope globals behind one mutex. InitStartupTrace reads the
 * environment and starts the clock. StartupTrace formats the elapsed milliseconds with the
 * milestone, appends the line to the file and logs it. Until InitStartupTrace has found the trace
 * on, StartupTrace writes nothing. The file path is resolved when the first line is written and
 * then kept.
 */
#include "core/StartupTrace.h"

#include "core/CoreLog.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {
bool StartupTraceEnabled = false;
QElapsedTimer StartupClock;
QString StartupTracePath;
// Milestones come from the GUI thread and from pool workers.
QMutex StartupTraceLock;

// The named file, else "ofd_startup_trace.log" in the per-user runtime folder:
// a fixed name in the shared temporary folder could be a link planted by another user.
QString TracePath()
{
    const QString configured = QString::fromLocal8Bit(qgetenv("OFD_STARTUP_TRACE_FILE")).trimmed();
    if (!configured.isEmpty())
        return configured;
    const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtimeDir.isEmpty())
        return QString();
    return QDir(runtimeDir).absoluteFilePath(QStringLiteral("ofd_startup_trace.log"));
}

void AppendLine(const QString &line)
{
    if (StartupTracePath.isEmpty())
        StartupTracePath = TracePath();
    if (StartupTracePath.isEmpty())
        return;
    const QFileInfo info(StartupTracePath);
    // The file is opened and closed again for each line, so every milestone written so far has
    // been handed to the system even if the process ends abruptly.
    if (!QDir().mkpath(info.absolutePath()))
        return;
    QFile file(StartupTracePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(line.toUtf8() + '\n');
}
}

void InitStartupTrace()
{
    QMutexLocker locker(&StartupTraceLock);
    StartupTraceEnabled = !qEnvironmentVariableIsEmpty("OFD_STARTUP_TRACE");
    if (!StartupTraceEnabled || StartupClock.isValid())
        return;
    StartupClock.start();
    // Released before calling StartupTrace, which takes the same non-recursive lock.
    locker.unlock();
    StartupTrace(QStringLiteral("process_start"));
}

void StartupTrace(const QString &milestone)
{
    QMutexLocker locker(&StartupTraceLock);
    if (!StartupTraceEnabled || !StartupClock.isValid())
        return;
    // For example, 1234 ms after start with milestone "window_shown", the line is "[startup
    // +1234ms] window_shown".
    const QString line = QStringLiteral("[startup +%1ms] %2").arg(StartupClock.elapsed()).arg(milestone);
    AppendLine(line);
    // Logging happens after unlocking, so a slow log output does not hold up milestones from other
    // threads.
    locker.unlock();
    qCInfo(lcCore).noquote() << line;
}

bool IsStartupTraceEnabled()
{
    QMutexLocker locker(&StartupTraceLock);
    return StartupTraceEnabled;
}

void PostStartupNoOp()
{
}

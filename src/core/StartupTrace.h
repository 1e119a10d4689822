#ifndef STARTUPTRACE_H
#define STARTUPTRACE_H

#include <QString>

// Start-up milestones with their time since process start, written to a text
// file when OFD_STARTUP_TRACE is set (OFD_STARTUP_TRACE_FILE names the file).

// Decides whether the trace is on; the first call that finds it on starts the
// clock and writes "process_start".
void InitStartupTrace();
void StartupTrace(const QString &milestone);
bool IsStartupTraceEnabled();
// Placeholder step of the deferred start-up work.
void PostStartupNoOp();

#endif // STARTUPTRACE_H

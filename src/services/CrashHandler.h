#ifndef CRASHHANDLER_H
#define CRASHHANDLER_H

#include <QString>

// Crash capture: SIGSEGV, SIGABRT, SIGBUS and SIGFPE write a crash file (signal, code, fault
// address, backtrace) into the dump folder and end the process with 128 + signal. The handler
// uses async-signal-safe calls only: everything it needs (folder bytes, time zone offset, the
// unwinder) is prepared at installation.
class CrashHandler
{
public:
    // Installs the handler for the folder (created when missing); false when the folder path
    // is empty or too long for the handler's buffer. Call it before any other thread starts.
    static bool Install(const QString &dumpFolder);
};

#endif // CRASHHANDLER_H

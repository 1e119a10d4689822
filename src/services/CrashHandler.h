#ifndef CRASHHANDLER_H
#define CRASHHANDLER_H

#include <QString>

// Crash capture: fatal signals write a dump into the given folder.
class CrashHandler
{
public:
    // False while crash capture is not available; start-up goes on without it.
    static bool Install(const QString &dumpFolder);
};

#endif // CRASHHANDLER_H

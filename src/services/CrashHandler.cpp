#include "services/CrashHandler.h"

#include <QDebug>

// Later: crash dumps on fatal signals, with the online services.
bool CrashHandler::Install(const QString &dumpFolder)
{
    qWarning().noquote() << "[CrashHandler::Install] not available yet; no crash dumps in" << dumpFolder;
    return false;
}

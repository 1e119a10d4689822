#include "services/UpdateManager.h"

#include "services/ServicesLog.h"

#include <QDebug>

UpdateManager *UpdateManager::instance()
{
    // Never destroyed: the banner may still be connected while the process ends.
    static UpdateManager *manager = new UpdateManager;
    return manager;
}

// Later: the update check, download, verification and hand-over to the updater, with the online services.
bool UpdateManager::checkForUpdates()
{
    qCWarning(lcServices) << "[UpdateManager::checkForUpdates] not available yet";
    return false;
}

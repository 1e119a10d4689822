#ifndef UPDATERINSTALL_H
#define UPDATERINSTALL_H

#include <QString>
#include <QStringList>

// The updater's two jobs. Each returns an empty text on success, else why it failed; a failed
// install leaves the program's folder as it found it.
class UpdaterInstall
{
public:
    struct Request
    {
        QString zip;
        QString target;
        QString restart;
        QString currentVersion;
        int currentVersionCode = 0;
        QString targetVersion;
        int targetVersionCode = 0;
        QString expectedSha256;
        QString signature;
        bool noRestart = false;
        QString entryExecutable;
    };

    static QString Install(const Request &request);
    static QString Rollback(const QString &statePath);
    // Appends a line to the update folder's updater.log.
    static void Log(const QString &line);
};

#endif // UPDATERINSTALL_H

/*
 * Hands a verified package to a separate updater program and watches the first start of an updated
 * build. handOverToUpdater re-verifies the package and starts the updater detached;
 * onApplicationAboutToQuit does the same at quit when a download is ready. At startup,
 * runStartupHealthCheck reads the pending update state. An interrupted install, or a second
 * unconfirmed start of the target version, triggers launchRollback. A first start counts one
 * launch attempt and sets pendingHealthConfirmation. confirmHealthy later clears that flag, the
 * state file and the update folder's leftovers.
 */
#include "services/UpdateManager.h"

#include "services/ServicesLog.h"
#include "services/UpdateVerifier.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

using namespace UpdateProtocol;

// An empty updaterProgram or installFolder falls back to the folder holding the running
// executable.
QString UpdateManager::UpdaterProgram() const
{
    return updaterProgram.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/rarUrorudu")
                                    : updaterProgram;
}

QString UpdateManager::InstallFolder() const
{
    return installFolder.isEmpty() ? QCoreApplication::applicationDirPath() : installFolder;
}

// Every option is followed by its value. --no-restart is added only when restart is false, and
// --entry-executable only when the offer names one.
QStringList UpdateManager::InstallArguments(const QString &package, bool restart) const
{
    QStringList arguments{QStringLiteral("--zip"),
                          package,
                          QStringLiteral("--target"),
                          InstallFolder(),
                          QStringLiteral("--restart"),
                          QCoreApplication::applicationFilePath(),
                          QStringLiteral("--current-version"),
                          VersionText(),
                          QStringLiteral("--current-version-code"),
                          QString::number(VersionCode),
                          QStringLiteral("--target-version"),
                          info.version,
                          QStringLiteral("--target-version-code"),
                          QString::number(info.versionCode),
                          QStringLiteral("--expected-sha256"),
                          info.sha256,
                          QStringLiteral("--signature"),
                          info.signature};
    if (!restart)
        arguments << QStringLiteral("--no-restart");
    if (!info.entryExecutable.isEmpty())
        arguments << QStringLiteral("--entry-executable") << info.entryExecutable;
    return arguments;
}

bool UpdateManager::launchUpdater(const QStringList &arguments) const
{
    const QString program = UpdaterProgram();
    // The program must exist and be executable. A false return covers both a missing updater and a
    // failed start.
    if (!QFileInfo(program).isExecutable()) {
        qCWarning(lcServices) << "[UpdateManager::launchUpdater] no updater program at" << program;
        return false;
    }
    return QProcess::startDetached(program, arguments);
}

bool UpdateManager::handOverToUpdater(bool restart)
{
    // Falls back to the computed path when no download finished in this run. The package is
    // verified again right before handover, since the file may have changed on disk.
    const QString package = localPackagePath.isEmpty() ? packageFilePath() : localPackagePath;
    if (!QFileInfo::exists(package))
        return false;
    QString error;
    if (!UpdateVerifier::VerifyPackage(package, info, &error)) {
        qCWarning(lcServices).noquote() << "[UpdateManager::handOverToUpdater] package refused:" << error;
        return false;
    }
    if (!launchUpdater(InstallArguments(package, restart)))
        return false;
    // handoverLaunched is set only after a successful start, so the quit handler will not launch a
    // second updater.
    handoverLaunched = true;
    setStage(Stage_Installing, QStringLiteral("handover to updater process complete"));
    emit sigReadyToApply();
    return true;
}

void UpdateManager::onApplicationAboutToQuit()
{
    // A clean quit of an updated build's first start is no failed start.
    if (pendingHealthConfirmation) {
        // Resetting launchAttempts to 0 makes the next start count as a first start again rather
        // than a failed one.
        pendingHealthConfirmation = false;
        PendingUpdateState state;
        bool exists = false;
        if (loadUpdateState(state, &exists, nullptr) && exists
            && state.status == QLatin1String("pending_health_check") && state.targetVersion == VersionText()) {
            state.launchAttempts = 0;
            saveUpdateState(state, nullptr);
        }
    }
    // At quit, a ready package is installed without restarting the app. This is skipped while a
    // download or verification still runs.
    if (!handoverLaunched && !downloading && !verifying && stage == Stage_ReadyToInstall)
        handOverToUpdater(false);
}

bool UpdateManager::launchRollback(const QString &reason)
{
    PendingUpdateState state;
    bool exists = false;
    if (!loadUpdateState(state, &exists, nullptr) || !exists)
        return false;
    // The reason is saved before launching, and the updater is given only the state file path.
    state.status = QStringLiteral("rollback_triggered");
    state.failureReason = reason;
    saveUpdateState(state, nullptr);
    setStage(Stage_RollingBack, QStringLiteral("launching updater rollback"));
    const bool started = launchUpdater({QStringLiteral("--rollback"), QStringLiteral("--state"), updateStatePath()});
    if (!started)
        setStage(Stage_Failed, QStringLiteral("failed to launch updater rollback"));
    return started;
}

// Returns false only when a rollback was launched, telling the caller not to continue. Missing
// folders, an unreadable state or a failed rollback launch all return true.
bool UpdateManager::runStartupHealthCheck()
{
    if (!ensureUpdateDirs(nullptr))
        return true;
    PendingUpdateState state;
    bool exists = false;
    if (!loadUpdateState(state, &exists, nullptr) || !exists)
        return true;
    if (state.status == QLatin1String("installing"))
        return !launchRollback(QStringLiteral("interrupted install detected"));
    if (state.status != QLatin1String("pending_health_check"))
        return true;
    if (state.targetVersion == VersionText()) {
        // The last start of this build neither confirmed it nor quit cleanly.
        if (state.launchAttempts > 0)
            return !launchRollback(QStringLiteral("startup health check failed"));
        // Sequence: the first start writes 1, a clean quit writes 0 and confirmHealthy removes the
        // state. A start that did neither leaves 1, so the next start rolls back.
        state.launchAttempts = 1;
        state.lastLaunchStartedAtUtc = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        saveUpdateState(state, nullptr);
        pendingHealthConfirmation = true;
        setStage(Stage_PendingHealthCheck, QStringLiteral("updated build is pending health confirmation"));
        return true;
    }
    // A state naming the running build as its current version, with a different target, is
    // removed.
    if (state.currentVersion == VersionText())
        removeUpdateState(nullptr);
    return true;
}

void UpdateManager::scheduleHealthConfirmation(int milliseconds)
{
    // Without a pending confirmation no timer is scheduled.
    if (pendingHealthConfirmation)
        QTimer::singleShot(milliseconds, this, &UpdateManager::confirmHealthy);
}

bool UpdateManager::RemoveInside(const QString &path, const QString &folder, bool isFolder)
{
    // An empty or missing path counts as already removed.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    if (!isInsideFolder(path, folder)) {
        qCWarning(lcServices) << "[UpdateManager::confirmHealthy] not removed, outside" << folder << ":" << path;
        return false;
    }
    // Removal uses the canonical path that isInsideFolder checked, so a symbolic link cannot
    // redirect it elsewhere.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return isFolder ? QDir(canonical).removeRecursively() : QFile::remove(canonical);
}

void UpdateManager::confirmHealthy()
{
    // The flag is cleared before anything else, so confirmation happens once per start even if the
    // state no longer matches.
    if (!pendingHealthConfirmation)
        return;
    pendingHealthConfirmation = false;
    PendingUpdateState state;
    bool exists = false;
    if (!loadUpdateState(state, &exists, nullptr) || !exists || state.status != QLatin1String("pending_health_check")
        || state.targetVersion != VersionText())
        return;
    removeUpdateState(nullptr);
    // The state file is not trusted with paths: only the update folder's own leftovers go.
    RemoveInside(state.backupDir, updateBackupsDir(), true);
    RemoveInside(state.stagingDir, updateStagingDir(), true);
    RemoveInside(state.packagePath, updateDownloadsDir(), false);
    setStage(Stage_Success, QStringLiteral("update confirmed healthy"));
}

#ifndef UPDATEMANAGER_H
#define UPDATEMANAGER_H

#include "services/UpdateProtocol.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class HTTPManger;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// The self-update: asks the update service for a newer build, downloads its package into a part
// file (resuming with Range), verifies it off the GUI thread, hands it to the updater program
// when the application quits, and on the next start confirms the updated build or has the
// updater roll it back. Never shows a dialog and never ends the process by itself; each step is
// a stage with a message and a signal. GUI thread only.
class UpdateManager : public QObject
{
    Q_OBJECT

public:
    enum UpdateStage {
        Stage_Idle = 0,
        Stage_Checking = 1,
        Stage_Available = 2,
        Stage_Downloading = 3,
        Stage_Verifying = 4,
        Stage_ReadyToInstall = 5,
        Stage_Installing = 6,
        Stage_PendingHealthCheck = 7,
        Stage_RollingBack = 8,
        Stage_Success = 9,
        Stage_Failed = 10,
    };

    static constexpr int VersionMajor = 6;
    static constexpr int VersionMinor = 1;
    static constexpr int VersionPatch = 54;
    static constexpr int VersionCode = 60154;
    // The check's answer comes within this time or the check fails.
    static constexpr int CheckTimeoutMs = 15000;
    // A download that receives nothing for this long fails; the part file stays for resuming.
    static constexpr int DownloadIdleTimeoutMs = 30000;
    static constexpr int MaxRedirects = 10;
    // No package is larger, whatever a server announces.
    static constexpr qint64 MaxPackageBytes = qint64(1) << 30;
    static constexpr int HealthConfirmationMs = 10000;

    static UpdateManager *instance();
    explicit UpdateManager(QObject *parent = nullptr);
    ~UpdateManager() override;

    static QString VersionText();
    static QString stageName(int stage);

    void checkForUpdates();
    void DownloadUpdate();
    bool runStartupHealthCheck();
    void scheduleHealthConfirmation(int milliseconds);
    void confirmHealthy();
    void onApplicationAboutToQuit();
    bool handOverToUpdater(bool restart);
    bool launchRollback(const QString &reason);

    int GetStage() const { return stage; }
    QString GetStageMessage() const { return stageMessage; }
    bool HasUpdate() const { return hasUpdate; }
    bool IsDownloading() const { return downloading; }
    QString packageFilePath() const;
    QString partFilePath() const;

    // The updater program and the folder it installs into: beside the executable unless set
    // (tests use a temporary install folder).
    void SetUpdaterProgram(const QString &path) { updaterProgram = path; }
    void SetInstallFolder(const QString &folder) { installFolder = folder; }
    QString UpdaterProgram() const;
    QString InstallFolder() const;
    void SetNetworkTimeoutMs(int checkMs, int downloadIdleMs);

    static bool parseUpdateInfo(const QJsonObject &reply, UpdateProtocol::UpdateInfo &info, QString *error);
    void ParseCheckResponse(int status, const QByteArray &body);

signals:
    void sigStageChanged(int stage, QString message);
    void sigUpdateAvailable(UpdateProtocol::UpdateInfo info);
    void sigNoUpdate();
    void sigCheckFailed(QString error);
    void sigDownloadProgress(int percent, qlonglong received, qlonglong total);
    void sigDownloadComplete(QString localPackagePath);
    void sigDownloadFailed(QString error);
    void sigReadyToApply();

private:
    void setStage(int newStage, const QString &message);
    void FailCheck(const QString &message);
    void FailDownload(const QString &message);
    static void updateTrace(const QString &line);
    QString packageBasePath() const;
    // Verifies on the pool and answers on the GUI thread.
    void VerifyAsync(const QString &path, const std::function<void(bool, QString)> &done);
    void StartRequest();
    void resetDownload();
    void onDownloadMetaDataChanged();
    void onDownloadReadyRead();
    void onDownloadProgress(qint64 received, qint64 total);
    void onDownloadFinished();
    void RefuseDownload(const QString &reason);
    QStringList InstallArguments(const QString &package, bool restart) const;
    bool launchUpdater(const QStringList &arguments) const;
    // Deletes path only when it lies inside folder; false (and a log line) otherwise.
    static bool RemoveInside(const QString &path, const QString &folder, bool isFolder);

    HTTPManger *checkClient = nullptr;
    QNetworkAccessManager *downloadManager = nullptr;
    QPointer<QNetworkReply> reply;
    QFile *packageFile = nullptr;
    bool hasUpdate = false;
    bool downloading = false;
    bool verifying = false;
    bool pendingHealthConfirmation = false;
    bool handoverLaunched = false;
    bool downloadStatusChecked = false;
    qint64 resumeBytes = 0;
    qint64 downloadLimit = 0;
    QString refusedReason;
    // The files of the running download, as they were when it started.
    QString downloadPartPath;
    QString downloadPackagePath;
    int stage = Stage_Idle;
    QString stageMessage;
    UpdateProtocol::UpdateInfo info;
    QString localPackagePath;
    QString updaterProgram;
    QString installFolder;
    int checkTimeoutMs = CheckTimeoutMs;
    int downloadIdleTimeoutMs = DownloadIdleTimeoutMs;
};

#endif // UPDATEMANAGER_H

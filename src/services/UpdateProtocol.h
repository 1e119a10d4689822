#ifndef UPDATEPROTOCOL_H
#define UPDATEPROTOCOL_H

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// What the program and its updater program share: the update folders, the pending-update state
// file "update_state.json", the package manifest and the rule for the relative paths both carry.
// Qt Core only, so the updater program builds it too. Errors are stored only through non-null
// pointers and only on failure.
namespace UpdateProtocol {

// An offered build, as the update service's check answer describes it.
struct UpdateInfo
{
    QString version;
    int versionCode = 0;
    QString downloadUrl;
    qint64 fileSize = 0;
    QString sha256;
    QString signature;
    QString releaseNotes;
    bool forceUpdate = false;
    int minVersionCode = 0;
    QString packageFormat = QStringLiteral("zip");
    QString entryExecutable;
    QString publishedAt;
};

struct InstalledFile
{
    QString path;
    QString sha256;
    qint64 size = 0;
    bool executable = false;
    bool existedBefore = false;
    QString backupRelativePath;
};

struct PendingUpdateState
{
    int schemaVersion = 1;
    QString installId;
    QString status;
    QString currentVersion;
    int currentVersionCode = 0;
    QString targetVersion;
    int targetVersionCode = 0;
    QString packagePath;
    QString targetDir;
    QString restartExecutable;
    QString backupDir;
    QString stagingDir;
    QString installedAtUtc;
    QString lastLaunchStartedAtUtc;
    int launchAttempts = 0;
    QString failureReason;
    QList<InstalledFile> installedFiles;
};

struct PackageFile
{
    QString path;
    QString sha256;
    qint64 size = 0;
    bool executable = false;
};

struct PackageManifest
{
    int schemaVersion = 1;
    QString packageType = QStringLiteral("full");
    QString version;
    int versionCode = 0;
    QString platform;
    QString entryExecutable;
    QList<PackageFile> files;
};

// The manifest's name inside a package.
constexpr char ManifestName[] = "manifest.json";

// Folders and files; none is created by these.
QString updateDataRoot();
QString updateRootDir();
QString updateDownloadsDir();
QString updateBackupsDir();
QString updateStagingDir();
QString updateStatePath();
QString updaterLogPath();
// Tests put the update folders elsewhere; empty restores the per-user data folder.
void SetUpdateDataRoot(const QString &root);

bool ensureUpdateDirs(QString *error);
QString newInstallId();
bool loadUpdateState(PendingUpdateState &state, bool *exists, QString *error);
bool saveUpdateState(const PendingUpdateState &state, QString *error);
bool removeUpdateState(QString *error);
QByteArray writeUpdateState(const PendingUpdateState &state);
bool readUpdateState(const QByteArray &content, PendingUpdateState &state, QString *error);
// Same as the two above, for a state file at any path (the updater's --state).
bool loadUpdateStateFrom(const QString &path, PendingUpdateState &state, QString *error);
bool saveUpdateStateTo(const QString &path, const PendingUpdateState &state, QString *error);
bool parsePackageManifest(const QByteArray &content, PackageManifest &manifest, QString *error);

QString normalizeRelativePath(const QString &path);
bool isSafeRelativePath(const QString &path, QString *normalised);
// A version text is used in file names: only [0-9A-Za-z._-], and not "." or "..".
bool isSafeVersionText(const QString &version);
// Whether path, made canonical (symbolic links resolved), lies strictly inside folder.
bool isInsideFolder(const QString &path, const QString &folder);

} // namespace UpdateProtocol

Q_DECLARE_METATYPE(UpdateProtocol::UpdateInfo)

#endif // UPDATEPROTOCOL_H

/*
 * Defines where update data lives, reads and writes the pending update state as JSON, parses
 * package manifests and checks paths. Each folder path derives from updateDataRoot, which uses the
 * SetUpdateDataRoot override, then the platform app data location, then a data folder beside the
 * executable. State is saved through QSaveFile, so readers see either the old file or the whole
 * new one. readUpdateState and parsePackageManifest reject any entry whose path fails
 * isSafeRelativePath and store the cleaned form. isInsideFolder compares canonical paths, so both
 * paths must exist.
 */
#include "services/UpdateProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

namespace UpdateProtocol {
namespace {
QString &DataRootOverride()
{
    // One value is shared by every call in the process. Empty means no override.
    static QString root;
    return root;
}

// Every error parameter in this file may be null. Then the message is simply dropped.
void SetError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// Going through QVariant accepts a size stored as a decimal string, as writeUpdateState does, or
// as a number. Text that is not a number yields 0.
qint64 ReadSize(const QJsonValue &value)
{
    return value.toVariant().toLongLong();
}

QString Text(const QJsonObject &object, const char *key)
{
    // A missing or non-string value yields an empty string.
    return object.value(QLatin1String(key)).toString().trimmed();
}
} // namespace

QString updateDataRoot()
{
    QString root = DataRootOverride();
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (root.isEmpty())
        root = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    // Native separators become "/" so the "/"-joined subpaths below stay consistent.
    return QDir::fromNativeSeparators(root);
}

void SetUpdateDataRoot(const QString &root)
{
    DataRootOverride() = root;
}

QString updateRootDir()
{
    return updateDataRoot() + QStringLiteral("/update");
}

QString updateDownloadsDir()
{
    return updateRootDir() + QStringLiteral("/downloads");
}

QString updateBackupsDir()
{
    return updateRootDir() + QStringLiteral("/backups");
}

QString updateStagingDir()
{
    return updateRootDir() + QStringLiteral("/staging");
}

QString updateStatePath()
{
    return updateRootDir() + QStringLiteral("/update_state.json");
}

QString updaterLogPath()
{
    return updateRootDir() + QStringLiteral("/updater.log");
}

bool ensureUpdateDirs(QString *error)
{
    // Parents come before children. mkpath also succeeds for folders that already exist.
    for (const QString &folder :
         {updateDataRoot(), updateRootDir(), updateDownloadsDir(), updateBackupsDir(), updateStagingDir()}) {
        if (!QDir().mkpath(folder)) {
            // The message always ends in one separator: "x/update" is reported as "x/update/", and
            // "x/update/" is left as is.
            const bool slash = folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
            SetError(error, QStringLiteral("Cannot create update directory: %1").arg(slash ? folder : folder + QLatin1Char('/')));
            return false;
        }
    }
    return true;
}

QString newInstallId()
{
    // Gives 32 hexadecimal digits with no braces or hyphens.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-'));
}

bool loadUpdateStateFrom(const QString &path, PendingUpdateState &state, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("Cannot open update state file: %1").arg(path));
        return false;
    }
    return readUpdateState(file.readAll(), state, error);
}

bool loadUpdateState(PendingUpdateState &state, bool *exists, QString *error)
{
    // A missing file is success with *exists false and state untouched. Callers must check exists,
    // not just the return value.
    if (exists)
        *exists = false;
    if (!QFileInfo::exists(updateStatePath()))
        return true;
    if (!loadUpdateStateFrom(updateStatePath(), state, error))
        return false;
    if (exists)
        *exists = true;
    return true;
}

bool saveUpdateStateTo(const QString &path, const PendingUpdateState &state, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. Returning early
    // without commit discards the partial write and keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, QStringLiteral("Cannot write update state file"));
        return false;
    }
    const QByteArray bytes = writeUpdateState(state);
    if (file.write(bytes) != bytes.size()) {
        SetError(error, QStringLiteral("Failed to write update state data"));
        return false;
    }
    if (!file.commit()) {
        SetError(error, QStringLiteral("Failed to commit update state file"));
        return false;
    }
    return true;
}

bool saveUpdateState(const PendingUpdateState &state, QString *error)
{
    // The folders are created first, so saving works even on a fresh data root.
    return ensureUpdateDirs(error) && saveUpdateStateTo(updateStatePath(), state, error);
}

bool removeUpdateState(QString *error)
{
    const QString path = updateStatePath();
    // A file that is already gone counts as removed.
    if (!QFileInfo::exists(path) || QFile::remove(path))
        return true;
    SetError(error, QStringLiteral("Cannot remove update state file"));
    return false;
}

QByteArray writeUpdateState(const PendingUpdateState &state)
{
    QJsonArray files;
    for (const InstalledFile &file : state.installedFiles) {
        files.append(QJsonObject{{QStringLiteral("path"), file.path},
                                 {QStringLiteral("sha256"), file.sha256},
                                 {QStringLiteral("size"), QString::number(file.size)},
                                 {QStringLiteral("executable"), file.executable},
                                 {QStringLiteral("existed_before"), file.existedBefore},
                                 {QStringLiteral("backup_relative_path"), file.backupRelativePath}});
    }
    const QJsonObject root{{QStringLiteral("schema_version"), state.schemaVersion},
                           {QStringLiteral("install_id"), state.installId},
                           {QStringLiteral("status"), state.status},
                           {QStringLiteral("current_version"), state.currentVersion},
                           {QStringLiteral("current_version_code"), state.currentVersionCode},
                           {QStringLiteral("target_version"), state.targetVersion},
                           {QStringLiteral("target_version_code"), state.targetVersionCode},
                           {QStringLiteral("package_path"), state.packagePath},
                           {QStringLiteral("target_dir"), state.targetDir},
                           {QStringLiteral("restart_executable"), state.restartExecutable},
                           {QStringLiteral("backup_dir"), state.backupDir},
                           {QStringLiteral("staging_dir"), state.stagingDir},
                           {QStringLiteral("installed_at_utc"), state.installedAtUtc},
                           {QStringLiteral("last_launch_started_at_utc"), state.lastLaunchStartedAtUtc},
                           {QStringLiteral("launch_attempts"), state.launchAttempts},
                           {QStringLiteral("failure_reason"), state.failureReason},
                           {QStringLiteral("installed_files"), files}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool readUpdateState(const QByteArray &content, PendingUpdateState &state, QString *error)
{
    // Missing fields become empty, zero or false. schema_version defaults to 1, and failure_reason
    // is the only text field not trimmed. One bad installed_files entry fails the whole read and
    // may leave state partly filled.
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        SetError(error, QStringLiteral("Invalid pending update state JSON"));
        return false;
    }
    const QJsonObject root = document.object();
    state.schemaVersion = root.value(QStringLiteral("schema_version")).toInt(1);
    state.installId = Text(root, "install_id");
    state.status = Text(root, "status");
    state.currentVersion = Text(root, "current_version");
    state.currentVersionCode = root.value(QStringLiteral("current_version_code")).toInt();
    state.targetVersion = Text(root, "target_version");
    state.targetVersionCode = root.value(QStringLiteral("target_version_code")).toInt();
    state.packagePath = Text(root, "package_path");
    state.targetDir = Text(root, "target_dir");
    state.restartExecutable = Text(root, "restart_executable");
    state.backupDir = Text(root, "backup_dir");
    state.stagingDir = Text(root, "staging_dir");
    state.installedAtUtc = Text(root, "installed_at_utc");
    state.lastLaunchStartedAtUtc = Text(root, "last_launch_started_at_utc");
    state.launchAttempts = root.value(QStringLiteral("launch_attempts")).toInt();
    state.failureReason = root.value(QStringLiteral("failure_reason")).toString();
    state.installedFiles.clear();
    for (const QJsonValue &value : root.value(QStringLiteral("installed_files")).toArray()) {
        if (!value.isObject()) {
            SetError(error, QStringLiteral("Invalid installed file entry in state file"));
            return false;
        }
        const QJsonObject entry = value.toObject();
        InstalledFile file;
        if (!isSafeRelativePath(Text(entry, "path"), &file.path)) {
            SetError(error, QStringLiteral("Unsafe installed file path in state file"));
            return false;
        }
        const QString backup = Text(entry, "backup_relative_path");
        // The backup path is optional. When present it must pass the same check as the file path
        // and is stored cleaned.
        if (!backup.isEmpty() && !isSafeRelativePath(backup, &file.backupRelativePath)) {
            SetError(error, QStringLiteral("Unsafe backup path in state file"));
            return false;
        }
        // Hashes are stored in lower case so later comparisons do not depend on letter case.
        file.sha256 = Text(entry, "sha256").toLower();
        file.size = ReadSize(entry.value(QStringLiteral("size")));
        file.executable = entry.value(QStringLiteral("executable")).toBool(false);
        file.existedBefore = entry.value(QStringLiteral("existed_before")).toBool(false);
        state.installedFiles.append(file);
    }
    return true;
}

bool parsePackageManifest(const QByteArray &content, PackageManifest &manifest, QString *error)
{
    // package_type defaults to "full" and entry_executable is optional. version must be non-empty,
    // version_code positive and files non-empty. Each file needs a safe path and a hash 64
    // characters long after lowering; length is the only check on the hash text.
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        SetError(error, QStringLiteral("Invalid package manifest JSON"));
        return false;
    }
    const QJsonObject root = document.object();
    manifest.schemaVersion = root.value(QStringLiteral("schema_version")).toInt(1);
    manifest.packageType = root.value(QStringLiteral("package_type")).toString(QStringLiteral("full")).trimmed();
    manifest.version = Text(root, "version");
    manifest.versionCode = root.value(QStringLiteral("version_code")).toInt();
    manifest.platform = Text(root, "platform");
    const QString entry = Text(root, "entry_executable");
    manifest.entryExecutable.clear();
    if (!entry.isEmpty() && !isSafeRelativePath(entry, &manifest.entryExecutable)) {
        SetError(error, QStringLiteral("Unsafe entry executable in package manifest"));
        return false;
    }
    if (manifest.version.isEmpty() || manifest.versionCode <= 0) {
        SetError(error, QStringLiteral("Package manifest is missing version fields"));
        return false;
    }
    const QJsonArray files = root.value(QStringLiteral("files")).toArray();
    if (files.isEmpty()) {
        SetError(error, QStringLiteral("Package manifest does not contain any files"));
        return false;
    }
    manifest.files.clear();
    for (const QJsonValue &value : files) {
        if (!value.isObject()) {
            SetError(error, QStringLiteral("Invalid package file entry"));
            return false;
        }
        const QJsonObject object = value.toObject();
        PackageFile file;
        const QString path = Text(object, "path");
        if (!isSafeRelativePath(path, &file.path)) {
            SetError(error, QStringLiteral("Unsafe package path: %1").arg(path));
            return false;
        }
        file.sha256 = Text(object, "sha256").toLower();
        if (file.sha256.size() != 64) {
            SetError(error, QStringLiteral("Invalid SHA-256 for package entry: %1").arg(path));
            return false;
        }
        file.size = ReadSize(object.value(QStringLiteral("size")));
        file.executable = object.value(QStringLiteral("executable")).toBool(false);
        manifest.files.append(file);
    }
    return true;
}

// Backslashes become slashes, then surrounding whitespace and all leading slashes are removed.
// Example: "\\dir\\a.exe " becomes "dir/a.exe".
QString normalizeRelativePath(const QString &path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    result = result.trimmed();
    while (result.startsWith(QLatin1Char('/')))
        result.remove(0, 1);
    return result;
}

bool isSafeRelativePath(const QString &path, QString *normalised)
{
    const QString relative = normalizeRelativePath(path);
    if (relative.isEmpty())
        return false;
    // cleanPath resolves inner ".." segments, so only a path that climbs above its root keeps a
    // leading "..". "a/../b" becomes "b" and is accepted, while "a/../../b" becomes "../b" and is
    // refused.
    QString cleaned = QDir::cleanPath(relative);
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("./"))
        || cleaned.startsWith(QLatin1String("../")) || cleaned.contains(QLatin1String("/./"))
        || cleaned.contains(QLatin1String("/../")))
        return false;
    if (!QDir::isRelativePath(cleaned))
        return false;
    // A drive prefix such as "C:x" is rejected even though isRelativePath may accept it.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(cleaned).hasMatch())
        return false;
    if (normalised)
        *normalised = cleaned;
    return true;
}

bool isSafeVersionText(const QString &version)
{
    // Only letters, digits, dot, underscore and hyphen are allowed, so the text is usable as a
    // file name part. Empty text fails the pattern, and "." and ".." are refused.
    static const QRegularExpression allowed(QStringLiteral("^[0-9A-Za-z._-]+$"));
    return allowed.match(version).hasMatch() && version != QLatin1String(".") && version != QLatin1String("..");
}

bool isInsideFolder(const QString &path, const QString &folder)
{
    // canonicalFilePath is empty for a path that does not exist, so both must exist. The added
    // slash keeps "/data/update2" from counting as inside "/data/update", and a folder is never
    // inside itself.
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    return !base.isEmpty() && !target.isEmpty() && target.startsWith(base + QLatin1Char('/'));
}

} // namespace UpdateProtocol

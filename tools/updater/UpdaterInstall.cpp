#include "UpdaterInstall.h"

#include "services/UpdateProtocol.h"
#include "services/UpdateVerifier.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cstdio>

using namespace UpdateProtocol;

namespace {
constexpr qint64 CopyBlockBytes = 1 << 20;

// The update folder is where the program keeps it: the package lies in its "downloads", the
// state file in it. Anything else is not the program's and is refused.
bool UseUpdateFolder(const QString &updateFolder)
{
    const QFileInfo folder(updateFolder);
    if (folder.fileName() != QLatin1String("update") || !folder.isDir())
        return false;
    SetUpdateDataRoot(folder.absolutePath());
    return true;
}

// Whether the path's folder, made canonical, is the root or inside it (no link leads out).
bool ParentInside(const QString &path, const QString &root)
{
    const QString base = QFileInfo(root).canonicalFilePath();
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !base.isEmpty() && !parent.isEmpty() && (parent == base || parent.startsWith(base + QLatin1Char('/')));
}

// Writes bytes from source to target through a temporary file renamed over it.
bool ReplaceFile(QIODevice &source, const QString &target, bool executable, QString *digest)
{
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!source.atEnd()) {
        const QByteArray block = source.read(CopyBlockBytes);
        if (block.isEmpty())
            break;
        hash.addData(block);
        if (out.write(block) != block.size())
            return false;
    }
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther;
    if (executable)
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    out.setPermissions(permissions);
    if (digest)
        *digest = QString::fromLatin1(hash.result().toHex());
    return out.commit();
}

bool CopyOver(const QString &from, const QString &to, bool executable)
{
    QFile source(from);
    return source.open(QIODevice::ReadOnly) && ReplaceFile(source, to, executable, nullptr);
}

QString Unpack(QuaZip &zip, const PackageFile &entry, const QString &staged)
{
    if (!zip.setCurrentFile(entry.path))
        return QStringLiteral("package has no file %1").arg(entry.path);
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1 from the package").arg(entry.path);
    QString digest;
    const bool written = ReplaceFile(file, staged, entry.executable, &digest);
    file.close();
    if (!written)
        return QStringLiteral("cannot stage %1").arg(entry.path);
    if (digest != entry.sha256 || QFileInfo(staged).size() != entry.size)
        return QStringLiteral("package file %1 does not match its manifest").arg(entry.path);
    return QString();
}

// Puts every installed file back as the state says it was; returns the first failure.
QString Restore(const PendingUpdateState &state)
{
    QString failure;
    for (int i = state.installedFiles.size() - 1; i >= 0; --i) {
        const InstalledFile &file = state.installedFiles.at(i);
        const QString target = state.targetDir + QLatin1Char('/') + file.path;
        if (!ParentInside(target, state.targetDir)) {
            failure = QStringLiteral("refused to touch %1").arg(target);
            continue;
        }
        bool done = false;
        if (file.existedBefore) {
            const QString backup = state.backupDir + QLatin1Char('/') + file.backupRelativePath;
            done = isInsideFolder(backup, updateBackupsDir()) && CopyOver(backup, target, file.executable);
        } else {
            done = !QFileInfo::exists(target) || QFile::remove(target);
        }
        if (!done && failure.isEmpty())
            failure = QStringLiteral("cannot restore %1").arg(file.path);
    }
    return failure;
}
} // namespace

void UpdaterInstall::Log(const QString &line)
{
    QFile log(updaterLogPath());
    if (log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        log.write(QStringLiteral("[%1] %2\n").arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate), line).toUtf8());
}

QString UpdaterInstall::Install(const Request &request)
{
    const QFileInfo zipInfo(request.zip);
    if (zipInfo.absoluteDir().dirName() != QLatin1String("downloads")
        || !UseUpdateFolder(QFileInfo(zipInfo.absolutePath()).absolutePath()))
        return QStringLiteral("the package is not in the update folder: %1").arg(request.zip);
    if (!QFileInfo(request.target).isDir())
        return QStringLiteral("no install folder %1").arg(request.target);
    UpdateInfo offered;
    offered.sha256 = request.expectedSha256;
    offered.signature = request.signature;
    QString error;
    if (!UpdateVerifier::VerifyPackage(request.zip, offered, &error))
        return error;
    QuaZip zip(request.zip);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(QString::fromLatin1(ManifestName)))
        return QStringLiteral("package has no manifest");
    QuaZipFile manifestFile(&zip);
    if (!manifestFile.open(QIODevice::ReadOnly))
        return QStringLiteral("package has no manifest");
    const QByteArray manifestBytes = manifestFile.read(CopyBlockBytes);
    manifestFile.close();
    PackageManifest manifest;
    if (!parsePackageManifest(manifestBytes, manifest, &error))
        return error;
    if (manifest.version != request.targetVersion)
        return QStringLiteral("package holds version %1, not %2").arg(manifest.version, request.targetVersion);
    if (!ensureUpdateDirs(&error))
        return error;

    PendingUpdateState state;
    state.installId = newInstallId();
    state.status = QStringLiteral("installing");
    state.currentVersion = request.currentVersion;
    state.currentVersionCode = request.currentVersionCode;
    state.targetVersion = request.targetVersion;
    state.targetVersionCode = request.targetVersionCode;
    state.packagePath = zipInfo.absoluteFilePath();
    state.targetDir = QFileInfo(request.target).canonicalFilePath();
    state.restartExecutable = request.restart;
    state.backupDir = updateBackupsDir() + QLatin1Char('/') + state.installId;
    state.stagingDir = updateStagingDir() + QLatin1Char('/') + state.installId;
    for (const PackageFile &entry : manifest.files) {
        error = Unpack(zip, entry, state.stagingDir + QLatin1Char('/') + entry.path);
        if (!error.isEmpty()) {
            QDir(state.stagingDir).removeRecursively();
            return error;
        }
    }
    if (!saveUpdateState(state, &error))
        return error;
    Log(QStringLiteral("installing %1 into %2").arg(state.targetVersion, state.targetDir));
    for (const PackageFile &entry : manifest.files) {
        const QString target = state.targetDir + QLatin1Char('/') + entry.path;
        InstalledFile installed{entry.path, entry.sha256, entry.size, entry.executable, QFileInfo::exists(target),
                                QString()};
        QDir().mkpath(QFileInfo(target).absolutePath());
        bool done = ParentInside(target, state.targetDir);
        if (done && installed.existedBefore) {
            installed.backupRelativePath = entry.path;
            done = CopyOver(target, state.backupDir + QLatin1Char('/') + entry.path, QFileInfo(target).isExecutable());
        }
        if (done) {
            state.installedFiles.append(installed);
            saveUpdateState(state, nullptr);
            done = CopyOver(state.stagingDir + QLatin1Char('/') + entry.path, target, entry.executable);
        }
        if (!done) {
            Restore(state);
            removeUpdateState(nullptr);
            return QStringLiteral("cannot install %1").arg(entry.path);
        }
    }
    state.status = QStringLiteral("pending_health_check");
    state.installedAtUtc = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    state.launchAttempts = 0;
    if (!saveUpdateState(state, &error))
        return error;
    Log(QStringLiteral("installed %1").arg(state.targetVersion));
    if (!request.noRestart) {
        const QString entry = request.entryExecutable.isEmpty() ? request.restart
                                                                : state.targetDir + QLatin1Char('/') + request.entryExecutable;
        if (!entry.isEmpty())
            QProcess::startDetached(entry, {});
    }
    return QString();
}

QString UpdaterInstall::Rollback(const QString &statePath)
{
    if (!UseUpdateFolder(QFileInfo(statePath).absolutePath()) || QFileInfo(statePath).fileName() != QLatin1String("update_state.json"))
        return QStringLiteral("not the update state file: %1").arg(statePath);
    PendingUpdateState state;
    QString error;
    if (!loadUpdateStateFrom(statePath, state, &error))
        return error;
    if (!state.installedFiles.isEmpty() && !QFileInfo(state.targetDir).isDir())
        return QStringLiteral("no install folder %1").arg(state.targetDir);
    error = Restore(state);
    state.status = error.isEmpty() ? QStringLiteral("rolled_back") : QStringLiteral("rollback_failed");
    if (!error.isEmpty())
        state.failureReason += QStringLiteral("; ") + error;
    saveUpdateStateTo(statePath, state, nullptr);
    Log(QStringLiteral("rollback of %1: %2").arg(state.targetVersion, error.isEmpty() ? QStringLiteral("done") : error));
    if (error.isEmpty() && QFileInfo(state.restartExecutable).isExecutable())
        QProcess::startDetached(state.restartExecutable, {});
    return error;
}

#include "core/FileReplace.h"

#include "core/CoreLog.h"
#include "core/PendingTempJournal.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const int RenameRetries = 8;
const qint64 CopyChunkBytes = 1 << 20;

// Before retry n (1-based): 100 ms, then 50 ms more each time.
int RetryPauseMs(int retry)
{
    return 100 + 50 * (retry - 1);
}

void Pause(const std::function<void(int)> &pauseMs, int ms)
{
    if (pauseMs)
        pauseMs(ms);
    else
        QThread::msleep(ms);
}

bool SyncPath(const QString &path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | flags);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// rename(2) takes the place of an existing target in one step, unlike QFile::rename.
bool ReplaceByRename(const QString &from, const QString &to, QString *osError)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    for (int retry = 0; retry <= RenameRetries; ++retry) {
        if (retry > 0)
            QThread::msleep(RetryPauseMs(retry));
        if (::rename(source.constData(), target.constData()) == 0) {
            if (retry > 0)
                qCWarning(lcCore) << "[replaceFileFromTemp] rename succeeded after retry #" << retry << "; ->" << to;
            return true;
        }
        *osError = QString::fromLocal8Bit(std::strerror(errno));
        // These never change by waiting.
        if (errno == EXDEV || errno == EISDIR || errno == ENOENT)
            return false;
    }
    return false;
}

// A second name for the target, so that the copy fallback can put the old file back.
bool MakeBackup(const QString &target, QString *backup, QString *error)
{
    QString ignored;
    *backup = CreateExportTempFile(target, QFileInfo(target).suffix() + QStringLiteral(".bak"), &ignored);
    if (backup->isEmpty()) {
        *error = ignored;
        return false;
    }
    // Only the name is used; recorded again as a backup, which start-up may have to put back.
    QFile::remove(*backup);
    PendingTempJournal::Remove(*backup);
    if (!PendingTempJournal::AddBackup(*backup, target)) {
        *error = QStringLiteral("无法记录备份文件。");
        return false;
    }
    const QByteArray from = QFile::encodeName(target);
    const QByteArray to = QFile::encodeName(*backup);
    if (::link(from.constData(), to.constData()) == 0 || QFile::copy(target, *backup))
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    PendingTempJournal::Remove(*backup);
    return false;
}


// The fallback when the rename cannot be made: the bytes copied onto the target in place,
// the backup put back (retried) when that fails.
bool CopyOntoTarget(const QString &tempPath, const QString &target, const QString &backup, QString *error)
{
    QFile source(tempPath);
    QFile destination(target);
    bool copied = source.open(QIODevice::ReadOnly) && destination.open(QIODevice::WriteOnly | QIODevice::Truncate);
    while (copied && !source.atEnd()) {
        const QByteArray chunk = source.read(CopyChunkBytes);
        copied = !chunk.isEmpty() && destination.write(chunk) == chunk.size();
    }
    copied = copied && SyncFile(destination);
    destination.close();
    if (copied)
        return true;
    *error = QStringLiteral("导出内容已生成，但写入目标文件失败，请检查文件占用或写入权限。");
    if (backup.isEmpty())
        return false;
    QString osError;
    if (!ReplaceByRename(backup, target, &osError)) {
        // The backup is now the user's file: named in the message, never removed by the journal.
        *error += QStringLiteral(" 原文件保存在备份“%1”中。").arg(backup);
        PendingTempJournal::Remove(backup);
    }
    return false;
}
} // namespace

void RemoveExportTempFile(const QString &path)
{
    if (path.isEmpty())
        return;
    QFile::remove(path);
    PendingTempJournal::Remove(path);
}

QString ResolveSaveTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return QFileInfo(path).absoluteFilePath();
    // A link that leads nowhere yet: the file is made where it points.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

bool IsSameSaveFile(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

bool SyncFile(QFile &file)
{
    return file.flush() && ::fsync(file.handle()) == 0;
}

QString CreateExportTempFile(const QString &target, const QString &suffix, QString *error)
{
    const QFileInfo info(target);
    if (target.isEmpty() || info.fileName().isEmpty()) {
        *error = QStringLiteral("临时导出文件路径无效。");
        return QString();
    }
    if (!QDir(info.absolutePath()).mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("目标目录不存在，且无法自动创建。");
        return QString();
    }
    const QString dotSuffix = suffix.startsWith(QLatin1Char('.')) ? suffix : QLatin1Char('.') + suffix;
    const QString name = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
                         + QStringLiteral("_export_XXXXXX") + dotSuffix;
    QTemporaryFile temp(name);
    temp.setAutoRemove(false);
    if (!temp.open()) {
        *error = QStringLiteral("无法在目标目录创建临时文件。");
        return QString();
    }
    const QString path = temp.fileName();
    temp.close();
    // Recorded only now that the name is known; a kill between leaves an empty file at most.
    if (!PendingTempJournal::AddTemp(path)) {
        QFile::remove(path);
        *error = QStringLiteral("无法在目标目录创建临时文件。");
        return QString();
    }
    SaveStepReached("temp-created");
    return path;
}

// The process's file-creation mask, read without changing it (other threads may create files).
mode_t CurrentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:"))
                return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
        }
    }
    return 022;
}

// A temporary file is private (0600): the file that takes the target's place keeps the
// target's permissions, and a new file gets the usual ones.
void GiveTargetPermissions(const QString &tempPath, const QString &target)
{
    struct stat info {};
    const mode_t mode = ::stat(QFile::encodeName(target).constData(), &info) == 0
                            ? (info.st_mode & 07777)
                            : (0666 & ~CurrentUmask());
    if (::chmod(QFile::encodeName(tempPath).constData(), mode) != 0)
        qCWarning(lcCore) << "[GiveTargetPermissions] chmod FAILED:" << tempPath << std::strerror(errno);
}

bool replaceFileFromTemp(const QString &tempPath, const QString &givenTarget, QString *error)
{
    if (tempPath.isEmpty() || !QFileInfo(tempPath).isFile()) {
        *error = QStringLiteral("临时导出文件路径无效。");
        return false;
    }
    const QString target = ResolveSaveTarget(givenTarget);
    // Files written by others (the PDF printer) are not synced yet.
    if (!SyncPath(tempPath, 0)) {
        *error = QStringLiteral("无法写入临时文件（磁盘已满或无写入权限）。");
        RemoveExportTempFile(tempPath);
        return false;
    }
    GiveTargetPermissions(tempPath, target);
    QString backup;
    if (QFileInfo::exists(target) && !MakeBackup(target, &backup, error)) {
        qCWarning(lcCore) << "[replaceFileFromTemp] rename target->backup FAILED;" << "target=" << target
                          << "backup=" << backup << "osError=" << *error;
        *error = QStringLiteral("无法覆盖现有目标文件，请检查文件占用或写入权限。") + QStringLiteral(" [os: %1]").arg(*error);
        RemoveExportTempFile(tempPath);
        return false;
    }
    SaveStepReached("backup-made");
    QString osError;
    bool replaced = ReplaceByRename(tempPath, target, &osError);
    if (!replaced) {
        qCWarning(lcCore) << "[replaceFileFromTemp] rename temp->target FAILED, will try copy;" << "temp=" << tempPath
                          << "target=" << target << "osError=" << osError;
        replaced = CopyOntoTarget(tempPath, target, backup, error);
    }
    SaveStepReached("target-replaced");
    // The folder's entry for the renamed file reaches the disk too.
    SyncPath(QFileInfo(target).absolutePath(), O_DIRECTORY);
    RemoveExportTempFile(tempPath);
    const bool backupHoldsOriginal = !replaced && !backup.isEmpty() && error->contains(backup);
    if (!backupHoldsOriginal)
        RemoveExportTempFile(backup);
    return replaced;
}

bool WriteFileThroughTemp(const QString &givenTarget, const QByteArray &bytes, QString *error,
                          MissingFolder missingFolder)
{
    const QString target = ResolveSaveTarget(givenTarget);
    if (QFileInfo(target).isDir()) {
        *error = QStringLiteral("目标是一个文件夹，不能保存为文件：%1").arg(target);
        return false;
    }
    if (missingFolder == MissingFolder::Refuse && !QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
        *error = QStringLiteral("目标目录不存在。");
        return false;
    }
    const QString tempPath = CreateExportTempFile(target, QFileInfo(target).suffix(), error);
    if (tempPath.isEmpty())
        return false;
    QFile temp(tempPath);
    const bool written = temp.open(QIODevice::WriteOnly) && temp.write(bytes) == bytes.size() && SyncFile(temp);
    temp.close();
    if (!written) {
        *error = QStringLiteral("无法写入临时文件（磁盘已满或无写入权限）：%1").arg(temp.errorString());
        RemoveExportTempFile(tempPath);
        return false;
    }
    SaveStepReached("temp-written");
    return replaceFileFromTemp(tempPath, target, error);
}

bool CopyFileThroughTemp(const QString &source, const QString &target, QString *error)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取原文件：%1").arg(file.errorString());
        return false;
    }
    // Read whole: a package is at most OfdFileReader::MaxPackageBytes.
    return WriteFileThroughTemp(target, file.readAll(), error);
}

bool RenameWithRetry(QFile &file, const QString &newName, const std::function<void(int)> &pauseMs)
{
    if (file.rename(newName))
        return true;
    for (int retry = 1; retry <= RenameRetries; ++retry) {
        Pause(pauseMs, RetryPauseMs(retry));
        if (file.rename(newName)) {
            qCWarning(lcCore) << "[replaceFileFromTemp] rename succeeded after retry #" << retry << "; ->" << newName;
            return true;
        }
    }
    return false;
}

void SaveStepReached(const char *step)
{
    static const QByteArray killAt = qgetenv("PELMORA_SAVE_KILL_AT");
    if (!killAt.isEmpty() && killAt == step)
        ::raise(SIGKILL);
}

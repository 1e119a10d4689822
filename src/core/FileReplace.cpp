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
// Where a ZIP package's end record must start: within its last 64 KiB comment and the record.
const qint64 ZipEndSearchBytes = 65535 + 22;
const qint64 PdfEndSearchBytes = 1024;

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

// osError, when given, gets errno of a failure.
bool SyncPath(const QString &path, int flags, int *osError = nullptr)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | flags);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (!synced && osError)
        *osError = errno;
    if (fd >= 0)
        ::close(fd);
    return synced;
}

// rename(2) takes the place of an existing target in one step, unlike QFile::rename; osError
// gets the errno of the last attempt.
bool ReplaceByRename(const QString &from, const QString &to, int *osError)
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
        *osError = errno;
        // These never change by waiting.
        if (errno == EXDEV || errno == EISDIR || errno == ENOENT || errno == EROFS || errno == EPERM
            || errno == EACCES)
            return false;
    }
    return false;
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

// A rename that never takes the place of an existing file.
bool MoveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a second name never replaces a file either.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

bool TailContains(QFile &file, qint64 window, const QByteArray &marker)
{
    const qint64 start = qMax<qint64>(0, file.size() - window);
    return file.seek(start) && file.read(window).contains(marker);
}

// The temporary file takes the target's owner and group where the process may (root keeps
// another user's file theirs; anyone keeps a group they belong to), then its mode: a temporary
// file is private (0600), a new file gets the usual permissions. Through the open file, so that
// a name swapped for a link in a shared folder cannot redirect them.
void GiveTargetOwnerAndMode(const QString &tempPath, const QString &target)
{
    const int fd = ::open(QFile::encodeName(tempPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        qCWarning(lcCore) << "[GiveTargetOwnerAndMode] cannot open" << tempPath << std::strerror(errno);
        return;
    }
    struct stat info {};
    mode_t mode = 0666 & ~CurrentUmask();
    if (::stat(QFile::encodeName(target).constData(), &info) == 0) {
        const uid_t owner = ::geteuid() == 0 ? info.st_uid : static_cast<uid_t>(-1);
        if (::fchown(fd, owner, info.st_gid) != 0)
            qCInfo(lcCore) << "[GiveTargetOwnerAndMode] the owner or group cannot be kept:" << target << std::strerror(errno);
        mode = info.st_mode & 07777;
    }
    // After fchown, which clears the set-ID bits.
    if (::fchmod(fd, mode) != 0)
        qCWarning(lcCore) << "[GiveTargetOwnerAndMode] chmod FAILED:" << tempPath << std::strerror(errno);
    ::close(fd);
}

// The rename onto the target was refused: the target stays as it was and the complete new file
// is kept beside it, out of the journal, so that nothing ever deletes it.
QString KeepRefusedSave(const QString &tempPath, const QString &target, int osError)
{
    SaveStepReached("rename-refused");
    const QString cause = QStringLiteral("无法替换目标文件：%1。原文件未改动").arg(FileFailureCause(osError));
    QString kept = KeepFileBesideTarget(tempPath, target, SavedCopyLabel());
    if (kept.isEmpty())
        kept = tempPath;
    PendingTempJournal::Remove(tempPath);
    SaveStepReached("copy-kept");
    qCWarning(lcCore) << "[replaceFileFromTemp] rename temp->target refused; target kept, new file kept as" << kept
                      << "osError=" << std::strerror(osError);
    return cause + QStringLiteral("，新内容已保存为“%1”。").arg(kept);
}

bool WriteAll(const QString &path, const QByteArray &bytes, int *osError)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        *osError = errno;
        return false;
    }
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    bool written = true;
    while (written && left > 0) {
        const ssize_t count = ::write(fd, data, static_cast<size_t>(left));
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        if (count > 0) {
            data += count;
            left -= count;
        } else {
            *osError = count < 0 ? errno : ENOSPC;
        }
    }
    if (written && ::fsync(fd) != 0) {
        written = false;
        *osError = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        *osError = errno;
    }
    return written;
}
} // namespace

QString SavedCopyLabel()
{
    return QStringLiteral("已保存副本");
}

QString FileFailureCause(int osError)
{
    switch (osError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("磁盘空间不足");
    case EROFS:
        return QStringLiteral("所在的磁盘或文件夹是只读的");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限（文件夹只读，或文件属于其他用户）");
    case EBUSY:
        return QStringLiteral("目标文件被占用或是一个挂载点，不能被替换");
    case EXDEV:
        return QStringLiteral("目标文件挂载自另一个文件系统，不能被替换");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("目标文件夹不存在");
    case EISDIR:
        return QStringLiteral("目标是一个文件夹");
    default:
        return QString::fromLocal8Bit(std::strerror(osError));
    }
}

QString KeepFileBesideTarget(const QString &path, const QString &target, const QString &label)
{
    const QFileInfo info(target);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('_') + label;
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n < 1000; ++n) {
        const QString name = stem + (n > 1 ? QStringLiteral("(%1)").arg(n) : QString()) + suffix;
        if (MoveWithoutReplacing(from, QFile::encodeName(name))) {
            SyncPath(info.absolutePath(), O_DIRECTORY);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    qCWarning(lcCore) << "[KeepFileBesideTarget] cannot keep" << path << "beside" << target << std::strerror(errno);
    return QString();
}

bool IsCompleteFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    const QByteArray head = file.read(4);
    if (head == QByteArray("PK\x03\x04", 4))
        return TailContains(file, ZipEndSearchBytes, QByteArray("PK\x05\x06", 4));
    if (head == "%PDF")
        return TailContains(file, PdfEndSearchBytes, "%%EOF");
    return true;
}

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
    errno = 0;
    const QString dotSuffix = suffix.startsWith(QLatin1Char('.')) ? suffix : QLatin1Char('.') + suffix;
    const QString name = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
                         + QStringLiteral("_export_XXXXXX") + dotSuffix;
    QTemporaryFile temp(name);
    temp.setAutoRemove(false);
    if (!temp.open()) {
        const int osError = errno != 0 ? errno : EACCES;
        *error = QStringLiteral("无法在目标目录创建临时文件：%1。").arg(FileFailureCause(osError));
        return QString();
    }
    const QString path = temp.fileName();
    temp.close();
    // Recorded only now that the name is known; a kill between leaves an empty file at most.
    if (!PendingTempJournal::AddTemp(path, target)) {
        QFile::remove(path);
        *error = QStringLiteral("无法记录保存用的临时文件（用户数据文件夹不可写）。");
        return QString();
    }
    SaveStepReached("temp-created");
    return path;
}

bool replaceFileFromTemp(const QString &tempPath, const QString &givenTarget, QString *error)
{
    if (tempPath.isEmpty() || !QFileInfo(tempPath).isFile()) {
        *error = QStringLiteral("临时导出文件路径无效。");
        return false;
    }
    const QString target = ResolveSaveTarget(givenTarget);
    // Files written by others (the PDF printer) are not synced yet.
    int syncError = 0;
    if (!SyncPath(tempPath, 0, &syncError)) {
        *error = QStringLiteral("无法写入新文件：%1。").arg(FileFailureCause(syncError));
        RemoveExportTempFile(tempPath);
        return false;
    }
    GiveTargetOwnerAndMode(tempPath, target);
    SaveStepReached("temp-ready");
    int osError = 0;
    if (!ReplaceByRename(tempPath, target, &osError)) {
        *error = KeepRefusedSave(tempPath, target, osError);
        return false;
    }
    SaveStepReached("target-replaced");
    // The folder's entry for the renamed file reaches the disk too.
    SyncPath(QFileInfo(target).absolutePath(), O_DIRECTORY);
    PendingTempJournal::Remove(tempPath);
    return true;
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
    int osError = 0;
    if (!WriteAll(tempPath, bytes, &osError)) {
        *error = QStringLiteral("无法写入新文件：%1。").arg(FileFailureCause(osError));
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
        *error = QStringLiteral("无法读取原文件“%1”：%2").arg(source, file.errorString());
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

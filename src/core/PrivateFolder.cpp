#include "core/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool StatOf(const QString &path, struct stat *info)
{
    return ::stat(QFile::encodeName(path).constData(), info) == 0 && S_ISDIR(info->st_mode);
}

// A folder to create ours in: nobody but the user or root may rename or replace what it holds.
bool IsSafeParent(const QString &path)
{
    struct stat info;
    if (!StatOf(path, &info))
        return false;
    const bool trustedOwner = info.st_uid == ::geteuid() || info.st_uid == 0;
    return trustedOwner && ((info.st_mode & S_IWOTH) == 0 || (info.st_mode & S_ISVTX) != 0);
}
} // namespace

bool PrivateFolder::IsSafe(const QString &path)
{
    struct stat info;
    return StatOf(path, &info) && info.st_uid == ::geteuid() && (info.st_mode & S_IWOTH) == 0;
}

bool PrivateFolder::Ensure(const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    QString existing = folder;
    while (!QFileInfo::exists(existing)) {
        missing.prepend(QFileInfo(existing).fileName());
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing)
            return false;
        existing = parent;
    }
    if (!missing.isEmpty() && !IsSafeParent(existing))
        return false;
    for (const QString &name : qAsConst(missing)) {
        existing = QDir(existing).filePath(name);
        // A folder someone else made in between is not ours, and is refused.
        if (QDir().mkdir(existing))
            QFile::setPermissions(existing, OwnerOnly);
        if (!IsSafe(existing))
            return false;
    }
    return IsSafe(folder);
}

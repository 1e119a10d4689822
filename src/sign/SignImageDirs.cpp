/*
 * Finds and prepares the folders for signature and symbol pictures under a per-user data folder.
 * That base is the override from SetUserDataBase when it is not empty, else the platform's generic
 * data location, else .local/share under the home folder. The getters create their folder and
 * prove it writable with a throw-away file, returning an empty path and an error text when that
 * fails.
 */
#include "sign/SignImageDirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QString &DataBaseOverride()
{
    // A function-local static, so the override is made on first use and kept for the rest of the
    // process.
    static QString folder;
    return folder;
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

void SignImageDirs::SetUserDataBase(const QString &folder)
{
    DataBaseOverride() = folder;
}

QString SignImageDirs::UserDataBase()
{
    if (!DataBaseOverride().isEmpty())
        return QDir::cleanPath(DataBaseOverride());
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!location.isEmpty())
        return QDir::cleanPath(location);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share"));
}

QString SignImageDirs::UserConfigPath(const QString &name)
{
    return QDir::cleanPath(UserDataBase() + QStringLiteral("/PelmoraRAREvuzur/config/") + name);
}

bool SignImageDirs::EnsureWritableDir(const QString &path, QString *error)
{
    if (path.isEmpty()) {
        SetError(error, QCoreApplication::translate("SignImageDirs", "签名保存目录为空。"));
        return false;
    }
    if (!QDir().mkpath(path)) {
        SetError(error, QCoreApplication::translate("SignImageDirs", "无法创建签名保存目录：%1").arg(path));
        return false;
    }
    // Creating and removing a probe file shows whether files can really be written; a successful
    // mkpath alone does not show that.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral(".write_test_XXXXXX")));
    if (probe.open()) {
        probe.close();
        probe.remove();
        return true;
    }
    SetError(error,
             QCoreApplication::translate("SignImageDirs", "签名保存目录不可写：%1\n%2").arg(path, probe.errorString()));
    return false;
}

QString SignImageDirs::GetSymbolsDir(QString *error)
{
    const QString folder = UserConfigPath(QStringLiteral("symbols"));
    return EnsureWritableDir(folder, error) ? folder : QString();
}

QString SignImageDirs::GetSignSaveDir(QString *error)
{
    const QString folder = UserConfigPath(QStringLiteral("sign"));
    return EnsureWritableDir(folder, error) ? folder : QString();
}

// Lists the user's sign folder first, then the one beside the executable. Paths that clean to the
// same absolute path are kept once, and neither folder is created or checked here.
QStringList SignImageDirs::ListSignImageDirs()
{
    const QStringList candidates = {UserConfigPath(QStringLiteral("sign")),
                                    QCoreApplication::applicationDirPath() + QStringLiteral("/config/sign")};
    QStringList folders;
    QSet<QString> seen;
    for (const QString &candidate : candidates) {
        if (candidate.isEmpty())
            continue;
        const QString key = QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
        if (seen.contains(key))
            continue;
        seen.insert(key);
        folders.append(candidate);
    }
    return folders;
}

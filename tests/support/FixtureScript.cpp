/*
 * Runs a fixture script once per script path for the whole process and reuses the folder it
 * filled. The mutex makes concurrent callers take turns, the hash maps each script path to its
 * folder, and keep owns every QTemporaryDir so the folders stay on disk until the process exits. A
 * failed run is not cached, so the next call runs the script again.
 */
#include "FixtureScript.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

QString RunFixtureScript(const QString &scriptPath, const QString &logPrefix)
{
    static QMutex mutex;
    static QHash<QString, QString> folders;
    static std::vector<std::unique_ptr<QTemporaryDir>> keep;
    QMutexLocker locker(&mutex);
    const auto known = folders.constFind(scriptPath);
    if (known != folders.constEnd() && !known.value().isEmpty())
        return known.value();
    auto folder = std::make_unique<QTemporaryDir>();
    // Debian's interpreter carries python3-fonttools; another python3 earlier on PATH may not.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    QProcess process;
    process.start(python, {scriptPath, folder->path()});
    process.waitForFinished(120000);
    // A crash or a non-zero exit gives an empty string, and the temporary folder is removed along
    // with any partial output.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << logPrefix << "fonts not made:" << process.readAllStandardError();
        return QString();
    }
    const QString path = folder->path();
    keep.push_back(std::move(folder));
    folders.insert(scriptPath, path);
    return path;
}

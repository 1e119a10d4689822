/*
 * Routes Qt messages into a log file with a size cap. Install makes the folder private, stores the
 * path and cap under logLock, and chains in HandleMessage once. HandleMessage formats each
 * message, appends it and passes it on to the earlier handler. AppendLine does its rotation and
 * its write under the same mutex, so lines from different threads do not interleave and rotation
 * never overlaps a write. An empty logPath turns writing off.
 */
#include "app/DiagnosticLog.h"

#include "core/OfdCommon.h"
#include "core/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {
// This lock guards logPath and logSizeLimit and keeps rotation and writes in order with each
// other.
QMutex logLock;
QString logPath;
qint64 logSizeLimit = DiagnosticLog::DefaultSizeLimit;
QtMessageHandler previousHandler = nullptr;
bool installed = false;
const QFile::Permissions OwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFile::ExeOwner;

QString TagOf(QtMsgType type)
{
    // Debug and info messages fall through to an empty tag, which FormatLine reads as "write
    // nothing".
    switch (type) {
    case QtWarningMsg:
        return QStringLiteral("WARN ");
    case QtCriticalMsg:
        return QStringLiteral("CRIT ");
    case QtFatalMsg:
        return QStringLiteral("FATAL");
    case QtDebugMsg:
    case QtInfoMsg:
        break;
    }
    return QString();
}

// Keeps the file under the cap by moving it aside; the older previous file is dropped.
void RotateIfFull(qint64 incomingBytes)
{
    const qint64 size = QFileInfo(logPath).size();
    // With the 2 MiB cap, a file of 2,097,100 bytes plus a 200-byte line exceeds 2,097,152, so the
    // file is moved aside. An empty or missing file has size 0 and is never rotated, so a single
    // line larger than the cap is still written.
    if (size == 0 || size + incomingBytes <= logSizeLimit)
        return;
    const QString previous = DiagnosticLog::PreviousFilePath(logPath);
    QFile::remove(previous);
    // If the rename fails, the current file is deleted instead, so the cap still holds but its
    // lines are lost.
    if (!QFile::rename(logPath, previous))
        QFile::remove(logPath);
}
}

QString DiagnosticLog::DefaultPath()
{
    return QDir::homePath() + QStringLiteral("/.rarevuzur/pelmoraofd_diag.log");
}

QString DiagnosticLog::PreviousFilePath(const QString &path)
{
    return path + QStringLiteral(".1");
}

void DiagnosticLog::Install(const QString &path, qint64 sizeLimit)
{
    // The log names the user's files and links: its folder is the user's alone, also when an
    // older version made it open to others.
    const QString folder = QFileInfo(path).absolutePath();
    // The path is usable only when the folder exists as private and its mode can be narrowed to
    // owner-only. Otherwise logPath is emptied and AppendLine writes nothing.
    const bool usable = PrivateFolder::Ensure(folder) && QFile::setPermissions(folder, OwnerOnlyFolder);
    {
        QMutexLocker locker(&logLock);
        logPath = usable ? path : QString();
        logSizeLimit = sizeLimit;
    }
    // A second Install changes only the path and cap. The handler is chained only once, so
    // previousHandler never points back at HandleMessage.
    if (installed)
        return;
    previousHandler = qInstallMessageHandler(&DiagnosticLog::HandleMessage);
    installed = true;
}

void DiagnosticLog::Uninstall()
{
    if (!installed)
        return;
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    installed = false;
    QMutexLocker locker(&logLock);
    logPath.clear();
}

QString DiagnosticLog::FormatLine(QtMsgType type, const QString &message, const QDateTime &time)
{
    const QString tag = TagOf(type);
    if (tag.isEmpty())
        return QString();
    // Links may carry credentials and tokens.
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char(' ') + tag + QLatin1Char(' ')
        + UrlsForLog(message);
}

void DiagnosticLog::HandleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString line = FormatLine(type, message, QDateTime::currentDateTime());
    if (!line.isEmpty())
        AppendLine(line);
    // Every message type is passed on, debug and info included, so the earlier handler still sees
    // all output.
    if (previousHandler)
        previousHandler(type, context, message);
}

void DiagnosticLog::AppendLine(const QString &line)
{
    QMutexLocker locker(&logLock);
    if (logPath.isEmpty())
        return;
    const QByteArray bytes = line.toUtf8() + '\n';
    // Rotation is checked before the file is opened, so once the cap is reached the append goes to
    // a new, empty file.
    RotateIfFull(bytes.size());
    QFile file(logPath);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    // In the owner-only folder nobody else can open the file before this.
    if (file.permissions() & ~(OwnerOnlyFile | QFile::ReadUser | QFile::WriteUser))
        file.setPermissions(OwnerOnlyFile);
    file.write(bytes);
}

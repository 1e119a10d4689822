#include "core/PendingTempJournal.h"

#include "core/CoreLog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <mutex>

#include <unistd.h>

namespace {
const QLatin1Char FieldSeparator('\t');
const QString TempTag = QStringLiteral("temp");
const QString BackupTag = QStringLiteral("backup");

// Exports write pages from pool threads at once.
std::mutex &JournalMutex()
{
    static std::mutex mutex;
    return mutex;
}

QStringList ReadLines()
{
    QFile file(PendingTempJournal::JournalPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The journal must be on disk before the file it names is.
bool WriteLines(const QStringList &lines, QIODevice::OpenMode mode)
{
    const QString path = PendingTempJournal::JournalPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode))
        return false;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    return file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
}

bool Append(const QStringList &fields)
{
    const std::lock_guard<std::mutex> lock(JournalMutex());
    if (WriteLines({fields.join(FieldSeparator)}, QIODevice::Append))
        return true;
    qCWarning(lcCore) << "[PendingTempJournal::Append] cannot write" << PendingTempJournal::JournalPath();
    return false;
}

// A backup whose target is gone holds the only copy of the user's file.
bool Settle(const QStringList &fields)
{
    const QString path = fields.value(1);
    if (!QFileInfo(path).isFile())
        return false;
    const QString target = fields.value(2);
    if (fields.value(0) == BackupTag && !target.isEmpty() && !QFileInfo::exists(target))
        return QFile::rename(path, target);
    return QFile::remove(path);
}
} // namespace

QString PendingTempJournal::JournalPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
           + QStringLiteral("/pending-save-files.txt");
}

bool PendingTempJournal::AddTemp(const QString &tempPath)
{
    return Append({TempTag, tempPath});
}

bool PendingTempJournal::AddBackup(const QString &backupPath, const QString &target)
{
    return Append({BackupTag, backupPath, target});
}

void PendingTempJournal::Remove(const QString &path)
{
    const std::lock_guard<std::mutex> lock(JournalMutex());
    QStringList kept;
    for (const QString &line : ReadLines()) {
        if (line.split(FieldSeparator).value(1) != path)
            kept.append(line);
    }
    if (!WriteLines(kept, QIODevice::Truncate))
        qCWarning(lcCore) << "[PendingTempJournal::Remove] cannot write" << JournalPath();
}

int PendingTempJournal::CleanStale()
{
    const std::lock_guard<std::mutex> lock(JournalMutex());
    int settled = 0;
    for (const QString &line : ReadLines()) {
        const QStringList fields = line.split(FieldSeparator);
        if (Settle(fields)) {
            qCInfo(lcCore) << "[PendingTempJournal::CleanStale] settled a file of an unfinished save:" << fields.value(1);
            ++settled;
        }
    }
    QFile::remove(JournalPath());
    return settled;
}

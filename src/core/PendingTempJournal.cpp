/*
 * Keeps a small UTF-8 text journal in the per-user data folder, one line per recorded file holding
 * a tag (temp or backup), the file's path and its target, separated by tabs. AddTemp appends a
 * line, Remove rewrites the journal without the lines for one path, and CleanStale settles every
 * line at start-up and then deletes the journal. All three take the one process-wide mutex, so the
 * read-then-rewrite in Remove cannot lose a line appended at the same moment.
 */
#include "core/PendingTempJournal.h"

#include "core/CoreLog.h"
#include "core/FileReplace.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <mutex>

#include <cstdio>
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
    // A missing journal reads as no lines; SkipEmptyParts drops the empty piece after the final
    // newline.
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
    // True only when every byte was written, Qt's buffer was flushed to the descriptor and fsync
    // returned; without the fsync a power cut could lose a line whose file already exists.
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

// Lines written before temporary files carried their target: "<base>_export_XXXXXX<suffix>".
QString TargetOfTempName(const QString &tempPath)
{
    // Example: "/d/a_export_Ab12Cd.ofd" gives "/d/a.ofd" and "/d/a_export_Ab12Cd" gives "/d/a"; a
    // name without exactly six word characters after _export_ gives an empty target.
    static const QRegularExpression pattern(QStringLiteral("^(.*)_export_\\w{6}(\\.[^/]*)?$"));
    const QRegularExpressionMatch match = pattern.match(tempPath);
    return match.hasMatch() ? match.captured(1) + match.captured(2) : QString();
}

bool SameBytes(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    // A file that cannot be opened, or a size mismatch, counts as different, so Settle keeps the
    // file rather than removing it; equal sizes are then compared in 1 MiB chunks.
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        if (a.read(1 << 20) != b.read(1 << 20))
            return false;
    }
    return true;
}

// The label a kept file gets beside its target.
QString KeptLabel(bool backup)
{
    return backup ? QStringLiteral("原文件备份") : SavedCopyLabel();
}

// One recorded file: true when it was removed or put back; a file kept for the user goes to kept.
bool Settle(const QStringList &fields, QStringList *kept)
{
    // A path that is no longer a file was already dealt with and is neither counted nor kept.
    const QString path = fields.value(1);
    if (!QFileInfo(path).isFile())
        return false;
    const bool backup = fields.value(0) == BackupTag;
    const QString target = fields.value(2).isEmpty() ? TargetOfTempName(path) : fields.value(2);
    const bool targetComplete = !target.isEmpty() && IsCompleteFile(target);
    // Example: a temp file whose target is complete is removed whatever its own state, and a temp
    // file whose target is missing is removed only when it is itself incomplete. A backup is
    // removed only when the target is complete and byte-identical.
    const bool redundant = backup ? (targetComplete && SameBytes(path, target))
                                  : (targetComplete || !IsCompleteFile(path));
    if (redundant)
        return QFile::remove(path);
    // A backup is the user's file, put back when the target is gone or broken.
    if (backup && !targetComplete && IsCompleteFile(path)
        && ::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // When there is no target, or keeping the file beside it gives an empty path, the file stays
    // where it is and that original path is reported.
    const QString beside = target.isEmpty() ? QString() : KeepFileBesideTarget(path, target, KeptLabel(backup));
    kept->append(beside.isEmpty() ? path : beside);
    qCWarning(lcCore) << "[PendingTempJournal::CleanStale] kept a file that may hold the only complete copy:"
                      << kept->last();
    return false;
}
} // namespace

QString PendingTempJournal::JournalPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
           + QStringLiteral("/pending-save-files.txt");
}

bool PendingTempJournal::AddTemp(const QString &tempPath, const QString &target)
{
    return Append({TempTag, tempPath, target});
}

void PendingTempJournal::Remove(const QString &path)
{
    const std::lock_guard<std::mutex> lock(JournalMutex());
    QStringList kept;
    for (const QString &line : ReadLines()) {
        // Every line whose path field equals path exactly is dropped, so repeated entries for one
        // file go together.
        if (line.split(FieldSeparator).value(1) != path)
            kept.append(line);
    }
    if (!WriteLines(kept, QIODevice::Truncate))
        qCWarning(lcCore) << "[PendingTempJournal::Remove] cannot write" << JournalPath();
}

int PendingTempJournal::CleanStale(QStringList *kept)
{
    const std::lock_guard<std::mutex> lock(JournalMutex());
    QStringList keptFiles;
    int settled = 0;
    for (const QString &line : ReadLines()) {
        const QStringList fields = line.split(FieldSeparator);
        if (Settle(fields, &keptFiles)) {
            qCInfo(lcCore) << "[PendingTempJournal::CleanStale] settled a file of an unfinished save:" << fields.value(1);
            ++settled;
        }
    }
    // The journal is deleted even when files were kept; those are reported once through kept and
    // not examined at later start-ups.
    QFile::remove(JournalPath());
    if (kept)
        *kept = keptFiles;
    return settled;
}

/*
 * Tracks crash files in the dump folder with a JSON state file keyed by a content fingerprint, so
 * each file is acted on once. listCrashDumps finds crash_*.dmp and crash_*.txt files, and
 * pendingCrashDumps drops those whose entry says processed, discarded or unuploadable, or
 * upload_failed with a suppression still running. markDumps stores the outcome through
 * saveReportState, which merges, ages out and caps the entries before writing, and then deletes or
 * renames the files. The key covers size, modification time and the first 8192 bytes, so a file
 * rewritten under the same name counts as new.
 */
#include "services/ErrorReporter.h"

#include "services/ServicesLog.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
const char StateFileName[] = "report_state.json";
constexpr qint64 FingerprintHeadBytes = 8192;

QString UtcText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}
} // namespace

QStringList ErrorReporter::listCrashDumps(const QString &dir)
{
    QDir folder(dir);
    if (dir.isEmpty() || !folder.exists())
        return {};
    QStringList paths;
    const QFileInfoList entries =
        folder.entryInfoList({QStringLiteral("crash_*.dmp"), QStringLiteral("crash_*.txt")}, QDir::Files,
                             QDir::Time);
    for (const QFileInfo &entry : entries)
        paths << entry.absoluteFilePath();
    return paths;
}

bool ErrorReporter::removeFileIfExists(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    // Also true when removal failed but the file is gone anyway. False means it is still there.
    return QFile::remove(path) || !QFileInfo::exists(path);
}

QDateTime ErrorReporter::parseUtcTimestamp(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    // An unparsable text gives a null QDateTime, which callers test with isValid.
    return time.isValid() ? time.toUTC() : QDateTime();
}

QString ErrorReporter::reportStatePath(const QString &dir)
{
    // Creates the folder so the save below can succeed even on a first run.
    QDir().mkpath(dir);
    return QDir(dir).filePath(QString::fromLatin1(StateFileName));
}

QJsonObject ErrorReporter::loadDumpStates(const QString &dir)
{
    QFile file(QDir(dir).filePath(QString::fromLatin1(StateFileName)));
    // A missing or unreadable file, malformed JSON or a missing "dumps" object gives an empty set,
    // so every dump then counts as pending.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonValue dumps = document.object().value(QStringLiteral("dumps"));
    return dumps.isObject() ? dumps.toObject() : QJsonObject();
}

QString ErrorReporter::dumpFingerprint(const QString &path)
{
    const QFileInfo info(path);
    QByteArrayList key;
    // The key parts are joined with '|' and hashed: name, byte size, modification time in
    // milliseconds and, if the file opens, the SHA-256 hex of its first 8192 bytes.
    key << info.fileName().toUtf8() << QByteArray::number(info.size())
        << QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        key << QCryptographicHash::hash(file.read(FingerprintHeadBytes), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(QCryptographicHash::hash(key.join('|'), QCryptographicHash::Sha256).toHex());
}

QStringList ErrorReporter::pendingCrashDumps(const QString &dir)
{
    const QJsonObject states = loadDumpStates(dir);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList pending;
    for (const QString &path : listCrashDumps(dir)) {
        const QJsonObject entry = states.value(dumpFingerprint(path)).toObject();
        const QString action = entry.value(QStringLiteral("action")).toString();
        if (action == QLatin1String("processed") || action == QLatin1String("discarded")
            || action == QLatin1String("unuploadable"))
            continue;
        // A failed upload comes back once its suppression ends: failed with 7 days on day 0, it is
        // pending again from day 7. A missing or unparsable time keeps it skipped.
        if (action == QLatin1String("upload_failed")) {
            const QDateTime until = parseUtcTimestamp(entry.value(QStringLiteral("suppressed_until_utc")).toString());
            if (!until.isValid() || now < until)
                continue;
        }
        // Files with no entry or an unknown action are pending.
        pending << path;
    }
    return pending;
}

void ErrorReporter::saveReportState(const QString &dir, const QStringList &paths, const QString &action,
                                    int suppressDays)
{
    if (paths.isEmpty())
        return;
    QJsonObject states = loadDumpStates(dir);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString &path : paths) {
        const QFileInfo info(path);
        QJsonObject entry;
        entry.insert(QStringLiteral("action"), action);
        entry.insert(QStringLiteral("updated_utc"), UtcText(now));
        entry.insert(QStringLiteral("file_name"), info.fileName());
        entry.insert(QStringLiteral("size"), QString::number(info.size()));
        // A suppressDays of 0 writes no suppression time.
        if (suppressDays != 0)
            entry.insert(QStringLiteral("suppressed_until_utc"), UtcText(now.addDays(suppressDays)));
        states.insert(dumpFingerprint(path), entry);
    }
    const QDateTime cutoff = now.addDays(-StateMaxAgeDays);
    for (auto it = states.begin(); it != states.end();) {
        const QDateTime updated = parseUtcTimestamp(it.value().toObject().value(QStringLiteral("updated_utc")).toString());
        // Entries not updated in 90 days are dropped; entries with an unparsable time are kept.
        if (updated.isValid() && updated < cutoff)
            it = states.erase(it);
        else
            ++it;
    }
    // QJsonObject keeps keys sorted, so the cap of 512 drops entries in fingerprint order, not by
    // age.
    while (states.size() > StateMaxEntries)
        states.erase(states.begin());
    QJsonObject root;
    root.insert(QStringLiteral("version"), 1);
    root.insert(QStringLiteral("updated_utc"), UtcText(QDateTime::currentDateTimeUtc()));
    root.insert(QStringLiteral("dumps"), states);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old state intact.
    QSaveFile file(reportStatePath(dir));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0
        || !file.commit())
        qCWarning(lcServices) << "ErrorReporter: failed to persist crash report state";
}

void ErrorReporter::markDumps(const QString &dir, const QStringList &paths, const QString &action, int suppressDays,
                              bool removeFiles)
{
    if (paths.isEmpty())
        return;
    // The state is saved before the files are touched, because the fingerprint needs the file to
    // still be there.
    saveReportState(dir, paths, action, suppressDays);
    if (!removeFiles)
        return;
    for (const QString &path : paths) {
        if (removeFileIfExists(path))
            continue;
        const QFileInfo info(path);
        // When deletion fails, the file is renamed to ".ignored_" plus the first 16 hex characters
        // of its fingerprint and its name. That name no longer matches crash_*, so listCrashDumps
        // stops finding it.
        const QString target = info.dir().filePath(
            QStringLiteral(".ignored_%1_%2").arg(dumpFingerprint(path).left(16), info.fileName()));
        removeFileIfExists(target);
        if (!QFile::rename(path, target) && QFileInfo::exists(path))
            qCWarning(lcServices).noquote() << "ErrorReporter: failed to remove or quarantine crash dump" << path;
    }
}

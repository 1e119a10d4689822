/*
 * Keeps the recent and starred file list and its JSON record file. StartLoad hands copies of the
 * candidate paths to the static ReadRecords on the thread pool; the result is applied on the
 * store's thread by ApplyLoaded, either from the watcher's finished signal or at once by
 * FinishLoad. ApplyLoaded merges in records added during the load and the OFD files found beside
 * the application, then saves when needed. Each change goes through MarkChanged, which bumps the
 * revision and saves now or, while loading, once the records are in. The list is kept newest
 * first, and TrimTo removes only unstarred records.
 */
#include "app/AppFileRecord.h"

#include "app/AppLog.h"
#include "app/ShellUtilities.h"
#include "core/OfdCommon.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent>

#include <algorithm>

namespace {
// The root object holds one array under ListKey; each element carries the path, the item type and
// the last open time as text in TimeFormat.
const char ListKey[] = "ListFileRecordItem";
const char PathKey[] = "FileFullPath";
const char TypeKey[] = "ItemType";
const char TimeKey[] = "LastOpenTime";
const char TimeFormat[] = "yyyy-MM-dd hh:mm:ss";
// The name an unusable record file is kept under, numbered when taken.
const char KeptFileName[] = "ofdRecord.invalid.txt";

// Falls back from the application data folder to a subfolder of the generic data folder, then to a
// hidden folder in the home directory; empty when all three are empty, which RecordFilePath passes
// on as an empty path.
QString DefaultRecordFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) {
        const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!generic.isEmpty())
            folder = generic + QStringLiteral("/rarEvuzur");
    }
    if (folder.isEmpty() && !QDir::homePath().isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.rarevuzur");
    return folder;
}
}

AppFileRecord *AppFileRecord::GetInstance()
{
    // Built on the first call; C++ runs this initialisation once even when several threads call at
    // the same time.
    static AppFileRecord *instance = new AppFileRecord;
    return instance;
}

AppFileRecord::AppFileRecord(const Folders &folders, QObject *parent)
    : QObject(parent)
    , folders(folders)
{
    // Applies only while loading is set: when FinishLoad has already applied the result, this
    // later signal finds loading false and does nothing, so a load is never applied twice.
    connect(&loadWatcher, &QFutureWatcherBase::finished, this, [this] {
        if (loading)
            ApplyLoaded(loadWatcher.result());
    });
}

AppFileRecord::~AppFileRecord()
{
    // Blocks until the pool task ends, so the watcher is not destroyed with a read still running.
    loadWatcher.waitForFinished();
}

QDateTime AppFileRecord::Now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

QString AppFileRecord::RecordFilePath() const
{
    // Example: recordFolder "/data/x/" is cleaned to "/data/x", giving "/data/x/ofdRecord.txt".
    const QString folder = folders.recordFolder.isEmpty() ? DefaultRecordFolder() : folders.recordFolder;
    if (folder.isEmpty())
        return QString();
    const QString cleaned = QDir::cleanPath(folder);
    return cleaned.isEmpty() ? QString() : cleaned + QLatin1Char('/') + QLatin1String(RecordFileName);
}

QString AppFileRecord::ApplicationFolder() const
{
    return folders.applicationFolder.isEmpty() ? QCoreApplication::applicationDirPath() : folders.applicationFolder;
}

QStringList AppFileRecord::CandidateFiles() const
{
    // Order matters: the data folder's file comes first, and the copy beside the application is
    // added only when it is a different path, so one folder used for both is read once.
    QStringList candidates;
    const QString primary = RecordFilePath();
    if (!primary.isEmpty())
        candidates << primary;
    const QString beside = ApplicationFolder().isEmpty()
                               ? QString()
                               : ApplicationFolder() + QLatin1Char('/') + QLatin1String(RecordFileName);
    if (!beside.isEmpty() && !candidates.contains(beside))
        candidates << beside;
    return candidates;
}

void AppFileRecord::StartLoad()
{
    if (loaded)
        return;
    // Set first: a failed load still counts as done.
    loaded = true;
    loading = true;
    // The paths are computed here on the calling thread and copied into the task, so ReadRecords
    // touches no member of the store.
    loadWatcher.setFuture(QtConcurrent::run(&AppFileRecord::ReadRecords, CandidateFiles(), RecordFilePath(),
                                            ApplicationFolder()));
}

void AppFileRecord::Load()
{
    StartLoad();
    FinishLoad();
}

void AppFileRecord::FinishLoad()
{
    if (!loading)
        return;
    // Blocks on the pool task and applies its result right away; ApplyLoaded clears loading, so
    // the watcher's finished signal that follows is ignored.
    loadWatcher.waitForFinished();
    ApplyLoaded(loadWatcher.result());
}

AppFileRecord::LoadedRecords AppFileRecord::ReadRecords(const QStringList &candidates, const QString &primary,
                                                        const QString &applicationFolder)
{
    LoadedRecords loaded;
    // The first candidate that parses wins. Absent or empty files are skipped without a warning.
    // An unreadable or unparsable file at the primary path is moved aside so the next Save does
    // not overwrite it; a broken copy beside the application stays where it is.
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (!info.exists())
            continue;
        if (!info.isFile()) {
            qCWarning(lcApp) << "AppFileRecord: record file is not a file" << candidate;
            continue;
        }
        QFile file(candidate);
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcApp) << "AppFileRecord: cannot read record file" << candidate << file.errorString();
            if (candidate == primary)
                KeepAside(candidate);
            continue;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        if (bytes.isEmpty())
            continue;
        if (FromJson(bytes, loaded)) {
            loaded.source = candidate;
            break;
        }
        qCWarning(lcApp) << "AppFileRecord: invalid record file" << candidate;
        if (candidate == primary)
            KeepAside(candidate);
    }
    // The scan runs even when no record file was read.
    loaded.scanned = ScanApplicationFolder(applicationFolder);
    return loaded;
}

void AppFileRecord::ApplyLoaded(const LoadedRecords &loaded)
{
    // Cleared first, so the Save below does not wait on this load again, and MarkChanged saves
    // directly instead of deferring.
    loading = false;
    keyComparisons += loaded.keyComparisons;
    // While loading, records holds only what AddRecord added; those are set aside and merged over
    // the loaded list, so their times win.
    const QVector<Record> added = records;
    records = loaded.records;
    if (loaded.parsed)
        MarkChanged(false);
    MergeAdded(added);
    if (AddScanned(loaded.scanned))
        MarkChanged(false);
    const QString primary = RecordFilePath();
    // Records found only beside the executable move into the data folder.
    const bool moved = !loaded.source.isEmpty() && !primary.isEmpty() && loaded.source != primary;
    // Example: a list found only beside the executable has a source that differs from the primary
    // path, so it is written into the data folder; the old copy is left in place.
    if (saveWhenLoaded || moved)
        Save();
    saveWhenLoaded = false;
    emit SignalRecordsLoaded();
}

void AppFileRecord::MergeAdded(const QVector<Record> &added)
{
    if (added.isEmpty())
        return;
    // A path index of the loaded list: an added record that is already there gives the loaded
    // record its new time and keeps that record's star; any other added record is appended.
    QHash<QString, Record> byPath;
    byPath.reserve(records.size());
    for (const Record &record : qAsConst(records))
        byPath.insert(record->FilePath(), record);
    for (const Record &record : added) {
        ++keyComparisons;
        if (const Record found = byPath.value(record->FilePath())) {
            found->SetLastOpenTime(record->LastOpenTime());
            found->ForgetFileState();
        } else {
            records.append(record);
        }
    }
    SortByOpenTime(records);
    TrimTo(records, MaxRecords);
    MarkChanged(false);
}

bool AppFileRecord::AddScanned(const QVector<Record> &scanned)
{
    // Scanned files that are already recorded are skipped; a new one keeps its modification time,
    // or gets now when that time is invalid. The result tells the caller whether to bump the
    // revision.
    QSet<QString> paths;
    for (const Record &record : qAsConst(records))
        paths.insert(record->FilePath());
    bool added = false;
    for (const Record &record : scanned) {
        ++keyComparisons;
        if (paths.contains(record->FilePath()))
            continue;
        if (!record->LastOpenTime().isValid())
            record->SetLastOpenTime(Now());
        records.append(record);
        added = true;
    }
    if (added) {
        SortByOpenTime(records);
        TrimTo(records, MaxRecords);
    }
    return added;
}

void AppFileRecord::KeepAside(const QString &path)
{
    const QFileInfo info(path);
    const QString kept = UniqueFilePath(info.absolutePath(), QLatin1String(KeptFileName));
    // When no name is free or the rename fails, only a warning follows and the file stays, so a
    // later Save replaces it.
    if (!kept.isEmpty() && QFile::rename(path, kept))
        qCWarning(lcApp) << "AppFileRecord: kept the unusable record file as" << kept;
    else
        qCWarning(lcApp) << "AppFileRecord: cannot keep the unusable record file" << path;
}

bool AppFileRecord::FromJson(const QByteArray &bytes, LoadedRecords &loaded)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Fails for bytes that do not parse or whose top level is not an object; an object without the
    // list key gives an empty array and still counts as parsed.
    if (document.isNull() || error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonArray list = document.object().value(QLatin1String(ListKey)).toArray();
    QVector<Record> &kept = loaded.records;
    // The paths taken so far: a lookup per record keeps the load linear.
    QSet<QString> taken;
    int starred = 0;
    int starsLeftOut = 0;
    for (const QJsonValue &value : list) {
        const QJsonObject object = value.toObject();
        const QString path = object.value(QLatin1String(PathKey)).toString();
        ++loaded.keyComparisons;
        // An empty path or a repeat of one already taken is dropped; the first occurrence wins.
        if (path.isEmpty() || taken.contains(path))
            continue;
        auto record = Record::create();
        record->SetFilePath(path);
        // A missing type reads as Recent.
        record->SetItemType(object.value(QLatin1String(TypeKey)).toInt(AppFileRecordItem::ItemType_Recent));
        // Bounds the work on a long file; stars are taken up to their own generous limit.
        if (record->IsStarred() ? starred >= MaxStarredRecords : kept.size() >= MaxRecords) {
            // Example: after 30 stars and 70 recents, kept.size() is 100, so each further recent
            // is skipped here while stars still join until 5000.
            starsLeftOut += record->IsStarred();
            continue;
        }
        starred += record->IsStarred();
        // A missing or unparsable time gives an invalid QDateTime, which SortByOpenTime puts last.
        record->SetLastOpenTime(
            QDateTime::fromString(object.value(QLatin1String(TimeKey)).toString(), QLatin1String(TimeFormat)));
        // Kept while the file is absent: it may be on a drive that comes back.
        kept.append(record);
        taken.insert(path);
    }
    if (starsLeftOut > 0)
        qCWarning(lcApp).nospace() << "AppFileRecord: kept the first " << MaxStarredRecords
                                   << " starred records, left out " << starsLeftOut;
    // The list is still in file order here. Example: 120 stars and 10 recents give an excess of
    // 30; all 10 recents go and the 120 stars stay.
    TrimTo(kept, MaxRecords);
    loaded.parsed = true;
    return true;
}

QByteArray AppFileRecord::ToJson() const
{
    QJsonArray list;
    for (const Record &record : records) {
        QJsonObject object;
        object.insert(QLatin1String(PathKey), record->FilePath());
        object.insert(QLatin1String(TypeKey), record->GetItemType());
        const QDateTime time = record->LastOpenTime();
        // An invalid time is written as an empty string, which reads back as invalid.
        object.insert(QLatin1String(TimeKey), time.isValid() ? time.toString(QLatin1String(TimeFormat)) : QString());
        list.append(object);
    }
    QJsonObject root;
    root.insert(QLatin1String(ListKey), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool AppFileRecord::Save()
{
    // Never writes a list that still lacks the records being read.
    FinishLoad();
    // Only Save takes the mutex, so two saves never write at the same time.
    QMutexLocker lock(&mutex);
    const QByteArray bytes = ToJson();
    const QString path = RecordFilePath();
    if (path.isEmpty()) {
        qCWarning(lcApp) << "AppFileRecord: record file path is empty";
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcApp) << "AppFileRecord: cannot create record directory" << folder;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the record file only on commit, so a
    // failed write leaves the old file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcApp) << "AppFileRecord: cannot open record file for write" << path << file.errorString();
        return false;
    }
    const qint64 written = file.write(bytes);
    // Returning before commit discards the temporary file, so a short write never reaches the
    // record file.
    if (written != bytes.size()) {
        qCWarning(lcApp) << "AppFileRecord: incomplete record file write" << path << written << bytes.size()
                         << file.errorString();
        return false;
    }
    if (!file.commit()) {
        qCWarning(lcApp) << "AppFileRecord: cannot commit record file" << path << file.errorString();
        return false;
    }
    return true;
}

bool AppFileRecord::SaveIfLoaded()
{
    // Before any load, saving would overwrite the file with the in-memory list alone, so this
    // reports success without writing.
    return loaded ? Save() : true;
}

void AppFileRecord::AddRecord(const QString &path)
{
    // Unlike the other changes this does not wait for a load, so opening a file does not block:
    // while loading, the record goes into the otherwise empty list and ApplyLoaded merges it
    // later.
    const QString key = AbsoluteFilePathOf(path);
    if (Record found = FindRecord(key)) {
        found->SetLastOpenTime(Now());
        found->ForgetFileState();
    } else {
        auto record = Record::create();
        record->SetFilePath(key);
        record->SetLastOpenTime(Now());
        AppendIfExists(record);
    }
    // Re-sorting moves the file just opened to the front, and trimming keeps the list at
    // MaxRecords unstarred records.
    SortByOpenTime(records);
    TrimTo(records, MaxRecords);
    MarkChanged(true);
}

void AppFileRecord::RemoveRecord(const QString &path)
{
    // Remove, star and clear must see the loaded records, or a path from the record file would not
    // be found.
    FinishLoad();
    const Record found = FindRecord(AbsoluteFilePathOf(path));
    if (!found)
        return;
    records.removeOne(found);
    MarkChanged(true);
}

bool AppFileRecord::ToggleStar(const QString &path)
{
    FinishLoad();
    const Record found = FindRecord(AbsoluteFilePathOf(path));
    if (!found)
        return false;
    found->ToggleStarred();
    MarkChanged(true);
    return true;
}

void AppFileRecord::ClearRecords(int itemType)
{
    FinishLoad();
    const int before = records.size();
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [itemType](const Record &record) { return record->GetItemType() == itemType; }),
                  records.end());
    // Only an actual removal counts as a change, so clearing a type that has no records writes
    // nothing.
    if (records.size() != before)
        MarkChanged(true);
}

AppFileRecord::Record AppFileRecord::FindRecord(const QString &absolutePath) const
{
    for (const Record &record : records) {
        // A linear scan; each path compared adds one to the counter.
        ++keyComparisons;
        if (record->FilePath() == absolutePath)
            return record;
    }
    return Record();
}

QString AppFileRecord::GetLastOpenDir() const
{
    // The list is kept newest first, so the first record is the one opened last.
    return records.isEmpty() ? QString() : records.first()->FolderPath();
}

void AppFileRecord::MarkChanged(bool save)
{
    ++revision;
    if (!save)
        return;
    // While loading, the save waits for ApplyLoaded, so the file is never written without its
    // loaded records.
    if (loading)
        saveWhenLoaded = true;
    else
        Save();
}

void AppFileRecord::AppendIfExists(const Record &record)
{
    if (PathExists(record->FilePath()))
        records.append(record);
}

QVector<AppFileRecord::Record> AppFileRecord::ScanApplicationFolder(const QString &folder)
{
    QVector<Record> scanned;
    if (folder.isEmpty())
        return scanned;
    // Only readable regular files that are not symbolic links are taken, sorted newest modified
    // first.
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*.ofd"), QStringLiteral("*.OFD")},
                                   QDir::Files | QDir::NoSymLinks | QDir::Readable, QDir::Time);
    for (const QFileInfo &entry : entries) {
        auto record = Record::create();
        record->SetFilePath(entry.absoluteFilePath());
        record->SetLastOpenTime(entry.lastModified());
        scanned.append(record);
    }
    return scanned;
}

void AppFileRecord::SortByOpenTime(QVector<Record> &list)
{
    // A stable sort keeps equal times in their present order, and valid times come before invalid
    // ones. Example: 10:00, invalid, 12:00 becomes 12:00, 10:00, invalid.
    std::stable_sort(list.begin(), list.end(), [](const Record &a, const Record &b) {
        const QDateTime ta = a->LastOpenTime();
        const QDateTime tb = b->LastOpenTime();
        if (ta.isValid() != tb.isValid())
            return ta.isValid();
        return ta > tb;
    });
}

void AppFileRecord::TrimTo(QVector<Record> &list, int count)
{
    int excess = list.size() - count;
    if (excess <= 0)
        return;
    // The oldest unstarred records go; a starred record is only removed by the user.
    QVector<Record> kept;
    kept.reserve(list.size());
    // Walks from the oldest end, dropping unstarred records until the excess is used up and
    // collecting the rest, then reverses them back into order. Example: with count 100 and 103
    // records ending in star, recent, recent, the two recents go, the star stays, and the next
    // unstarred record from the end goes.
    for (int i = list.size() - 1; i >= 0; --i) {
        if (excess > 0 && !list.at(i)->IsStarred())
            --excess;
        else
            kept.append(list.at(i));
    }
    std::reverse(kept.begin(), kept.end());
    list.swap(kept);
}

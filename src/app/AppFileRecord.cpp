#include "app/AppFileRecord.h"

#include "app/AppLog.h"
#include "app/ShellUtilities.h"
#include "core/OfdCommon.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {
const char ListKey[] = "ListFileRecordItem";
const char PathKey[] = "FileFullPath";
const char TypeKey[] = "ItemType";
const char TimeKey[] = "LastOpenTime";
const char TimeFormat[] = "yyyy-MM-dd hh:mm:ss";
// The name an unusable record file is kept under, numbered when taken.
const char KeptFileName[] = "ofdRecord.invalid.txt";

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
    static AppFileRecord *instance = new AppFileRecord;
    return instance;
}

AppFileRecord::AppFileRecord(const Folders &folders)
    : folders(folders)
{
}

QDateTime AppFileRecord::Now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

QString AppFileRecord::RecordFilePath() const
{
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

void AppFileRecord::Load()
{
    if (loaded)
        return;
    // Set first: a failed load still counts as done.
    loaded = true;
    const QString primary = RecordFilePath();
    QStringList candidates;
    if (!primary.isEmpty())
        candidates << primary;
    const QString beside = ApplicationFolder().isEmpty()
                               ? QString()
                               : ApplicationFolder() + QLatin1Char('/') + QLatin1String(RecordFileName);
    if (!beside.isEmpty() && !candidates.contains(beside))
        candidates << beside;
    QString source;
    for (const QString &candidate : qAsConst(candidates)) {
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
        if (FromJson(bytes)) {
            source = candidate;
            break;
        }
        qCWarning(lcApp) << "AppFileRecord: invalid record file" << candidate;
        if (candidate == primary)
            KeepAside(candidate);
    }
    if (ScanApplicationFolder())
        MarkChanged(false);
    // Records found only beside the executable move into the data folder.
    if (!source.isEmpty() && !primary.isEmpty() && source != primary)
        Save();
}

void AppFileRecord::KeepAside(const QString &path)
{
    const QFileInfo info(path);
    const QString kept = UniqueFilePath(info.absolutePath(), QLatin1String(KeptFileName));
    if (!kept.isEmpty() && QFile::rename(path, kept))
        qCWarning(lcApp) << "AppFileRecord: kept the unusable record file as" << kept;
    else
        qCWarning(lcApp) << "AppFileRecord: cannot keep the unusable record file" << path;
}

bool AppFileRecord::FromJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (document.isNull() || error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonArray list = document.object().value(QLatin1String(ListKey)).toArray();
    for (const QJsonValue &value : list) {
        const QJsonObject object = value.toObject();
        const QString path = object.value(QLatin1String(PathKey)).toString();
        if (path.isEmpty() || FindRecord(path))
            continue;
        auto record = Record::create();
        record->SetFilePath(path);
        record->SetItemType(object.value(QLatin1String(TypeKey)).toInt(AppFileRecordItem::ItemType_Recent));
        // Bounds the work on a long file; starred records are always taken.
        if (!record->IsStarred() && records.size() >= MaxRecords)
            continue;
        record->SetLastOpenTime(
            QDateTime::fromString(object.value(QLatin1String(TimeKey)).toString(), QLatin1String(TimeFormat)));
        // Kept while the file is absent: it may be on a drive that comes back.
        records.append(record);
    }
    TrimTo(MaxRecords);
    MarkChanged(false);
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
        object.insert(QLatin1String(TimeKey), time.isValid() ? time.toString(QLatin1String(TimeFormat)) : QString());
        list.append(object);
    }
    QJsonObject root;
    root.insert(QLatin1String(ListKey), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool AppFileRecord::Save()
{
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcApp) << "AppFileRecord: cannot open record file for write" << path << file.errorString();
        return false;
    }
    const qint64 written = file.write(bytes);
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
    return loaded ? Save() : true;
}

void AppFileRecord::AddRecord(const QString &path)
{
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
    SortByOpenTime(records);
    TrimTo(MaxRecords);
    MarkChanged(true);
}

void AppFileRecord::RemoveRecord(const QString &path)
{
    const Record found = FindRecord(AbsoluteFilePathOf(path));
    if (!found)
        return;
    records.removeOne(found);
    MarkChanged(true);
}

bool AppFileRecord::ToggleStar(const QString &path)
{
    const Record found = FindRecord(AbsoluteFilePathOf(path));
    if (!found)
        return false;
    found->ToggleStarred();
    MarkChanged(true);
    return true;
}

void AppFileRecord::ClearRecords(int itemType)
{
    const int before = records.size();
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [itemType](const Record &record) { return record->GetItemType() == itemType; }),
                  records.end());
    if (records.size() != before)
        MarkChanged(true);
}

AppFileRecord::Record AppFileRecord::FindRecord(const QString &absolutePath) const
{
    for (const Record &record : records) {
        if (record->FilePath() == absolutePath)
            return record;
    }
    return Record();
}

QString AppFileRecord::GetLastOpenDir() const
{
    return records.isEmpty() ? QString() : records.first()->FolderPath();
}

void AppFileRecord::MarkChanged(bool save)
{
    ++revision;
    if (save)
        Save();
}

void AppFileRecord::AppendIfExists(const Record &record)
{
    if (PathExists(record->FilePath()))
        records.append(record);
}

bool AppFileRecord::ScanApplicationFolder()
{
    const QString folder = ApplicationFolder();
    if (folder.isEmpty())
        return false;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*.ofd"), QStringLiteral("*.OFD")},
                                   QDir::Files | QDir::NoSymLinks | QDir::Readable, QDir::Time);
    bool added = false;
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (FindRecord(path))
            continue;
        auto record = Record::create();
        record->SetFilePath(path);
        const QDateTime modified = entry.lastModified();
        record->SetLastOpenTime(modified.isValid() ? modified : Now());
        AppendIfExists(record);
        added = true;
    }
    if (added) {
        SortByOpenTime(records);
        TrimTo(MaxRecords);
    }
    return added;
}

void AppFileRecord::SortByOpenTime(QVector<Record> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const Record &a, const Record &b) {
        const QDateTime ta = a->LastOpenTime();
        const QDateTime tb = b->LastOpenTime();
        if (ta.isValid() != tb.isValid())
            return ta.isValid();
        return ta > tb;
    });
}

void AppFileRecord::TrimTo(int count)
{
    // The oldest unstarred records go; a starred record is only removed by the user.
    for (int i = records.size() - 1; i >= 0 && records.size() > count; --i) {
        if (!records.at(i)->IsStarred())
            records.removeAt(i);
    }
}

#ifndef APPFILERECORD_H
#define APPFILERECORD_H

#include "app/AppFileRecordItem.h"

#include <QDateTime>
#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <functional>

// The store of recently opened and starred files, newest first, kept in the JSON record
// file "ofdRecord.txt" of the user's data folder. Records of files that are absent for
// now stay, and starred records are never trimmed away. GUI thread only; Save holds the
// mutex while it writes.
class AppFileRecord
{
public:
    using Record = QSharedPointer<AppFileRecordItem>;
    using Clock = std::function<QDateTime()>;

    // Where the store reads and writes; an empty entry means the standard place.
    struct Folders
    {
        // Holds "ofdRecord.txt".
        QString recordFolder;
        // Its OFD files become records; "ofdRecord.txt" there is read when the data folder has none.
        QString applicationFolder;
    };

    // Unstarred records beyond this many go, the oldest first.
    static constexpr int MaxRecords = 100;
    static constexpr const char *RecordFileName = "ofdRecord.txt";

    // The process-wide store, made on first use.
    static AppFileRecord *GetInstance();

    explicit AppFileRecord(const Folders &folders = Folders());

    // The local time used for new records; the current time when empty.
    void SetClock(Clock clock) { this->clock = std::move(clock); }
    // Empty when no data folder can be found.
    QString RecordFilePath() const;

    // Reads the record file once, then adds the OFD files of the application folder.
    void Load();
    bool IsLoaded() const { return loaded; }
    bool Save();
    // Save when Load has run, else true without writing.
    bool SaveIfLoaded();

    // The file was opened now; a path that does not exist adds nothing.
    void AddRecord(const QString &path);
    void RemoveRecord(const QString &path);
    // False when no record has the path.
    bool ToggleStar(const QString &path);
    // Every record of that item type goes; clearing the starred list removes them from the store.
    void ClearRecords(int itemType);
    Record FindRecord(const QString &absolutePath) const;
    QVector<Record> Records() const { return records; }
    qint64 Revision() const { return revision; }
    // The folder of the newest record; empty without records.
    QString GetLastOpenDir() const;
    void MarkChanged(bool save);

    // Newest first; records without a time come last.
    static void SortByOpenTime(QVector<Record> &list);

private:
    QDateTime Now() const;
    QString ApplicationFolder() const;
    QByteArray ToJson() const;
    bool FromJson(const QByteArray &bytes);
    // Moves a record file that cannot be used aside, so the next save keeps it.
    void KeepAside(const QString &path);
    void AppendIfExists(const Record &record);
    bool ScanApplicationFolder();
    void TrimTo(int count);

    Folders folders;
    Clock clock;
    QMutex mutex;
    QVector<Record> records;
    qint64 revision = 0;
    bool loaded = false;
};

#endif // APPFILERECORD_H

#ifndef APPFILERECORD_H
#define APPFILERECORD_H

#include "app/AppFileRecordItem.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <functional>

// The store of recently opened and starred files, newest first, kept in the JSON record
// file "ofdRecord.txt" of the user's data folder. Records of files that are absent for
// now stay, and starred records are never trimmed away. The record file is read on the
// pool and its records are applied on the store's thread; everything else runs on the GUI
// thread. Save holds the mutex while it writes.
class AppFileRecord : public QObject
{
    Q_OBJECT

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
    // Stars read from the record file beyond this many are left out, with a warning.
    static constexpr int MaxStarredRecords = 5000;
    static constexpr const char *RecordFileName = "ofdRecord.txt";

    // The process-wide store, made on first use.
    static AppFileRecord *GetInstance();

    explicit AppFileRecord(const Folders &folders = Folders(), QObject *parent = nullptr);
    // Waits for a load still reading.
    ~AppFileRecord() override;

    // The local time used for new records; the current time when empty.
    void SetClock(Clock clock) { this->clock = std::move(clock); }
    // Empty when no data folder can be found.
    QString RecordFilePath() const;

    // Once: reads the record file on the pool, then adds the OFD files of the application
    // folder; SignalRecordsLoaded follows when the records are in.
    void StartLoad();
    // StartLoad, and waits until the records are in.
    void Load();
    bool IsLoaded() const { return loaded; }
    bool IsLoading() const { return loading; }
    bool Save();
    // Save when Load has run, else true without writing.
    bool SaveIfLoaded();

    // The file was opened now; a path that does not exist adds nothing. While loading, the
    // record joins the loaded ones when they arrive.
    void AddRecord(const QString &path);
    void RemoveRecord(const QString &path);
    // False when no record has the path.
    bool ToggleStar(const QString &path);
    // Every record of that item type goes; clearing the starred list removes them from the store.
    void ClearRecords(int itemType);
    Record FindRecord(const QString &absolutePath) const;
    QVector<Record> Records() const { return records; }
    qint64 Revision() const { return revision; }
    // Paths compared by lookups so far, a load's index counting one per record read.
    qint64 KeyComparisons() const { return keyComparisons; }
    // The folder of the newest record; empty without records.
    QString GetLastOpenDir() const;
    void MarkChanged(bool save);

    // Newest first; records without a time come last.
    static void SortByOpenTime(QVector<Record> &list);

signals:
    void SignalRecordsLoaded();

private:
    // What a load read off the GUI thread.
    struct LoadedRecords
    {
        QVector<Record> records;
        // A record file was parsed.
        bool parsed = false;
        // The file it came from.
        QString source;
        // The OFD files of the application folder; an invalid time stands for now.
        QVector<Record> scanned;
        qint64 keyComparisons = 0;
    };

    QDateTime Now() const;
    QString ApplicationFolder() const;
    QStringList CandidateFiles() const;
    QByteArray ToJson() const;
    // Parses a record file's bytes; false when they are no record file.
    static bool FromJson(const QByteArray &bytes, LoadedRecords &loaded);
    static LoadedRecords ReadRecords(const QStringList &candidates, const QString &primary,
                                     const QString &applicationFolder);
    static QVector<Record> ScanApplicationFolder(const QString &folder);
    // Moves a record file that cannot be used aside, so the next save keeps it.
    static void KeepAside(const QString &path);
    // The oldest unstarred records go until count are left or only stars remain.
    static void TrimTo(QVector<Record> &list, int count);
    // Waits for a load still reading and applies it.
    void FinishLoad();
    void ApplyLoaded(const LoadedRecords &loaded);
    // Records added while loading, as if added after it.
    void MergeAdded(const QVector<Record> &added);
    bool AddScanned(const QVector<Record> &scanned);
    void AppendIfExists(const Record &record);

    Folders folders;
    Clock clock;
    QMutex mutex;
    QVector<Record> records;
    QFutureWatcher<LoadedRecords> loadWatcher;
    qint64 revision = 0;
    mutable qint64 keyComparisons = 0;
    bool loaded = false;
    bool loading = false;
    // A change while loading saves once the records are in.
    bool saveWhenLoaded = false;
};

#endif // APPFILERECORD_H

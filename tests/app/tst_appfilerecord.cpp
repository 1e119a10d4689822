/*
 * Tests AppFileRecord, which keeps recently opened and starred files and writes them as JSON to
 * ofdRecord.txt in a data folder. The Store fixture gives each test its own data folder, program
 * folder and folder of real files. Its clock starts at Start and moves on a minute per call, so
 * the times the tests expect are fixed. RecordFileOf writes the same JSON layout a test can seed,
 * and Written reads it back. The tests cover order, duplicates, the record and star limits,
 * loading off the GUI thread, and record files that cannot be read, parsed or written.
 */
#include "app/AppFileRecord.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace {
// The clock adds 60 s before it returns. The first record is stamped 17:06:00 and the second
// 17:07:00.
const QDateTime Start(QDate(2024, 5, 31), QTime(17, 5, 0));

// A store over a private data folder and application folder, with a clock that ticks a
// minute per new record.
struct Store
{
    QTemporaryDir dataFolder;
    QTemporaryDir appFolder;
    QTemporaryDir files;
    QDateTime now = Start;
    // This is declared after the three folders so their paths exist when it is built, since
    // members are initialised in declaration order.
    AppFileRecord record{AppFileRecord::Folders{dataFolder.path(), appFolder.path()}};

    Store()
    {
        // This captures this, so each call advances the Store's own now.
        record.SetClock([this] {
            now = now.addSecs(60);
            return now;
        });
    }

    QString MakeFile(const QString &name)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        // Three bytes make a real, non-empty file. AddRecord ignores paths that do not exist.
        file.open(QIODevice::WriteOnly);
        file.write("ofd");
        return path;
    }

    QString RecordFile() const { return dataFolder.filePath(QStringLiteral("ofdRecord.txt")); }

    QJsonArray Written() const
    {
        QFile file(RecordFile());
        file.open(QIODevice::ReadOnly);
        // A missing or unparseable file yields an empty array here, which the tests expecting size
        // 0 rely on.
        return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("ListFileRecordItem")).toArray();
    }

    bool WriteRecordFile(const QByteArray &bytes) const
    {
        QFile file(RecordFile());
        // Returns true only when every byte was written.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
};

// Every entry shares one time. The tests use ItemType 1 for starred and 0 for recent.
QByteArray RecordFileOf(const QList<QPair<QString, int>> &entries, const QString &time = QStringLiteral("2024-05-01 08:00:00"))
{
    QJsonArray list;
    for (const auto &entry : entries) {
        QJsonObject object;
        object.insert(QStringLiteral("FileFullPath"), entry.first);
        object.insert(QStringLiteral("ItemType"), entry.second);
        object.insert(QStringLiteral("LastOpenTime"), time);
        list.append(object);
    }
    QJsonObject root;
    root.insert(QStringLiteral("ListFileRecordItem"), list);
    return QJsonDocument(root).toJson();
}

QStringList PathsOf(const QVector<AppFileRecord::Record> &records)
{
    QStringList paths;
    for (const AppFileRecord::Record &record : records)
        paths << record->FilePath();
    return paths;
}
}

class TestAppFileRecord : public QObject
{
    Q_OBJECT
private slots:
    void RecordsSurviveARoundTripInTheirFileFormat()
    {
        Store store;
        // With no record file yet, the load leaves the list empty.
        store.record.Load();
        const QString a = store.MakeFile(QStringLiteral("a.ofd"));
        const QString b = store.MakeFile(QStringLiteral("b.ofd"));
        store.record.AddRecord(a);
        store.record.AddRecord(b);
        QVERIFY(store.record.ToggleStar(a));
        // AddRecord and ToggleStar write at once, so the file already holds both records.
        const QJsonArray written = store.Written();
        QCOMPARE(written.size(), 2);
        // Newest first, with exactly the three keys.
        const QJsonObject first = written.at(0).toObject();
        QCOMPARE(first.keys(), QStringList({"FileFullPath", "ItemType", "LastOpenTime"}));
        QCOMPARE(first.value("FileFullPath").toString(), b);
        // b took the clock's second tick.
        QCOMPARE(first.value("LastOpenTime").toString(), QStringLiteral("2024-05-31 17:07:00"));
        // The second entry, a, is written with ItemType 1 because it was starred.
        QCOMPARE(written.at(1).toObject().value("ItemType").toInt(), 1);

        // A new instance on the same folders reads back the order, the star and the time. Its last
        // open directory is the folder of the files.
        AppFileRecord again(AppFileRecord::Folders{store.dataFolder.path(), store.appFolder.path()});
        again.Load();
        QCOMPARE(PathsOf(again.Records()), QStringList({b, a}));
        QVERIFY(again.FindRecord(a)->IsStarred());
        QCOMPARE(again.FindRecord(b)->LastOpenTime(), QDateTime(QDate(2024, 5, 31), QTime(17, 7)));
        QCOMPARE(again.GetLastOpenDir(), store.files.path());
    }

    void OpeningAgainRenewsTheRecordAndKeepsItsStar()
    {
        Store store;
        const QString a = store.MakeFile(QStringLiteral("a.ofd"));
        const QString b = store.MakeFile(QStringLiteral("b.ofd"));
        store.record.AddRecord(a);
        store.record.AddRecord(b);
        store.record.ToggleStar(a);
        // Dot segments name the same file; another letter case does not.
        store.record.AddRecord(store.files.path() + QStringLiteral("/./sub/../a.ofd"));
        QCOMPARE(PathsOf(store.record.Records()), QStringList({a, b}));
        QVERIFY(store.record.Records().first()->IsStarred());
        // A.ofd is a real copy, so it needs to exist for AddRecord to take it. It counts as a
        // third record.
        QFile::copy(a, store.files.filePath(QStringLiteral("A.ofd")));
        store.record.AddRecord(store.files.filePath(QStringLiteral("A.ofd")));
        QCOMPARE(store.record.Records().size(), 3);
        // A path that does not exist adds nothing.
        store.record.AddRecord(store.files.filePath(QStringLiteral("none.ofd")));
        QCOMPARE(store.record.Records().size(), 3);
    }

    void StarredRecordsOutliveTheLimit()
    {
        Store store;
        const QString starred = store.MakeFile(QStringLiteral("starred.ofd"));
        store.record.AddRecord(starred);
        store.record.ToggleStar(starred);
        const QString plain = store.MakeFile(QStringLiteral("plain.ofd"));
        store.record.AddRecord(plain);
        // The star, plain and f0 through f(MaxRecords-1) come to MaxRecords + 2 records. Trimming
        // to MaxRecords keeps the star and drops the two oldest unstarred ones, plain and f0.
        for (int i = 0; i < AppFileRecord::MaxRecords; ++i)
            store.record.AddRecord(store.MakeFile(QStringLiteral("f%1.ofd").arg(i)));
        QCOMPARE(store.record.Records().size(), AppFileRecord::MaxRecords);
        QVERIFY(store.record.FindRecord(starred));
        QVERIFY(!store.record.FindRecord(plain));
        QVERIFY(!store.record.FindRecord(store.files.filePath(QStringLiteral("f0.ofd"))));
        QVERIFY(store.record.FindRecord(store.files.filePath(QStringLiteral("f1.ofd"))));
    }

    void LoadTakesUpToTheKeptLimitAndEveryStar()
    {
        Store store;
        QList<QPair<QString, int>> entries;
        // 110 recent entries and 10 starred ones are more than the kept limit. All ten stars must
        // stay, and the file's first entry stays first.
        for (int i = 0; i < 120; ++i)
            entries << qMakePair(store.MakeFile(QStringLiteral("f%1.ofd").arg(i)), i >= 110 ? 1 : 0);
        QVERIFY(store.WriteRecordFile(RecordFileOf(entries)));
        store.record.Load();
        const QVector<AppFileRecord::Record> records = store.record.Records();
        QCOMPARE(records.size(), AppFileRecord::MaxRecords);
        int starred = 0;
        for (const AppFileRecord::Record &record : records)
            starred += record->IsStarred();
        QCOMPARE(starred, 10);
        QCOMPARE(records.first()->FilePath(), entries.first().first);
    }

    // The work of a load grows with the file, not with its square; the stars beyond the
    // limit are left out with a warning.
    void ManyStarredRecordsLoadInLinearWork()
    {
        Store store;
        const int count = 100000;
        QList<QPair<QString, int>> entries;
        for (int i = 0; i < count; ++i)
            entries << qMakePair(QStringLiteral("/stars/f%1.ofd").arg(i), int(AppFileRecordItem::ItemType_Starred));
        QVERIFY(store.WriteRecordFile(RecordFileOf(entries)));
        // 100000 starred entries with 5000 kept leaves 95000 out. The warning has to report those
        // numbers.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^AppFileRecord: kept the first 5000 "
                                                                             "starred records, left out 95000")));
        store.record.Load();
        // KeyComparisons counts the key comparisons made during the load. At most two per entry
        // rules out a duplicate check that compares each pair.
        QVERIFY2(store.record.KeyComparisons() <= 2 * count, qPrintable(QString::number(store.record.KeyComparisons())));
        const QVector<AppFileRecord::Record> records = store.record.Records();
        QCOMPARE(records.size(), AppFileRecord::MaxStarredRecords);
        QCOMPARE(records.first()->FilePath(), entries.first().first);
        QCOMPARE(records.last()->FilePath(), entries.at(AppFileRecord::MaxStarredRecords - 1).first);
    }

    void StarsAreKeptUpToTheirLimit_data()
    {
        QTest::addColumn<int>("starred");
        QTest::addColumn<int>("kept");
        // These rows sit just below, exactly at, and seven over the star limit. Above the limit
        // only the limit is kept.
        QTest::newRow("below") << AppFileRecord::MaxStarredRecords - 1 << AppFileRecord::MaxStarredRecords - 1;
        QTest::newRow("at") << AppFileRecord::MaxStarredRecords << AppFileRecord::MaxStarredRecords;
        QTest::newRow("above") << AppFileRecord::MaxStarredRecords + 7 << AppFileRecord::MaxStarredRecords;
    }

    // Duplicates count once; past the record limit only stars stay.
    void StarsAreKeptUpToTheirLimit()
    {
        QFETCH(int, starred);
        QFETCH(int, kept);
        Store store;
        QList<QPair<QString, int>> entries;
        for (int i = 0; i < starred; ++i) {
            entries << qMakePair(QStringLiteral("/stars/f%1.ofd").arg(i), int(AppFileRecordItem::ItemType_Starred));
            // Every 50th star also brings a recent entry and a repeat of the first star. For 5007
            // stars that is i = 0, 50, up to 5000: 101 recent entries and 101 duplicates that must
            // count once.
            if (i % 50 == 0)
                entries << qMakePair(QStringLiteral("/plain/f%1.ofd").arg(i), int(AppFileRecordItem::ItemType_Recent))
                        << entries.first();
        }
        QVERIFY(store.WriteRecordFile(RecordFileOf(entries)));
        if (starred > kept)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^AppFileRecord: kept the first")));
        store.record.Load();
        int starredKept = 0;
        for (const AppFileRecord::Record &record : store.record.Records())
            starredKept += record->IsStarred();
        QCOMPARE(starredKept, kept);
        // The stars alone meet or pass MaxRecords here, so recent entries are kept only up to
        // MaxRecords. The size is whichever of the two is larger.
        QCOMPARE(store.record.Records().size(), qMax(kept, int(AppFileRecord::MaxRecords)));
        // Saving keeps every star that was kept.
        QVERIFY(store.record.Save());
        AppFileRecord again(AppFileRecord::Folders{store.dataFolder.path(), store.appFolder.path()});
        again.Load();
        QCOMPARE(again.Records().size(), store.record.Records().size());
    }

    // The call returns before the file is read; the records come through the event loop, and
    // files opened meanwhile join them without a save that would lose the file's records.
    void LoadRunsOffTheGuiThread()
    {
        Store store;
        const QString a = store.MakeFile(QStringLiteral("a.ofd"));
        QList<QPair<QString, int>> entries{{a, AppFileRecordItem::ItemType_Recent}};
        for (int i = 0; i < 50; ++i)
            entries << qMakePair(QStringLiteral("/stars/f%1.ofd").arg(i), int(AppFileRecordItem::ItemType_Starred));
        const QByteArray original = RecordFileOf(entries);
        QVERIFY(store.WriteRecordFile(original));
        QSignalSpy loaded(&store.record, &AppFileRecord::SignalRecordsLoaded);
        // StartLoad returns at once. The loading flag is set and the list stays empty until the
        // load's signal.
        store.record.StartLoad();
        QVERIFY(store.record.IsLoading());
        QVERIFY(store.record.Records().isEmpty());
        const QString b = store.MakeFile(QStringLiteral("b.ofd"));
        // b and a are opened while the file is still being read. a is also in the file, so after
        // the merge it must appear once.
        store.record.AddRecord(b);
        store.record.AddRecord(a);
        QCOMPARE(loaded.count(), 0);
        // The file is still byte for byte the original. Writing the two in-memory records now
        // would replace the file's 51 entries.
        QFile file(store.RecordFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), original);

        QVERIFY(loaded.wait());
        QVERIFY(!store.record.IsLoading());
        const QStringList paths = PathsOf(store.record.Records());
        QCOMPARE(paths.size(), 52);
        // a comes first as the newest opening, then b, then the file's stars in file order. The
        // file's 51 entries plus b make 52.
        QCOMPARE(paths.mid(0, 3), QStringList({a, b, entries.at(1).first}));
        QCOMPARE(paths.count(a), 1);
        // Once loaded, the merged list is written out.
        QCOMPARE(store.Written().size(), 52);
    }

    void RecordsOfAbsentFilesAreKept()
    {
        Store store;
        const QString here = store.MakeFile(QStringLiteral("here.ofd"));
        const QString gone = store.files.filePath(QStringLiteral("gone.ofd"));
        // gone is starred and missing on disk. It is kept, flagged missing, and reports size 0.
        QVERIFY(store.WriteRecordFile(RecordFileOf({{gone, 1}, {here, 0}})));
        store.record.Load();
        QCOMPARE(PathsOf(store.record.Records()), QStringList({gone, here}));
        QVERIFY(store.record.FindRecord(gone)->IsMissing());
        QCOMPARE(store.record.FindRecord(gone)->FileSize(), 0);
        QVERIFY(!store.record.FindRecord(here)->IsMissing());
        QCOMPARE(store.record.GetLastOpenDir(), store.files.path());
        QVERIFY(store.record.Save());
        QCOMPARE(store.Written().size(), 2);
    }

    void UnusableRecordFileIsKeptAsideAndReported_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("array at the top") << QByteArray("[1, 2]");
        // Cutting to 30 bytes ends the JSON part way.
        QTest::newRow("truncated") << RecordFileOf({{QStringLiteral("/x.ofd"), 0}}).left(30);
        // The size is passed so the embedded zero bytes stay in the array.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10);
    }
    void UnusableRecordFileIsKeptAsideAndReported()
    {
        QFETCH(QByteArray, bytes);
        Store store;
        QVERIFY(store.WriteRecordFile(bytes));
        // The two warnings are expected in this order: the file was invalid, and then it was kept
        // aside.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^AppFileRecord: invalid record file")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^AppFileRecord: kept the unusable")));
        store.record.Load();
        QVERIFY(store.record.Records().isEmpty());
        // The unusable file is kept under this name with its bytes unchanged.
        const QString kept = store.dataFolder.filePath(QStringLiteral("ofdRecord.invalid.txt"));
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), bytes);
        // The next save writes a fresh file and leaves the kept one alone.
        store.record.AddRecord(store.MakeFile(QStringLiteral("a.ofd")));
        QCOMPARE(store.Written().size(), 1);
        QVERIFY(QFile::exists(kept));
    }

    void UnreadableRecordFileIsNeverOverwritten()
    {
        Store store;
        const QString a = store.MakeFile(QStringLiteral("a.ofd"));
        const QByteArray original = RecordFileOf({{a, 1}});
        QVERIFY(store.WriteRecordFile(original));
        // With no permissions left, the file cannot be read except by a user that ignores file
        // modes.
        QVERIFY(QFile::setPermissions(store.RecordFile(), QFileDevice::Permissions()));
        // Root reads it all the same; anyone else cannot.
        const bool readable = ::access(QFile::encodeName(store.RecordFile()).constData(), R_OK) == 0;
        store.record.Load();
        store.record.AddRecord(store.MakeFile(QStringLiteral("b.ofd")));
        const QString kept = store.dataFolder.filePath(QStringLiteral("ofdRecord.invalid.txt"));
        if (readable) {
            QVERIFY(store.record.FindRecord(a));
            QVERIFY(!QFile::exists(kept));
        } else {
            // When the file cannot be read, its record is not loaded. The next save must not
            // overwrite it, because the original bytes turn up in the kept file.
            QVERIFY(!store.record.FindRecord(a));
            // Owner read and write are granted before the kept file is read back.
            QVERIFY(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QFile keptFile(kept);
            QVERIFY(keptFile.open(QIODevice::ReadOnly));
            QCOMPARE(keptFile.readAll(), original);
        }
    }

    void RecordPathTakenByAFolderFailsToSaveAndKeepsIt()
    {
        Store store;
        // A folder holding a child sits at the record path, so the save cannot replace it.
        QVERIFY(QDir().mkpath(store.RecordFile() + QStringLiteral("/inside")));
        store.record.Load();
        QVERIFY(store.record.Records().isEmpty());
        store.record.AddRecord(store.MakeFile(QStringLiteral("a.ofd")));
        QCOMPARE(store.record.Records().size(), 1);
        // Save reports the failure and leaves the folder in place. The record stays in memory.
        QVERIFY(!store.record.Save());
        QVERIFY(QFileInfo(store.RecordFile() + QStringLiteral("/inside")).isDir());
    }

    void RecordsBesideTheProgramMoveIntoTheDataFolder()
    {
        Store store;
        const QString a = store.MakeFile(QStringLiteral("a.ofd"));
        // A record file in the program folder is read when the data folder has none. It is then
        // written to the data folder and left where it was.
        QFile beside(store.appFolder.filePath(QStringLiteral("ofdRecord.txt")));
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.write(RecordFileOf({{a, 0}}));
        beside.close();
        store.record.Load();
        QCOMPARE(PathsOf(store.record.Records()), QStringList({a}));
        QCOMPARE(store.Written().size(), 1);
        QVERIFY(beside.exists());
    }

    void OfdFilesOfTheProgramFolderBecomeRecords()
    {
        Store store;
        // The upper case extension is still taken as an OFD file. Its modification time becomes
        // the record's last open time.
        QFile file(store.appFolder.filePath(QStringLiteral("Sample.OFD")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QDateTime modified(QDate(2023, 1, 2), QTime(3, 4, 5));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
        store.record.Load();
        QCOMPARE(store.record.Records().size(), 1);
        QCOMPARE(store.record.Records().first()->LastOpenTime(), modified);
        // Adding that record moves the revision to 1.
        QCOMPARE(store.record.Revision(), 1);
        // Once recorded, a later start adds nothing.
        store.record.Save();
        AppFileRecord again(AppFileRecord::Folders{store.dataFolder.path(), store.appFolder.path()});
        again.Load();
        QCOMPARE(again.Records().size(), 1);
    }

    void TimesThatDoNotParseSortLastAndAreWrittenEmpty()
    {
        Store store;
        const QString dated = store.MakeFile(QStringLiteral("dated.ofd"));
        const QString undated = store.MakeFile(QStringLiteral("undated.ofd"));
        // This time is not in the yyyy-MM-dd HH:mm:ss form, so the load leaves it invalid.
        QByteArray bytes = RecordFileOf({{undated, 0}}, QStringLiteral("31/05/2024"));
        QVERIFY(store.WriteRecordFile(bytes));
        store.record.Load();
        QVERIFY(!store.record.FindRecord(undated)->LastOpenTime().isValid());
        store.record.AddRecord(dated);
        // The record with no valid time sorts after the dated one. Its time is written as an empty
        // string.
        QCOMPARE(PathsOf(store.record.Records()), QStringList({dated, undated}));
        QCOMPARE(store.Written().at(1).toObject().value("LastOpenTime").toString(), QString());
    }

    void ChangesWithoutARecordChangeNothing()
    {
        Store store;
        const QString a = store.MakeFile(QStringLiteral("a.ofd"));
        store.record.AddRecord(a);
        const qint64 revision = store.record.Revision();
        // The file is removed so that any save made by the calls below would show.
        QFile::remove(store.RecordFile());
        // Each call names a record that does not exist or a list that is empty. None changes the
        // records, the revision or the file.
        QVERIFY(!store.record.ToggleStar(store.files.filePath(QStringLiteral("b.ofd"))));
        store.record.RemoveRecord(store.files.filePath(QStringLiteral("b.ofd")));
        store.record.ClearRecords(AppFileRecordItem::ItemType_Starred);
        QCOMPARE(store.record.Revision(), revision);
        QVERIFY(!QFile::exists(store.RecordFile()));
        // A record built with no folders has no last open directory.
        QCOMPARE(AppFileRecord().GetLastOpenDir(), QString());
    }

    void ClearingAListRemovesOnlyItsType()
    {
        Store store;
        const QString a = store.MakeFile(QStringLiteral("a.ofd"));
        const QString b = store.MakeFile(QStringLiteral("b.ofd"));
        const QString c = store.MakeFile(QStringLiteral("c.ofd"));
        for (const QString &path : {a, b, c})
            store.record.AddRecord(path);
        store.record.ToggleStar(b);
        // Clearing the recent list leaves only starred b. Re-adding a then clearing the stars
        // leaves only a.
        store.record.ClearRecords(AppFileRecordItem::ItemType_Recent);
        QCOMPARE(PathsOf(store.record.Records()), QStringList({b}));
        store.record.AddRecord(a);
        store.record.ClearRecords(AppFileRecordItem::ItemType_Starred);
        QCOMPARE(PathsOf(store.record.Records()), QStringList({a}));
        store.record.RemoveRecord(a);
        QVERIFY(store.record.Records().isEmpty());
        // After the last record is removed, the written file holds an empty list.
        QCOMPARE(store.Written().size(), 0);
    }
};

OFD_TEST_MAIN(TestAppFileRecord)
#include "tst_appfilerecord.moc"

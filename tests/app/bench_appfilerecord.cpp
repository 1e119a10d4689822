/*
 * Times start-up loading of a record file. The test writes count starred records as JSON under
 * ListFileRecordItem into ofdRecord.txt in a temporary data folder. Each benchmark pass then
 * builds an AppFileRecord on the data and app folders and calls Load. Afterwards it logs how many
 * records the store kept and the elapsed time.
 */
#include "app/AppFileRecord.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// Loading a record file of many starred records, the way start-up does.
class BenchAppFileRecord : public QObject
{
    Q_OBJECT

private slots:
    void LoadStarredRecords_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("30000") << 30000;
        QTest::newRow("100000") << 100000;
    }

    void LoadStarredRecords()
    {
        QFETCH(int, count);
        QTemporaryDir data;
        QTemporaryDir app;
        QJsonArray list;
        for (int i = 0; i < count; ++i) {
            QJsonObject object;
            object.insert(QStringLiteral("FileFullPath"), QStringLiteral("/stars/f%1.ofd").arg(i));
            object.insert(QStringLiteral("ItemType"), int(AppFileRecordItem::ItemType_Starred));
            object.insert(QStringLiteral("LastOpenTime"), QStringLiteral("2024-05-01 08:00:00"));
            list.append(object);
        }
        QFile file(data.filePath(QStringLiteral("ofdRecord.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("ListFileRecordItem"), list}}).toJson());
        file.close();
        // The clock starts before QBENCHMARK, which may run its body several times, so the logged
        // milliseconds cover every pass and not one load.
        QElapsedTimer clock;
        clock.start();
        int kept = 0;
        // A fresh store per pass, so each pass loads from the file instead of reusing loaded
        // records.
        QBENCHMARK {
            AppFileRecord store(AppFileRecord::Folders{data.path(), app.path()});
            store.Load();
            kept = store.Records().size();
        }
        qInfo().noquote() << QStringLiteral("%1 starred records: %2 kept, %3 ms").arg(count).arg(kept).arg(clock.elapsed());
    }
};

OFD_TEST_MAIN(BenchAppFileRecord)
#include "bench_appfilerecord.moc"

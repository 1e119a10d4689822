/*
 * Measures ReloadList of the recent-open panel when it shows starred records. The test writes
 * count starred records to a temporary ofdRecord.txt and loads them into an AppFileRecord. It then
 * hands that store to a shown FormRecentOpen and times refilling its table. The second data row
 * runs at AppFileRecord::MaxStarredRecords.
 */
#include "app/AppFileRecord.h"
#include "app/FormRecentOpen.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QTemporaryDir>

// Filling the starred list on the GUI thread with as many stars as the store keeps.
class BenchFormRecentOpen : public QObject
{
    Q_OBJECT

private slots:
    void FillTheStarredList_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("1000") << 1000;
        QTest::newRow("most kept") << int(AppFileRecord::MaxStarredRecords);
    }

    void FillTheStarredList()
    {
        QFETCH(int, count);
        QTemporaryDir data;
        QTemporaryDir app;
        QJsonArray list;
        for (int i = 0; i < count; ++i) {
            list.append(QJsonObject{{QStringLiteral("FileFullPath"), QStringLiteral("/stars/f%1.ofd").arg(i)},
                                    {QStringLiteral("ItemType"), int(AppFileRecordItem::ItemType_Starred)},
                                    {QStringLiteral("LastOpenTime"), QStringLiteral("2024-05-01 08:00:00")}});
        }
        QFile file(data.filePath(QStringLiteral("ofdRecord.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("ListFileRecordItem"), list}}).toJson());
        file.close();
        // The store is declared before the panel, so it is destroyed after it and outlives the
        // pointer that SetStore hands over.
        AppFileRecord store(AppFileRecord::Folders{data.path(), app.path()});
        store.Load();
        FormRecentOpen panel;
        panel.SetStore(&store);
        panel.SetRecordType(FormRecentOpen::RecordType_Starred);
        panel.resize(900, 600);
        panel.show();
        // Timing starts only once the window is exposed, so the table is refilled in a widget that
        // is actually shown.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // QBENCHMARK may call ReloadList several times, so the row count checked after it holds
        // only if a reload replaces the rows instead of adding to them.
        QBENCHMARK {
            panel.ReloadList();
        }
        // One group header above the records.
        QCOMPARE(panel.GetForm()->tableWidgetRecent->rowCount(), count + 1);
    }
};

OFD_TEST_MAIN(BenchFormRecentOpen)
#include "bench_formrecentopen.moc"

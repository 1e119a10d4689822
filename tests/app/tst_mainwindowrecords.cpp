/*
 * Checks that the main window finishes its deferred start-up while the stored recent-file records
 * are still loading, and that the home page's recent list fills in once they arrive. The test
 * writes 200 starred records to the path the record store reports and turns on start-up tracing to
 * a file in a temporary folder. It then reads the trace back as an ordered list of marks and
 * compares their positions.
 */
#include "app/AppFileRecord.h"
#include "app/FormFirstPage.h"
#include "app/FormRecentOpen.h"
#include "app/MainWindow.h"
#include "core/StartupTrace.h"
#include "support/TestMain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {
// Returns the text after the first "] " on each trace line, in file order, so a line "[x] mark"
// gives "mark". Lines without the separator, or with it at position 0, are skipped. A file that
// cannot be opened gives an empty list, so polling callers simply retry.
QStringList TraceMarks(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList marks;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int end = line.indexOf("] ");
        if (end > 0)
            marks << QString::fromUtf8(line.mid(end + 2));
    }
    return marks;
}

// Counts the rows whose column-0 item holds a shared record pointer in its user-role data;
// canConvert's bool adds 1 or 0 per row. Every row must have a column-0 item, since item() is
// dereferenced without a check.
int RecordRows(const FormRecentOpen *list)
{
    const QTableWidget *table = list->GetForm()->tableWidgetRecent;
    int rows = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        rows += table->item(row, 0)->data(Qt::UserRole).canConvert<QSharedPointer<AppFileRecordItem>>();
    return rows;
}
}

// One process: the store of recent files is loaded once per process.
class TestMainWindowRecords : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString tracePath;

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        tracePath = folder.filePath(QStringLiteral("trace.log"));
        // Set before InitStartupTrace so that the trace it starts goes to this folder's file,
        // which TraceMarks reads back.
        qputenv("OFD_STARTUP_TRACE", "1");
        qputenv("OFD_STARTUP_TRACE_FILE", tracePath.toLocal8Bit());
        InitStartupTrace();
    }

    // The window ends its start-up before the records are read; the home page's list fills
    // when they arrive.
    void RecentListFillsAfterTheStartUp()
    {
        const int count = 200;
        QJsonArray list;
        for (int i = 0; i < count; ++i) {
            list.append(QJsonObject{{QStringLiteral("FileFullPath"), QStringLiteral("/stars/f%1.ofd").arg(i)},
                                    {QStringLiteral("ItemType"), int(AppFileRecordItem::ItemType_Starred)},
                                    {QStringLiteral("LastOpenTime"), QStringLiteral("2024-05-01 08:00:00")}});
        }
        // The records are written where the store looks, before any window exists to trigger the
        // single load.
        const QString recordFile = AppFileRecord::GetInstance()->RecordFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(recordFile).absolutePath()));
        QFile file(recordFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("ListFileRecordItem"), list}}).toJson());
        file.close();

        MainWindow window;
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(TraceMarks(tracePath).contains(QStringLiteral("deferred_startup_completed")));
        const QStringList marks = TraceMarks(tracePath);
        const int started = marks.indexOf(QStringLiteral("deferred_startup_completed"));
        const int loadBegin = marks.indexOf(QStringLiteral("file_records_load_begin"));
        const int loadEnd = marks.indexOf(QStringLiteral("file_records_load_end"));
        // The load must begin before the deferred start-up completes. Its end may be missing
        // (index -1) or must come later. On failure the whole mark list is printed.
        QVERIFY2(loadBegin >= 0 && loadBegin < started, qPrintable(marks.join(',')));
        QVERIFY2(loadEnd < 0 || loadEnd > started, qPrintable(marks.join(',')));

        auto *home = qobject_cast<FormFirstPage *>(window.GetForm()->stackedWidget->currentWidget());
        QVERIFY(home);
        // Polls until all 200 records appear as rows; by then the load's end mark must also be in
        // the trace.
        QTRY_COMPARE(RecordRows(home->GetRecentList()), count);
        QVERIFY(TraceMarks(tracePath).contains(QStringLiteral("file_records_load_end")));
    }
};

OFD_TEST_MAIN(TestMainWindowRecords)
#include "tst_mainwindowrecords.moc"

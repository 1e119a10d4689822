/*
 * Checks the panel that lists recent or starred files by day group, and the delegate that draws
 * and hit-tests its rows. Records builds a throwaway store under a temporary folder, and its clock
 * returns whatever openTime was set just before each AddRecord. Panel shows a FormRecentOpen on
 * such a store, with the panel's clock pinned to Now, and reads the rows back as group titles or
 * file names. RecordingNotifier collects every message box and returns a preset answer, so remove
 * and clear can be confirmed or refused without user input.
 */
#include "app/AppFileRecord.h"
#include "app/FormRecentOpen.h"
#include "app/MainWindow.h"
#include "app/RecentFileDelegate.h"
#include "docwindow/FormOfdView.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

// Lets QMessageBox::StandardButton be used as a QTest data column in
// RemoveAsksAndTakesTheRecordOut_data.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {
// The last day of May: one month back is the last day of April.
const QDateTime Now(QDate(2024, 5, 31), QTime(10, 0));
// The boundary of the today group: any time at or after it counts as today, future times included.
const QDateTime StartOfToday(QDate(2024, 5, 31), QTime(0, 0));

// A store of files under a private folder, opened at chosen times.
struct Records
{
    QTemporaryDir folder;
    // Read by the store's clock on each call, so the time set just before AddRecord becomes that
    // record's open time.
    QDateTime openTime = Now;
    // Members are built in declaration order, so folder exists before its paths are taken here.
    AppFileRecord store{AppFileRecord::Folders{folder.filePath("data"), folder.filePath("app")}};

    Records()
    {
        store.SetClock([this] { return openTime; });
    }

    // Writes a 2048-byte file so the record points at a present file with a non-zero size, then
    // returns its full path.
    QString Add(const QString &name, const QDateTime &time, bool starred = false)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(2048, 'x'));
        file.close();
        openTime = time;
        store.AddRecord(path);
        // ToggleStar runs after AddRecord, so a freshly added record ends up starred, as the
        // starred lists in the tests show.
        if (starred)
            store.ToggleStar(path);
        return path;
    }
};

struct Panel
{
    FormRecentOpen panel;
    bool exposed = false;

    Panel(AppFileRecord *store, int type)
    {
        panel.SetStore(store);
        // Grouping is computed against Now, matching the times Records gave the entries, so
        // results do not depend on the wall clock.
        panel.SetClock([] { return Now; });
        panel.SetRecordType(type);
        // A fixed size gives the cells stable geometry for the star and remove hit tests.
        panel.resize(900, 600);
        panel.show();
        // Cell rectangles and mouse clicks need a laid-out, exposed window.
        exposed = QTest::qWaitForWindowExposed(&panel);
    }

    QTableWidget *Table() const { return panel.GetForm()->tableWidgetRecent; }

    // Each row as its group title or its file name.
    QStringList Rows() const
    {
        QStringList rows;
        for (int row = 0; row < Table()->rowCount(); ++row) {
            const QTableWidgetItem *item = Table()->item(row, 0);
            // Record rows carry their AppFileRecordItem under Qt::UserRole, and header rows do
            // not. Headers are therefore prefixed with '#', giving rows such as "#今天".
            const QVariant data = item->data(Qt::UserRole);
            if (data.canConvert<QSharedPointer<AppFileRecordItem>>())
                rows << data.value<QSharedPointer<AppFileRecordItem>>()->FileName();
            else
                rows << QLatin1Char('#') + item->text();
        }
        return rows;
    }

    // Returns -1 when no row has that name.
    int RowOf(const QString &name) const { return Rows().indexOf(name); }

    // Viewport coordinates, the same frame ReleaseAt clicks in.
    QRect Cell(int row, int column) const { return Table()->visualItemRect(Table()->item(row, column)); }

    void ReleaseAt(const QPoint &point, Qt::MouseButton button = Qt::LeftButton)
    {
        // A press and a release at the same point, so both press-based and release-based handling
        // fire.
        QTest::mouseClick(Table()->viewport(), button, Qt::NoModifier, point);
    }
};
}

class TestFormRecentOpen : public QObject
{
    Q_OBJECT
private slots:
    // Clears the messages so each test counts only the dialogs it causes itself.
    void init() { RecordingNotifier::Current()->messages.clear(); }

    // Boundary cases. A time one second before the start of today falls into 7天内. Exactly seven
    // days before the start of today is still 7天内, and one second earlier is 1个月内. April 30 at
    // 00:00 is still inside the month, while one second before it is 更早. An invalid time also goes
    // to 更早.
    void GroupsFollowTheDayOfOpening_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("group");
        QTest::newRow("later today") << Now.addSecs(-60) << "今天";
        QTest::newRow("in the future") << Now.addDays(3) << "今天";
        QTest::newRow("start of today") << StartOfToday << "今天";
        QTest::newRow("just before today") << StartOfToday.addSecs(-1) << "7天内";
        QTest::newRow("exactly a week back") << StartOfToday.addDays(-7) << "7天内";
        QTest::newRow("just before the week") << StartOfToday.addDays(-7).addSecs(-1) << "1个月内";
        QTest::newRow("month back, clamped to the 30th") << QDateTime(QDate(2024, 4, 30), QTime(0, 0)) << "1个月内";
        QTest::newRow("just before the month") << QDateTime(QDate(2024, 4, 29), QTime(23, 59, 59)) << "更早";
        QTest::newRow("no time") << QDateTime() << "更早";
    }
    void GroupsFollowTheDayOfOpening()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, group);
        QCOMPARE(FormRecentOpen::GroupTitleOf(time, Now), group);
    }

    void SizeAndTimeTexts_data()
    {
        // Below 1024 the size is a whole number of bytes. KB and MB get one decimal and GB two, so
        // 1572864 = 1.5 × 1048576 gives "1.5 MB".
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("size");
        QTest::newRow("bytes") << qint64(1023) << "1023 B";
        QTest::newRow("one kibibyte") << qint64(1024) << "1.0 KB";
        QTest::newRow("mebibyte and a half") << qint64(1572864) << "1.5 MB";
        QTest::newRow("five gibibytes") << qint64(5) * 1024 * 1024 * 1024 << "5.00 GB";
    }
    void SizeAndTimeTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, size);
        QCOMPARE(RecentFileDelegate::SizeText(bytes), size);
        // Today shows the clock time: 8·3600 + 5·60 = 29100 seconds past midnight gives "08:05".
        // Earlier in the same year shows MM-dd, and an earlier year shows the full date.
        QCOMPARE(RecentFileDelegate::OpenTimeText(StartOfToday.addSecs(8 * 3600 + 5 * 60), Now), QStringLiteral("08:05"));
        QCOMPARE(RecentFileDelegate::OpenTimeText(QDateTime(QDate(2024, 1, 2), QTime(9, 0)), Now), QStringLiteral("01-02"));
        QCOMPARE(RecentFileDelegate::OpenTimeText(QDateTime(QDate(2023, 12, 31), QTime(9, 0)), Now),
                 QStringLiteral("2023-12-31"));
    }

    void StarFollowsTheNameButStaysInsideTheCell()
    {
        const QRect cell(100, 0, 400, 64);
        QFont font;
        // StarRect measures the name with a 10-point copy of the given font, so the expected
        // widths are measured the same way.
        const QFontMetrics metrics([&] {
            QFont measure(font);
            measure.setPointSize(10);
            return measure;
        }());
        const QRect shortStar = RecentFileDelegate::StarRect(cell, font, QStringLiteral("a.ofd"));
        // The star starts 78 px right of the cell and just past the drawn name. It is 20×20 and
        // centred vertically: for the 0..63 cell, 63/2 − 10 = 21.
        QCOMPARE(shortStar.left(), cell.left() + 78 + metrics.horizontalAdvance(QStringLiteral("a.ofd")));
        QCOMPARE(shortStar.size(), QSize(20, 20));
        QCOMPARE(shortStar.top(), (cell.top() + cell.bottom()) / 2 - 10);
        // A long name is elided and the star follows what is drawn, short of the right edge.
        const QString longName(200, QLatin1Char('W'));
        // Available name width: 499 − 169 − 36 = 294 px for this 400-wide cell starting at x =
        // 100.
        const QString drawn = metrics.elidedText(longName, Qt::ElideRight, cell.right() - (cell.left() + 69) - 36);
        const QRect longStar = RecentFileDelegate::StarRect(cell, font, longName);
        QCOMPARE(longStar.left(), cell.left() + 78 + metrics.horizontalAdvance(drawn));
        // With right = 499, the star never starts beyond x = 472.
        QVERIFY(longStar.left() <= cell.right() - 27);
        // A cell too narrow for any name keeps the star at the name's start.
        const QRect narrow(100, 0, 80, 64);
        // Here 80 px leaves no room for a name, so the star sits at 100 + 69 = 169.
        QCOMPARE(RecentFileDelegate::StarRect(narrow, font, longName).left(), narrow.left() + 69);
        // The remove cross is centred the same way: for a 40×64 cell, 39/2 − 10 = 9 and 63/2 − 10
        // = 21, giving a 20×20 box.
        QCOMPARE(RecentFileDelegate::RemoveRect(QRect(0, 0, 40, 64)), QRect(QPoint(9, 21), QPoint(28, 40)));
    }

    void RecordsAreListedNewestFirstUnderTheirGroups()
    {
        Records records;
        // Against Now (31 May): a year back falls in 更早 and 20 days back (11 May) in 1个月内. Three
        // days back (28 May) is 7天内, and the last two are today.
        records.Add("year.ofd", Now.addYears(-1));
        records.Add("twenty.ofd", Now.addDays(-20));
        records.Add("three.ofd", Now.addDays(-3));
        records.Add("hour.ofd", Now.addSecs(-3600));
        records.Add("minute.ofd", Now.addSecs(-60));
        Panel recent(&records.store, FormRecentOpen::RecordType_Recent);
        QCOMPARE(recent.Rows(), QStringList({"#今天", "minute.ofd", "hour.ofd", "#7天内", "three.ofd", "#1个月内",
                                             "twenty.ofd", "#更早", "year.ofd"}));
        // Header rows and record rows get different heights from the delegate constants.
        QCOMPARE(recent.Table()->rowHeight(0), RecentFileDelegate::HeaderRowHeight);
        QCOMPARE(recent.Table()->rowHeight(1), RecentFileDelegate::RecordRowHeight);
        // Without this week's records, its group has no header.
        records.store.RemoveRecord(records.folder.filePath("three.ofd"));
        // The panel does not rebuild by itself here, so the test asks it to. Once a group is
        // empty, its header row disappears.
        recent.panel.RefreshList();
        QCOMPARE(recent.Rows(), QStringList({"#今天", "minute.ofd", "hour.ofd", "#1个月内", "twenty.ofd", "#更早",
                                             "year.ofd"}));
    }

    void HiddenPanelRebuildsWhenShown()
    {
        Records records;
        Panel recent(&records.store, FormRecentOpen::RecordType_Recent);
        QCOMPARE(recent.Table()->rowCount(), 0);
        recent.panel.hide();
        records.Add("a.ofd", Now);
        recent.panel.RefreshList();
        // While hidden, RefreshList leaves the table untouched.
        QCOMPARE(recent.Table()->rowCount(), 0);
        recent.panel.show();
        // Showing the panel performs the deferred rebuild.
        QCOMPARE(recent.Rows(), QStringList({"#今天", "a.ofd"}));
    }

    // Records of a load still reading appear in both lists when they arrive.
    void ListsFillWhenTheRecordsArrive()
    {
        Records records;
        records.Add("a.ofd", Now.addSecs(-60), true);
        records.Add("b.ofd", Now.addSecs(-120));
        // A second store over the same folders starts empty and gets the records written by the
        // first one only through its load.
        AppFileRecord later{AppFileRecord::Folders{records.folder.filePath("data"), records.folder.filePath("app")}};
        Panel recent(&later, FormRecentOpen::RecordType_Recent);
        Panel starred(&later, FormRecentOpen::RecordType_Starred);
        later.StartLoad();
        // Right after StartLoad nothing is listed yet, so the rows are awaited with QTRY_COMPARE.
        QCOMPARE(recent.Table()->rowCount(), 0);
        QTRY_COMPARE(recent.Rows(), QStringList({"#今天", "a.ofd", "b.ofd"}));
        // Both panels share the store, so the starred one fills from the same load.
        QCOMPARE(starred.Rows(), QStringList({"#今天", "a.ofd"}));
    }

    void StarClickTogglesAndTheStarredListDropsTheRow()
    {
        Records records;
        const QString a = records.Add("a.ofd", Now.addSecs(-60), true);
        records.Add("b.ofd", Now.addSecs(-120), true);
        Panel starred(&records.store, FormRecentOpen::RecordType_Starred);
        QCOMPARE(starred.Rows(), QStringList({"#今天", "a.ofd", "b.ofd"}));
        const QRect cell = starred.Cell(starred.RowOf("a.ofd"), 0);
        const QRect star = RecentFileDelegate::StarRect(cell, starred.Table()->font(), "a.ofd");
        // Inside the enlarged zone, outside the painted star.
        starred.ReleaseAt(star.topRight() + QPoint(3, 0));
        QVERIFY(!records.store.FindRecord(a)->IsStarred());
        // Unstarring removes the row from the starred list, possibly after the event loop runs,
        // hence the retrying compare.
        QTRY_COMPARE(starred.Rows(), QStringList({"#今天", "b.ofd"}));

        // In the recent list only the star changes.
        Panel recent(&records.store, FormRecentOpen::RecordType_Recent);
        const QStringList rows = recent.Rows();
        const QRect recentCell = recent.Cell(recent.RowOf("a.ofd"), 0);
        recent.ReleaseAt(RecentFileDelegate::StarRect(recentCell, recent.Table()->font(), "a.ofd").center());
        QVERIFY(records.store.FindRecord(a)->IsStarred());
        // Lets any queued refresh run before checking that the recent list kept every row.
        QCoreApplication::processEvents();
        QCOMPARE(recent.Rows(), rows);
        // Starring asks no question.
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    }

    void RemoveAsksAndTakesTheRecordOut_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("yes") << QMessageBox::Yes << true;
        QTest::newRow("no") << QMessageBox::No << false;
    }
    void RemoveAsksAndTakesTheRecordOut()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, removed);
        Records records;
        const QString a = records.Add("a.ofd", Now.addSecs(-60));
        records.Add("b.ofd", Now.addSecs(-120));
        Panel recent(&records.store, FormRecentOpen::RecordType_Recent);
        const QRect cell = recent.Cell(recent.RowOf("a.ofd"), RecentFileDelegate::Column_Remove);
        // Elsewhere in the column nothing happens.
        recent.ReleaseAt(QPoint(cell.center().x(), cell.top() + 2));
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        // Preset before the click so the confirmation dialog returns this answer.
        RecordingNotifier::Current()->answer = answer;
        // Five pixels beside the cross still counts.
        recent.ReleaseAt(RecentFileDelegate::RemoveRect(cell).topRight() + QPoint(5, 0));
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.first().title, QStringLiteral("确认删除"));
        QCOMPARE(RecordingNotifier::Current()->messages.first().text, QStringLiteral("确定要从列表中移除该记录吗？"));
        // The record is removed from the store only when the answer is Yes.
        QCOMPARE(!records.store.FindRecord(a), removed);
        QTRY_COMPARE(recent.Rows().contains("a.ofd"), !removed);
    }

    void ClearAsksAndClearsOnlyItsList_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");
        // Clearing recent keeps the starred b, and clearing starred drops b entirely while the
        // unstarred a stays. Both cases are read through a fresh recent panel.
        QTest::newRow("recent") << int(FormRecentOpen::RecordType_Recent) << "确定要清空所有最近打开记录吗？"
                                << QStringList({"#今天", "b.ofd"});
        QTest::newRow("starred") << int(FormRecentOpen::RecordType_Starred) << "确定要清空所有星标记录吗？"
                                 << QStringList({"#今天", "a.ofd"});
    }
    void ClearAsksAndClearsOnlyItsList()
    {
        QFETCH(int, type);
        QFETCH(QString, question);
        QFETCH(QStringList, left);
        Records records;
        records.Add("a.ofd", Now.addSecs(-60));
        records.Add("b.ofd", Now.addSecs(-120), true);
        Panel panel(&records.store, type);
        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        panel.panel.GetForm()->btnClearRecent->click();
        QCOMPARE(RecordingNotifier::Current()->messages.first().title, QStringLiteral("确认清空"));
        QCOMPARE(RecordingNotifier::Current()->messages.first().text, question);
        // A new recent panel shows what remains in the store after the clear.
        Panel recent(&records.store, FormRecentOpen::RecordType_Recent);
        QCOMPARE(recent.Rows(), left);
    }

    void EmptyListClearsNothing()
    {
        Records records;
        Panel recent(&records.store, FormRecentOpen::RecordType_Recent);
        const qint64 revision = records.store.Revision();
        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        recent.panel.GetForm()->btnClearRecent->click();
        // The question is still asked on an empty list.
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        // An unchanged revision shows that the store was not modified.
        QCOMPARE(records.store.Revision(), revision);
        QCOMPARE(recent.Table()->rowCount(), 0);
    }

    void ReleaseOnARowOpensItsFile()
    {
        Records records;
        const QString invoice = records.folder.filePath("invoice.ofd");
        QVERIFY(QFile::copy(InTreeCorpusFile("ofdrw_converter_invoice_sample.ofd"), invoice));
        // Set by hand because this file is copied from the corpus rather than created by Add.
        records.openTime = Now.addSecs(-60);
        records.store.AddRecord(invoice);
        MainWindow window;
        Panel recent(&records.store, FormRecentOpen::RecordType_Recent);
        const int row = recent.RowOf("invoice.ofd");
        // A right-button release opens nothing.
        recent.ReleaseAt(recent.Cell(row, RecentFileDelegate::Column_Folder).center(), Qt::RightButton);
        QCOMPARE(window.GetDocumentViews().size(), 0);
        // A press on the header row and a release on the record opens the record.
        QTest::mousePress(recent.Table()->viewport(), Qt::LeftButton, Qt::NoModifier, recent.Cell(0, 1).center());
        QTest::mouseRelease(recent.Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                            recent.Cell(row, RecentFileDelegate::Column_Size).center());
        QCOMPARE(window.GetDocumentViews().size(), 1);
        QCOMPARE(window.GetDocumentViews().first()->GetFilePath(), invoice);
    }

    void AbsentFileIsDrawnPaleWithoutASize()
    {
        Records records;
        const QString gone = records.Add("gone.ofd", Now.addSecs(-60));
        const QString here = records.Add("here.ofd", Now.addSecs(-120));
        QFile::remove(gone);
        Panel recent(&records.store, FormRecentOpen::RecordType_Recent);
        // Away from the rows, so no hover paints.
        QTest::mouseMove(recent.Table()->viewport(), QPoint(2, 2));
        const auto nameInk = [&](const QString &name, const QColor &colour) {
            const QRect cell = recent.Cell(recent.RowOf(name), RecentFileDelegate::Column_Name);
            // Grabs only the name strip, from 69 px in to 28 px before the cell's right edge. It
            // then counts pixels whose channels all lie within 12 of the given colour.
            const QImage shot = recent.Table()->viewport()->grab(cell.adjusted(69, 0, -28, 0)).toImage();
            int count = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    count += qAbs(c.red() - colour.red()) < 12 && qAbs(c.green() - colour.green()) < 12
                             && qAbs(c.blue() - colour.blue()) < 12;
                }
            return count;
        };
        QVERIFY(nameInk("here.ofd", QColor("#323232")) > 10);
        QCOMPARE(nameInk("gone.ofd", QColor("#323232")), 0);
        // A missing file's name is drawn in a paler colour instead of the normal one, and the
        // store marks its record as missing.
        QVERIFY(nameInk("gone.ofd", QColor("#A0A6AE")) > 10);
        QVERIFY(records.store.FindRecord(gone)->IsMissing());
        QVERIFY(!records.store.FindRecord(here)->IsMissing());
    }
};

OFD_TEST_MAIN(TestFormRecentOpen)
#include "tst_formrecentopen.moc"

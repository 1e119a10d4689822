/*
 * Drives a full main window to take screenshots of the home page lists, the desktop folder browser
 * and the text tab. The screenshots are kept through ImageDump and checked by counting pixels near
 * chosen colours. initTestCase copies three corpus files once into a temporary desktop folder, and
 * the later tests open or list those copies. The first test stages the shared store's clock so the
 * three openings land in different day groups, and cleanup removes that clock after each test.
 */
#include "app/AppFileRecord.h"
#include "app/FormFirstPage.h"
#include "app/FormLocalFileBrowser.h"
#include "app/FormRecentOpen.h"
#include "app/MainWindow.h"
#include "app/PageFileItem.h"
#include "app/RecentFileDelegate.h"
#include "docwindow/FormOfdView.h"
#include "print/FormTextView.h"
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"
#include "view/MainToolbarAction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {
// The upper bound for a document to reach the ready state before its text can be shown.
const int OpenTimeoutMs = 30000;
const QStringList CorpusNames = {"ofdrw_converter_invoice_sample.ofd", "itl_bank_receipt_1.ofd",
                                 "easyofd_gen_07_custom_font.ofd"};

void KeepShot(const QImage &image, const QString &name)
{
    QVERIFY(ImageDump::Keep(image, name));
}

// Record rows are given by file name and header rows by '#' plus their title, the same convention
// as the recent-list tests.
QStringList Rows(QTableWidget *table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QVariant data = table->item(row, 0)->data(Qt::UserRole);
        rows << (data.canConvert<QSharedPointer<AppFileRecordItem>>()
                     ? data.value<QSharedPointer<AppFileRecordItem>>()->FileName()
                     : QLatin1Char('#') + table->item(row, 0)->text());
    }
    return rows;
}

void ClickEntry(FormFirstPage *page, int entry)
{
    // Clicks the centre of the entry's item in the home page's navigation tree. Entry 1 brings up
    // the starred list and entry 2 the desktop browser.
    QTreeWidget *tree = page->GetForm()->treeWidget;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(page->GetEntries().at(entry)->GetTreeItem()).center());
}
}

class TestHomePageShots : public QObject
{
    Q_OBJECT

    QTemporaryDir desktop;
    QStringList files;
    QList<QDateTime> openTimes;

private slots:
    // Passes an empty function so one test's staged clock is not left on the process-wide store.
    void cleanup() { AppFileRecord::GetInstance()->SetClock({}); }

    void initTestCase()
    {
        for (const QString &name : CorpusNames) {
            files << desktop.filePath(name);
            QVERIFY(QFile::copy(InTreeCorpusFile(name), files.last()));
        }
    }

    void HomePageShowsOpenedAndStarredFilesInTheirGroups()
    {
        // Opened today, three days and twenty days ago.
        const QDateTime now = QDateTime::currentDateTime();
        openTimes = {now.addDays(-20), now.addDays(-3), now.addSecs(-60)};
        // Hands out the staged times in order, one per call, and returns the real current time
        // once they run out. The three OpenFile calls thus record files 20 days, 3 days and one
        // minute old.
        AppFileRecord::GetInstance()->SetClock([this, now] { return openTimes.isEmpty() ? now : openTimes.takeFirst(); });
        MainWindow window;
        window.resize(1500, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QString &file : files)
            QVERIFY(window.OpenFile(file));
        window.ShowHomePage();
        auto *home = qobject_cast<FormFirstPage *>(window.GetForm()->stackedWidget->currentWidget());
        QVERIFY(home);
        // The list may fill after the refresh returns, so the rows are awaited with QTRY_COMPARE.
        window.RefreshHomePage();
        QTableWidget *recent = home->GetRecentList()->GetForm()->tableWidgetRecent;
        QTRY_COMPARE(Rows(recent), QStringList({"#今天", "easyofd_gen_07_custom_font.ofd", "#7天内", "itl_bank_receipt_1.ofd",
                                                "#1个月内", "ofdrw_converter_invoice_sample.ofd"}));
        // Each star through its row, as the user would.
        for (int row = 0; row < recent->rowCount(); ++row) {
            const QVariant data = recent->item(row, 0)->data(Qt::UserRole);
            if (!data.canConvert<QSharedPointer<AppFileRecordItem>>())
                continue;
            const QRect cell = recent->visualItemRect(recent->item(row, 0));
            const QString name = data.value<QSharedPointer<AppFileRecordItem>>()->FileName();
            QTest::mouseClick(recent->viewport(), Qt::LeftButton, Qt::NoModifier,
                              RecentFileDelegate::StarRect(cell, recent->font(), name).center());
        }
        for (const QString &file : files)
            QVERIFY(AppFileRecord::GetInstance()->FindRecord(file)->IsStarred());
        // Moves the pointer off the rows so no hover state is captured in the grab.
        QTest::mouseMove(window.GetForm()->stackedWidget, QPoint(5, 5));
        bool settled = false;
        const QImage recentShot = WindowShots::SettledGrab(&window, &settled);
        QVERIFY(settled);
        KeepShot(recentShot, "home_recent");
        // Three filled stars, the OFD icons and the open button.
        QVERIFY(WindowShots::PixelsNear(recentShot, QColor("#1473E6"), 16) > 3 * 60);
        QVERIFY(WindowShots::PixelsNear(recentShot, QColor("#E8483F"), 16) > 2 * 60);
        QVERIFY(WindowShots::PixelsNear(recentShot, QColor("#155EEF"), 16) > 192 * 30);

        ClickEntry(home, 1);
        QTableWidget *starred = home->GetStarredList()->GetForm()->tableWidgetRecent;
        // Every file is starred, so the starred list matches the recent one row for row.
        QCOMPARE(Rows(starred), Rows(recent));
        KeepShot(WindowShots::SettledGrab(&window, &settled), "home_starred");
        QVERIFY(settled);
    }

    void BrowserListsTheOfdFilesOfAFolder()
    {
        // The folder gains an upper-case .OFD copy, a hidden .ofd copy and a text file.
        QFile::copy(files.first(), desktop.filePath("Upper.OFD"));
        QFile::copy(files.first(), desktop.filePath(".hidden.ofd"));
        QFile(desktop.filePath("notes.txt")).open(QIODevice::WriteOnly);
        MainWindow window;
        window.resize(1500, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.ShowHomePage();
        auto *home = qobject_cast<FormFirstPage *>(window.GetForm()->stackedWidget->currentWidget());
        QVERIFY(home);
        home->GetDesktopBrowser()->SetRootFolder(desktop.path());
        ClickEntry(home, 2);
        QTableWidget *table = home->GetDesktopBrowser()->GetFileTable();
        // Four rows: the three corpus copies and Upper.OFD. The hidden file and the .txt file are
        // left out.
        QCOMPARE(table->rowCount(), 4);
        bool settled = false;
        const QImage shot = WindowShots::SettledGrab(&window, &settled);
        QVERIFY(settled);
        KeepShot(shot, "home_desktop");
        QVERIFY(WindowShots::PixelsNear(shot, QColor("#E8483F"), 24) > 20);
        // The overview row stays hidden while the desktop browser is shown.
        QVERIFY(home->GetOverviewRow()->isHidden());
    }

    void TextTabShowsTheInvoiceText()
    {
        MainWindow window;
        window.resize(1500, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.OpenFile(files.first()));
        FormOfdView *view = window.CurrentDocumentView();
        // The text action is sent only once the document has finished opening.
        QTRY_VERIFY_WITH_TIMEOUT(view->GetOpenState() == FormOfdView::OpenState_Ready, OpenTimeoutMs);
        view->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_ShowText));
        auto *text = qobject_cast<FormTextView *>(window.GetForm()->stackedWidget->currentWidget());
        QVERIFY(text);
        // The extracted text must contain a phrase printed on the invoice.
        QVERIFY(text->GetForm()->plainTextEdit->toPlainText().contains(QStringLiteral("叁佰壹拾捌圆整")));
        bool settled = false;
        const QImage shot = WindowShots::SettledGrab(&window, &settled);
        QVERIFY(settled);
        KeepShot(shot, "text_tab");
        // The editor's rectangle is mapped into window coordinates to match the window grab.
        const QRect editor(text->GetForm()->plainTextEdit->mapTo(&window, QPoint(0, 0)),
                           text->GetForm()->plainTextEdit->size());
        // Enough dark pixels inside the editor show that the text was actually rendered.
        QVERIFY(WindowShots::DarkPixels(shot, editor) > 2000);
    }
};

OFD_TEST_MAIN(TestHomePageShots)
#include "tst_homepageshots.moc"

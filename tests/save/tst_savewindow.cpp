/*
 * Tests saving an OFD document from the main window: Ctrl+S, save-as, saves that fail on a full
 * disk or a read-only folder, and saving when a tab is asked to close. Each test writes the
 * package captured in initTestCase into the rig's folder and opens it. It then adds a bookmark
 * through the bookmark panel so the document has unsaved work, and saves. The checks cover the tab
 * titles, where a trailing "*" marks unsaved work, the messages the recording notifier collected,
 * and the bytes on disk. init shows the window before each test and cleanup closes it after.
 */
#include "support/CreatedPackageCheck.h"
#include "support/FileSizeLimit.h"
#include "support/MainWindowRig.h"
#include "support/PackageChecks.h"
#include "support/ReadOnlyFolder.h"
#include "support/SavedDocumentView.h"
#include "support/TestMain.h"

#include "app/DialogCloseTip.h"
#include "app/MainWindow.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "docwindow/FormOfdView.h"
#include "panels/FormOfdBookmark.h"
#include "view/OfdViewStatus.h"

#include <QDir>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <functional>

// Registers the callback type with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(std::function<void(const QString &)>)

namespace {
// The package entry that HoldsBookmark searches, since the added bookmark is written there.
const QString DocumentPart = QStringLiteral("Doc_0/Document.xml");
// The first line of the warning box shown when a save fails. The tab-close test also uses it,
// followed by a newline, as a prefix.
const QString SaveFailedText = QStringLiteral("保存文件失败！");

// Lists the tab titles in title-bar order with surrounding whitespace trimmed, e.g. {"saved*"}
// while the bookmark is unsaved and {"saved"} afterwards.
QStringList TabTexts(const MainWindow &window)
{
    QStringList texts;
    for (MyTabButton *tab : window.GetForm()->fileTitleBar->Tabs())
        texts << tab->GetTabText().trimmed();
    return texts;
}

bool HoldsBookmark(const QString &path)
{
    // True only when the Document.xml entry of the file's package contains the bookmark's marker
    // text.
    return CreatedPackageCheck::Entry(ReadFileBytes(path), DocumentPart).contains("新建的书签");
}

// Answers the close question without a dialog.
struct CloseAnswer
{
    // Installs a hook that ignores both question strings and returns the fixed answer, so the
    // close question never blocks on a dialog.
    explicit CloseAnswer(DialogCloseTip::Answer answer)
    {
        DialogCloseTip::SetAskHook([answer](const QString &, const QString &) { return answer; });
    }
    // Clears the hook when the scope ends, so later code gets the normal close dialog again.
    ~CloseAnswer() { DialogCloseTip::SetAskHook({}); }
};
} // namespace

class TestSaveWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    QByteArray original;

    // The test package opened in a shown main window, a bookmark added through the panel's button.
    bool OpenWithBookmark(const QString &path)
    {
        // Rewrites the original bytes every time, so each test starts from the same package
        // whatever earlier saves left on disk.
        if (!WriteFileBytes(path, original) || !window->OpenFile(path))
            return false;
        view = window->CurrentDocumentView();
        // Opening finishes later than OpenFile returns; until the page manager exists, clicking
        // the bookmark button could find no panel.
        if (!QTest::qWaitFor([this] { return view->GetPageManage() != nullptr; }, OpenTimeoutMs))
            return false;
        QTest::mouseClick(view->GetForm()->btnPageBookmark, Qt::LeftButton);
        FormOfdBookmark *panel = view->GetBookmarkPanel();
        if (!panel)
            return false;
        QTest::mouseClick(panel->GetAddButton(), Qt::LeftButton);
        // Returns true only when adding the bookmark marked the document modified, so every caller
        // has real unsaved work to save.
        return view->GetViewStatus()->IsFileModified();
    }

    // Sends the platform's standard Save shortcut to the view rather than clicking a button, so
    // the keyboard path is what gets tested.
    void PressSave() { QTest::keySequence(view, QKeySequence::Save); }

private slots:
    // Captured once and reused by every test as both the bytes written and the reference for
    // "unchanged" comparisons.
    void initTestCase() { original = SavedDocumentView::TestPackage(); }

    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void CtrlSSavesTheBookmarkAndClearsTheMark()
    {
        const QString path = folder.filePath(QStringLiteral("saved.ofd"));
        QVERIFY(OpenWithBookmark(path));
        QCOMPARE(TabTexts(*window), QStringList({QStringLiteral("saved*")}));
        PressSave();
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        QCOMPARE(TabTexts(*window), QStringList({QStringLiteral("saved")}));
        QVERIFY(HoldsBookmark(path));
        QCOMPARE(PackageChecks::ProblemsOfFile(path), QStringList());
        // The folder must hold only saved.ofd afterwards, so the save leaves no extra file beside
        // it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({QStringLiteral("saved.ofd")}));
    }

    void SaveAsKeepsTheOriginal()
    {
        const QString path = folder.filePath(QStringLiteral("first.ofd"));
        const QString copy = folder.filePath(QStringLiteral("second.ofd"));
        QVERIFY(OpenWithBookmark(path));
        SetSaveFileChooser([copy](QWidget *, const QString &, const QString &, const QString &) { return copy; });
        const bool saved = view->SaveFile(true);
        // Resets the chooser before any check, because a failing check returns early and would
        // otherwise leave the stub in place.
        SetSaveFileChooser({});
        QVERIFY(saved);
        // The original stays byte-identical while the view and its tab move over to the copy.
        QCOMPARE(ReadFileBytes(path), original);
        QVERIFY(HoldsBookmark(copy));
        QCOMPARE(view->GetFilePath(), copy);
        QCOMPARE(TabTexts(*window), QStringList({QStringLiteral("second")}));
    }

    // A full disk and a folder that cannot be written: the warning box names the file and the
    // cause, the file stays as it was, the tab still marked; once the cause is gone the same key
    // saves. Answering the box's offer saves elsewhere instead.
    void FailedSaveWarnsAndKeepsTheMark_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<QString>("cause");
        // Columns: whether to limit file size, whether to accept the box's save-elsewhere offer,
        // and text the reason line must contain.
        QTest::newRow("full disk") << true << false << QStringLiteral("磁盘空间不足");
        QTest::newRow("read-only folder") << false << false << QStringLiteral("没有写入权限");
        QTest::newRow("read-only folder, saved elsewhere") << false << true << QStringLiteral("没有写入权限");
    }
    void FailedSaveWarnsAndKeepsTheMark()
    {
        QFETCH(bool, fullDisk);
        QFETCH(bool, saveAs);
        QFETCH(QString, cause);
        const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.ofd"));
        // Used only when the warning box's offer is accepted; otherwise elsewhere.ofd must never
        // appear.
        SetSaveFileChooser([elsewhere](QWidget *, const QString &, const QString &, const QString &) { return elsewhere; });
        RecordingNotifier::Current()->answer = saveAs ? QMessageBox::Yes : QMessageBox::No;
        // A subfolder, so that ReadOnlyFolder can lock it without touching the rest of the rig's
        // folder.
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("locked")));
        const QString path = folder.filePath(QStringLiteral("locked/doc.ofd"));
        QVERIFY(OpenWithBookmark(path));
        {
            // Only one guard is created per row. The inner block ends both before the checks, so
            // the retry save at the end runs without the failure cause.
            std::unique_ptr<FileSizeLimit> full;
            std::unique_ptr<ReadOnlyFolder> locked;
            if (fullDisk)
                full = std::make_unique<FileSizeLimit>(16 * 1024);
            else
                locked = std::make_unique<ReadOnlyFolder>(folder.filePath(QStringLiteral("locked")));
            // Confirms the guard took hold; otherwise the save would succeed and the row would not
            // test a failure.
            QVERIFY(fullDisk ? full->IsActive() : locked->IsActive());
            PressSave();
        }
        // Restores the defaults before checking, for the same early-return reason as in
        // SaveAsKeepsTheOriginal.
        RecordingNotifier::Current()->answer = QMessageBox::Ok;
        SetSaveFileChooser({});
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.at(0).title, QStringLiteral("警告"));
        // lines.value returns an empty string for a missing index, so a box with too few lines
        // fails a comparison instead of crashing.
        const QStringList lines = RecordingNotifier::Current()->messages.at(0).text.split('\n');
        QCOMPARE(lines.value(0), SaveFailedText);
        QCOMPARE(lines.value(1), QStringLiteral("文件：") + path);
        QVERIFY2(lines.value(2).startsWith(QStringLiteral("原因：")) && lines.value(2).contains(cause),
                 qPrintable(lines.value(2)));
        QCOMPARE(ReadFileBytes(path), original);
        if (saveAs) {
            QVERIFY(HoldsBookmark(elsewhere));
            QVERIFY(!view->GetViewStatus()->IsFileModified());
            QCOMPARE(TabTexts(*window), QStringList({QStringLiteral("elsewhere")}));
            return;
        }
        // When the offer is declined, nothing is written elsewhere, the mark stays, and the locked
        // folder still holds only doc.ofd.
        QVERIFY(!QFileInfo::exists(elsewhere));
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QCOMPARE(TabTexts(*window), QStringList({QStringLiteral("doc*")}));
        QCOMPARE(ReadFileBytes(path), original);
        QCOMPARE(QDir(folder.filePath(QStringLiteral("locked"))).entryList(QDir::Files), QStringList({"doc.ofd"}));
        // The guard is gone now, so the same key succeeds on the same path.
        PressSave();
        QVERIFY(HoldsBookmark(path));
        QCOMPARE(TabTexts(*window), QStringList({QStringLiteral("doc")}));
    }

    void SaveOnCloseClosesTheTabOnlyWhenSaved_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("saved") << true;
        QTest::newRow("save failed") << false;
    }
    void SaveOnCloseClosesTheTabOnlyWhenSaved()
    {
        QFETCH(bool, writable);
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("closing")));
        const QString path = folder.filePath(QStringLiteral("closing/doc.ofd"));
        QVERIFY(OpenWithBookmark(path));
        // The tab's id property identifies it to RequestTabClose.
        const int fileId = view->property("fileId").toInt();
        bool closed = false;
        {
            // Answers the close question with Save. The block ends the hook and the lock before
            // the checks that follow.
            CloseAnswer answer(DialogCloseTip::Answer_Save);
            std::unique_ptr<ReadOnlyFolder> locked;
            if (!writable)
                locked = std::make_unique<ReadOnlyFolder>(folder.filePath(QStringLiteral("closing")));
            closed = window->RequestTabClose(fileId);
        }
        // The close must succeed exactly when the save did. A failed save keeps one tab open and
        // the bookmark out of the file.
        QCOMPARE(closed, writable);
        QCOMPARE(TabTexts(*window).size(), writable ? 0 : 1);
        QCOMPARE(HoldsBookmark(path), writable);
        if (writable)
            return;
        // The last message starts with the failure line, so the close path reports through the
        // same warning as a direct save.
        QVERIFY(RecordingNotifier::Current()->messages.last().text.startsWith(SaveFailedText + '\n'));
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QCOMPARE(ReadFileBytes(path), original);
    }
};

OFD_TEST_MAIN(TestSaveWindow)
#include "tst_savewindow.moc"

/*
 * Drives closing documents and text pages in MainWindow in four ways: by stack index with
 * TryCloseWidget, by file id with RequestTabClose, through the file-close toolbar action and by
 * closing the window. CloseAnswers, LeaveAnswers and UnwritableSaves stand in for the close
 * question, the document's leave prompt and the save dialog, each while it is in scope, and clear
 * their hook when destroyed. The tests see the outcome through the tab bar and the stacked widget
 * of the window's form, and find a page's id in its "fileId" property. Three copies of one invoice
 * sample serve as documents named one, two and three.
 */
#include "app/DialogCloseTip.h"
#include "app/MainWindow.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "docwindow/FormOfdView.h"
#include "print/FormTextView.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>

// Declared so the answer enums can be QTest data columns.
Q_DECLARE_METATYPE(DialogCloseTip::Answer)
Q_DECLARE_METATYPE(FormOfdView::LeaveAnswer)

namespace {
// How long a test waits for a document to load.
const int OpenTimeoutMs = 20000;

// Answers the close question without a dialog and keeps what it was asked.
struct CloseAnswers
{
    QStringList asked;

    explicit CloseAnswers(DialogCloseTip::Answer answer)
    {
        DialogCloseTip::SetAskHook([this, answer](const QString &fileName, const QString &tip) {
            // Each question is kept as "name|tip", so an empty tip leaves the name and a bare bar,
            // as in "modified|".
            asked << fileName + QLatin1Char('|') + tip;
            return answer;
        });
    }
    // An empty hook is set when the object goes out of scope, so later tests are not answered by
    // it.
    ~CloseAnswers() { DialogCloseTip::SetAskHook({}); }
};

// Answers the document window's own leave prompts.
struct LeaveAnswers
{
    int asked = 0;

    explicit LeaveAnswers(FormOfdView::LeaveAnswer answer)
    {
        FormOfdView::SetLeavePromptHook([this, answer](FormOfdView *, const QString &) {
            ++asked;
            return answer;
        });
    }
    ~LeaveAnswers() { FormOfdView::SetLeavePromptHook({}); }
};

// Every save dialog picks a path below a file, where nobody can write.
struct UnwritableSaves
{
    explicit UnwritableSaves(const QString &blocker)
    {
        // The blocker is written as a plain file, so "blocker/saved.ofd" needs a folder where a
        // file already is, and every save fails.
        WriteFileText(blocker, QStringLiteral("x"));
        SetSaveFileChooser([blocker](QWidget *, const QString &, const QString &, const QString &) {
            return blocker + QStringLiteral("/saved.ofd");
        });
    }
    ~UnwritableSaves() { SetSaveFileChooser({}); }
};

int TabCount(const MainWindow &window)
{
    // Counts document and text tabs; the home button is not among them.
    return window.GetForm()->fileTitleBar->Tabs().size();
}

QStringList TabTexts(const MainWindow &window)
{
    QStringList texts;
    for (MyTabButton *tab : window.GetForm()->fileTitleBar->Tabs())
        texts << tab->GetTabText();
    return texts;
}

// Returns "home" when the home button is checked, else the text of the checked tab, or an empty
// string if none is checked.
QString CheckedTab(const MainWindow &window)
{
    if (window.GetForm()->defaultbtn->isChecked())
        return QStringLiteral("home");
    for (MyTabButton *tab : window.GetForm()->fileTitleBar->Tabs()) {
        if (tab->isChecked())
            return tab->GetTabText();
    }
    return QString();
}

int FileIdOf(QWidget *page)
{
    // A page without the property gives 0.
    return page->property("fileId").toInt();
}
}

class TestMainWindowClose : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QStringList documents;

    // A copy of the invoice that is never written, so its tests may delete it.
    QString FreshCopy(const QString &name)
    {
        const QString path = folder.filePath(name);
        // QFile::copy does not overwrite, so any earlier copy is removed first.
        QFile::remove(path);
        QFile::copy(InTreeCorpusFile("ofdrw_converter_invoice_sample.ofd"), path);
        return path;
    }

    // Returns null if the file does not open or its page manager does not appear within the
    // timeout.
    FormOfdView *OpenShown(MainWindow &window, const QString &path)
    {
        if (!window.OpenFile(path))
            return nullptr;
        FormOfdView *view = window.CurrentDocumentView();
        // The page manager is taken as the sign that the document has loaded far enough to show.
        return QTest::qWaitFor([view] { return view->GetPageManage() != nullptr; }, OpenTimeoutMs) ? view : nullptr;
    }

private slots:
    void initTestCase()
    {
        for (const char *name : {"one.ofd", "two.ofd", "three.ofd"})
            documents << FreshCopy(QString::fromLatin1(name));
    }

    // Clears the recorded messages so checks on last() or isEmpty() see only this test's messages.
    void init() { RecordingNotifier::Current()->messages.clear(); }

    void NextCurrentIndexTable_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("next");
        // Rows read as pages left after the close, home page included, the index closed and the
        // index to show: closing index 3 when three pages are left shows index 2, the new last
        // page.
        QTest::newRow("only the home page left") << 1 << 1 << 0;
        QTest::newRow("home and one document left") << 2 << 2 << 0;
        QTest::newRow("first of three documents") << 3 << 1 << 1;
        QTest::newRow("last of three documents") << 3 << 3 << 2;
        QTest::newRow("middle of four documents") << 4 << 2 << 1;
        QTest::newRow("third of many") << 6 << 3 << 2;
    }
    void NextCurrentIndexTable()
    {
        QFETCH(int, left);
        QFETCH(int, closed);
        QFETCH(int, next);
        QCOMPARE(MainWindow::NextCurrentIndex(left, closed), next);
    }

    void ClosingByIndexMakesTheTablesPageCurrent_data()
    {
        QTest::addColumn<int>("documentCount");
        QTest::addColumn<int>("closed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("currentIndex");
        QTest::newRow("the only document") << 1 << 1 << "home" << 0;
        QTest::newRow("index 1 of four pages") << 3 << 1 << "two" << 1;
        QTest::newRow("index 3 of four pages") << 3 << 3 << "two" << 2;
    }
    void ClosingByIndexMakesTheTablesPageCurrent()
    {
        QFETCH(int, documentCount);
        QFETCH(int, closed);
        QFETCH(QString, current);
        QFETCH(int, currentIndex);
        MainWindow window;
        for (int i = 0; i < documentCount; ++i)
            QVERIFY(window.OpenFile(documents.at(i)));
        // A QPointer becomes null once the page is deleted, which is awaited further on.
        QPointer<QWidget> page = window.GetForm()->stackedWidget->widget(closed);
        // Preset to true so the test sees the call clear it.
        bool cancelClose = true;
        window.TryCloseWidget(closed, cancelClose);
        QVERIFY(!cancelClose);
        QCOMPARE(TabCount(window), documentCount - 1);
        QCOMPARE(CheckedTab(window), current);
        QCOMPARE(window.GetForm()->stackedWidget->currentIndex(), currentIndex);
        // The page is not expected to go during the call, only later.
        QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), OpenTimeoutMs);
        // The home page and an index without a page are left alone.
        window.TryCloseWidget(0, cancelClose);
        window.TryCloseWidget(9, cancelClose);
        QVERIFY(!cancelClose);
        // Both calls left the tabs and cancelClose as they were.
        QCOMPARE(TabCount(window), documentCount - 1);
    }

    void ClosePromptAnswers_data()
    {
        QTest::addColumn<DialogCloseTip::Answer>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel keeps it") << DialogCloseTip::Answer_Cancel << false;
        // The save path cannot be written, so answering Save keeps the tab.
        QTest::newRow("failed save keeps it") << DialogCloseTip::Answer_Save << false;
        QTest::newRow("don't save closes it") << DialogCloseTip::Answer_Discard << true;
    }
    void ClosePromptAnswers()
    {
        QFETCH(DialogCloseTip::Answer, answer);
        QFETCH(bool, closed);
        const QString path = FreshCopy("modified.ofd");
        MainWindow window;
        FormOfdView *view = OpenShown(window, path);
        QVERIFY(view);
        // Marks the document as changed so closing it asks the question.
        view->GetViewStatus()->SetFileModified(true);
        // The file went away: saving must pick a place, and that place cannot be written.
        QVERIFY(QFile::remove(path));
        UnwritableSaves saves(folder.filePath("blocker"));
        CloseAnswers answers(answer);
        // RequestTabClose returns whether the tab went.
        QCOMPARE(window.RequestTabClose(FileIdOf(view)), closed);
        // Document questions carry an empty tip.
        QCOMPARE(answers.asked, QStringList({"modified|"}));
        QCOMPARE(TabCount(window), closed ? 0 : 1);
        if (answer == DialogCloseTip::Answer_Save) {
            // A failed save is reported through the notifier and the document stays marked as
            // changed.
            QVERIFY(RecordingNotifier::Current()->messages.last().text.startsWith(QStringLiteral("保存文件失败！\n文件：")));
            QVERIFY(view->GetViewStatus()->IsFileModified());
        }
        if (closed)
            return;
        // Closing the window asks the same question.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // With the same answer still set, the window refuses to close and stays visible.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        // Set without CloseAnswers; its destructor clears this hook as well.
        DialogCloseTip::SetAskHook([](const QString &, const QString &) { return DialogCloseTip::Answer_Discard; });
        QVERIFY(window.close());
    }

    void UnchangedDocumentClosesWithoutAQuestion()
    {
        MainWindow window;
        FormOfdView *view = OpenShown(window, documents.first());
        QVERIFY(view);
        CloseAnswers answers(DialogCloseTip::Answer_Cancel);
        QVERIFY(window.RequestTabClose(FileIdOf(view)));
        // A document with no changes closes without asking.
        QVERIFY(answers.asked.isEmpty());
    }

    void UnsavedPageEditsAreAskedAboutFirst_data()
    {
        QTest::addColumn<FormOfdView::LeaveAnswer>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel keeps it") << FormOfdView::LeaveAnswer_Cancel << false;
        QTest::newRow("failed save keeps it") << FormOfdView::LeaveAnswer_Save << false;
        QTest::newRow("don't save closes it") << FormOfdView::LeaveAnswer_Discard << true;
    }
    void UnsavedPageEditsAreAskedAboutFirst()
    {
        QFETCH(FormOfdView::LeaveAnswer, answer);
        QFETCH(bool, closed);
        const QString path = FreshCopy("edited.ofd");
        MainWindow window;
        FormOfdView *view = OpenShown(window, path);
        QVERIFY(view);
        // Edits in the page editor only: they alone mark the document.
        view->GetViewStatus()->SetModelType(OfdModelType_PageEdit);
        view->GetViewStatus()->SetEditModified(true);
        // The file counts as changed while the document model does not, which routes the close
        // through the leave prompt.
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QVERIFY(!view->GetViewStatus()->IsDocumentModified());
        QVERIFY(QFile::remove(path));
        UnwritableSaves saves(folder.filePath("blocker"));
        LeaveAnswers leave(answer);
        CloseAnswers answers(DialogCloseTip::Answer_Discard);
        QCOMPARE(window.RequestTabClose(FileIdOf(view)), closed);
        // The leave prompt is asked exactly once.
        QCOMPARE(leave.asked, 1);
        // The editor's own question settles it; no second question follows.
        QVERIFY(answers.asked.isEmpty());
        QCOMPARE(TabCount(window), closed ? 0 : 1);
    }

    void FileCloseCommandClosesTheTab()
    {
        MainWindow window;
        QVERIFY(window.OpenFile(documents.at(0)));
        FormOfdView *first = window.CurrentDocumentView();
        QVERIFY(window.OpenFile(documents.at(1)));
        FormOfdView *second = window.CurrentDocumentView();
        // The action is dealt only after the second document has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(second->GetPageManage(), OpenTimeoutMs);
        // The toolbar action closes the tab of the view that deals it, leaving the first document.
        second->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_FileClose));
        QCOMPARE(TabTexts(window), QStringList({"one"}));
        QCOMPARE(window.GetDocumentViews(), QList<FormOfdView *>({first}));
        // Two pages left: the home page shows.
        QCOMPARE(CheckedTab(window), QStringLiteral("home"));
    }

    void DocumentTextOpensInATextTab()
    {
        MainWindow window;
        FormOfdView *view = OpenShown(window, documents.first());
        QVERIFY(view);
        // The text is read from the loaded document, so the view must reach its Ready state first.
        QTRY_VERIFY_WITH_TIMEOUT(view->GetOpenState() == FormOfdView::OpenState_Ready, OpenTimeoutMs);
        view->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_ShowText));
        auto *textView = qobject_cast<FormTextView *>(window.GetForm()->stackedWidget->currentWidget());
        QVERIFY(textView);
        // The text tab sits beside its document, named after it, and becomes current.
        QCOMPARE(TabTexts(window), QStringList({"one", " 文本: one "}));
        QCOMPARE(CheckedTab(window), QStringLiteral(" 文本: one "));
        const QString text = textView->GetForm()->plainTextEdit->toPlainText();
        for (const char *expected : {"叁佰壹拾捌圆整", "科游迈利有限公司", "¥318.00"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    void ModifiedTextTabAsksBeforeItCloses_data()
    {
        QTest::addColumn<DialogCloseTip::Answer>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel keeps it") << DialogCloseTip::Answer_Cancel << false;
        QTest::newRow("failed save keeps it") << DialogCloseTip::Answer_Save << false;
        QTest::newRow("don't save closes it") << DialogCloseTip::Answer_Discard << true;
    }
    void ModifiedTextTabAsksBeforeItCloses()
    {
        QFETCH(DialogCloseTip::Answer, answer);
        QFETCH(bool, closed);
        MainWindow window;
        // The text tab holds the given pages and needs no file on disk: its name drops only the
        // last suffix, and a new text tab counts as unsaved.
        FormTextView *textView = window.ShowTextPages("/data/report.final.ofd", {"第一页", "第二页"});
        QCOMPARE(TabCount(window), 1);
        UnwritableSaves saves(folder.filePath("blocker"));
        CloseAnswers answers(answer);
        QCOMPARE(window.RequestTabClose(FileIdOf(textView)), closed);
        // A text tab is asked about with its own tip.
        QCOMPARE(answers.asked, QStringList({"report.final|Save modified text file?"}));
        QCOMPARE(TabCount(window), closed ? 0 : 1);
        if (closed)
            return;
        // Through the index as well, and through the window.
        bool cancelClose = false;
        // Index 1 is the text tab; a kept tab sets cancelClose.
        window.TryCloseWidget(1, cancelClose);
        QVERIFY(cancelClose);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.close());
    }

    void SavedTextTabClosesQuietly()
    {
        MainWindow window;
        FormTextView *textView = window.ShowTextPages("/data/report.ofd", {"正文"});
        const QString target = folder.filePath("report.txt");
        SetSaveFileChooser([target](QWidget *, const QString &, const QString &, const QString &) { return target; });
        // The save writes the single page's text to the chosen file.
        window.SaveCurrentFile();
        SetSaveFileChooser({});
        QCOMPARE(ReadFileText(target), QStringLiteral("正文"));
        CloseAnswers answers(DialogCloseTip::Answer_Cancel);
        bool cancelClose = true;
        window.TryCloseWidget(window.GetForm()->stackedWidget->indexOf(textView), cancelClose);
        QVERIFY(!cancelClose);
        // Once saved, the tab closes with no question and the home page shows.
        QVERIFY(answers.asked.isEmpty());
        QCOMPARE(TabCount(window), 0);
        QCOMPARE(CheckedTab(window), QStringLiteral("home"));
    }
};

OFD_TEST_MAIN(TestMainWindowClose)
#include "tst_mainwindowclose.moc"

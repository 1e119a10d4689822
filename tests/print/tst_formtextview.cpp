/*
 * Tests the text view for pages extracted from an OFD file. It covers how page texts are joined,
 * how file names, title and suggested save path derive from the source path, and how the modified
 * flag follows typing, saving and undo. ChosenPath swaps in a save-file chooser that answers with
 * a fixed path, records the proposed caption, path and filter, and resets the chooser with a
 * default-constructed SaveFileChooser when it goes out of scope. init clears notifier messages so
 * each test counts only its own warnings.
 */
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "print/FormTextView.h"
#include "print/OfdTextExtractor.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {
QPlainTextEdit *Editor(const FormTextView &view)
{
    return view.GetForm()->plainTextEdit;
}

// Answers the save dialog with path and remembers what it proposed.
struct ChosenPath
{
    QString proposal;

    explicit ChosenPath(const QString &path)
    {
        // The proposal is recorded as "caption|initial|filter"; returning an empty path makes the
        // save count as cancelled.
        SetSaveFileChooser([this, path](QWidget *, const QString &caption, const QString &initial, const QString &filter) {
            proposal = caption + QLatin1Char('|') + initial + QLatin1Char('|') + filter;
            return path;
        });
    }
    // Resetting at scope end keeps the fixed answer from leaking into later saves.
    ~ChosenPath() { SetSaveFileChooser(SaveFileChooser()); }
};
}

class TestFormTextView : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void init() { RecordingNotifier::Current()->messages.clear(); }

    void PagesAreJoinedByBlankLines_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("text");
        // An empty middle page still contributes its separators: two CRLF pairs on each side of
        // it, four in all between A and B.
        QTest::newRow("an empty page between") << QStringList({"A", "", "B"}) << "A\r\n\r\n\r\n\r\nB";
        // A leading empty page adds nothing, not even a separator.
        QTest::newRow("an empty first page") << QStringList({"", "A"}) << "A";
        QTest::newRow("none") << QStringList() << "";
    }
    void PagesAreJoinedByBlankLines()
    {
        QFETCH(QStringList, pages);
        QFETCH(QString, text);
        FormTextView view;
        view.SetPageTexts("/data/report.ofd", pages);
        // The editor shows LF line ends, while ComposeText keeps CRLF, hence the replace before
        // comparing.
        QCOMPARE(Editor(view)->toPlainText(), QString(text).replace("\r\n", "\n"));
        QCOMPARE(FormTextView::ComposeText(pages), text);
    }

    void NamesComeFromTheSourceFile()
    {
        FormTextView view;
        view.SetPageTexts("/data/report.final.ofd", {"x"});
        // Only the last suffix changes: "report.final.ofd" becomes "report.final.txt".
        QCOMPARE(view.GetTextFileName(), QStringLiteral("report.final.txt"));
        QCOMPARE(view.GetTitle(), QStringLiteral(" 文本: report.final "));
        // The suggestion stays beside the source and appends the time down to the hour: 2 Jan 2025
        // 09:30 gives _2025010209.
        QCOMPARE(view.SuggestedSavePath(QDateTime(QDate(2025, 1, 2), QTime(9, 30))),
                 QStringLiteral("/data/report.final_2025010209.txt"));
    }

    void ModifiedUntilSavedAndAgainAfterTyping()
    {
        FormTextView view;
        // Pages of only whitespace load without marking the view modified.
        view.SetPageTexts("/data/blank.ofd", {"  ", "\r\n"});
        QVERIFY(!view.IsModified());
        Editor(view)->insertPlainText("x");
        QVERIFY(view.IsModified());

        view.SetPageTexts("/data/page.ofd", {"正文"});
        // After typing, loading new pages leaves the view modified until it is saved.
        QVERIFY(view.IsModified());
        const QString target = folder.filePath("page.txt");
        ChosenPath chosen(target);
        QVERIFY(view.SaveText());
        QVERIFY(chosen.proposal.startsWith("保存文本文件|/data/page_"));
        QVERIFY(chosen.proposal.endsWith(".txt|txt(*.txt)"));
        // The saved file holds just the page text, with no separators for a single page.
        QCOMPARE(ReadFileText(target), QStringLiteral("正文"));
        QVERIFY(!view.IsModified());
        Editor(view)->insertPlainText("改");
        QVERIFY(view.IsModified());
        // Undoing back to the saved text clears the modified flag again.
        Editor(view)->undo();
        QVERIFY(!view.IsModified());
    }

    void CancelledSaveWritesNothing()
    {
        FormTextView view;
        view.SetPageTexts("/data/page.ofd", {"正文"});
        // An empty chosen path stands for a cancelled dialog: nothing is written, no warning is
        // raised and the view stays modified.
        ChosenPath chosen{QString()};
        QVERIFY(!view.SaveText());
        QVERIFY(view.IsModified());
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    }

    void FailedWriteWarnsAndStaysModified()
    {
        FormTextView view;
        view.SetPageTexts("/data/page.ofd", {"正文"});
        // A file stands where the folder should be: no user may write there.
        const QString blocker = folder.filePath("blocker");
        QVERIFY(WriteFileText(blocker, "x"));
        const QString target = blocker + "/page.txt";
        ChosenPath chosen(target);
        // The failed write also logs a warning, which must match or the test fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[FormTextView::SaveText\\] cannot write"));
        QVERIFY(!view.SaveText());
        QVERIFY(view.IsModified());
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.first().title, QStringLiteral("警告"));
        // The warning names the target path so the user can see where the save failed.
        QVERIFY(RecordingNotifier::Current()->messages.first().text.contains(target));
        QVERIFY(!QFile::exists(target));
    }

    void TextSourceShowsEveryPageOfTheDocument()
    {
        const QString invoice = InTreeCorpusFile("ofdrw_converter_invoice_sample.ofd");
        auto extractor = QSharedPointer<OfdTextExtractor>::create();
        extractor->SetFileName(invoice);
        QVERIFY(extractor->ParseOfdData(ReadFileBytes(invoice)));
        FormTextView view;
        view.SetTextSource(extractor);
        // A phrase from the invoice body must appear, showing the extracted pages reach the
        // editor.
        QVERIFY(Editor(view)->toPlainText().contains(QStringLiteral("叁佰壹拾捌圆整")));
        QCOMPARE(view.GetTextFileName(), QStringLiteral("ofdrw_converter_invoice_sample.txt"));
    }
};

OFD_TEST_MAIN(TestFormTextView)
#include "tst_formtextview.moc"

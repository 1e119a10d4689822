/*
 * Qt Test cases for the document window's file handling: saving in place and as a copy, exporting
 * to PDF, text and images, printing through the modal print dialog, and leaving the signature or
 * edit tab with unsaved changes, including closing while a leave prompt or a signature check is
 * still running. Two shared windows, with one and three blank pages, are opened once in
 * initTestCase and reused by cases that only read them. Other cases open their own copy in the
 * temp folder through OpenedWindow. Save dialogs and leave prompts are answered by recorders
 * (SaveDialogAnswers, LeavePromptAnswers), and message boxes are recorded through
 * RecordingNotifier, so each case checks what was asked and what was shown. init clears the
 * remembered save folder and the recorded messages before every case.
 */
#include "docwindow/HostedDocumentWindow.h"
#include "support/BlankPagesPackage.h"
#include "support/BlockingFileManage.h"
#include "support/ColouredPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/RecordingPrintSystem.h"
#include "support/SaveDialogAnswers.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdFileReader.h"
#include "docwindow/FormOfdView.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlSignature.h"
#include "print/FormOfdPrint.h"
#include "print/PrintPreviewGraphicsView.h"
#include "sign/OfdGraphicsSeal.h"
#include "view/OfdPageScene.h"
#include "view/FormPageManage.h"
#include "view/LastSavePath.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"
#include "sign/SignatureCheckRun.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>
#include <QTabBar>
#include <QtTest>

#include <memory>

namespace {

// Whether a seal's own check, which its first showing starts, has yet to end.
bool SealChecksPending(FormOfdView *window)
{
    // Walks every page scene and returns true at the first seal item still verifying. A document
    // with no seals, or whose seals have all finished, gives false.
    FormPageManage *pages = window->GetPageManage();
    for (int index = 0; index < pages->GetPageCount(); ++index) {
        const QSharedPointer<OfdPageScene> scene = pages->GetPageScene(index);
        // A page whose scene is not built yet gives a null pointer; it contributes an empty list
        // instead of being dereferenced.
        for (QGraphicsItem *item : scene ? scene->items() : QList<QGraphicsItem *>()) {
            // dynamic_cast picks the seals out of all graphics items; any other item gives null
            // and is passed over.
            const auto *seal = dynamic_cast<OfdGraphicsSeal *>(item);
            if (seal && !seal->IsVerifyFinished())
                return true;
        }
    }
    return false;
}
// Upper bound, in milliseconds, for most of the longer waits here: opening, exporting to PDF,
// running pdftotext and draining the thread pool.
const int OpenTimeoutMs = 30000;
// First line of the warning a failed save shows; FailedSaveChangesNothing compares it with the
// message text split at newlines.
const QString SaveFailedText = QStringLiteral("保存文件失败！");

// Joins a name onto the system temp folder with '/', e.g. "saved/copy.ofd" gives
// <temp>/saved/copy.ofd. Subfolders are not created here; callers use mkpath first.
QString TempPath(const QString &name)
{
    return QDir::tempPath() + QLatin1Char('/') + name;
}

// Copies the invoice sample from the corpus into the temp folder, so a test can modify or save the
// copy without touching the corpus. When the write fails it returns an empty path, which
// OpenedWindow treats as not ready.
QString InvoiceCopy(const QString &name)
{
    const QString source = InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
    const QString path = TempPath(name);
    return WriteFileBytes(path, ReadFileBytes(source)) ? path : QString();
}

// Builds a package of pageCount pages, each 100 by 60, passing 20 and 40 to BlankPagesPackage as
// given, and writes it into the temp folder. The empty path on failure works as in InvoiceCopy.
QString BlankPagesCopy(const QString &name, int pageCount)
{
    const QString path = TempPath(name);
    const QByteArray bytes = BlankPagesPackage(QVector<QSizeF>(pageCount, QSizeF(100, 60)), 20, 40);
    return WriteFileBytes(path, bytes) ? path : QString();
}

// Sorted, so two packages compare equal when they hold the same entries in any order. An
// unreadable file gives an empty list, which is why the save test first checks that the original's
// list is not empty.
QStringList EntryNames(const QString &path)
{
    OfdFileReader reader;
    QStringList names = reader.Open(path) ? reader.GetEntryNames() : QStringList();
    names.sort();
    return names;
}

// Dereferenced without a check: a recorder must be current whenever a test reads or clears its
// messages.
RecordingNotifier &Notes()
{
    return *RecordingNotifier::Current();
}

// Answers every leave prompt with answer; whileOpen runs while the prompt is open.
struct LeavePromptAnswers
{
    // Returned for each prompt. A test may change it between prompts, as the edit test does from
    // cancel to discard.
    FormOfdView::LeaveAnswer answer;
    // Tip text of each prompt in order; its size counts how often the window asked.
    QStringList tips;
    // Whether the window reported a save prompt active at the moment of the latest prompt.
    bool activeWhileOpen = false;
    // Optional. It runs inside the prompt before the answer is returned, so a test can act while
    // the prompt is open, as the close test does.
    std::function<void()> whileOpen;

    explicit LeavePromptAnswers(FormOfdView::LeaveAnswer given)
        : answer(given)
    {
        // The hook captures this, so the object must outlive every prompt it answers; the
        // destructor installs an empty hook before the object goes.
        FormOfdView::SetLeavePromptHook([this](FormOfdView *window, const QString &tip) {
            tips.append(tip);
            activeWhileOpen = window->IsSavePromptActive();
            if (whileOpen)
                whileOpen();
            return answer;
        });
    }
    ~LeavePromptAnswers() { FormOfdView::SetLeavePromptHook({}); }
};

// Collects the warnings logged while it lives.
struct WarningCapture
{
    // A function-local static rather than a member, because the handler is a plain function with
    // no object to reach.
    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }
    // Keeps only warnings. Debug, info and critical messages are dropped, not passed on to the
    // previous handler.
    static void Handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            Lines().append(text);
    }
    // Installed as a default member initializer when the capture is built; the earlier handler is
    // kept so the destructor can put it back.
    QtMessageHandler previous = qInstallMessageHandler(Handle);
    ~WarningCapture()
    {
        qInstallMessageHandler(previous);
        // Cleared so a later capture starts empty. Two captures alive at once would share this one
        // list.
        Lines().clear();
    }
    // Counts captured lines that contain part as a case-sensitive substring, e.g. part "seal"
    // matches "seal check failed" once.
    int Count(const QString &part) const { return Lines().filter(part).size(); }
};

// A hosted window with the document at path opened and its first page shown.
// Cancels every print dialog that runs modally while it lives and notes what it showed.
struct PrintDialogCloser
{
    // Polls every 10 ms for a modal print dialog. The dialog's modal run blocks the click that
    // opened it, so the test can only act from a timer firing inside that modal loop.
    PrintDialogCloser()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<FormOfdPrint *>(QApplication::activeModalWidget());
            // Each dialog is counted once. last holds the one already handled until it is deleted
            // and QPointer turns null, and any other dialog is counted as new.
            if (!dialog || dialog == last)
                return;
            ++dialogs;
            last = dialog;
            // Read before cancelling, while the dialog still holds its preview and form.
            previewPages = dialog->GetPreviewPages().size();
            currentChoice = dialog->GetForm()->radioButtonPageRangeCur->text();
            // Cancelling ends the modal loop, so the click on the print button returns and the
            // test goes on.
            dialog->GetForm()->pushButtonCancel->click();
        });
        timer.start(10);
    }
    // Keeps running for the closer's whole life, so every print dialog opened meanwhile is seen;
    // destroying the QTimer stops it.
    QTimer timer;
    int dialogs = 0;
    // Null once the dialog is deleted, which PrintButtonRunsThePrintDialog checks after the click
    // returns.
    QPointer<FormOfdPrint> last;
    int previewPages = 0;
    QString currentChoice;
};

// How many of the preview's page pixels are coloured (channels apart by more than 24).
int ColouredPreviewPixels(const FormOfdPrint &dialog)
{
    // Samples every second pixel in both directions of the grabbed viewport, so a 400 by 300
    // viewport gives 200 by 150 samples.
    QWidget *viewport = dialog.GetPreviewView()->viewport();
    const QImage image = viewport->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // The spread between the largest and smallest channel decides: (200,180,190) spreads
            // 20 and counts as grey, (200,60,60) spreads 140 and counts. The bool adds 0 or 1, so
            // white, black and greys never count.
            coloured += qMax(qMax(c.red(), c.green()), c.blue()) - qMin(qMin(c.red(), c.green()), c.blue()) > 24;
        }
    }
    return coloured;
}

// What the print dialog showed while the user ticked grey-scale printing and typed a page
// range beyond the document; the dialog is cancelled afterwards.
struct PrintDialogProbe
{
    PrintDialogProbe()
    {
        // The timer is stopped at the first dialog. Inspect waits inside the modal loop, and
        // further ticks would otherwise re-enter it.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<FormOfdPrint *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer.stop();
            Inspect(*dialog);
            dialog->GetForm()->pushButtonCancel->click();
        });
        timer.start(10);
    }

    void Inspect(FormOfdPrint &dialog)
    {
        const FormOfdPrint::Form *ui = dialog.GetForm();
        // Waits, with qWaitFor's default timeout, until printer listing has ended and the preview
        // shows colour. listed records whether that happened in time.
        listed = QTest::qWaitFor([&] { return !dialog.IsListingPrinters() && ColouredPreviewPixels(dialog) > 0; });
        // The hint only counts while visible; a hidden label gives an empty string, so the test's
        // text comparison fails.
        printerHint = ui->labelPrinterHint->isVisible() ? ui->labelPrinterHint->text() : QString();
        colouredBefore = ColouredPreviewPixels(dialog);
        // A point 8 pixels in from the left at mid-height lies inside the check box whatever its
        // width.
        QTest::mouseClick(ui->checkBoxGray, Qt::LeftButton, Qt::NoModifier, QPoint(8, ui->checkBoxGray->height() / 2));
        // Gives the grey preview up to 2000 ms to redraw. The wait's result is not checked;
        // colouredAfter, read next, carries the outcome.
        QTest::qWaitFor([&] { return ColouredPreviewPixels(dialog) == 0; }, 2000);
        colouredAfter = ColouredPreviewPixels(dialog);
        // Choosing a set range lets a range be typed. 9-12 lies beyond the two-page document the
        // test prints, so the hint and the print button are read right after the keys.
        QTest::mouseClick(ui->radioButtonRangeSet, Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, ui->radioButtonRangeSet->height() / 2));
        QTest::keyClicks(ui->lineEditPageRange, QStringLiteral("9-12"));
        rangeHint = ui->labelRangeHint->isVisible() ? ui->labelRangeHint->text() : QString();
        printEnabled = ui->pushButtonOk->isEnabled();
    }

    QTimer timer;
    bool listed = false;
    QString printerHint;
    int colouredBefore = 0;
    // Starts at -1, so a probe that never inspected fails the test's comparison with 0. In the
    // same way colouredBefore 0 fails the check that it is greater than 0, and printEnabled true
    // fails the check that printing was disabled.
    int colouredAfter = -1;
    QString rangeHint;
    bool printEnabled = true;
};

// ready stays false on an empty path, on a host that is not exposed, on a refused open or on a
// timeout. The && chain skips the later steps once one of them fails.
struct OpenedWindow : HostedDocumentWindow
{
    explicit OpenedWindow(const QString &path)
    {
        ready = !path.isEmpty() && exposed && window->OpenFile(path) && WaitOpenReady(OpenTimeoutMs);
    }
    // The window on the signature tab, enabled for the test, with unsaved changes.
    bool OnModifiedSignatureTab()
    {
        // Enables the signature tab, switches to it and marks the file modified, so leaving the
        // tab will prompt. A refused switch returns false before anything is modified.
        window->GetForm()->mainTabBar->setTabEnabled(FormOfdView::MainTab_Sign, true);
        if (!window->SwitchMainTab(FormOfdView::MainTab_Sign))
            return false;
        window->GetViewStatus()->SetFileModified(true);
        return true;
    }
    bool ready = false;
};
} // namespace

// Registers the answer enum with the meta-type system so that QTest::addColumn and QFETCH can
// carry it in data rows.
Q_DECLARE_METATYPE(FormOfdView::LeaveAnswer)

class TestFormOfdViewFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Opened once and shared. Several cases and data rows read these pages, so none of them
        // has to open a file.
        onePage.reset(new OpenedWindow(BlankPagesCopy(QStringLiteral("one.ofd"), 1)));
        threePages.reset(new OpenedWindow(BlankPagesCopy(QStringLiteral("three.ofd"), 3)));
        QVERIFY(onePage->ready);
        QVERIFY(threePages->ready);
    }

    // Runs before every case and data row. Clearing the remembered save folder keeps proposed
    // paths independent of earlier cases, and dropping messages makes each case's count start at
    // zero.
    void init()
    {
        SetLastSavePath(QString());
        Notes().messages.clear();
    }

    void cleanupTestCase()
    {
        // The windows are destroyed here, while the application still runs, rather than with the
        // test object.
        onePage.reset();
        threePages.reset();
    }

    void SaveAsWritesTheSamePackageThatReopens()
    {
        const QString original = InvoiceCopy(QStringLiteral("invoice.ofd"));
        OpenedWindow opened(original);
        QVERIFY(opened.ready);
        QVERIFY(QDir().mkpath(TempPath("saved")));
        const QString saved = TempPath("saved/copy.ofd");
        // The answer has no suffix; the window adds .ofd, which is why saved ends in copy.ofd.
        SaveDialogAnswers dialog({TempPath("saved/copy")});

        // Saving in place onto the opened, unchanged file needs no rewrite.
        const QDateTime openedAt = QFileInfo(original).lastModified();
        // false selects saving in place. The file still exists and is unchanged, so no dialog is
        // asked and the modification time stays the same.
        QVERIFY(opened.window->SaveFile(false));
        QVERIFY(dialog.asked.isEmpty());
        QCOMPARE(QFileInfo(original).lastModified(), openedAt);

        // true forces save-as. The dialog proposes the base name with _副本 next to the original;
        // afterwards the window tracks the new path and remembers it as the last save path.
        QVERIFY(opened.window->SaveFile(true));
        QCOMPARE(dialog.asked.size(), 1);
        QCOMPARE(dialog.asked[0].caption, QString("保存OFD文件"));
        QCOMPARE(dialog.asked[0].initialPath, TempPath("invoice_副本"));
        QCOMPARE(dialog.asked[0].filter, QString("ofd(*.ofd)"));
        QCOMPARE(opened.window->GetFilePath(), saved);
        QCOMPARE(GetLastSavePath(), saved);
        QVERIFY(Notes().messages.isEmpty());
        QVERIFY(!EntryNames(original).isEmpty());
        // Equal sorted entry lists mean the copy holds the same entries as the original, not that
        // every entry's bytes match.
        QCOMPARE(EntryNames(saved), EntryNames(original));

        // Reopening the written copy in the same window proves it parses, using the page count
        // taken before as the reference.
        const int pages = opened.window->GetPageManage()->GetPageCount();
        QVERIFY(opened.window->OpenFile(saved));
        QVERIFY(opened.WaitOpenReady(OpenTimeoutMs));
        QCOMPARE(opened.window->GetPageManage()->GetPageCount(), pages);
    }

    void DocumentOpenedFromBytesIsSavedFromThoseBytes()
    {
        HostedDocumentWindow hosted;
        QVERIFY(hosted.exposed);
        const QByteArray bytes = BlankPagesPackage({QSizeF(80, 50), QSizeF(80, 50)}, 20, 40);
        auto reader = QSharedPointer<OfdFileReader>::create();
        QVERIFY(reader->Open(bytes));
        // Only a name here: no file exists at it, and the path stays this name after saving.
        hosted.window->SetDisplayName(QStringLiteral("downloaded.ofd"));
        QVERIFY(hosted.window->OpenFileReader(reader));
        QVERIFY(hosted.WaitOpenReady(OpenTimeoutMs));

        const QString target = TempPath("from_bytes.ofd");
        QVERIFY(hosted.window->SaveFileTo(target));
        // Whole bytes are compared, which is stricter than the entry-list check used for a file
        // opened from disk.
        QCOMPARE(ReadFileBytes(target), bytes);
        // No dialog, message or change of path.
        QCOMPARE(hosted.window->GetFilePath(), QString("downloaded.ofd"));
        // An empty target makes SaveFileTo fail.
        QVERIFY(!hosted.window->SaveFileTo(QString()));
    }

    void SaveInPlaceAsksOnlyWhenTheFileIsGone()
    {
        const QString path = TempPath("placed.ofd");
        // A one-byte placeholder; only its existence matters, since this window never opens it.
        QVERIFY(WriteFileBytes(path, "x"));
        FormOfdView window;
        window.SetDisplayName(path);
        SaveDialogAnswers dialog({TempPath("elsewhere")});
        // While the file named by the display name exists, GetSavePath returns that name without
        // asking.
        QCOMPARE(window.GetSavePath(), path);
        QVERIFY(dialog.asked.isEmpty());

        QVERIFY(RemoveFile(path));
        // Once the file is gone the dialog is asked, and its answer gets the .ofd suffix.
        QCOMPARE(window.GetSavePath(), TempPath("elsewhere.ofd"));
        QCOMPARE(dialog.asked.size(), 1);
    }

    void SaveButtonAndKeySaveInPlace()
    {
        const QString path = BlankPagesCopy(QStringLiteral("keys.ofd"), 1);
        OpenedWindow opened(path);
        QVERIFY(opened.ready);
        // The window must be active for the key sequence below to reach it.
        QVERIFY(opened.active);
        const FormOfdView::Form *f = opened.window->GetForm();
        QVERIFY(f->btnFileSave->isEnabled());
        QVERIFY(f->btnFilePrint->isEnabled());
        // With the file gone, a save in place has to ask where to.
        QVERIFY(RemoveFile(path));
        // With no answers, each dialog is cancelled and the file is not recreated, so the button
        // and the key both have to ask.
        SaveDialogAnswers dialog;
        f->btnFileSave->click();
        QCOMPARE(dialog.asked.size(), 1);
        opened.window->setFocus();
        // QKeySequence::Save maps to the platform's save shortcut.
        QTest::keySequence(opened.window.data(), QKeySequence::Save);
        QCOMPARE(dialog.asked.size(), 2);
        QCOMPARE(dialog.asked[1].caption, QString("保存OFD文件"));
    }

    // The print button runs the print dialog modally over every page of the window, on
    // the window's current page, and the dialog is gone when it closes.
    void PrintButtonRunsThePrintDialog()
    {
        // The shared three-page window, so the preview must list three pages.
        FormOfdView *window = threePages->window.data();
        PrintDialogCloser closer;
        window->GetForm()->btnFilePrint->click();
        QCOMPARE(closer.dialogs, 1);
        QCOMPARE(closer.previewPages, 3);
        // The current-page choice numbers pages from one: current index 0 gives 第1页.
        QCOMPARE(closer.currentChoice,
                 QStringLiteral("当前选中页(第%1页)").arg(window->GetPageManage()->GetCurrentPageIndex() + 1));
        QVERIFY(closer.last.isNull());
        QVERIFY(Notes().messages.isEmpty());
    }

    // The dialog run from the print button previews in grey when asked, and says why it
    // cannot print: no printer, a page range beyond the document.
    void PrintDialogShowsGreyAndExplainsItsLimits()
    {
        // Installs a print system with no printers for this scope, so the dialog shows its
        // no-printer hint.
        RecordingPrintSystem::Installed noPrinters;
        const QString path = TempPath(QStringLiteral("coloured.ofd"));
        // Coloured pages give the preview pixels that ColouredPreviewPixels counts, so greying can
        // be seen to remove them.
        QVERIFY(WriteFileBytes(path, ColouredPagesPackage::Build({QSizeF(100, 60), QSizeF(100, 60)})));
        OpenedWindow opened(path);
        QVERIFY(opened.ready);
        PrintDialogProbe probe;
        // The click returns only after the probe has inspected and cancelled the dialog, so all
        // its fields are final here.
        opened.window->GetForm()->btnFilePrint->click();
        QVERIFY(probe.listed);
        QCOMPARE(probe.printerHint, QStringLiteral("未找到可用的打印机，请先安装或连接打印机。"));
        QVERIFY(probe.colouredBefore > 0);
        QCOMPARE(probe.colouredAfter, 0);
        QCOMPARE(probe.rangeHint, QStringLiteral("页码范围无效，请重新输入。"));
        QVERIFY(!probe.printEnabled);
    }

    void SaveAsProposesACopyInTheLastSaveFolder()
    {
        FormOfdView first;
        first.SetDisplayName(QStringLiteral("/docs/a/report.v2.ofd"));
        FormOfdView second;
        second.SetDisplayName(QStringLiteral("/docs/c/other.ofd"));
        FormOfdView unnamed;
        // The first dialog answers a path and the second an empty string, which is a cancel. The
        // third call returns empty as well.
        SaveDialogAnswers dialog({QStringLiteral("/out/b/kept"), QString()});

        QCOMPARE(first.AskOfdSavePath(), QString("/out/b/kept.ofd"));
        // Only the last suffix is dropped: report.v2.ofd proposes report.v2_副本 in its own folder
        // while no save folder is remembered.
        QCOMPARE(dialog.asked[0].initialPath, QString("/docs/a/report.v2_副本"));
        // Another window proposes its own name in the folder saved to last; a cancel keeps that folder.
        QCOMPARE(second.AskOfdSavePath(), QString());
        // The folder comes from the last save, /out/b, and the name from this window, other.
        QCOMPARE(dialog.asked[1].initialPath, QString("/out/b/other_副本"));
        QCOMPARE(GetLastSavePath(), QString("/out/b/kept.ofd"));

        SetLastSavePath(QString());
        QCOMPARE(unnamed.AskOfdSavePath(), QString());
        // With no display name and no remembered folder, the proposal is the bare suffix _副本.
        QCOMPARE(dialog.asked[2].initialPath, QString("_副本"));
    }

    void ChosenNamesGetTheirSuffixOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("ofd added") << "ofd" << "report" << "report.ofd";
        QTest::newRow("ofd in capitals kept") << "ofd" << "report.OFD" << "report.OFD";
        QTest::newRow("txt added") << "txt" << "notes" << "notes.txt";
        QTest::newRow("txt in capitals kept") << "txt" << "notes.TXT" << "notes.TXT";
        QTest::newRow("png added") << "png" << "page" << "page.png";
        QTest::newRow("png in capitals kept") << "png" << "page.PNG" << "page.PNG";
    }

    void ChosenNamesGetTheirSuffixOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        // Each row gets its own folder named from its data tag with spaces replaced, e.g. "ofd
        // added" becomes suffix_ofd_added, so rows do not see each other's files.
        const QString folder = TempPath("suffix_" + QString(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(QDir().mkpath(folder));
        SaveDialogAnswers dialog({folder + '/' + chosen});
        FormOfdView *window = onePage->window;
        // OFD and PNG rows only compare the path returned. The text row runs the whole export and
        // waits with QTRY for the file; one file in the folder, with the chosen suffix kept as
        // typed, shows the suffix was added at most once.
        if (kind == "ofd") {
            QCOMPARE(window->AskOfdSavePath(), folder + '/' + written);
        } else if (kind == "png") {
            QCOMPARE(window->AskImageSavePath(kind), folder + '/' + written);
        } else {
            window->DealExportAction(MainToolbarAction::Create(ToolbarAction_ExportText));
            QTRY_VERIFY(IsExistingFile(folder + '/' + written));
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList(written));
        }
    }

    // The PDF of an invoice keeps its Chinese text as text in its fonts: a PDF reader
    // finds the names and the amount in words, not only the digits.
    void PdfExportKeepsTheTextAsText()
    {
        OpenedWindow invoice(InvoiceCopy(QStringLiteral("invoice.ofd")));
        QVERIFY(invoice.ready);
        const QString target = TempPath(QStringLiteral("invoice.pdf"));
        SaveDialogAnswers dialog({target});
        // Found by object name among the window's children and clicked like a user, so the
        // button's wiring is exercised too.
        auto *button = invoice.window->findChild<QAbstractButton *>(QStringLiteral("btnExportPDF"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The PDF may appear after the click returns, so the test polls for it up to the open
        // timeout.
        QTRY_VERIFY_WITH_TIMEOUT(IsExistingFile(target), OpenTimeoutMs);
        QCOMPARE(dialog.asked.size(), 1);

        // pdftotext from poppler-utils writes the PDF's text as UTF-8 to standard output ("-").
        // Glyphs drawn as shapes would yield none of the expected strings.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), target,
                                                     QStringLiteral("-")});
        // Fails with a hint when the tool cannot be run.
        QVERIFY2(pdftotext.waitForFinished(OpenTimeoutMs), "pdftotext (poppler-utils) did not run");
        QCOMPARE(pdftotext.exitCode(), 0);
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        for (const QString &expected : {QStringLiteral("科游迈利有限公司"), QStringLiteral("杭州融易算企业管理咨询有限公司"),
                                        QStringLiteral("任盈盈"), QStringLiteral("叁佰壹拾捌圆整"),
                                        QStringLiteral("318.00")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
    }

    void ExportActionsAskTheirOwnDialog_data()
    {
        QTest::addColumn<int>("actionId");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("filter");
        QTest::newRow("pdf") << int(ToolbarAction_ExportPdf) << "将OFD转换为PDF" << "PDF(*.pdf)";
        QTest::newRow("text") << int(ToolbarAction_ExportText) << "将OFD保存为文本" << "文本(*.txt)";
        QTest::newRow("bmp") << int(ToolbarAction_ExportBmp) << "将OFD保存为图片" << "图片(*.bmp)";
        QTest::newRow("png") << int(ToolbarAction_ExportPng) << "将OFD保存为图片" << "图片(*.png)";
        QTest::newRow("jpg") << int(ToolbarAction_ExportJpg) << "将OFD保存为图片" << "图片(*.jpg)";
        QTest::newRow("gif") << int(ToolbarAction_ExportGif) << "将OFD保存为图片" << "图片(*.gif)";
        QTest::newRow("tiff") << int(ToolbarAction_ExportTiff) << "将OFD保存为图片" << "图片(*.tiff)";
        QTest::newRow("svg") << int(ToolbarAction_ExportSvg) << "将OFD保存为图片" << "图片(*.svg)";
        QTest::newRow("save as") << int(ToolbarAction_FileSaveAs) << "保存OFD文件" << "ofd(*.ofd)";
    }

    void ExportActionsAskTheirOwnDialog()
    {
        QFETCH(int, actionId);
        QFETCH(QString, caption);
        QFETCH(QString, filter);
        SaveDialogAnswers dialog;
        FormOfdView *window = onePage->window;
        const auto action = MainToolbarAction::Create(actionId);
        // Both handlers get the same action and only one of them asks, so exactly one dialog is
        // expected per row.
        window->DealExportAction(action);
        window->DealFileAction(action);
        QCOMPARE(dialog.asked.size(), 1);
        QCOMPARE(dialog.asked[0].caption, caption);
        QCOMPARE(dialog.asked[0].filter, filter);
        // Exports propose the document's base name in its folder, <temp>/one. Save-as proposes a
        // _副本 name instead, so its row skips this check.
        if (actionId != ToolbarAction_FileSaveAs)
            QCOMPARE(dialog.asked[0].initialPath, TempPath("one"));
        // A cancelled dialog shows nothing.
        QVERIFY(Notes().messages.isEmpty());
    }

    void ImageExportReportsWhatWasWritten_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("hint");
        QTest::newRow("one page") << 1 << "png" << "single" << QStringList{"single.png"} << QString();
        QTest::newRow("three pages") << 3 << "bmp" << "pages"
                                     << QStringList{"pages_001.bmp", "pages_002.bmp", "pages_003.bmp"} << QString();
        // GIF is not written: the export falls back to PNG and appends this hint to the success
        // text.
        QTest::newRow("gif as png") << 1 << "gif" << "anim" << QStringList{"anim.png"}
                                    << "\n\n提示：Qt 不支持导出 GIF，已自动改为 PNG。";
    }

    void ImageExportReportsWhatWasWritten()
    {
        QFETCH(int, pages);
        QFETCH(QString, format);
        QFETCH(QString, chosen);
        QFETCH(QStringList, files);
        QFETCH(QString, hint);
        const QString folder = TempPath("images_" + QString(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(QDir().mkpath(folder));
        SaveDialogAnswers dialog({folder + '/' + chosen});
        // The page count picks the shared window: one-page rows use onePage and the three-page row
        // threePages.
        FormOfdView *window = (pages == 1 ? onePage : threePages)->window;
        window->ExportToImages(format);

        QCOMPARE(QDir(folder).entryList(QDir::Files), files);
        const QString first = folder + '/' + files.first();
        // One file is named directly. Several give the count, the first and the last file, e.g.
        // pages_001.bmp and pages_003.bmp, with numbers padded to three digits.
        const QString expected = files.size() == 1
                                     ? "导出完成！\n文件已保存至：\n" + first
                                     : QString("导出完成！共 %1 页\n首个文件：\n%2\n最后一个文件：\n%3")
                                           .arg(files.size())
                                           .arg(first, folder + '/' + files.last());
        QCOMPARE(Notes().messages.size(), 1);
        QCOMPARE(Notes().messages[0].icon, QMessageBox::Information);
        QCOMPARE(Notes().messages[0].title, QString("导出成功"));
        QCOMPARE(Notes().messages[0].text, expected + hint);
    }

    void TextAndSvgExportFailuresAreReported_data()
    {
        QTest::addColumn<int>("actionId");
        QTest::addColumn<QStringList>("failed");
        QTest::newRow("text") << int(ToolbarAction_ExportText) << QStringList{"out.txt"};
        // SVG writes one file per page of the three-page window, numbered without padding, unlike
        // image exports; the failure text must name each file.
        QTest::newRow("svg") << int(ToolbarAction_ExportSvg) << QStringList{"out1.svg", "out2.svg", "out3.svg"};
    }

    void TextAndSvgExportFailuresAreReported()
    {
        QFETCH(int, actionId);
        QFETCH(QStringList, failed);
        // A folder that does not exist cannot take the files.
        const QString folder = TempPath("no_such_folder");
        SaveDialogAnswers dialog({folder + "/out"});
        threePages->window->DealExportAction(MainToolbarAction::Create(actionId));

        // QTRY because the report may arrive after the action returns.
        QTRY_COMPARE(Notes().messages.size(), 1);
        const RecordingNotifier::Message message = Notes().messages[0];
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.title, QString("导出失败"));
        for (const QString &file : failed)
            QVERIFY2(message.text.contains(folder + '/' + file), qPrintable(message.text));
        // The failed export must not create the folder.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void FailedSaveChangesNothing_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("target");
        // Below a file, where no folder can be made.
        QTest::newRow("unchanged document") << false << TempPath("blocker/out");
        QTest::newRow("modified document") << true << TempPath("blocker/modified_out");
    }

    void FailedSaveChangesNothing()
    {
        QFETCH(bool, modified);
        QFETCH(QString, target);
        const QString original = InvoiceCopy(QStringLiteral("unsaved.ofd"));
        // A plain file named blocker makes blocker/… impossible to use as a folder, so every save
        // under it fails.
        QVERIFY(WriteFileBytes(TempPath("blocker"), "a file"));
        OpenedWindow opened(original);
        QVERIFY(opened.ready);
        opened.window->GetViewStatus()->SetFileModified(modified);
        const QString title = opened.window->GetDisplayTitle();
        SaveDialogAnswers dialog({target});

        // Save-as answered with the blocked path fails. The warning has three lines: the fixed
        // failure text, the target with its added .ofd, and a reason naming the target folder that
        // does not exist.
        QVERIFY(!opened.window->SaveFile(true));
        QCOMPARE(Notes().messages.size(), 1);
        QCOMPARE(Notes().messages[0].icon, QMessageBox::Warning);
        QCOMPARE(Notes().messages[0].title, QString("警告"));
        const QStringList lines = Notes().messages[0].text.split('\n');
        QCOMPARE(lines.value(0), SaveFailedText);
        QCOMPARE(lines.value(1), QStringLiteral("文件：") + target + ".ofd");
        QVERIFY2(lines.value(2).contains(QStringLiteral("目标目录不存在")), qPrintable(lines.value(2)));
        // Path, title and modified flag all stay as they were, whether or not the document was
        // modified.
        QCOMPARE(opened.window->GetFilePath(), original);
        QCOMPARE(opened.window->GetDisplayTitle(), title);
        QCOMPARE(opened.window->GetViewStatus()->IsFileModified(), modified);
        QVERIFY(!QFileInfo::exists(target + ".ofd"));
    }

    void LeavingTheSignatureTabFollowsTheAnswer_data()
    {
        QTest::addColumn<FormOfdView::LeaveAnswer>("answer");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("reopened");
        QTest::addColumn<QString>("message");
        // Cancel keeps the signature tab and the unsaved state; discard leaves the tab and reopens
        // the file, so the open state is still parsing right after.
        QTest::newRow("cancel") << FormOfdView::LeaveAnswer_Cancel << false << false << QString();
        QTest::newRow("don't save") << FormOfdView::LeaveAnswer_Discard << true << true << QString();
        // The changes are saved into the file: nothing to reopen.
        QTest::newRow("save") << FormOfdView::LeaveAnswer_Save << true << false << QString();
    }

    void LeavingTheSignatureTabFollowsTheAnswer()
    {
        QFETCH(FormOfdView::LeaveAnswer, answer);
        QFETCH(bool, left);
        QFETCH(bool, reopened);
        QFETCH(QString, message);
        OpenedWindow opened(InvoiceCopy(QStringLiteral("signing.ofd")));
        QVERIFY(opened.ready);
        QVERIFY(opened.OnModifiedSignatureTab());
        LeavePromptAnswers prompt(answer);
        QTabBar *bar = opened.window->GetForm()->mainTabBar;

        // As the user's click on the first tab.
        bar->setCurrentIndex(FormOfdView::MainTab_AllTools);
        QCOMPARE(prompt.tips, QStringList("电子签名尚未保存，是否保存更改？"));
        // The window flags the prompt as active while it runs and clears the flag once it is
        // answered.
        QVERIFY(prompt.activeWhileOpen);
        QVERIFY(!opened.window->IsSavePromptActive());
        QCOMPARE(bar->currentIndex(), int(left ? FormOfdView::MainTab_AllTools : FormOfdView::MainTab_Sign));
        QCOMPARE(opened.window->GetViewStatus()->IsFileModified(), !left);
        // Reopening after discard runs in the background. The state is still parsing when checked,
        // and the test then waits for ready so the window is settled before it is destroyed.
        QCOMPARE(opened.window->GetOpenState() == FormOfdView::OpenState_Parsing, reopened);
        // message is empty in every row, so no answer may show a message box.
        QCOMPARE(Notes().messages.isEmpty(), message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(Notes().messages.last().text, message);
        if (reopened)
            QVERIFY(opened.WaitOpenReady(OpenTimeoutMs));
    }

    void CancelledEditPromptKeepsTheEditorAndPrintsNothing()
    {
        OpenedWindow opened(InvoiceCopy(QStringLiteral("editing.ofd")));
        QVERIFY(opened.ready);
        QTabBar *bar = opened.window->GetForm()->mainTabBar;
        bar->setTabEnabled(FormOfdView::MainTab_Edit, true);
        QVERIFY(opened.window->SwitchMainTab(FormOfdView::MainTab_Edit));
        const QSharedPointer<OfdViewStatus> status = opened.window->GetViewStatus();
        // Page-edit mode with an edit change is what makes the print button prompt first.
        status->SetModelType(OfdModelType_PageEdit);
        status->SetEditModified(true);
        LeavePromptAnswers prompt(FormOfdView::LeaveAnswer_Cancel);
        PrintDialogCloser printed;

        opened.window->OnPrintButtonClicked();
        // The edit prompt passes an empty tip, unlike the signature prompt.
        QCOMPARE(prompt.tips, QStringList(QString()));
        QCOMPARE(bar->currentIndex(), int(FormOfdView::MainTab_Edit));
        QCOMPARE(status->GetModelType(), int(OfdModelType_PageEdit));
        QVERIFY(status->IsEditModified());
        // Cancel stops printing before any print dialog opens.
        QCOMPARE(printed.dialogs, 0);

        // Not saving leaves the editor; only then does printing go ahead.
        prompt.answer = FormOfdView::LeaveAnswer_Discard;
        opened.window->OnPrintButtonClicked();
        QCOMPARE(bar->currentIndex(), int(FormOfdView::MainTab_AllTools));
        QCOMPARE(status->GetModelType(), int(OfdModelType_Read));
        QVERIFY(!status->IsEditModified());
        QCOMPARE(printed.dialogs, 1);
    }

    void CloseDuringALeavePromptRunsAfterIt_data()
    {
        QTest::addColumn<FormOfdView::LeaveAnswer>("answer");
        QTest::newRow("save") << FormOfdView::LeaveAnswer_Save;
        QTest::newRow("don't save") << FormOfdView::LeaveAnswer_Discard;
        QTest::newRow("cancel") << FormOfdView::LeaveAnswer_Cancel;
    }

    void CloseDuringALeavePromptRunsAfterIt()
    {
        QFETCH(FormOfdView::LeaveAnswer, answer);
        const QString path = InvoiceCopy(QStringLiteral("closing.ofd"));
        OpenedWindow opened(path);
        QVERIFY(opened.ready);
        QVERIFY(opened.OnModifiedSignatureTab());
        int closes = 0;
        int messagesAtClose = -1;
        bool closedDuringPrompt = false;
        LeavePromptAnswers prompt(answer);
        // Runs inside the prompt. It asks the window to close, then processes events until the
        // window says it will close after the prompt, or until the close has already run.
        prompt.whileOpen = [&] {
            opened.window->closeAsync([&] {
                ++closes;
                messagesAtClose = Notes().messages.size();
            });
            // As the prompt's modal loop would: until the background work has stopped.
            const bool stopped =
                QTest::qWaitFor([&] { return opened.window->IsClosingAfterPrompt() || closes > 0; }, OpenTimeoutMs);
            // A timeout and a close that ran during the prompt both count as closing too early.
            closedDuringPrompt = !stopped || closes > 0;
        };

        // Leaving the modified signature tab raises the single prompt.
        QVERIFY(opened.window->SwitchMainTab(FormOfdView::MainTab_AllTools));
        QVERIFY(!closedDuringPrompt);
        // The close callback runs only once the prompt is answered, whatever the answer.
        QTRY_COMPARE(closes, 1);
        // The answer save is carried out before the close: the document is written before the
        // window goes, and nothing needs saying.
        const bool saved = answer == FormOfdView::LeaveAnswer_Save;
        QCOMPARE(GetLastSavePath(), saved ? path : QString());
        QCOMPARE(messagesAtClose, 0);
        const QByteArray original = ReadFileBytes(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")));
        // Only a save changes the bytes away from the corpus invoice; for cancel and discard the
        // copy keeps its original bytes.
        QCOMPARE(ReadFileBytes(path) != original, saved);
        // Nothing else of the answer is acted on.
        QCOMPARE(opened.window->GetViewStatus()->IsFileModified(), !saved);
        // No reopen happens with a close pending, unlike discarding in
        // LeavingTheSignatureTabFollowsTheAnswer, so the state stays ready.
        QCOMPARE(opened.window->GetOpenState(), FormOfdView::OpenState_Ready);
        // The closing window asks nothing more and closes once.
        QSignalSpy closeSignals(opened.window.data(), &FormOfdView::signalCloseFile);
        // Leaving the tab again and requesting close once more must neither prompt nor emit the
        // close signal. Events are then processed to make sure no second close callback was
        // queued.
        QVERIFY(opened.window->LeaveSignatureTab());
        opened.window->RequestClose();
        QCOMPARE(prompt.tips.size(), 1);
        QCOMPARE(closeSignals.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(closes, 1);
    }

    // Closing the window while its signature check is held in a read of a signed file
    // waits for nothing; the check reads no further file and shows no verdict.
    void ClosingDuringTheSignatureCheckStopsIt()
    {
        OpenedWindow opened(InvoiceCopy(QStringLiteral("checking.ofd")));
        QVERIFY(opened.ready);
        const QSharedPointer<OfdFileManage> document = opened.window->GetDocument();
        // The check a shown seal starts of its own ends first: only the window's check is held.
        QTRY_VERIFY_WITH_TIMEOUT(!SealChecksPending(opened.window), OpenTimeoutMs);
        // All pool work, the seals' own checks included, has to end before reads are held, so the
        // one read held belongs to the window's check.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs));
        // Makes the document's signature reads block until released; the test fails if that cannot
        // be set up.
        const auto blocking = BlockingFileManage::HoldSignatureReads(document);
        QVERIFY(blocking);
        // Releases the held read and drains the pool on any early return, so a failed check leaves
        // no thread waiting.
        const auto release = qScopeGuard([&] {
            blocking->Release();
            QThreadPool::globalInstance()->waitForDone();
        });
        // Starts the window's signature check, which stops at its first held read.
        SignatureCheckRun::Of(opened.window->GetPageManage())->DealCheckSign();
        QVERIFY(blocking->WaitHeld(OpenTimeoutMs));
        int closes = 0;
        opened.window->closeAsync([&] { ++closes; });
        // The close completes while the worker is still held.
        QTRY_COMPARE(closes, 1);
        blocking->Release();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs));
        QCoreApplication::processEvents();
        // Exactly one read reached the worker, the held one: after release the check read no
        // further file.
        QCOMPARE(blocking->GetWorkerReads(), 1);
        QVERIFY(Notes().messages.isEmpty());
    }

private:
    // Shared by several cases and data rows; created in initTestCase and reset in cleanupTestCase.
    std::unique_ptr<OpenedWindow> onePage;
    std::unique_ptr<OpenedWindow> threePages;
};

// Defines the test program's main for this class. The moc include that follows supplies the
// Q_OBJECT code for a class declared in a .cpp file.
OFD_TEST_MAIN(TestFormOfdViewFile)
#include "tst_formofdviewfile.moc"

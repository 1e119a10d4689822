/*
 * Tests the file-dialog helpers by answering each real QFileDialog from inside its own modal loop.
 * Each test checks the caption, filters, file mode, parent and start folder the dialog was shown
 * with. A DialogProbe must be created just before the call that opens the dialog, because its
 * zero-time timer fires only once that dialog's event loop runs. Chooser hooks replace the dialogs
 * entirely and are reset to empty afterwards, so later tests see real dialogs again. A temporary
 * folder holds empty files for the existing-file modes.
 */
#include "app/MainWindow.h"
#include "core/OfdFileDialogs.h"
#include "support/TestMain.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

// Answers the next file dialog from inside its event loop, so no test ever blocks on one.
class DialogProbe
{
public:
    // The timer captures this, so the probe must stay alive until the dialog call returns; if no
    // dialog is up when it fires, found stays false.
    explicit DialogProbe(const QStringList &choose)
    {
        QTimer::singleShot(0, [this, choose] {
            QFileDialog *dialog = FindDialog();
            if (!dialog)
                return;
            found = true;
            caption = dialog->windowTitle();
            filters = dialog->nameFilters();
            fileMode = dialog->fileMode();
            parent = dialog->parentWidget();
            directory = dialog->directory().absolutePath();
            // An empty choice list cancels the dialog, so the helper returns its empty result.
            if (choose.isEmpty()) {
                dialog->reject();
                return;
            }
            // Each path is selected in turn, then accept commits the choice as if the user pressed
            // the button.
            for (const QString &path : choose)
                dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        });
    }

    // Filled from the dialog when the timer fires; the defaults remain if no dialog was found.
    bool found = false;
    QString caption;
    QStringList filters;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QWidget *parent = nullptr;
    QString directory;

private:
    // Returns the first QFileDialog among the top-level windows; a dialog with a parent is still a
    // window, so it is found too.
    static QFileDialog *FindDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget))
                return dialog;
        }
        return nullptr;
    }
};

class TestOfdFileDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // Empty files are enough, since the existing-file modes only need them to exist; each
        // QFile closes when it goes out of scope.
        for (const char *name : {"a.ofd", "b.ofd", "c.pdf", "d.png"}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void SingleFileDialogs()
    {
        DialogProbe ofdProbe({folder.filePath("a.ofd")});
        QCOMPARE(ChooseOfdFile(folder.path()), folder.filePath("a.ofd"));
        QVERIFY(ofdProbe.found);
        QCOMPARE(ofdProbe.caption, QString("打开 OFD 文件"));
        QCOMPARE(ofdProbe.filters, QStringList("OFD文件(*.ofd)"));
        QCOMPARE(ofdProbe.fileMode, QFileDialog::ExistingFile);
        // With no main window alive, the dialog has no parent.
        QCOMPARE(ofdProbe.parent, nullptr);
        QCOMPARE(ofdProbe.directory, folder.path());

        DialogProbe pdfProbe({folder.filePath("c.pdf")});
        QCOMPARE(ChoosePdfFile(folder.path()), folder.filePath("c.pdf"));
        QCOMPARE(pdfProbe.caption, QString("打开 PDF 文件"));
        QCOMPARE(pdfProbe.filters, QStringList("PDF文件(*.pdf)"));
        QCOMPARE(pdfProbe.fileMode, QFileDialog::ExistingFile);
    }

    void CancelGivesAnEmptyResult()
    {
        // One probe per dialog, each created just before the call that opens it.
        DialogProbe probe({});
        QCOMPARE(ChooseOfdFile(folder.path()), QString());
        QVERIFY(probe.found);
        DialogProbe imagesProbe({});
        QCOMPARE(ChooseImageFiles(folder.path()), QStringList());
        QVERIFY(imagesProbe.found);
    }

    void MultipleFileDialogs()
    {
        DialogProbe imagesProbe({folder.filePath("d.png")});
        QCOMPARE(ChooseImageFiles(folder.path()), QStringList(folder.filePath("d.png")));
        QCOMPARE(imagesProbe.caption, QString("选择图片"));
        QCOMPARE(imagesProbe.filters, QStringList("图片文件(*.png *.jpg *.bmp)"));
        QCOMPARE(imagesProbe.fileMode, QFileDialog::ExistingFiles);
        QCOMPARE(imagesProbe.parent, nullptr);

        // While a MainWindow exists, the overload without a parent puts the dialog over it.
        MainWindow mainWindow;
        DialogProbe ofdProbe({folder.filePath("b.ofd")});
        QCOMPARE(ChooseOfdFiles(folder.path()), QStringList(folder.filePath("b.ofd")));
        QCOMPARE(ofdProbe.caption, QString("打开 OFD 文件"));
        QCOMPARE(ofdProbe.filters, QStringList("OFD文件(*.ofd)"));
        QCOMPARE(ofdProbe.fileMode, QFileDialog::ExistingFiles);
        QCOMPARE(ofdProbe.parent, &mainWindow);

        // Over a dialog of its own, under its caption; a chooser answers in its place.
        QWidget owner;
        DialogProbe ownProbe({folder.filePath("a.ofd")});
        QCOMPARE(ChooseOfdFiles(&owner, "选择OFD文件", folder.path()), QStringList(folder.filePath("a.ofd")));
        QCOMPARE(ownProbe.caption, QString("选择OFD文件"));
        QCOMPARE(ownProbe.parent, &owner);
        QCOMPARE(ownProbe.fileMode, QFileDialog::ExistingFiles);
        // The chooser receives the caption and start folder; no dialog is shown, so no probe is
        // needed.
        SetOfdFilesChooser([](QWidget *, const QString &caption, const QString &start) {
            return QStringList(caption + '|' + start);
        });
        QCOMPARE(ChooseOfdFiles("/start"), QStringList("打开 OFD 文件|/start"));
        // Resets to real dialogs for the tests that follow.
        SetOfdFilesChooser({});
    }

    void SaveDialogProposesThePathAndCanBeAnswered()
    {
        DialogProbe probe({folder.filePath("new.ofd")});
        QWidget parent;
        QCOMPARE(ChooseSaveFile(&parent, "保存OFD文件", folder.filePath("a_副本"), "ofd(*.ofd)"),
                 folder.filePath("new.ofd"));
        QVERIFY(probe.found);
        QCOMPARE(probe.caption, QString("保存OFD文件"));
        QCOMPARE(probe.filters, QStringList("ofd(*.ofd)"));
        QCOMPARE(probe.parent, &parent);
        // The dialog starts in the folder of the proposed path; "a_副本" itself need not exist.
        QCOMPARE(probe.directory, folder.path());

        QString asked;
        SetSaveFileChooser([&](QWidget *, const QString &caption, const QString &initialPath, const QString &) {
            asked = caption + '|' + initialPath;
            return QStringLiteral("/chosen.ofd");
        });
        // The hook also receives the filter, which this test ignores.
        QCOMPARE(ChooseSaveFile(nullptr, "c", "/start", "f"), QString("/chosen.ofd"));
        QCOMPARE(asked, QString("c|/start"));
        SetSaveFileChooser({});
    }

private:
    QTemporaryDir folder;
};

OFD_TEST_MAIN(TestOfdFileDialogs)
#include "tst_ofdfiledialogs.moc"

#include "app/AppFileRecord.h"
#include "app/FormFirstPage.h"
#include "app/FormRecentOpen.h"
#include "app/MainWindow.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// Clicks the strip's add button and answers the file dialog it opens by cancelling; the
// folder the dialog started in, empty when none came up.
QString StartFolderOfTheOpenDialog(MainWindow &window)
{
    QString folder;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    poll.start(10);
    QTest::mouseClick(window.GetForm()->fileTitleBar->GetAddButton(), Qt::LeftButton);
    return folder;
}
} // namespace

// One process with an empty store of recent files: the store is loaded once per process.
class TestMainWindowHome : public QObject
{
    Q_OBJECT

private slots:
    void EmptyRecentListSaysSo()
    {
        MainWindow window;
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.GetForm()->defaultbtn, Qt::LeftButton);
        auto *home = qobject_cast<FormFirstPage *>(window.GetForm()->stackedWidget->currentWidget());
        QVERIFY(home);
        const QLabel *empty = home->GetRecentList()->GetForm()->labelEmpty;
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("暂无最近打开的文件，打开的文件会显示在这里"));
    }

    // Without a last folder the dialog starts in the documents folder, or at home while that
    // is missing; then in the folder of the file opened last.
    void OpenDialogStartsInTheDocumentsFolderThenTheLastOne()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(documents.startsWith(QDir::homePath()));
        QVERIFY(QDir(documents).removeRecursively());
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(StartFolderOfTheOpenDialog(window), QDir(QDir::homePath()).absolutePath());
        QVERIFY(QDir().mkpath(documents));
        QCOMPARE(StartFolderOfTheOpenDialog(window), QDir(documents).absolutePath());

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("invoice.ofd"));
        QVERIFY(QFile::copy(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")), path));
        QVERIFY(window.OpenFile(path));
        QTRY_VERIFY(!AppFileRecord::GetInstance()->GetLastOpenDir().isEmpty());
        QCOMPARE(StartFolderOfTheOpenDialog(window), QDir(folder.path()).absolutePath());
    }
};

OFD_TEST_MAIN(TestMainWindowHome)
#include "tst_mainwindowhome.moc"

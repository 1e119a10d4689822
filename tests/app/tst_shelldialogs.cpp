/*
 * Opens the real file dialog with each of the program's file filters over a folder of sample
 * files, then reads back which names the dialog lists. The dialog call blocks, so
 * WhenFileDialogShows polls from a timer for the visible dialog. It inspects the dialog's list
 * view inside the nested event loop and then rejects the dialog, which makes the call return an
 * empty list.
 */
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "support/TestMain.h"

#include <QFileDialog>
#include <QListView>

#include <functional>

namespace {
QFileDialog *OpenFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Only a visible dialog counts, so one that is hidden does not match.
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The names the dialog's list shows in its current folder.
QStringList ListedNames(QFileDialog *dialog)
{
    // The list view is found by its object name. With no such child, or no model yet, the list
    // comes back empty, which the waiting loop treats as not ready.
    const QListView *list = dialog->findChild<QListView *>("listView");
    QStringList names;
    if (!list || !list->model())
        return names;
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row)
        names << list->model()->index(row, 0, root).data().toString();
    // Sorted so the comparison does not depend on the order in which the model fills its rows.
    names.sort();
    return names;
}

// Runs the action on the file dialog once it is shown, while the caller's dialog call blocks.
void WhenFileDialogShows(QObject *context, const std::function<void(QFileDialog *)> &action)
{
    // The timer is parented to the context, so it is destroyed with the context if the dialog
    // never shows.
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, action] {
        if (QFileDialog *dialog = OpenFileDialog()) {
            // The timer is stopped and scheduled for deletion before the action runs, so the
            // action runs once even if it spins an event loop.
            poll->stop();
            poll->deleteLater();
            action(dialog);
        }
    });
    poll->start(10);
}
}

class TestShellDialogs : public QObject
{
    Q_OBJECT
private:
    QString folder;

private slots:
    void initTestCase()
    {
        folder = QDir::tempPath() + "/files";
        QVERIFY(MakePath(folder));
        // Each filter should match only some of these files; "notes.txt" matches none, and
        // "pngfile" has "png" only in its name, not as a suffix.
        for (const char *name : {"a.png", "b.jpg", "c.bmp", "d.ofd", "e.pdf", "notes.txt", "pngfile"})
            QVERIFY(WriteFileBytes(folder + "/" + name, "x"));
    }

    void FiltersListTheirFiles_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("images") << ImageFileFilter() << QStringList{"a.png", "b.jpg", "c.bmp"};
        QTest::newRow("ofd") << OfdFileFilter() << QStringList{"d.ofd"};
        QTest::newRow("pdf") << PdfFileFilter() << QStringList{"e.pdf"};
        // Only the first choice of the combined filter applies, so only the .ofd file is listed.
        QTest::newRow("ofd or pdf: first choice") << OfdOrPdfFileFilter() << QStringList{"d.ofd"};
    }

    // The file dialog lists exactly the files its filter names.
    void FiltersListTheirFiles()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, listed);
        QStringList shown;
        WhenFileDialogShows(this, [&](QFileDialog *dialog) {
            // The folder is read in the background; the dialog is closed whatever it shows.
            if (QTest::qWaitFor([&] { return ListedNames(dialog) == listed; }, 10000))
                shown = listed;
            else
                shown = ListedNames(dialog);
            dialog->reject();
        });
        // Rejecting the dialog makes the call return no files.
        QCOMPARE(QFileDialog::getOpenFileNames(nullptr, "test", folder, filter), QStringList());
        QCOMPARE(shown, listed);
    }
};

OFD_TEST_MAIN(TestShellDialogs)
#include "tst_shelldialogs.moc"

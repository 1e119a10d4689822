/*
 * Tests the document-merge dialog: listing files with page counts and sizes, reporting unreadable
 * ones, reordering and removing rows by buttons and by drops, asking for files through a
 * replaceable chooser, and turning the insert controls into an InsertPosition. Documents are
 * written as blank-page packages into one temporary folder that all tests share. The dialog hands
 * out shared PageRangeSpec records through GetEntries, one per readable row in table order, and
 * the tests compare them with the table's columns after each change. The chooser set by
 * SetOfdFilesChooser is global, so each test that sets it resets it to empty before returning.
 */
#include "support/BlankPagesPackage.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdFileReader.h"
#include "core/ShellServices.h"
#include "organise/DialogFileMerge.h"
#include "organise/InsertPosition.h"
#include "organise/MergeFileEntry.h"
#include "print/PageRangeSpec.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {
// Lends a last-open folder the way the main window does, while it lives.
class ShellWithFolder : public QWidget
{
public:
    // Registers this widget with the shell services and gives it a last-open-folder provider
    // returning the captured folder; the destructor unregisters it, so the folder is offered only
    // while this object lives.
    explicit ShellWithFolder(const QString &folder)
    {
        ShellServices::Register(this, {}, {});
        ShellServices::SetLastOpenDirProvider(this, [folder] { return folder; });
    }
    ~ShellWithFolder() override { ShellServices::Unregister(this); }
};

// Collects a column's texts row by row, with an empty string where a cell has no item, so a
// missing item shows up in the comparison instead of crashing.
QStringList Column(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

// Names come from the dialog's specs, not the table, so they show which rows take part; an
// unreadable row has no spec.
QStringList SpecNames(const DialogFileMerge &dialog)
{
    QStringList names;
    for (const QSharedPointer<PageRangeSpec> &spec : dialog.GetEntries())
        names << FileNameOf(spec->sourceName);
    return names;
}

// Row of the first selected item, or -1 when nothing is selected.
int SelectedTableRow(const QTableWidget *table)
{
    const QList<QTableWidgetItem *> selected = table->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->row();
}
} // namespace

class TestDialogFileMerge : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // A document of the given number of blank pages in the test's folder.
    QString Document(const QString &name, int pages) const
    {
        // Returns an empty path when the write fails, so the dialog would then list a missing
        // file.
        const QString path = folder.filePath(name);
        const QByteArray bytes = BlankPagesPackage(QVector<QSizeF>(pages, QSizeF(210, 297)), 100, 200);
        return WriteFileBytes(path, bytes) ? path : QString();
    }

    // A dialog listing a.ofd, b.ofd and c.ofd of 1, 2 and 3 pages.
    void ListThree(DialogFileMerge &dialog) const
    {
        dialog.AddFiles({Document("a.ofd", 1), Document("b.ofd", 2), Document("c.ofd", 3)});
    }

    static void Click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // Clicks the centre of the row's name cell on the viewport, where the view handles mouse
    // selection.
    static void ClickRow(const DialogFileMerge &dialog, int row)
    {
        QTableWidget *table = dialog.GetForm()->tableWidget;
        const QRect cell = table->visualItemRect(table->item(row, DialogFileMerge::Column_Name));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // Drops the current row at the point of the viewport. The dialog's filter takes the drop
    // before the view: offscreen there is no platform drag to start one with the mouse, and
    // the view accepts only drags of its own. Returns the action the drag source is told.
    static Qt::DropAction DropAt(DialogFileMerge &dialog, const QPoint &point)
    {
        QTableWidget *table = dialog.GetForm()->tableWidget;
        // Packs the selected rows the way the view would at drag start, so the filter sees the
        // same mime data as in a real drag.
        QScopedPointer<QMimeData> data(table->model()->mimeData(table->selectionModel()->selectedIndexes()));
        QDropEvent drop(point, Qt::MoveAction, data.data(), Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::MoveAction);
        // When the filter does not take the drop, or takes it without accepting, MoveAction is
        // reported, so a test expecting another action fails.
        if (!dialog.eventFilter(table->viewport(), &drop) || !drop.isAccepted())
            return Qt::MoveAction;
        return drop.dropAction();
    }

private slots:
    // Every test writes into this folder; an invalid one would make every Document call return an
    // empty path.
    void initTestCase() { QVERIFY(folder.isValid()); }

    void SizeTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Below 1024 plain bytes are shown; 1048575 bytes is 1023.999 KB, which rounds at one
        // decimal to 1024.0 KB because MB starts only at 1048576.
        QTest::newRow("bytes") << qint64(1023) << "1023 B";
        QTest::newRow("one kilobyte") << qint64(1024) << "1.0 KB";
        QTest::newRow("just below a megabyte") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("one megabyte") << qint64(1048576) << "1.0 MB";
    }
    void SizeTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(MergeFileEntry::SizeTextOf(bytes), text);
    }

    void StartsEmptyWithItsInsertControls()
    {
        DialogFileMerge dialog;
        const DialogFileMerge::Form *form = dialog.GetForm();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("合并文档"));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        // The page field starts at 0, with the page-number radio checked and the second of the two
        // when-choices selected.
        QCOMPARE(form->lineEditPageNum->text(), QStringLiteral("0"));
        QVERIFY(form->radioButtonSetting->isChecked());
        QCOMPARE(form->comboBoxInsertType->currentText(), QStringLiteral("之后"));
        QCOMPARE(form->comboBoxInsertType->count(), 2);
        QVERIFY(form->tableWidget->isColumnHidden(DialogFileMerge::Column_Range));
        QVERIFY(form->pushButtonOk->isDefault());
        // SetCurrentPage takes a zero-based page and shows it one-based: 4 shows 5, and -1 is
        // raised to the first page, 1.
        dialog.SetCurrentPage(4);
        QCOMPARE(form->lineEditPageNum->text(), QStringLiteral("5"));
        dialog.SetCurrentPage(-1);
        QCOMPARE(form->lineEditPageNum->text(), QStringLiteral("1"));

        // Accepting an empty list gives no specs.
        dialog.show();
        Click(form->pushButtonOk);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.GetEntries().isEmpty());
    }

    void CloseAndCancelReject_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("×") << "pushButtonClose";
        QTest::newRow("取消") << "pushButtonCancel";
    }
    void CloseAndCancelReject()
    {
        QFETCH(QString, button);
        DialogFileMerge dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Preset to accepted so the comparison proves the button set the rejected result.
        dialog.setResult(QDialog::Accepted);
        Click(dialog.findChild<QPushButton *>(button));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }

    // Every file is listed in the given order, the same file twice with a record each.
    void ListsFilesWithTheirPagesAndSizes()
    {
        DialogFileMerge dialog;
        const QString a = Document("a.ofd", 2);
        const QString b = Document("b.ofd", 3);
        // The same path twice gives two rows and two separate records.
        dialog.AddFiles({a, b, a});
        QTableWidget *table = dialog.GetForm()->tableWidget;
        QCOMPARE(Column(table, DialogFileMerge::Column_Place), QStringList({"1", "2", "3"}));
        QCOMPARE(Column(table, DialogFileMerge::Column_Name), QStringList({"a.ofd", "b.ofd", "a.ofd"}));
        QCOMPARE(Column(table, DialogFileMerge::Column_Pages), QStringList({"2", "3", "2"}));
        QCOMPARE(table->item(0, DialogFileMerge::Column_Size)->text(),
                 MergeFileEntry::SizeTextOf(QFileInfo(a).size()));
        QCOMPARE(table->item(0, DialogFileMerge::Column_Name)->textAlignment(), int(Qt::AlignCenter));
        // Adding files selects the first row.
        QCOMPARE(SelectedTableRow(table), 0);

        const QVector<QSharedPointer<PageRangeSpec>> specs = dialog.GetEntries();
        QCOMPARE(specs.size(), 3);
        QVERIFY(specs.at(0) != specs.at(2));
        QCOMPARE(specs.at(0)->sourceName, a);
        // The record holds the file's bytes as read when it was added.
        QCOMPARE(specs.at(0)->sourceData, ReadFileBytes(a));
        QCOMPARE(specs.at(1)->pageCount, 3);
        // A new record uses all pages: useRange 0 with three pages gives indexes 0 to 2.
        QCOMPARE(specs.at(1)->useRange, 0);
        QCOMPARE(specs.at(1)->GetPageIndexes(), QList<int>({0, 1, 2}));
        // Shared, not copied: the organiser reads what the dialog holds.
        QCOMPARE(dialog.GetEntries().at(1), specs.at(1));
    }

    // Files that are no OFD documents with pages stay listed, say why and take no part.
    void UnreadableFilesAreShownAsErrorsAndLeftOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Each bad file sits between two good ones; the expected text is the tooltip the dialog
        // gives for that cause.
        QTest::newRow("text file") << "text.ofd" << QByteArray("not a package") << "不是OFD文件（不是ZIP文件包）";
        QTest::newRow("empty file") << "empty.ofd" << QByteArray() << "文件是空的";
        QByteArray zip = OfdPackageBuilder().AddEntry("readme.txt", "hello").Build();
        QTest::newRow("zip without pages") << "zip.ofd" << zip << "不是OFD文件（找不到可读的页面）";
        // A valid package cut to its first 200 bytes.
        QByteArray damaged = BlankPagesPackage({QSizeF(210, 297)}, 100, 200).left(200);
        QTest::newRow("cut short") << "cut.ofd" << damaged << "文件包已损坏或不完整";
        // "-" writes nothing, so the path does not exist.
        QTest::newRow("missing") << "missing.ofd" << QByteArray("-") << "无法读取文件（没有读取权限或文件被占用）";
        QTest::newRow("FIFO") << "pipe.ofd" << QByteArray("fifo") << "不是普通文件（可能是管道或设备），无法打开";
    }
    void UnreadableFilesAreShownAsErrorsAndLeftOut()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // A FIFO row reuses an existing node in the shared folder on a rerun, since mkfifo fails
        // on a path that exists.
        const QString bad = folder.filePath(name);
        // A FIFO no one writes to would hold a blocking read for good.
        if (bytes == "fifo")
            QVERIFY(QFile::exists(bad) || ::mkfifo(QFile::encodeName(bad).constData(), 0600) == 0);
        else if (bytes != "-")
            QVERIFY(WriteFileBytes(bad, bytes));
        DialogFileMerge dialog;
        dialog.AddFiles({Document("good1.ofd", 1), bad, Document("good2.ofd", 2)});
        QTableWidget *table = dialog.GetForm()->tableWidget;
        // The bad file keeps its row in place; its pages cell shows the unreadable text in the
        // error colour, with the reason as tooltip on both the pages and the name cell, while good
        // rows have no tooltip.
        QCOMPARE(table->rowCount(), 3);
        QTableWidgetItem *pages = table->item(1, DialogFileMerge::Column_Pages);
        QCOMPARE(pages->text(), QStringLiteral("无法读取"));
        QCOMPARE(pages->foreground().color(), QColor(0xD9, 0x3A, 0x2B));
        QCOMPARE(pages->toolTip(), reason);
        QCOMPARE(table->item(1, DialogFileMerge::Column_Name)->toolTip(), reason);
        QCOMPARE(table->item(0, DialogFileMerge::Column_Pages)->toolTip(), QString());
        // Only the readable files produce specs, still in table order.
        QCOMPARE(SpecNames(dialog), QStringList({"good1.ofd", "good2.ofd"}));
    }

    // A file over the package limit is refused by its size, before any byte is read.
    void OversizedFileIsRefusedUnread()
    {
        const QString path = folder.filePath(QStringLiteral("huge.ofd"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that is refused.
        QVERIFY(file.resize(OfdFileReader::MaxPackageBytes + 1));
        file.close();
        MergeFileEntry entry;
        entry.SetFile(path);
        // The file is gone before the checks, so every value checked was taken when SetFile ran.
        QFile::remove(path);
        QVERIFY(!entry.IsReadable());
        QCOMPARE(entry.GetErrorText(), QStringLiteral("文件超过 512 MB，无法打开"));
        QCOMPARE(entry.fileSize, OfdFileReader::MaxPackageBytes + 1);
        QVERIFY(entry.spec->sourceData.isEmpty());
        // MaxPackageBytes + 1 bytes still rounds to 512.0 MB at one decimal.
        QCOMPARE(entry.GetSizeText(), QStringLiteral("512.0 MB"));
    }

    void AddButtonAsksInTheLastOpenFolder()
    {
        ShellWithFolder shell(folder.path());
        const QString a = Document("a.ofd", 1);
        QWidget *askedParent = nullptr;
        QString askedCaption;
        QString askedFolder;
        QStringList answer;
        // The chooser captures locals by reference, so it is reset to empty before they go out of
        // scope.
        SetOfdFilesChooser([&](QWidget *parent, const QString &caption, const QString &startFolder) {
            askedParent = parent;
            askedCaption = caption;
            askedFolder = startFolder;
            return answer;
        });
        DialogFileMerge dialog;
        dialog.show();
        Click(dialog.GetForm()->pushButtonFileAdd);
        QCOMPARE(askedParent, &dialog);
        QCOMPARE(askedCaption, QStringLiteral("选择OFD文件"));
        QCOMPARE(askedFolder, folder.path());
        // An empty answer, as from a cancelled chooser, adds no row.
        QCOMPARE(dialog.GetForm()->tableWidget->rowCount(), 0);
        // The same file chosen twice is listed twice.
        answer = QStringList({a, a});
        Click(dialog.GetForm()->pushButtonFileAdd);
        SetOfdFilesChooser({});
        QCOMPARE(SpecNames(dialog), QStringList({"a.ofd", "a.ofd"}));
    }

    void NoShellMeansNoStartFolder()
    {
        // Starts non-empty so the final comparison proves the chooser was called with an empty
        // folder.
        QString askedFolder = QStringLiteral("unset");
        SetOfdFilesChooser([&](QWidget *, const QString &, const QString &startFolder) {
            askedFolder = startFolder;
            return QStringList();
        });
        DialogFileMerge dialog;
        dialog.show();
        Click(dialog.GetForm()->pushButtonFileAdd);
        SetOfdFilesChooser({});
        QCOMPARE(askedFolder, QString());
    }

    void ButtonsMoveAndRemoveTheSelectedFile()
    {
        DialogFileMerge dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ListThree(dialog);
        const DialogFileMerge::Form *form = dialog.GetForm();
        // The first row cannot go up, the last cannot go down.
        Click(form->pushButtonFileUp);
        QCOMPARE(SpecNames(dialog), QStringList({"a.ofd", "b.ofd", "c.ofd"}));
        // Row 0 is selected after adding, so down swaps a and b and the selection follows to row
        // 1.
        Click(form->pushButtonFileDown);
        QCOMPARE(SpecNames(dialog), QStringList({"b.ofd", "a.ofd", "c.ofd"}));
        QCOMPARE(dialog.GetSelectedRow(), 1);
        QCOMPARE(SelectedTableRow(form->tableWidget), 1);
        // The first down moves a to the last row; the second does nothing there.
        Click(form->pushButtonFileDown);
        Click(form->pushButtonFileDown);
        QCOMPARE(SpecNames(dialog), QStringList({"b.ofd", "c.ofd", "a.ofd"}));
        QCOMPARE(dialog.GetSelectedRow(), 2);
        // Clicking a row moves the selection the buttons act on.
        ClickRow(dialog, 1);
        QCOMPARE(dialog.GetSelectedRow(), 1);
        Click(form->pushButtonFileUp);
        QCOMPARE(SpecNames(dialog), QStringList({"c.ofd", "b.ofd", "a.ofd"}));
        // Place numbers are rewritten after a move, not carried along with the rows.
        QCOMPARE(Column(form->tableWidget, DialogFileMerge::Column_Place), QStringList({"1", "2", "3"}));

        // Removing any row leaves the first row selected.
        ClickRow(dialog, 2);
        Click(form->pushButtonFileDel);
        QCOMPARE(SpecNames(dialog), QStringList({"c.ofd", "b.ofd"}));
        QCOMPARE(dialog.GetSelectedRow(), 0);
        QCOMPARE(SelectedTableRow(form->tableWidget), 0);
        Click(form->pushButtonFileDel);
        Click(form->pushButtonFileDel);
        QVERIFY(SpecNames(dialog).isEmpty());
        // Delete on an empty list does nothing.
        Click(form->pushButtonFileDel);
        QCOMPARE(form->tableWidget->rowCount(), 0);
    }

    // A row dropped on another takes its place; below the last row it goes to the end; on
    // itself nothing moves.
    void DroppedRowsMove_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("onto");
        QTest::addColumn<QStringList>("order");
        // The dragged row takes the target's place and the rows between shift by one: a onto c
        // gives b, c, a, and c onto a gives c, a, b.
        QTest::newRow("down onto another") << 0 << 2 << QStringList({"b.ofd", "c.ofd", "a.ofd"});
        QTest::newRow("up onto another") << 2 << 0 << QStringList({"c.ofd", "a.ofd", "b.ofd"});
        QTest::newRow("below the last row") << 0 << -1 << QStringList({"b.ofd", "c.ofd", "a.ofd"});
        QTest::newRow("onto itself") << 1 << 1 << QStringList({"a.ofd", "b.ofd", "c.ofd"});
    }
    void DroppedRowsMove()
    {
        QFETCH(int, from);
        QFETCH(int, onto);
        QFETCH(QStringList, order);
        DialogFileMerge dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ListThree(dialog);
        QTableWidget *table = dialog.GetForm()->tableWidget;
        ClickRow(dialog, from);
        // For the below-the-last-row case, a point 5 px above the viewport's bottom edge; the next
        // check makes sure no item lies there.
        const QPoint point = onto < 0 ? QPoint(10, table->viewport()->height() - 5)
                                      : table->visualItemRect(table->item(onto, 1)).center();
        QVERIFY(onto >= 0 || !table->itemAt(point));
        // Any action but a move: the view would otherwise clear the dragged row afterwards.
        QCOMPARE(DropAt(dialog, point), Qt::IgnoreAction);
        QCOMPARE(SpecNames(dialog), order);
        QCOMPARE(Column(table, DialogFileMerge::Column_Name), order);
        QCOMPARE(Column(table, DialogFileMerge::Column_Place), QStringList({"1", "2", "3"}));
        // The moved row stays selected at its new place, which is the last row when it was dropped
        // below all rows.
        const int expectedRow = onto < 0 ? 2 : onto;
        QCOMPARE(SelectedTableRow(table), expectedRow);
    }

    void InsertPositionFollowsTheControls_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("pageIndex");
        // Page text is trimmed and read one-based: " 3 " gives index 2, while 0, negatives,
        // letters and empty text give 0. After is mode 1 and before is mode 0. The first-page
        // radio gives index 0 and the last-page radio -1, whatever is typed.
        QTest::newRow("page with blanks") << "radioButtonSetting" << " 3 " << "之后" << 1 << 2;
        QTest::newRow("page before") << "radioButtonSetting" << "7" << "之前" << 0 << 6;
        QTest::newRow("zero") << "radioButtonSetting" << "0" << "之后" << 1 << 0;
        QTest::newRow("negative") << "radioButtonSetting" << "-2" << "之后" << 1 << 0;
        QTest::newRow("letters") << "radioButtonSetting" << "abc" << "之前" << 0 << 0;
        QTest::newRow("empty") << "radioButtonSetting" << "" << "之后" << 1 << 0;
        QTest::newRow("first page, after it") << "radioButtonFirst" << "9" << "之后" << 1 << 0;
        QTest::newRow("last page, before it") << "radioButtonLast" << "9" << "之前" << 0 << -1;
    }
    void InsertPositionFollowsTheControls()
    {
        QFETCH(QString, radio);
        QFETCH(QString, page);
        QFETCH(QString, when);
        QFETCH(int, mode);
        QFETCH(int, pageIndex);
        DialogFileMerge dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const DialogFileMerge::Form *form = dialog.GetForm();
        QTest::mouseClick(dialog.findChild<QRadioButton *>(radio), Qt::LeftButton);
        // Clears the field by selecting all and deleting, then types, so the text arrives by
        // keystrokes as a user's would.
        form->lineEditPageNum->selectAll();
        QTest::keyClick(form->lineEditPageNum, Qt::Key_Delete);
        QTest::keyClicks(form->lineEditPageNum, page);
        form->comboBoxInsertType->setCurrentText(when);
        const QSharedPointer<InsertPosition> position = dialog.GetInsertPosition();
        QCOMPARE(position->mode, mode);
        QCOMPARE(position->pageIndex, pageIndex);
        // Each call builds a new position object.
        QVERIFY(dialog.GetInsertPosition() != position);
    }
};

OFD_TEST_MAIN(TestDialogFileMerge)
#include "tst_dialogfilemerge.moc"

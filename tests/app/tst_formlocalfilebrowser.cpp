#include "app/FormLocalFileBrowser.h"
#include "app/MainWindow.h"
#include "docwindow/FormOfdView.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <unistd.h>

namespace {
void WriteFile(const QString &path, int size, const QDateTime &modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    // Flushed first, or the write at closing would stamp the time anew.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// The documents location over a temporary tree:
//   Report.ofd, REPORT2.OFD, a.Ofd, notes.txt, .hidden.ofd
//   2024/Contracts/deal.ofd, empty/, links/ (only a link to 2024)
struct Tree
{
    QTemporaryDir root;
    const QDateTime base = QDateTime(QDate(2024, 3, 1), QTime(12, 0));

    Tree()
    {
        QDir dir(root.path());
        dir.mkpath("2024/Contracts");
        dir.mkpath("empty");
        dir.mkpath("links");
        QFile::link(root.filePath("2024"), root.filePath("links/to2024"));
        WriteFile(root.filePath("Report.ofd"), 1536, base.addSecs(30));
        WriteFile(root.filePath("REPORT2.OFD"), 512, base.addSecs(20));
        WriteFile(root.filePath("a.Ofd"), 10240, base.addSecs(20));
        WriteFile(root.filePath("notes.txt"), 10, base.addSecs(40));
        WriteFile(root.filePath(".hidden.ofd"), 10, base.addSecs(50));
        WriteFile(root.filePath("2024/Contracts/deal.ofd"), 1048576, base);
    }
};

QStringList Names(const FormLocalFileBrowser &browser)
{
    QStringList names;
    for (int row = 0; row < browser.GetFileTable()->rowCount(); ++row)
        names << browser.GetFileTable()->item(row, 0)->text();
    return names;
}

QTreeWidgetItem *Child(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

bool HasPlaceholder(QTreeWidgetItem *item)
{
    return item->childCount() == 1
           && item->child(0)->data(0, FormLocalFileBrowser::PlaceholderRole).toBool();
}

// Types the text and lets the search delay pass.
void Search(FormLocalFileBrowser &browser, const QString &text)
{
    browser.GetSearchField()->setText(text);
    QTRY_VERIFY(!browser.GetSearchTimer()->isActive());
}
}

class TestFormLocalFileBrowser : public QObject
{
    Q_OBJECT
private slots:
    void ListsTheOfdFilesOfTheRootNewestFirst()
    {
        Tree tree;
        FormLocalFileBrowser browser(FormLocalFileBrowser::Location_Documents);
        browser.SetRootFolder(tree.root.path());
        // Any letter case of the suffix; no hidden file, no other type; same times by name.
        QCOMPARE(Names(browser), QStringList({"Report.ofd", "a.Ofd", "REPORT2.OFD"}));
        QCOMPARE(browser.GetCountLabel()->text(), QStringLiteral("3 个 OFD"));
        QCOMPARE(browser.GetPathLabel()->text(), QStringLiteral("文档"));
        QCOMPARE(browser.GetHintLabel()->text(), QStringLiteral("仅显示 OFD 文件，单击文件即可直接打开。"));
        QCOMPARE(browser.GetContentStack()->currentIndex(), 0);
        QTableWidget *table = browser.GetFileTable();
        QCOMPARE(table->item(0, 0)->data(Qt::UserRole).toString(), tree.root.filePath("Report.ofd"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("文档"));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("2024-03-01 12:00:30"));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("1.50 KB"));
        QCOMPARE(table->rowHeight(0), 48);
    }

    void FolderTreeShowsReadableRealFoldersOnly()
    {
        Tree tree;
        FormLocalFileBrowser browser(FormLocalFileBrowser::Location_Documents);
        browser.SetRootFolder(tree.root.path());
        QTreeWidgetItem *root = browser.GetFolderTree()->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("文档"));
        QVERIFY(root->isExpanded());
        QStringList children;
        for (int i = 0; i < root->childCount(); ++i)
            children << root->child(i)->text(0);
        QCOMPARE(children, QStringList({"2024", "empty", "links"}));
        QVERIFY(HasPlaceholder(Child(root, "2024")));
        QCOMPARE(Child(root, "empty")->childCount(), 0);
        // A folder holding only a link to another folder has nothing to expand.
        QCOMPARE(Child(root, "links")->childCount(), 0);
        QTreeWidgetItem *year = Child(root, "2024");
        year->setExpanded(true);
        QVERIFY(Child(year, "Contracts"));
        browser.GetFolderTree()->setCurrentItem(Child(year, "Contracts"));
        QCOMPARE(Names(browser), QStringList({"deal.ofd"}));
        QCOMPARE(browser.GetPathLabel()->text(), QStringLiteral("文档 / 2024 / Contracts"));
        QCOMPARE(browser.GetFolderLabel()->text(), QStringLiteral("文档 / 2024 / Contracts"));
        QCOMPARE(browser.GetFileTable()->item(0, 3)->text(), QStringLiteral("1.00 MB"));
    }

    void FilterWaitsForTheTypingToStop()
    {
        Tree tree;
        FormLocalFileBrowser browser(FormLocalFileBrowser::Location_Documents);
        browser.SetRootFolder(tree.root.path());
        browser.GetSearchField()->setText("report");
        // Nothing filtered on the keystroke itself.
        QCOMPARE(browser.GetFileTable()->rowCount(), 3);
        QVERIFY(browser.GetSearchTimer()->isActive());
        QCOMPARE(browser.GetSearchTimer()->interval(), FormLocalFileBrowser::SearchDelayMs);
        QVERIFY(browser.GetSearchTimer()->isSingleShot());
        QTRY_COMPARE(Names(browser), QStringList({"Report.ofd", "REPORT2.OFD"}));
        QCOMPARE(browser.GetCountLabel()->text(), QStringLiteral("显示 2 / 3"));
        QCOMPARE(browser.GetHintLabel()->text(), QStringLiteral("已按关键词过滤结果，单击文件即可直接打开。"));
    }

    void SearchStates_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("emptyTitle");
        QTest::newRow("blanks are no search") << "   " << 3 << "3 个 OFD" << "仅显示 OFD 文件，单击文件即可直接打开。" << "";
        QTest::newRow("no match") << "zzz" << 0 << "显示 0 / 3" << "没有匹配当前搜索条件的 OFD 文件，试试更短的关键词。"
                                  << "没有找到匹配文件";
        // The folder's own name is part of every file's path.
        QTest::newRow("folder name matches all") << "__FOLDER__" << 3 << "显示 3 / 3"
                                                 << "已按关键词过滤结果，单击文件即可直接打开。" << "";
    }
    void SearchStates()
    {
        QFETCH(QString, key);
        QFETCH(int, shown);
        QFETCH(QString, count);
        QFETCH(QString, hint);
        QFETCH(QString, emptyTitle);
        Tree tree;
        FormLocalFileBrowser browser(FormLocalFileBrowser::Location_Documents);
        browser.SetRootFolder(tree.root.path());
        Search(browser, key.replace("__FOLDER__", QFileInfo(tree.root.path()).fileName()));
        QCOMPARE(browser.GetFileTable()->rowCount(), shown);
        QCOMPARE(browser.GetCountLabel()->text(), count);
        QCOMPARE(browser.GetHintLabel()->text(), hint);
        QCOMPARE(browser.GetContentStack()->currentIndex(), shown ? 0 : 1);
        if (!shown) {
            QCOMPARE(browser.GetEmptyTitle()->text(), emptyTitle);
            QCOMPARE(browser.GetEmptyBody()->text(), QStringLiteral("试试缩短关键词，或者清除当前搜索条件。"));
        }
    }

    void EmptyFolderAndMissingPlaces()
    {
        Tree tree;
        FormLocalFileBrowser browser(FormLocalFileBrowser::Location_Desktop);
        browser.SetRootFolder(tree.root.filePath("empty"));
        QCOMPARE(browser.GetPathLabel()->text(), QStringLiteral("桌面"));
        QCOMPARE(browser.GetCountLabel()->text(), QStringLiteral("0 个 OFD"));
        QCOMPARE(browser.GetHintLabel()->text(), QStringLiteral("当前文件夹没有 OFD 文件，切换其他目录继续查找。"));
        QCOMPARE(browser.GetEmptyTitle()->text(), QStringLiteral("当前文件夹没有 OFD 文件"));
        QCOMPARE(browser.GetEmptyBody()->text(), QStringLiteral("切换左侧其他目录继续浏览，或把文件放到这里。"));
        Search(browser, "x");
        QCOMPARE(browser.GetCountLabel()->text(), QStringLiteral("显示 0 / 0"));
        QCOMPARE(browser.GetEmptyTitle()->text(), QStringLiteral("没有找到匹配文件"));

        // The chosen folder went away: refreshing says so.
        QVERIFY(QDir(tree.root.filePath("empty")).removeRecursively());
        browser.Refresh();
        QCOMPARE(browser.GetPathLabel()->text(), tree.root.filePath("empty"));
        QCOMPARE(browser.GetHintLabel()->text(), QStringLiteral("当前目录不可用，请切换到其他位置继续浏览。"));
        QCOMPARE(browser.GetContentStack()->currentIndex(), 1);

        // No place to browse at all: typing leaves the hint alone and shows the search texts.
        browser.SetRootFolder(tree.root.filePath("missing"));
        QCOMPARE(browser.GetFolderTree()->topLevelItemCount(), 0);
        QCOMPARE(browser.GetPathLabel()->text(), QStringLiteral("未找到可浏览的目录"));
        QCOMPARE(browser.GetHintLabel()->text(), QStringLiteral("当前环境没有可用的目录入口。"));
        Search(browser, "abc");
        QCOMPARE(browser.GetFileTable()->rowCount(), 0);
        QCOMPARE(browser.GetCountLabel()->text(), QStringLiteral("0 个 OFD"));
        QCOMPARE(browser.GetHintLabel()->text(), QStringLiteral("当前环境没有可用的目录入口。"));
        QCOMPARE(browser.GetEmptyTitle()->text(), QStringLiteral("没有找到匹配文件"));
    }

    void FolderWithoutPermissionListsAsWhatCanBeRead()
    {
        Tree tree;
        const QString locked = tree.root.filePath("2024/Contracts");
        QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
        // Root reads it all the same; anyone else cannot.
        const bool readable = ::access(QFile::encodeName(locked).constData(), R_OK | X_OK) == 0;
        FormLocalFileBrowser browser(FormLocalFileBrowser::Location_Documents);
        browser.SetRootFolder(tree.root.filePath("2024"));
        QTreeWidgetItem *root = browser.GetFolderTree()->topLevelItem(0);
        QCOMPARE(root->childCount(), readable ? 1 : 0);
        browser.SetRootFolder(locked);
        QCOMPARE(Names(browser), readable ? QStringList({"deal.ofd"}) : QStringList());
        QCOMPARE(browser.GetContentStack()->currentIndex(), readable ? 0 : 1);
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void SymlinkedRootIsBrowsedThroughItsLink()
    {
        Tree tree;
        FormLocalFileBrowser browser(FormLocalFileBrowser::Location_Documents);
        browser.SetRootFolder(tree.root.filePath("links/to2024"));
        QTreeWidgetItem *root = browser.GetFolderTree()->topLevelItem(0);
        QVERIFY(root);
        QVERIFY(Child(root, "Contracts"));
        browser.GetFolderTree()->setCurrentItem(Child(root, "Contracts"));
        QCOMPARE(browser.GetPathLabel()->text(), QStringLiteral("文档 / Contracts"));
        QCOMPARE(Names(browser), QStringList({"deal.ofd"}));
    }

    void SizeTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.00 KB";
        QTest::newRow("1536") << qint64(1536) << "1.50 KB";
        QTest::newRow("10240") << qint64(10240) << "10.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.00 MB";
        QTest::newRow("beyond terabytes") << qint64(3) * 1024 * 1024 * 1024 * 1024 * 1024 << "3072.0 TB";
    }
    void SizeTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FormLocalFileBrowser::FormatFileSize(bytes), text);
    }

    void DisplayPathOutsideTheRootIsThePathItself()
    {
        Tree tree;
        FormLocalFileBrowser browser(FormLocalFileBrowser::Location_Documents);
        browser.SetRootFolder(tree.root.filePath("2024"));
        QCOMPARE(browser.DisplayPath(tree.root.filePath("2024")), QStringLiteral("文档"));
        QCOMPARE(browser.DisplayPath(tree.root.path()), tree.root.path());
        QCOMPARE(browser.DisplayPath(tree.root.filePath("empty")), tree.root.filePath("empty"));
    }

    void ClickOnAnyCellOpensTheFileUnlessItWentAway()
    {
        QTemporaryDir folder;
        const QString invoice = folder.filePath("invoice.ofd");
        QVERIFY(QFile::copy(InTreeCorpusFile("ofdrw_converter_invoice_sample.ofd"), invoice));
        QVERIFY(QFile::copy(invoice, folder.filePath("gone.ofd")));
        MainWindow window;
        FormLocalFileBrowser browser(FormLocalFileBrowser::Location_Desktop);
        browser.SetRootFolder(folder.path());
        browser.resize(1200, 700);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QTableWidget *table = browser.GetFileTable();
        const int goneRow = Names(browser).indexOf("gone.ofd");
        QVERIFY(QFile::remove(folder.filePath("gone.ofd")));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(table->item(goneRow, 2)).center());
        QCOMPARE(window.GetDocumentViews().size(), 0);
        const int row = Names(browser).indexOf("invoice.ofd");
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(table->item(row, 3)).center());
        QCOMPARE(window.GetDocumentViews().size(), 1);
        QCOMPARE(window.GetDocumentViews().first()->GetFilePath(), invoice);
    }
};

OFD_TEST_MAIN(TestFormLocalFileBrowser)
#include "tst_formlocalfilebrowser.moc"

/*
 * Checks UniqueFilePath, which picks a name in a folder that no file or folder there uses yet, by
 * adding "(n)" before the last suffix. Each row fills a fresh temporary folder with the taken
 * names, then checks the returned path and that nothing exists at it.
 */
#include "app/ShellUtilities.h"
#include "core/OfdCommon.h"
#include "support/TestMain.h"

namespace {
bool Touch(const QString &path)
{
    // An empty file is enough to take a name.
    return WriteFileBytes(path, QByteArray());
}
}

class TestShellUtilities : public QObject
{
    Q_OBJECT
private slots:
    void UniqueFilePath_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{"other.ofd"} << "report.ofd" << "report.ofd";
        QTest::newRow("taken") << QStringList{"report.ofd"} << "report.ofd" << "report(1).ofd";
        // Counting starts at 1 and takes the first free number, here 2, not one past the highest.
        QTest::newRow("first gap") << QStringList{"report.ofd", "report(1).ofd", "report(3).ofd"} << "report.ofd"
                                   << "report(2).ofd";
        QTest::newRow("no suffix: no dot") << QStringList{"notes"} << "notes" << "notes(1)";
        // Only the text after the last dot counts as the suffix.
        QTest::newRow("only the last suffix moves") << QStringList{"a.tar.gz"} << "a.tar.gz" << "a.tar(1).gz";
        // A trailing slash makes the entry a folder, which takes the name just as a file would.
        QTest::newRow("a folder counts") << QStringList{"dir/"} << "dir" << "dir(1)";
    }

    void UniqueFilePath()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        for (const QString &entry : taken)
            QVERIFY(entry.endsWith('/') ? MakePath(folder.filePath(entry)) : Touch(folder.filePath(entry)));
        const QString path = ::UniqueFilePath(folder.path(), name);
        QCOMPARE(path, folder.path() + "/" + expected);
        QVERIFY(!PathExists(path));
    }

    // Counting goes on past 199, and a folder with every number taken gives no name.
    void UniqueFilePathNeverReturnsATakenName()
    {
        QTemporaryDir folder;
        QVERIFY(Touch(folder.filePath("scan.png")));
        for (int i = 1; i <= 199; ++i)
            QVERIFY(Touch(folder.filePath(QString("scan(%1).png").arg(i))));
        // With 1 to 199 taken, the count goes on to 200.
        QCOMPARE(::UniqueFilePath(folder.path(), "scan.png"), folder.filePath("scan(200).png"));
        // With the third argument set to 199 and every number up to 199 taken, the result is an
        // empty string.
        QCOMPARE(::UniqueFilePath(folder.path(), "scan.png", 199), QString());
    }
};

OFD_TEST_MAIN(TestShellUtilities)
#include "tst_shellutilities.moc"

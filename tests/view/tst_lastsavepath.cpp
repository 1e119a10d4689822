/*
 * Table test of MakeCopyFileName(lastPath, documentPath), which builds a file name without an
 * extension ending in "_副本". The folder comes from the last save path when it has one, otherwise
 * from the document's folder. A bare last-save name resolves against the current directory. Only
 * the file name's last suffix is stripped, so a dot in a folder name stays. An empty document path
 * leaves just the suffix.
 */
#include "support/TestMain.h"

#include "view/LastSavePath.h"

#include <QtTest>

class TestLastSavePath : public QObject
{
    Q_OBJECT

private slots:
    void CopyNameFollowsTheLastSave_data()
    {
        QTest::addColumn<QString>("lastPath");
        QTest::addColumn<QString>("documentPath");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("nothing saved yet") << "" << "/d/a.b.ofd" << "/d/a.b_副本";
        QTest::newRow("after an export elsewhere") << "/e/x.pdf" << "/d/a.b.ofd" << "/e/a.b_副本";
        QTest::newRow("last save without folder") << "x.pdf" << "/d/a.ofd" << QDir::current().absoluteFilePath("a_副本");
        QTest::newRow("point in a folder name") << "" << "/a.b/c" << "/a.b/c_副本";
        QTest::newRow("point in a folder name, after a save") << "/e/x.ofd" << "/a.b/c" << "/e/c_副本";
        QTest::newRow("no document path") << "" << "" << "_副本";
    }

    void CopyNameFollowsTheLastSave()
    {
        QFETCH(QString, lastPath);
        QFETCH(QString, documentPath);
        QFETCH(QString, proposal);
        QCOMPARE(MakeCopyFileName(lastPath, documentPath), proposal);
    }
};

OFD_TEST_MAIN(TestLastSavePath)
#include "tst_lastsavepath.moc"

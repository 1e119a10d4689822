#include "support/CreatedPackageCheck.h"
#include "support/PackageChecks.h"
#include "support/SavedDocumentView.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const int ChildTimeoutMs = 60000;
const QString DocumentPart = QStringLiteral("Doc_0/Document.xml");

struct ChildRun
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QByteArray output;
};

ChildRun RunChild(const QStringList &arguments, const QString &killAt = QString())
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!killAt.isEmpty())
        environment.insert(QStringLiteral("PELMORA_SAVE_KILL_AT"), killAt);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/save_child"), arguments);
    ChildRun run;
    if (!child.waitForFinished(ChildTimeoutMs))
        return run;
    run.status = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output = child.readAllStandardOutput();
    return run;
}

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}
} // namespace

class TestSaveDataSafety : public QObject
{
    Q_OBJECT

    QByteArray original;

private slots:
    void initTestCase() { original = SavedDocumentView::TestPackage(); }

    // Killed at each step of a save, onto the open file or to another one: the file at the
    // target is always the old one or the complete new one, and the next start leaves no
    // temporary or backup file.
    void KilledSaveLosesNothing_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("ontoItself");
        QTest::addColumn<bool>("replaced");
        // The files the next start removes: the temporary file, then the backup too.
        QTest::addColumn<int>("settled");
        for (bool itself : {true, false}) {
            const char *where = itself ? "onto itself" : "to another file";
            QTest::addRow("package zipped, %s", where) << "package-zipped" << itself << false << 0;
            QTest::addRow("temp created, %s", where) << "temp-created" << itself << false << 1;
            QTest::addRow("temp written, %s", where) << "temp-written" << itself << false << 1;
            QTest::addRow("backup made, %s", where) << "backup-made" << itself << false << 2;
            QTest::addRow("target replaced, %s", where) << "target-replaced" << itself << true << 1;
        }
    }
    void KilledSaveLosesNothing()
    {
        QFETCH(QString, step);
        QFETCH(bool, ontoItself);
        QFETCH(bool, replaced);
        QFETCH(int, settled);
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("doc.ofd"));
        const QString target = ontoItself ? source : folder.filePath(QStringLiteral("copy.ofd"));
        QVERIFY(WriteFileBytes(source, original));
        if (!ontoItself)
            QVERIFY(WriteFileBytes(target, original));

        const ChildRun killed = RunChild({QStringLiteral("save"), source, target}, step);
        QCOMPARE(killed.status, QProcess::CrashExit);
        const QByteArray atTarget = ReadFileBytes(target);
        if (replaced) {
            QCOMPARE(PackageChecks::Problems(atTarget), QStringList());
            QVERIFY(CreatedPackageCheck::Entry(atTarget, DocumentPart).contains("子进程书签"));
        } else {
            QCOMPARE(atTarget, original);
        }
        QCOMPARE(ReadFileBytes(source), ontoItself ? atTarget : original);
        QVERIFY(SavedDocumentView(target).IsOpen());

        const ChildRun start = RunChild({QStringLiteral("start")});
        QCOMPARE(start.exitCode, 0);
        QCOMPARE(start.output.trimmed().toInt(), settled);
        QStringList expected({QStringLiteral("doc.ofd")});
        if (!ontoItself)
            expected.prepend(QStringLiteral("copy.ofd"));
        QCOMPARE(FilesIn(folder.path()), expected);
    }

    void UnkilledSaveWritesTheBookmark()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("doc.ofd"));
        QVERIFY(WriteFileBytes(path, original));
        const ChildRun run = RunChild({QStringLiteral("save"), path, path});
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(CreatedPackageCheck::Entry(ReadFileBytes(path), DocumentPart).contains("子进程书签"));
        QCOMPARE(FilesIn(folder.path()), QStringList({QStringLiteral("doc.ofd")}));
        QCOMPARE(RunChild({QStringLiteral("start")}).output.trimmed(), QByteArray("0"));
    }
};

OFD_TEST_MAIN(TestSaveDataSafety)
#include "tst_savedatasafety.moc"

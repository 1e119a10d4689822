#include "support/ReadOnlyFolder.h"
#include "support/TestMain.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/PendingTempJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
QStringList Leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*_export_*")}, QDir::Files | QDir::Hidden);
}
} // namespace

class TestFileReplace : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    QString Path(const QString &name) const { return folder.filePath(name); }

private slots:
    void cleanup() { QFile::remove(PendingTempJournal::JournalPath()); }

    void TempFileNameShape_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("without a dot") << QStringLiteral("pdf");
        QTest::newRow("with a dot") << QStringLiteral(".pdf");
    }
    void TempFileNameShape()
    {
        QFETCH(QString, suffix);
        QString error;
        const QString temp = CreateExportTempFile(Path(QStringLiteral("new/sub/report.pdf")), suffix, &error);
        QVERIFY2(!temp.isEmpty(), qPrintable(error));
        QVERIFY(QRegularExpression(QStringLiteral("/new/sub/report_export_\\w{6}\\.pdf$")).match(temp).hasMatch());
        QCOMPARE(QFileInfo(temp).size(), 0);
        RemoveExportTempFile(temp);
        QVERIFY(!QFileInfo::exists(temp));
    }

    void WriteReplacesAndLeavesNothing_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("new target") << false;
        QTest::newRow("existing target") << true;
    }
    void WriteReplacesAndLeavesNothing()
    {
        QFETCH(bool, targetExists);
        const QString target = Path(QStringLiteral("written.ofd"));
        QFile::remove(target);
        if (targetExists)
            QVERIFY(WriteFileBytes(target, "old"));
        QString error;
        QVERIFY2(WriteFileThroughTemp(target, "new bytes", &error), qPrintable(error));
        QCOMPARE(ReadFileBytes(target), QByteArray("new bytes"));
        QCOMPARE(Leftovers(folder.path()), QStringList());
        QVERIFY(ReadFileBytes(PendingTempJournal::JournalPath()).trimmed().isEmpty());
    }

    void ReplacedFileKeepsItsPermissions_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<int>("expected");
        const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
        QTest::newRow("existing target, group-writable") << true << int(shared);
        // New files follow the test's file-creation mask, set below to 027.
        QTest::newRow("new target") << false << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    void ReplacedFileKeepsItsPermissions()
    {
        QFETCH(bool, targetExists);
        QFETCH(int, expected);
        const mode_t previousMask = ::umask(027);
        const QString target = Path(QStringLiteral("shared.ofd"));
        QFile::remove(target);
        if (targetExists) {
            QVERIFY(WriteFileBytes(target, "old"));
            QVERIFY(QFile::setPermissions(target, QFile::Permissions(expected)));
        }
        QString error;
        const bool written = WriteFileThroughTemp(target, "new", &error);
        ::umask(previousMask);
        QVERIFY2(written, qPrintable(error));
        const QFile::Permissions mask = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                        | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(int(QFileInfo(target).permissions() & mask), expected);
    }

    void ReadOnlyFolderKeepsTheTarget()
    {
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("locked")));
        const QString target = Path(QStringLiteral("locked/doc.ofd"));
        QVERIFY(WriteFileBytes(target, "original"));
        ReadOnlyFolder locked(Path(QStringLiteral("locked")));
        QVERIFY(locked.IsActive());
        QString error;
        QVERIFY(!WriteFileThroughTemp(target, "new", &error));
        QCOMPARE(error, QStringLiteral("无法在目标目录创建临时文件。"));
        QCOMPARE(ReadFileBytes(target), QByteArray("original"));
        QCOMPARE(Leftovers(Path(QStringLiteral("locked"))), QStringList());
    }

    void TargetOnAnotherFileSystem()
    {
        // /dev/shm is a tmpfs; the test's temporary folder is not on it.
        QTemporaryDir shm(QStringLiteral("/dev/shm/pelmora-XXXXXX"));
        QVERIFY(shm.isValid());
        const QString target = shm.filePath(QStringLiteral("doc.ofd"));
        QVERIFY(WriteFileBytes(target, "old"));
        QString error;
        QVERIFY2(WriteFileThroughTemp(target, "moved across", &error), qPrintable(error));
        QCOMPARE(ReadFileBytes(target), QByteArray("moved across"));
        QCOMPARE(Leftovers(shm.path()), QStringList());
        // A source on this file system copied to the other one.
        const QString source = Path(QStringLiteral("source.ofd"));
        QVERIFY(WriteFileBytes(source, "copied"));
        QVERIFY2(CopyFileThroughTemp(source, target, &error), qPrintable(error));
        QCOMPARE(ReadFileBytes(target), QByteArray("copied"));
    }

    void FolderTargetIsRefused()
    {
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("taken.ofd")));
        QString error;
        QVERIFY(!WriteFileThroughTemp(Path(QStringLiteral("taken.ofd")), "x", &error));
        QVERIFY(error.contains(QStringLiteral("文件夹")));
        QVERIFY(QFileInfo(Path(QStringLiteral("taken.ofd"))).isDir());
        QCOMPARE(Leftovers(folder.path()), QStringList());
    }

    void SameFileCountsLetterCaseAndLinks()
    {
        const QString lower = Path(QStringLiteral("same.ofd"));
        QVERIFY(WriteFileBytes(lower, "x"));
        QVERIFY(QFile::link(lower, Path(QStringLiteral("same-link.ofd"))));
        QVERIFY(IsSameSaveFile(lower, Path(QStringLiteral("same-link.ofd"))));
        QVERIFY(!IsSameSaveFile(lower, Path(QStringLiteral("SAME.ofd"))));
        QVERIFY(!IsSameSaveFile(lower, QString()));
    }

    void StaleFilesGoAtStartUp()
    {
        const QString temp = Path(QStringLiteral("stale_export_abcdef.ofd"));
        const QString backup = Path(QStringLiteral("gone_export_abcdef.ofd.bak"));
        const QString target = Path(QStringLiteral("gone.ofd"));
        const QString keptBackup = Path(QStringLiteral("here_export_abcdef.ofd.bak"));
        const QString present = Path(QStringLiteral("here.ofd"));
        const QString unrecorded = Path(QStringLiteral("other_export_abcdef.ofd"));
        for (const QString &path : {temp, backup, keptBackup, present, unrecorded})
            QVERIFY(WriteFileBytes(path, path.toUtf8()));
        QFile::remove(target);
        QVERIFY(PendingTempJournal::AddTemp(temp));
        QVERIFY(PendingTempJournal::AddBackup(backup, target));
        QVERIFY(PendingTempJournal::AddBackup(keptBackup, present));
        QCOMPARE(PendingTempJournal::CleanStale(), 3);
        QVERIFY(!QFileInfo::exists(temp));
        // The backup whose target went missing is the user's file again.
        QCOMPARE(ReadFileBytes(target), backup.toUtf8());
        QVERIFY(!QFileInfo::exists(keptBackup));
        QCOMPARE(ReadFileBytes(present), present.toUtf8());
        QVERIFY(QFileInfo::exists(unrecorded));
        QVERIFY(!QFileInfo::exists(PendingTempJournal::JournalPath()));
        QFile::remove(unrecorded);
    }
};

OFD_TEST_MAIN(TestFileReplace)
#include "tst_filereplace.moc"

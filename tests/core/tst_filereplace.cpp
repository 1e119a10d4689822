/*
 * Tests saving through a temporary file: the temp is created beside the target as its base name,
 * _export_, six characters and the suffix, then filled and put in the target's place, keeping the
 * target's permissions and ownership and leaving neither a temp nor a journal line behind. On
 * failure the target keeps its old bytes, no temp remains, and the error text is checked exactly.
 * PendingTempJournal::CleanStale is then tested on journal lines that an unfinished save left,
 * deciding for each one whether to delete the left file, restore it as the target or keep it under
 * a labelled name. cleanup deletes the journal after every test so no line leaks into the next.
 */
#include "support/FileSizeLimit.h"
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
#include <unistd.h>

namespace {
// Temps and backups both carry _export_ in their names, and Hidden makes dot files show up too.
QStringList Leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*_export_*")}, QDir::Files | QDir::Hidden);
}

// Bytes that begin and end as a ZIP package does.
QByteArray Package(const QByteArray &content)
{
    // Starts with the four-byte ZIP local header signature and ends with a 22-byte
    // end-of-central-directory record, its signature plus 18 zero bytes, so the start-up tests can
    // tell a complete package from the 12-byte cut that lacks this tail.
    return QByteArray("PK\x03\x04", 4) + content + QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
}
} // namespace

class TestFileReplace : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    QString Path(const QString &name) const { return folder.filePath(name); }

private slots:
    // Runs after each test function and each data row.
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
        // The folders new/sub don't exist yet, but the temp is still created in them, so the call
        // makes missing folders.
        const QString temp = CreateExportTempFile(Path(QStringLiteral("new/sub/report.pdf")), suffix, &error);
        QVERIFY2(!temp.isEmpty(), qPrintable(error));
        // With or without a leading dot, the suffix ends up as a single .pdf after report,
        // _export_ and six word characters.
        QVERIFY(QRegularExpression(QStringLiteral("/new/sub/report_export_\\w{6}\\.pdf$")).match(temp).hasMatch());
        QCOMPARE(QFileInfo(temp).size(), 0);
        // RemoveExportTempFile deletes the file it is given.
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
        // The folder is shared across rows, so the new-target row must start without the file.
        QFile::remove(target);
        if (targetExists)
            QVERIFY(WriteFileBytes(target, "old"));
        QString error;
        QVERIFY2(WriteFileThroughTemp(target, "new bytes", &error), qPrintable(error));
        QCOMPARE(ReadFileBytes(target), QByteArray("new bytes"));
        QCOMPARE(Leftovers(folder.path()), QStringList());
        // After a successful save the journal holds no line for it.
        QVERIFY(ReadFileBytes(PendingTempJournal::JournalPath()).trimmed().isEmpty());
    }

    void ReplacedFileKeepsItsPermissions_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<int>("expected");
        // Mode 0660, set on the existing target before the save.
        const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
        QTest::newRow("existing target, group-writable") << true << int(shared);
        // New files follow the test's file-creation mask, set below to 027.
        QTest::newRow("new target") << false << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    void ReplacedFileKeepsItsPermissions()
    {
        QFETCH(bool, targetExists);
        QFETCH(int, expected);
        // Sets the process-wide mask that a newly created target follows, where 0640 is expected,
        // and restores it right after the write, before the write's result is checked.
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
        // QFileInfo::permissions also reports the current user's flags, so only the owner, group
        // and other bits are compared.
        const QFile::Permissions mask = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                        | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(int(QFileInfo(target).permissions() & mask), expected);
    }

    // As root a save keeps another user's file theirs; anyone keeps a group they belong to.
    void ReplacedFileKeepsItsOwnerAndGroup()
    {
        // Giving a file to another user needs root, so the test is skipped otherwise.
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        const QString target = Path(QStringLiteral("owned.ofd"));
        QVERIFY(WriteFileBytes(target, "old"));
        // Hands the file to a user and group other than root's; a save that created a fresh file
        // as root would show uid 0 instead.
        QCOMPARE(::chown(QFile::encodeName(target).constData(), 4301, 4302), 0);
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QString error;
        QVERIFY2(WriteFileThroughTemp(target, "new", &error), qPrintable(error));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
        QCOMPARE(info.st_uid, uid_t(4301));
        QCOMPARE(info.st_gid, gid_t(4302));
        // 07777 keeps the set-id and sticky bits in the comparison, so the mode must be exactly
        // the 0640 set above.
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
        QCOMPARE(ReadFileBytes(target), QByteArray("new"));
    }

    void FullDiskKeepsTheTargetAndSaysSo()
    {
        const QString target = Path(QStringLiteral("full.ofd"));
        QVERIFY(WriteFileBytes(target, "original"));
        QString error;
        {
            // The limit holds only inside this block, so the checks after it run without it.
            FileSizeLimit full(1024);
            QVERIFY(full.IsActive());
            QVERIFY(!WriteFileThroughTemp(target, QByteArray(4096, 'x'), &error));
        }
        // The message is compared exactly, and the target keeps its old bytes with no temp left.
        QCOMPARE(error, QStringLiteral("无法写入新文件：磁盘空间不足。"));
        QCOMPARE(ReadFileBytes(target), QByteArray("original"));
        QCOMPARE(Leftovers(folder.path()), QStringList());
    }

    void ReadOnlyFolderKeepsTheTarget()
    {
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("locked")));
        const QString target = Path(QStringLiteral("locked/doc.ofd"));
        QVERIFY(WriteFileBytes(target, "original"));
        // The folder stays locked until the test ends, so the leftover check also runs while it is
        // locked.
        ReadOnlyFolder locked(Path(QStringLiteral("locked")));
        QVERIFY(locked.IsActive());
        QString error;
        QVERIFY(!WriteFileThroughTemp(target, "new", &error));
        // The temp can't be created in the locked folder, and the message for that case is
        // compared exactly.
        QCOMPARE(error, QStringLiteral("无法在目标目录创建临时文件：没有写入权限（文件夹只读，或文件属于其他用户）。"));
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
        // The temp sits beside the target on the tmpfs, and none stays there after the save.
        QVERIFY2(WriteFileThroughTemp(target, "moved across", &error), qPrintable(error));
        QCOMPARE(ReadFileBytes(target), QByteArray("moved across"));
        QCOMPARE(Leftovers(shm.path()), QStringList());
        // A source on this file system copied to the other one.
        const QString source = Path(QStringLiteral("source.ofd"));
        QVERIFY(WriteFileBytes(source, "copied"));
        // CopyFileThroughTemp reads a source on the test folder's file system and replaces the
        // target on the tmpfs.
        QVERIFY2(CopyFileThroughTemp(source, target, &error), qPrintable(error));
        QCOMPARE(ReadFileBytes(target), QByteArray("copied"));
    }

    void FolderTargetIsRefused()
    {
        // A folder already holds the target's name: the save is refused, the message mentions the
        // folder, and the folder remains.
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
        // A symbolic link resolves to the same file.
        QVERIFY(IsSameSaveFile(lower, Path(QStringLiteral("same-link.ofd"))));
        // A name differing only in letter case counts as a different file, and an empty path never
        // matches.
        QVERIFY(!IsSameSaveFile(lower, Path(QStringLiteral("SAME.ofd"))));
        QVERIFY(!IsSameSaveFile(lower, QString()));
    }

    // What the next start does with each file an unfinished save left: only a provably
    // redundant one is deleted; one that may hold the only complete copy is kept beside its
    // target under a clear name and reported, or, a backup, put back in a broken target's place.
    void LeftFilesAtStartUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("target"); // null: no target
        QTest::addColumn<QString>("outcome");   // "removed", "restored" or the kept file's name
        const QByteArray whole = Package("whole");
        const QByteArray other = Package("other");
        // The first 12 bytes of a whole package: it begins like a ZIP but lacks the closing
        // record.
        const QByteArray cut = whole.left(12);
        // A temp is deleted when it is empty or incomplete, or when the target is already whole; a
        // whole temp beside an empty, cut or absent target is kept under the saved-copy label.
        QTest::newRow("empty temp, target whole") << "temp" << QByteArray("") << whole << "removed";
        QTest::newRow("whole temp, target whole") << "temp" << other << whole << "removed";
        QTest::newRow("cut temp, target empty") << "temp" << cut << QByteArray("") << "removed";
        QTest::newRow("whole temp, target empty") << "temp" << other << QByteArray("") << "doc_已保存副本.ofd";
        QTest::newRow("whole temp, target cut") << "temp" << other << cut << "doc_已保存副本.ofd";
        QTest::newRow("whole temp, no target") << "temp" << other << QByteArray() << "doc_已保存副本.ofd";
        // An old journal line names only the temp, yet the outcome still depends on doc.ofd, so
        // the target is found from the temp's name doc_export_a1b2c3.ofd.
        QTest::newRow("old temp line, target whole") << "old temp" << other << whole << "removed";
        QTest::newRow("old temp line, target empty") << "old temp" << other << QByteArray("") << "doc_已保存副本.ofd";
        // A backup equal to a whole target is redundant and deleted; with the target absent or
        // empty it is put back as doc.ofd, and when it differs from a whole target it is kept
        // under the backup label.
        QTest::newRow("backup equal to target") << "backup" << whole << whole << "removed";
        QTest::newRow("backup, no target") << "backup" << whole << QByteArray() << "restored";
        QTest::newRow("backup, target empty") << "backup" << whole << QByteArray("") << "restored";
        QTest::newRow("backup unlike a whole target") << "backup" << other << whole << "doc_原文件备份.ofd";
    }
    void LeftFilesAtStartUp()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, target);
        QFETCH(QString, outcome);
        QTemporaryDir place;
        const QString targetPath = place.filePath(QStringLiteral("doc.ofd"));
        // A backup carries .bak after the temp name.
        const QString leftPath = place.filePath(kind == QLatin1String("backup") ? QStringLiteral("doc_export_a1b2c3.ofd.bak")
                                                                                  : QStringLiteral("doc_export_a1b2c3.ofd"));
        // Matches the temp pattern but has no journal line; it must survive, so CleanStale acts
        // only on recorded files.
        const QString unrecorded = place.filePath(QStringLiteral("doc_export_zzzzzz.ofd"));
        QVERIFY(WriteFileBytes(leftPath, left));
        QVERIFY(WriteFileBytes(unrecorded, left));
        // A null row value means no target file at all, unlike an empty one, which writes a
        // zero-byte target.
        if (!target.isNull())
            QVERIFY(WriteFileBytes(targetPath, target));
        // Journal lines are tab-separated as kind, left file and target; the old temp form stops
        // after the left file.
        const QByteArray line = kind == QLatin1String("temp")     ? "temp\t" + leftPath.toUtf8() + "\t" + targetPath.toUtf8()
                                : kind == QLatin1String("backup") ? "backup\t" + leftPath.toUtf8() + "\t" + targetPath.toUtf8()
                                                                  : "temp\t" + leftPath.toUtf8();
        QVERIFY(QDir().mkpath(QFileInfo(PendingTempJournal::JournalPath()).absolutePath()));
        QVERIFY(WriteFileBytes(PendingTempJournal::JournalPath(), line + "\n"));

        QStringList kept;
        // settled counts lines whose left file was deleted or restored; kept files are not counted
        // but are listed in kept.
        const int settled = PendingTempJournal::CleanStale(&kept);
        // Whatever the outcome, nothing stays under the temp name, and the journal file itself is
        // removed.
        QVERIFY(!QFileInfo::exists(leftPath));
        QCOMPARE(ReadFileBytes(unrecorded), left);
        QVERIFY(!QFileInfo::exists(PendingTempJournal::JournalPath()));
        if (outcome == QLatin1String("removed")) {
            QCOMPARE(settled, 1);
            QCOMPARE(kept, QStringList());
            QCOMPARE(ReadFileBytes(targetPath), target);
        } else if (outcome == QLatin1String("restored")) {
            QCOMPARE(settled, 1);
            QCOMPARE(ReadFileBytes(targetPath), left);
        } else {
            // A kept file is moved to the labelled name beside the target, with its own bytes and
            // the target's unchanged.
            QCOMPARE(settled, 0);
            QCOMPARE(kept, QStringList({place.filePath(outcome)}));
            QCOMPARE(ReadFileBytes(place.filePath(outcome)), left);
            QCOMPARE(ReadFileBytes(targetPath), target);
        }
    }

    // A new file kept beside its target never takes the place of one kept before.
    void KeptFilesNeverReplaceEachOther()
    {
        QTemporaryDir place;
        const QString target = place.filePath(QStringLiteral("report.ofd"));
        QStringList kept;
        // Two files are kept in turn for the same target, with different bytes so each can be
        // traced.
        for (const QByteArray &bytes : {QByteArray("first"), QByteArray("second")}) {
            const QString file = place.filePath(QStringLiteral("left.tmp"));
            QVERIFY(WriteFileBytes(file, bytes));
            // The target report.ofd is never created; its name and folder give the kept file's
            // name.
            kept << KeepFileBesideTarget(file, target, SavedCopyLabel());
        }
        // The second copy gets (2) before the suffix, so the first keeps its name and bytes.
        QCOMPARE(kept, QStringList({place.filePath(QStringLiteral("report_已保存副本.ofd")),
                                    place.filePath(QStringLiteral("report_已保存副本(2).ofd"))}));
        QCOMPARE(ReadFileBytes(kept.at(0)), QByteArray("first"));
        QCOMPARE(ReadFileBytes(kept.at(1)), QByteArray("second"));
    }
};

OFD_TEST_MAIN(TestFileReplace)
#include "tst_filereplace.moc"

#include "support/CreatedPackageCheck.h"
#include "support/PackageChecks.h"
#include "support/SavedDocumentView.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const int ChildTimeoutMs = 60000;
const QString DocumentPart = QStringLiteral("Doc_0/Document.xml");

struct ChildRun
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QByteArray output;
};

ChildRun RunChild(const QStringList &arguments, const QString &killAt = QString(), const QString &dataHome = QString())
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!killAt.isEmpty())
        environment.insert(QStringLiteral("PELMORA_SAVE_KILL_AT"), killAt);
    if (!dataHome.isEmpty())
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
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

uid_t OwnerOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_uid : static_cast<uid_t>(-1);
}

// Two users of a shared folder: the one who owns the document, the one who saves it.
const uid_t DocumentOwner = 4201;
const uid_t OtherUser = 4202;
const QString CopyName = QStringLiteral("doc_已保存副本.ofd");

// Where the replace of the target is refused.
enum class Refusal { BindMountedTarget, StickyFolder };

// A document whose file cannot be replaced by the saving process, and the options that make the
// child see it so.
struct RefusedTarget
{
    QTemporaryDir folder;
    QTemporaryDir shared{QStringLiteral("/tmp/pelmora-shared-XXXXXX")};
    QString document;  // the user's file, as another program sees it
    QString target;    // the path the child opens and saves
    QStringList options;

    bool Prepare(Refusal refusal, const QByteArray &bytes)
    {
        if (!folder.isValid() || !shared.isValid())
            return false;
        target = shared.filePath(QStringLiteral("doc.ofd"));
        if (refusal == Refusal::BindMountedTarget) {
            // The file lives elsewhere and shows at the target through a bind mount.
            document = folder.filePath(QStringLiteral("doc.ofd"));
            options = QStringList({QStringLiteral("--bind"), document, target});
            return WriteFileBytes(document, bytes) && WriteFileBytes(target, QByteArray());
        }
        // A sticky folder open to all: only a file's owner may replace it, though anyone may write it.
        document = target;
        options = QStringList({QStringLiteral("--as"), QString::number(OtherUser)});
        const QByteArray data = QFile::encodeName(shared.filePath(QStringLiteral("data")));
        return ::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0 && WriteFileBytes(target, bytes)
               && ::chown(QFile::encodeName(target).constData(), DocumentOwner, DocumentOwner) == 0
               && ::chmod(QFile::encodeName(target).constData(), 0666) == 0 && ::mkdir(data.constData(), 0777) == 0
               && ::chmod(data.constData(), 0777) == 0;
    }
    QString DataHome() const { return shared.filePath(QStringLiteral("data")); }
    QStringList FilesBeside() const
    {
        QStringList files = FilesIn(shared.path());
        files.removeAll(QStringLiteral("data"));
        return files;
    }
};
} // namespace

Q_DECLARE_METATYPE(Refusal)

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
        // The files the next start removes: the temporary file until it took the target's place.
        QTest::addColumn<int>("settled");
        for (bool itself : {true, false}) {
            const char *where = itself ? "onto itself" : "to another file";
            QTest::addRow("package zipped, %s", where) << "package-zipped" << itself << false << 0;
            QTest::addRow("temp created, %s", where) << "temp-created" << itself << false << 1;
            QTest::addRow("temp written, %s", where) << "temp-written" << itself << false << 1;
            QTest::addRow("temp ready, %s", where) << "temp-ready" << itself << false << 1;
            QTest::addRow("target replaced, %s", where) << "target-replaced" << itself << true << 0;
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

    // A target the save may not replace (bind-mounted onto its path; another user's file in a
    // shared sticky folder), the save killed at each step or left to finish: the user's file is
    // byte-identical every time, the finished save keeps its new file beside the target, and the
    // next start deletes only the temporary file, never the kept copy.
    void RefusedReplaceLosesNothing_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("copyKept");
        QTest::addColumn<int>("settled");
        const QList<QPair<Refusal, const char *>> refusals = {{Refusal::BindMountedTarget, "bind-mounted target"},
                                                               {Refusal::StickyFolder, "sticky shared folder"}};
        for (const auto &refusal : refusals) {
            QTest::addRow("%s, temp created", refusal.second) << refusal.first << "temp-created" << false << 1;
            QTest::addRow("%s, temp written", refusal.second) << refusal.first << "temp-written" << false << 1;
            QTest::addRow("%s, temp ready", refusal.second) << refusal.first << "temp-ready" << false << 1;
            QTest::addRow("%s, rename refused", refusal.second) << refusal.first << "rename-refused" << false << 1;
            QTest::addRow("%s, copy kept", refusal.second) << refusal.first << "copy-kept" << true << 0;
            QTest::addRow("%s, not killed", refusal.second) << refusal.first << QString() << true << 0;
        }
    }
    void RefusedReplaceLosesNothing()
    {
        QFETCH(Refusal, refusal);
        QFETCH(QString, step);
        QFETCH(bool, copyKept);
        QFETCH(int, settled);
        RefusedTarget place;
        QVERIFY(place.Prepare(refusal, original));

        const ChildRun run = RunChild(place.options + QStringList({QStringLiteral("save"), place.target, place.target}),
                                      step, place.DataHome());
        if (run.status == QProcess::NormalExit && run.exitCode == 3)
            QSKIP("a bind mount or another user needs root with the mount capability");
        const QString copy = QFileInfo(place.target).absolutePath() + QLatin1Char('/') + CopyName;
        if (step.isEmpty()) {
            QCOMPARE(run.status, QProcess::NormalExit);
            QCOMPARE(run.exitCode, 1);
            // The user is told why and where the new file is.
            const QString error = QString::fromUtf8(run.output).trimmed();
            QVERIFY2(error.contains(refusal == Refusal::StickyFolder ? QStringLiteral("没有写入权限")
                                                                     : QStringLiteral("挂载点")),
                     qPrintable(error));
            QVERIFY2(error.contains(QStringLiteral("原文件未改动")) && error.contains(copy), qPrintable(error));
        } else {
            QCOMPARE(run.status, QProcess::CrashExit);
        }
        QCOMPARE(ReadFileBytes(place.document), original);
        if (refusal == Refusal::StickyFolder)
            QCOMPARE(OwnerOf(place.document), DocumentOwner);
        QCOMPARE(QFileInfo::exists(copy), copyKept);
        if (copyKept) {
            QCOMPARE(PackageChecks::ProblemsOfFile(copy), QStringList());
            QVERIFY(CreatedPackageCheck::Entry(ReadFileBytes(copy), DocumentPart).contains("子进程书签"));
        }

        const ChildRun start = RunChild(place.options + QStringList({QStringLiteral("start")}), QString(), place.DataHome());
        QCOMPARE(start.exitCode, 0);
        QCOMPARE(start.output.trimmed(), QByteArray::number(settled));
        QCOMPARE(ReadFileBytes(place.document), original);
        QStringList expected({QStringLiteral("doc.ofd")});
        if (copyKept)
            expected.append(CopyName);
        QCOMPARE(place.FilesBeside(), expected);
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

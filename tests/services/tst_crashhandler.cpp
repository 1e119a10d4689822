#include "services/CrashHandler.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {
enum class Fault { NullWrite, Abort };

// Read at run time, so the compiler cannot see the write goes through a null pointer.
volatile uintptr_t nullAddress = 0;

Q_NEVER_INLINE void WriteThroughNull()
{
    *reinterpret_cast<volatile int *>(nullAddress) = 1;
}

// Forks a child that installs the handler for the folder, optionally deletes the folder,
// then faults; returns the child's wait status.
int CrashChild(const QString &folder, Fault fault, bool removeFolder)
{
    const pid_t child = fork();
    if (child == 0) {
        CrashHandler::Install(folder);
        if (removeFolder)
            QDir(folder).removeRecursively();
        if (fault == Fault::Abort)
            abort();
        WriteThroughNull();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}
} // namespace

class TestCrashHandler : public QObject
{
    Q_OBJECT

private slots:
    void crashLeavesFileAndExitStatus_data();
    void crashLeavesFileAndExitStatus();
    void missingFolderStillExits();
    void refusesUnusableFolder();
};

void TestCrashHandler::crashLeavesFileAndExitStatus_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("addressLine");
    QTest::newRow("null write") << int(Fault::NullWrite) << int(SIGSEGV) << QStringLiteral("Fault Address: (nil)");
    QTest::newRow("abort") << int(Fault::Abort) << int(SIGABRT) << QString();
}

void TestCrashHandler::crashLeavesFileAndExitStatus()
{
    QFETCH(int, fault);
    QFETCH(int, signal);
    QFETCH(QString, addressLine);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("deep/crashdumps"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const int status = CrashChild(folder, Fault(fault), false);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 128 + signal);

    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QRegularExpressionMatch name =
        QRegularExpression(QStringLiteral("^crash_(\\d{8}_\\d{6})\\.txt$")).match(files.first());
    QVERIFY2(name.hasMatch(), qPrintable(files.first()));
    // The name carries the local time of the crash.
    const QDateTime stamp = QDateTime::fromString(name.captured(1), QStringLiteral("yyyyMMdd_HHmmss"));
    QVERIFY(stamp >= before && stamp <= after);

    QFile file(QDir(folder).filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 6);
    QCOMPARE(lines.at(0), QStringLiteral("Signal: %1").arg(signal));
    QVERIFY(lines.at(1).startsWith(QLatin1String("SI_Code: ")));
    if (!addressLine.isEmpty())
        QCOMPARE(lines.at(2), addressLine);
    QCOMPARE(lines.at(4), QStringLiteral("Backtrace:"));
    // Frames as backtrace_symbols_fd writes them, with their addresses in brackets.
    QVERIFY(lines.at(5).contains(QLatin1String("[0x")));
    QCOMPARE(file.permissions() & QFileDevice::WriteOther, QFileDevice::Permissions());
}

void TestCrashHandler::missingFolderStillExits()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("crashdumps"));
    const int status = CrashChild(folder, Fault::NullWrite, true);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 128 + SIGSEGV);
    QVERIFY(!QDir(folder).exists());
}

void TestCrashHandler::refusesUnusableFolder()
{
    QVERIFY(!CrashHandler::Install(QString()));
    QVERIFY(!CrashHandler::Install(QStringLiteral("/tmp/") + QString(600, QLatin1Char('x'))));
}

OFD_TEST_MAIN(TestCrashHandler)
#include "tst_crashhandler.moc"

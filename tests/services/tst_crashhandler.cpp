#include "services/CrashHandler.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
enum class Fault { ForbiddenWrite, Abort };

// A page the process may not touch: writing to it faults at a known address, with no undefined
// behaviour the compiler or a sanitizer would act on first.
void *ForbiddenPage()
{
    return mmap(nullptr, size_t(sysconf(_SC_PAGESIZE)), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

// Forks a child that installs the handler for the folder, optionally deletes the folder,
// then faults; returns the child's wait status.
int CrashChild(const QString &folder, Fault fault, bool removeFolder, void *page = nullptr)
{
    const pid_t child = fork();
    if (child == 0) {
        CrashHandler::Install(folder);
        if (removeFolder)
            QDir(folder).removeRecursively();
        if (fault == Fault::Abort)
            abort();
        *static_cast<volatile int *>(page) = 1;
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
    QTest::newRow("forbidden write") << int(Fault::ForbiddenWrite) << int(SIGSEGV);
    QTest::newRow("abort") << int(Fault::Abort) << int(SIGABRT);
}

void TestCrashHandler::crashLeavesFileAndExitStatus()
{
    QFETCH(int, fault);
    QFETCH(int, signal);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("deep/crashdumps"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    void *page = ForbiddenPage();
    QVERIFY(page != MAP_FAILED);
    const int status = CrashChild(folder, Fault(fault), false, page);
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
    if (signal == SIGSEGV)
        QCOMPARE(lines.at(2), QString::asprintf("Fault Address: %p", page));
    QCOMPARE(lines.at(4), QStringLiteral("Backtrace:"));
    // Frames as backtrace_symbols_fd writes them, with their addresses in brackets.
    QVERIFY(lines.at(5).contains(QLatin1String("[0x")));
    QCOMPARE(file.permissions() & QFileDevice::WriteOther, QFileDevice::Permissions());
}

void TestCrashHandler::missingFolderStillExits()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("crashdumps"));
    void *page = ForbiddenPage();
    QVERIFY(page != MAP_FAILED);
    const int status = CrashChild(folder, Fault::ForbiddenWrite, true, page);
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

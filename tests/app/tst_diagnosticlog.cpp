#include "app/DiagnosticLog.h"
#include "core/OfdCommon.h"
#include "support/TestMain.h"

#include <QtConcurrent>

namespace {
QStringList forwarded;
QMutex forwardedLock;

void RecordingHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&forwardedLock);
    forwarded << message;
}

const QRegularExpression LogLine(
    QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} (WARN |CRIT |FATAL) (.*)$"));

QStringList LinesOf(const QString &path)
{
    return ReadFileText(path).split('\n', Qt::SkipEmptyParts);
}
}

class TestDiagnosticLog : public QObject
{
    Q_OBJECT
private:
    QString path;
    QtMessageHandler testHandler = nullptr;

private slots:
    void init()
    {
        path = QDir::tempPath() + "/logs/" + QTest::currentTestFunction() + "/diag.log";
        forwarded.clear();
        testHandler = qInstallMessageHandler(RecordingHandler);
    }

    void cleanup()
    {
        DiagnosticLog::Uninstall();
        qInstallMessageHandler(testHandler);
    }

    void LineForm_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        const QString time = "2026-01-02 13:04:05.006 ";
        QTest::newRow("warning: two blanks") << int(QtWarningMsg) << time + "WARN  boom";
        QTest::newRow("critical: two blanks") << int(QtCriticalMsg) << time + "CRIT  boom";
        QTest::newRow("fatal") << int(QtFatalMsg) << time + "FATAL boom";
        QTest::newRow("debug: nothing") << int(QtDebugMsg) << QString();
        QTest::newRow("info: nothing") << int(QtInfoMsg) << QString();
    }

    void LineForm()
    {
        QFETCH(int, type);
        QFETCH(QString, line);
        const QDateTime time(QDate(2026, 1, 2), QTime(13, 4, 5, 6));
        QCOMPARE(DiagnosticLog::FormatLine(QtMsgType(type), "boom", time), line);
    }

    // Only warnings and worse reach the file; every message still reaches the earlier handler.
    void WritesWarningsAndForwardsEverything()
    {
        DiagnosticLog::Install(path);
        qDebug("a debug line");
        qInfo("an info line");
        qWarning("a warning");
        qCritical("a critical one");

        const QStringList lines = LinesOf(path);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).endsWith(" WARN  a warning"), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).endsWith(" CRIT  a critical one"), qPrintable(lines.at(1)));
        QVERIFY(LogLine.match(lines.at(0)).hasMatch());
        QCOMPARE(forwarded, QStringList({"a debug line", "an info line", "a warning", "a critical one"}));
    }

    // The log and its folder are the user's alone, also when an older version left them open
    // to others; the file moved aside keeps that.
    void LogIsOwnerOnly_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new") << false;
        QTest::newRow("left readable by an older version") << true;
    }
    void LogIsOwnerOnly()
    {
        QFETCH(bool, existing);
        const QString folder = QFileInfo(path).absolutePath();
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (existing) {
            QVERIFY(MakePath(folder));
            QVERIFY(QFile::setPermissions(folder, open | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
            QVERIFY(WriteFileBytes(path, "old line\n"));
            QVERIFY(QFile::setPermissions(path, open));
        }
        DiagnosticLog::Install(path, 200);
        for (int i = 0; i < 4; ++i)
            qWarning("a line of about sixty bytes, four of them rotate once: %d", i);
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        QCOMPARE(QFile::permissions(path), ownerOnly);
        QCOMPARE(QFile::permissions(DiagnosticLog::PreviousFilePath(path)), ownerOnly);
        QCOMPARE(QFile::permissions(folder),
                 ownerOnly | QFile::ExeOwner | QFile::ExeUser);
    }

    // A URL in a message is written without its credentials, query and fragment.
    void UrlsAreWrittenWithoutSecrets()
    {
        DiagnosticLog::Install(path);
        qWarning("[MainWindow::DownloadUrl] Download failed: Error transferring "
                 "https://alice:s3cret@host/a.ofd?token=tok123#f - server replied: Forbidden");
        const QStringList lines = LinesOf(path);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.at(0).endsWith(" Error transferring https://host/a.ofd - server replied: Forbidden"),
                 qPrintable(lines.at(0)));
        // The earlier handler gets the message as it was.
        QVERIFY(forwarded.at(0).contains("tok123"));
    }

    // A log that cannot be opened drops the line but not the message.
    void UnopenableLogStillForwards()
    {
        QVERIFY(MakePath(path));
        DiagnosticLog::Install(path);
        qWarning("lost line");
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(forwarded, QStringList{"lost line"});
    }

    // The file stays under its cap and exactly one previous file is kept.
    void RotatesAtTheCap()
    {
        const qint64 cap = 400;
        DiagnosticLog::Install(path, cap);
        for (int i = 0; i < 40; ++i)
            qWarning("message %02d of the rotation test", i);

        const QString previous = DiagnosticLog::PreviousFilePath(path);
        QVERIFY(QFileInfo(path).size() <= cap);
        QVERIFY(QFileInfo(previous).size() <= cap);
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files).size(), 2);
        const QStringList current = LinesOf(path);
        const QStringList older = LinesOf(previous);
        QVERIFY(current.last().endsWith("message 39 of the rotation test"));
        // The previous file holds the lines just before the current ones; older ones are gone.
        const int firstCurrent =
            QRegularExpression("message (\\d+) ").match(current.first()).captured(1).toInt();
        QVERIFY(firstCurrent > 0);
        QVERIFY2(older.last().endsWith(QString("message %1 of the rotation test").arg(firstCurrent - 1, 2, 10, QChar('0'))),
                 qPrintable(older.last()));
        QVERIFY(!older.first().endsWith("message 00 of the rotation test"));
    }

    // Lines written from several threads stay whole, also across rotations.
    void ConcurrentWritersKeepLinesWhole()
    {
        DiagnosticLog::Install(path, 4000);
        QVector<int> workers{0, 1, 2, 3};
        QtConcurrent::blockingMap(workers, [](int &worker) {
            for (int i = 0; i < 200; ++i)
                qWarning("worker %d line %d", worker, i);
        });
        const QStringList lines = LinesOf(DiagnosticLog::PreviousFilePath(path)) + LinesOf(path);
        QVERIFY(lines.size() > 10);
        for (const QString &line : lines) {
            const QRegularExpressionMatch match = LogLine.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            QVERIFY2(QRegularExpression("^worker \\d line \\d+$").match(match.captured(2)).hasMatch(), qPrintable(line));
        }
        QCOMPARE(forwarded.size(), 800);
    }
};

OFD_TEST_MAIN(TestDiagnosticLog)
#include "tst_diagnosticlog.moc"

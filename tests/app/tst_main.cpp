/*
 * Launches the built program as a child process with its own data and runtime folders and checks
 * how a launch hands its argument to an instance that is already listening. FakeRunningInstance
 * stands in for that instance on the channel path that SingleInstanceChannel derives from the
 * runtime folder. It decodes each complete frame with TakeFrame, counts it and replies with an
 * encoded "ACK". StartProgram gives every launch the same environment, and the tests read the
 * startup trace in the runtime folder to see how far startup got. init clears the trace and both
 * socket names before each test, so nothing left by one test can answer the next.
 */
#include "app/SingleInstanceChannel.h"
#include "core/OfdCommon.h"
#include "support/StaleLocalSocket.h"
#include "support/TestMain.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>

namespace {
// The bare server name: listening on it as is puts the socket under the temporary folder, as
// SocketInTheSharedFolderGetsNothing checks, while ChannelPath puts it under the runtime folder.
const QString ServerName = QStringLiteral("pelmoraofd");

// The program's channel in the runtime folder the tests hand it.
QString ChannelPath()
{
    // The result follows XDG_RUNTIME_DIR, which initTestCase sets for this process before its
    // first call, so the test and the program it starts agree.
    return SingleInstanceChannel::ChannelPath(ServerName);
}

// The running instance's side of the hand-over, as a test double: records the frame and answers "ACK".
class FakeRunningInstance : public QObject
{
public:
    // Any leftover socket at the path is removed first so listen does not fail on it.
    bool Listen()
    {
        QLocalServer::removeServer(ChannelPath());
        connect(&server, &QLocalServer::newConnection, this, [this] {
            QLocalSocket *socket = server.nextPendingConnection();
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Bytes pile up in buffer across reads; TakeFrame yields nothing until a whole
                // frame is there, so a partial read just waits for the next one.
                buffer += socket->readAll();
                QByteArray frame;
                if (!SingleInstanceChannel::TakeFrame(buffer, frame))
                    return;
                received = frame;
                frames++;
                // The reply uses the same framing, so a client reading with TakeFrame can find it.
                socket->write(SingleInstanceChannel::EncodeFrame("ACK"));
                socket->flush();
            });
        });
        return server.listen(ChannelPath());
    }

    QLocalServer server;
    QByteArray buffer;
    // Starts as a non-null marker, so a test expecting a null frame fails if nothing ever arrived.
    QByteArray received = "(nothing)";
    int frames = 0;
};

// A process that already stopped counts at once, because finished would not be emitted again and
// the spy would only time out.
bool Finishes(QProcess &process, int timeoutMs)
{
    return process.state() == QProcess::NotRunning || QSignalSpy(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished)).wait(timeoutMs);
}
}

// Runs the program itself with its own account folders.
class TestMain : public QObject
{
    Q_OBJECT
private:
    QString program;
    QString root;
    QString dataHome;
    QString runtimeDir;

    void StartProgram(QProcess &process, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Settings and the runtime channel go to the test's folders instead of the user's own.
        environment.insert("XDG_DATA_HOME", dataHome);
        environment.insert("XDG_RUNTIME_DIR", runtimeDir);
        environment.insert("OFD_STARTUP_TRACE", "1");
        // With no trace file named, the program writes its default file, which Trace reads from
        // the runtime folder.
        environment.remove("OFD_STARTUP_TRACE_FILE");
        // The offscreen platform lets the program make its window with no display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
    }

    QString Trace() const { return ReadFileText(runtimeDir + "/ofd_startup_trace.log"); }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QProcess::ExitStatus>();
        // The program is looked for one folder above the test binary.
        program = QCoreApplication::applicationDirPath() + "/../pelmoraofd";
        QVERIFY2(IsExistingFile(program), qPrintable(program));
        root = QDir::tempPath();
        dataHome = root + "/data";
        runtimeDir = root + "/run";
        QVERIFY(MakePath(dataHome));
        QVERIFY(MakePath(runtimeDir));
        // The runtime folder is made owner-only, like a per-user runtime folder.
        QVERIFY(QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The program and the test find the same channel.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir));
        QVERIFY(ChannelPath().startsWith(runtimeDir + "/"));
    }

    void init()
    {
        QFile::remove(runtimeDir + "/ofd_startup_trace.log");
        QLocalServer::removeServer(ChannelPath());
        QLocalServer::removeServer(ServerName);
    }

    void SecondLaunchHandsOverItsLastArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("frame");
        // With no argument the frame must be null, not just empty; the test checks null-ness on
        // its own.
        QTest::newRow("none: a null frame") << QStringList() << QByteArray();
        QTest::newRow("one") << QStringList{"/docs/甲.ofd"} << QString("/docs/甲.ofd").toUtf8();
        QTest::newRow("several: only the last") << QStringList{"a.ofd", "b.ofd"} << QByteArray("b.ofd");
    }

    // Loads the settings, hands its argument to the running instance and ends with 0, no window.
    void SecondLaunchHandsOverItsLastArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, frame);
        // Loading the settings creates the temporary folder they name, and never rewrites them.
        const QByteArray settings = "{\"TempDir\": \"" + (root + "/work/ocr-temp").toUtf8() + "\"}";
        // The settings file sits in the data home that StartProgram hands the program.
        QVERIFY(WriteFileBytes(dataHome + "/rarEvuzurConfig.txt", settings));
        FakeRunningInstance running;
        QVERIFY(running.Listen());

        QProcess process;
        StartProgram(process, arguments);
        QVERIFY(Finishes(process, 60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(running.frames, 1);
        QCOMPARE(running.received, frame);
        // QCOMPARE treats a null and an empty QByteArray as equal, so null-ness needs its own
        // check.
        QCOMPARE(running.received.isNull(), frame.isNull());
        QVERIFY(process.readAllStandardError().contains("pelmoraofd already running."));

        QVERIFY(QFileInfo(root + "/work/ocr-temp").isDir());
        QCOMPARE(ReadFileBytes(dataHome + "/rarEvuzurConfig.txt"), settings);
        // The default trace goes to the per-user runtime folder, not the shared temporary one.
        const QString trace = Trace();
        // Trace lines look like "[startup +...] name": this launch checked for an instance but
        // never built a window.
        QVERIFY2(trace.startsWith("[startup +") && trace.contains("] process_start\n"), qPrintable(trace));
        QVERIFY2(trace.contains("] single_instance_checked\n"), qPrintable(trace));
        QVERIFY2(!trace.contains("mainwindow_constructed"), qPrintable(trace));
        QVERIFY(!PathExists(root + "/ofd_startup_trace.log"));
    }

    // A crashed first instance left its socket: the new launch becomes the first instance.
    void StaleSocketIsTakenOver()
    {
        // The socket file exists but nobody listens on it.
        QVERIFY(MakeStaleLocalSocket(ChannelPath()));
        QProcess process;
        StartProgram(process, {"first.ofd"});
        // Waits for the window to show or the process to end; the next check tells which one
        // happened.
        QTRY_VERIFY_WITH_TIMEOUT(Trace().contains("mainwindow_show_called") || process.state() == QProcess::NotRunning,
                                 30000);
        QCOMPARE(process.state(), QProcess::Running);
        QLocalSocket client;
        client.connectToServer(ChannelPath());
        QVERIFY(client.waitForConnected(5000));
        client.write(SingleInstanceChannel::EncodeFrame("second.ofd"));
        QVERIFY(client.waitForBytesWritten(5000));
        QByteArray reply;
        QByteArray frame;
        // Reads until a whole reply frame has arrived, since it may come in pieces.
        while (!SingleInstanceChannel::TakeFrame(reply, frame)) {
            QVERIFY(client.waitForReadyRead(10000));
            reply += client.readAll();
        }
        QCOMPARE(frame, QByteArray("ACK"));
        // This instance keeps running with its window, so the test ends it.
        process.kill();
        QVERIFY(Finishes(process, 10000));
    }

    // Another user who made the shared temporary folder's socket first learns nothing and
    // cannot end the launch.
    void SocketInTheSharedFolderGetsNothing()
    {
        QLocalServer squatter;
        QLocalServer::removeServer(ServerName);
        QVERIFY(squatter.listen(ServerName));
        QVERIFY(squatter.fullServerName().startsWith(QDir::tempPath()));
        QProcess process;
        StartProgram(process, {"/secret/plan.ofd"});
        QTRY_VERIFY_WITH_TIMEOUT(Trace().contains("mainwindow_show_called") || process.state() == QProcess::NotRunning,
                                 30000);
        QCOMPARE(process.state(), QProcess::Running);
        // Nothing connected to the socket in the temporary folder, so the argument was never sent
        // there.
        QVERIFY(!squatter.hasPendingConnections());
        process.kill();
        QVERIFY(Finishes(process, 10000));
    }

    // Even with an instance listening, the flag keeps the launch from handing anything over: it
    // ends with code 2 and the mode's usage text.
    void PrintSmokeFlagRunsTheDiagnosticMode()
    {
        FakeRunningInstance running;
        QVERIFY(running.Listen());
        QProcess process;
        // The flag in other letter cases enters the mode, whose own search then misses it.
        StartProgram(process, {"--PRINT-Smoke-pdf", "in.ofd", root});
        QVERIFY(Finishes(process, 60000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("usage: Pelmoraofd.exe --print-smoke-pdf"));
        QCOMPARE(running.frames, 0);
    }
};

OFD_TEST_MAIN(TestMain)
#include "tst_main.moc"

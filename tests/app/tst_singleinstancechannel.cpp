/*
 * Tests the single-instance channel: its length-prefixed frames, the handover of a document path
 * from a new launch to a running instance, and the per-user and per-display checks on the socket
 * path. ScriptedInstance acts as a running instance on a separate thread, so InitInstance on the
 * test thread can block while it waits for a reply. Client acts as a later launch talking to a
 * channel the test owns. init gives each test function its own name and path and removes any
 * leftover server first, so no test sees another's socket.
 */
#include "app/SingleInstanceChannel.h"
#include "support/StaleLocalSocket.h"
#include "support/TestMain.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {
// Turns hex text into raw bytes, so frame headers can be written out as four bytes: "00000003"
// gives the bytes 0, 0, 0, 3.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A running instance on its own thread that answers the first frame with the given reply
// bytes, written in the given pieces, so that a launch on the test thread can block on it.
class ScriptedInstance : public QThread
{
public:
    ScriptedInstance(const QString &name, const QList<QByteArray> &pieces)
        : name(name)
        , pieces(pieces)
    {
    }

    // Blocks on the semaphore until run() has called listen, so a launch made right after this
    // returns cannot get ahead of the server.
    void StartListening()
    {
        start();
        listening.acquire();
    }

    // Stays "(nothing)" when no complete frame arrived, so a failed handover shows up plainly in
    // the comparison.
    QByteArray received = "(nothing)";

protected:
    // Reads until one whole frame is cut and records it, then writes each scripted piece and waits
    // for it to be sent, so the launch receives the reply split as given. Every wait has a
    // timeout, so a launch that never comes ends the thread instead of hanging it.
    void run() override
    {
        QLocalServer server;
        server.listen(name);
        listening.release();
        if (!server.waitForNewConnection(5000))
            return;
        QLocalSocket *socket = server.nextPendingConnection();
        QByteArray buffer;
        QByteArray frame;
        // TakeFrame removes a complete frame from the front of buffer; while it returns false,
        // more bytes are read and appended.
        while (!SingleInstanceChannel::TakeFrame(buffer, frame)) {
            if (!socket->waitForReadyRead(5000))
                return;
            buffer += socket->readAll();
        }
        received = frame;
        for (const QByteArray &piece : pieces) {
            socket->write(piece);
            socket->waitForBytesWritten(1000);
        }
        // Waits for the launch to hang up before run returns and the server, which is the socket's
        // parent, is destroyed.
        if (socket->state() == QLocalSocket::ConnectedState)
            socket->waitForDisconnected(2000);
    }

private:
    QString name;
    QList<QByteArray> pieces;
    QSemaphore listening;
};

// Sends bytes to a channel's server and collects the reply frame.
class Client
{
public:
    // Fails if no server accepts within two seconds.
    bool Connect(const QString &name)
    {
        socket.connectToServer(name);
        return socket.waitForConnected(2000);
    }

    // flush pushes the bytes out at once, so the first piece of a split frame leaves before the
    // second is written.
    void Send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }

    // Runs the event loop until the reply frame is complete.
    bool AwaitReply()
    {
        QByteArray frame;
        // Fifty rounds of up to 100 ms, so about five seconds. Each round appends what has arrived
        // and tries to cut a frame; the spy's wait runs the event loop so more data can come in.
        // Bytes after the reply stay in buffer.
        for (int round = 0; round < 50; ++round) {
            buffer += socket.readAll();
            if (SingleInstanceChannel::TakeFrame(buffer, frame)) {
                reply = frame;
                return true;
            }
            QSignalSpy(&socket, &QLocalSocket::readyRead).wait(100);
        }
        return false;
    }

    QLocalSocket socket;
    QByteArray buffer;
    QByteArray reply;
};
}

class TestSingleInstanceChannel : public QObject
{
    Q_OBJECT
private:
    // Includes the test function's name, so each test gets a socket of its own.
    QString name;
    // The socket path ChannelPath derives from name; init requires it to be non-empty.
    QString path;

private slots:
    // removeServer deletes a socket file left at path, so a file from an earlier run is not taken
    // for a running instance.
    void init()
    {
        name = QStringLiteral("instance-%1").arg(QTest::currentTestFunction());
        path = SingleInstanceChannel::ChannelPath(name);
        QVERIFY(!path.isEmpty());
        QLocalServer::removeServer(path);
    }

    // Each row gives the buffer before the call, whether a frame is taken, the frame, and what
    // must remain. The header is a four-byte big-endian length, and ffffffff marks a null array as
    // distinct from an empty one. A length of 0x10000 (65536) is accepted and waits for its bytes;
    // 0x10001 is over the cap, and the whole buffer is discarded.
    void TakeFrame_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("rest");
        QTest::newRow("short header kept") << Hex("000000") << false << QByteArray() << Hex("000000");
        QTest::newRow("null array") << Hex("ffffffff41") << true << QByteArray() << Hex("41");
        QTest::newRow("empty array") << Hex("00000000") << true << QByteArray("") << QByteArray();
        // "00000003" then "ACKxy": three bytes, "ACK", form the frame, and "xy" stay for the next
        // call.
        QTest::newRow("frame, rest kept") << Hex("00000003") + "ACKxy" << true << QByteArray("ACK") << QByteArray("xy");
        QTest::newRow("incomplete kept") << Hex("00000005") + "AB" << false << QByteArray() << Hex("00000005") + "AB";
        QTest::newRow("length at the cap waits") << Hex("00010000") + "AB" << false << QByteArray()
                                                 << Hex("00010000") + "AB";
        QTest::newRow("length over the cap clears") << Hex("00010001") + "AB" << false << QByteArray() << QByteArray();
    }

    void TakeFrame()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(bool, taken);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, rest);
        // Starts non-empty, so a taken empty or null frame passes only if it really overwrites
        // out.
        QByteArray out = "untouched";
        QCOMPARE(SingleInstanceChannel::TakeFrame(buffer, out), taken);
        QCOMPARE(buffer, rest);
        if (taken) {
            QCOMPARE(out, frame);
            // QByteArray equality treats null and empty as equal, so nullness is compared on its
            // own.
            QCOMPARE(out.isNull(), frame.isNull());
        }
    }

    // EncodeFrame writes the length header and then the bytes: "ACK" becomes 00000003 followed by
    // 41 43 4b, and a null array is the ffffffff header alone. LaunchPayload is expected to be
    // null for a program name alone and to be the last argument in UTF-8 otherwise.
    void FramesOnTheWire()
    {
        QCOMPARE(SingleInstanceChannel::EncodeFrame("ACK"), Hex("0000000341434b"));
        QCOMPARE(SingleInstanceChannel::EncodeFrame(QByteArray()), Hex("ffffffff"));
        QVERIFY(SingleInstanceChannel::LaunchPayload({"prog"}).isNull());
        QCOMPARE(SingleInstanceChannel::LaunchPayload({"prog", "a.ofd", "文件.ofd"}), QString("文件.ofd").toUtf8());
    }

    // Messages that arrive before the window exists wait and then come in their order; the
    // window is restored and only non-empty messages are handed on.
    void DeliversAfterTheWindowIsSet()
    {
        SingleInstanceChannel channel(name, path);
        // No instance listens at path, so the channel becomes the listener itself.
        channel.InitInstance("unused");
        QVERIFY(channel.IsListening());
        QVERIFY(!channel.IsRunning());
        QSignalSpy received(&channel, &SingleInstanceChannel::SignalMessageReceived);

        // A path, a null array and bytes with a zero inside. The expectations show that the null
        // frame is not handed on and that the third arrives cut at the zero, as "cut".
        const QByteArray frames[] = {SingleInstanceChannel::EncodeFrame("first.ofd"),
                                     SingleInstanceChannel::EncodeFrame(QByteArray()),
                                     SingleInstanceChannel::EncodeFrame(QByteArray("cut\0tail", 8))};
        for (const QByteArray &frame : frames) {
            Client client;
            QVERIFY(client.Connect(path));
            // In pieces: the header split, then the rest.
            client.Send(frame.left(2));
            // Lets the server read the two-byte half header by itself first, so a partial header
            // must be kept across reads.
            QCoreApplication::processEvents();
            client.Send(frame.mid(2));
            QVERIFY(client.AwaitReply());
            // Every frame is acknowledged on arrival, even while its delivery is held back.
            QCOMPARE(client.reply, QByteArray("ACK"));
        }
        QCoreApplication::processEvents();
        // No signal yet: with no activation window set, messages wait.
        QCOMPARE(received.count(), 0);

        QWidget window;
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        QCoreApplication::processEvents();
        // Setting the window releases the waiting messages in order. Two signals arrive, because
        // the null frame is dropped.
        channel.SetActivationWindow(&window);
        QTRY_COMPARE(received.count(), 2);
        QCOMPARE(received.at(0).at(0).toString(), QString("first.ofd"));
        QCOMPARE(received.at(1).at(0).toString(), QString("cut"));
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    }

    void RestoresAMinimizedWindowAsItWas_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << false;
        QTest::newRow("maximized") << true;
    }
    // A document handed over brings the minimized window back, maximized if it was.
    void RestoresAMinimizedWindowAsItWas()
    {
        QFETCH(bool, maximized);
        SingleInstanceChannel channel(name, path);
        channel.InitInstance("unused");
        QVERIFY(channel.IsListening());
        QSignalSpy received(&channel, &SingleInstanceChannel::SignalMessageReceived);
        QWidget window;
        // The state set before showing is what restoring must bring back; it is checked at the
        // end.
        window.setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        channel.SetActivationWindow(&window);
        Client client;
        QVERIFY(client.Connect(path));
        client.Send(SingleInstanceChannel::EncodeFrame("handed.ofd"));
        QVERIFY(client.AwaitReply());
        QTRY_COMPARE(received.count(), 1);
        QVERIFY(!window.isMinimized());
        // The maximized bit must survive minimizing and restoring.
        QCOMPARE(bool(window.windowState() & Qt::WindowMaximized), maximized);
    }

    // A whole ACK frame, an ACK split inside both its header and its body, and a NAK. Only ACK
    // counts as handed over.
    void HandsOverToARunningInstance_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<bool>("running");
        QTest::newRow("ACK") << QList<QByteArray>{SingleInstanceChannel::EncodeFrame("ACK")} << true;
        QTest::newRow("ACK in pieces") << QList<QByteArray>{Hex("0000"), Hex("0003"), "AC", "K"} << true;
        QTest::newRow("another answer") << QList<QByteArray>{SingleInstanceChannel::EncodeFrame("NAK")} << false;
    }

    // A launch that gets anything but "ACK" takes the name over and listens itself.
    void HandsOverToARunningInstance()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(bool, running);
        // InitInstance blocks while it sends "second.ofd" and waits for this thread's reply.
        ScriptedInstance instance(path, pieces);
        instance.StartListening();
        SingleInstanceChannel channel(name, path);
        channel.InitInstance("second.ofd");
        // Joins the thread, so received is safe to read.
        QVERIFY(instance.wait(10000));
        QCOMPARE(instance.received, QByteArray("second.ofd"));
        // After an ACK the launch reports a running instance and does not listen; otherwise it
        // listens itself.
        QCOMPARE(channel.IsRunning(), running);
        QCOMPARE(channel.IsListening(), !running);
    }

    // "idle" clients send two bytes and stay open, so MaxConnections of them are held and the rest
    // are dropped. In the other rows the header declares a length over the cap, 0x01000000 and
    // 0x00100000, so every connection is dropped at its header.
    void FloodsAreDroppedWithBoundedBuffers_data()
    {
        QTest::addColumn<QByteArray>("flood");
        QTest::addColumn<int>("held");
        // 512 KiB of filler that follows the header.
        const QByteArray data(512 * 1024, 'x');
        QTest::newRow("idle: half a header") << Hex("0000") << int(SingleInstanceChannel::MaxConnections);
        QTest::newRow("16 MiB declared") << Hex("01000000") + data << 0;
        QTest::newRow("1 MiB frame") << Hex("00100000") + data + data << 0;
    }

    // Forty launches at once: at most a few are read, a frame above the cap ends its
    // connection at its header, and the bytes held stay within the cap of each one read.
    void FloodsAreDroppedWithBoundedBuffers()
    {
        QFETCH(QByteArray, flood);
        QFETCH(int, held);
        const int count = 40;
        SingleInstanceChannel channel(name, path);
        channel.InitInstance("unused");
        QVERIFY(channel.IsListening());
        // Held by pointer because QLocalSocket can be neither copied nor moved while the vector
        // grows.
        std::vector<std::unique_ptr<Client>> clients;
        int dropped = 0;
        for (int i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<Client>());
            Client *client = clients.back().get();
            // Counts each connection the server ends.
            QObject::connect(&client->socket, &QLocalSocket::disconnected, [&dropped] { ++dropped; });
            QVERIFY(client->Connect(channel.ServerPath()));
            client->Send(flood);
        }
        // Each connection being read holds at most one frame at the cap plus its four-byte header,
        // so this product limits the bytes the channel may buffer.
        const qint64 bound = qint64(SingleInstanceChannel::MaxConnections) * (SingleInstanceChannel::MaxFrameLength + 4);
        // The retry condition samples BufferedBytes into peak on every try, then checks that
        // exactly count - held clients were dropped. The timeout is half of ConnectionLifetimeMs,
        // so the drops must come from the flood handling and not from connections expiring.
        qint64 peak = 0;
        // Well before the connections' lifetime ends them.
        QTRY_VERIFY_WITH_TIMEOUT((peak = qMax(peak, channel.BufferedBytes()), dropped == count - held),
                                 SingleInstanceChannel::ConnectionLifetimeMs / 2);
        QVERIFY2(peak <= bound, qPrintable(QString::number(peak)));
        // The remaining checks show that dropped and held connections never received reply bytes.
        QVERIFY(channel.ConnectionCount() <= held);
        for (const auto &client : clients)
            QVERIFY(client->buffer.isEmpty() && client->socket.bytesAvailable() == 0);

        // Once the flood ends, a launch is answered again.
        clients.clear();
        // Destroying the clients closes their sockets. The channel must free those slots before a
        // fresh launch is accepted and acknowledged.
        QTRY_COMPARE(channel.ConnectionCount(), 0);
        Client launch;
        QVERIFY(launch.Connect(channel.ServerPath()));
        launch.Send(SingleInstanceChannel::EncodeFrame("a.ofd"));
        QVERIFY(launch.AwaitReply());
        QCOMPARE(launch.reply, QByteArray("ACK"));
    }

    // The socket lives in the user's runtime folder and only its owner may use it.
    void ServerSocketIsOwnerOnly()
    {
        // The socket goes in XDG_RUNTIME_DIR under a name that starts with the channel name and a
        // dash.
        QVERIFY(path.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/" + name + "-"));
        SingleInstanceChannel channel(name, path);
        channel.InitInstance("a.ofd");
        QVERIFY(channel.IsListening());
        struct stat info;
        // lstat does not follow a link, so a link at path would fail the S_ISSOCK check.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        // No permission bits for the group or for others.
        QCOMPARE(info.st_mode & (S_IRWXG | S_IRWXO), 0u);
    }

    // Only a real folder owned by the given uid, with no group or other bits, counts as private.
    // 0500 passes because only the owner has bits. A link to a 0700 folder, a plain file and a
    // different owner all fail.
    void OnlyOwnerOnlyFoldersArePrivate_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("owner only") << "folder" << 0700 << true << true;
        QTest::newRow("owner reads only") << "folder" << 0500 << true << true;
        QTest::newRow("group may enter") << "folder" << 0710 << true << false;
        QTest::newRow("others may read") << "folder" << 0704 << true << false;
        QTest::newRow("anyone may write") << "folder" << 0777 << true << false;
        QTest::newRow("another user's") << "folder" << 0700 << false << false;
        QTest::newRow("a link to a private folder") << "link" << 0700 << true << false;
        QTest::newRow("a file") << "file" << 0700 << true << false;
    }

    void OnlyOwnerOnlyFoldersArePrivate()
    {
        QFETCH(QString, form);
        QFETCH(int, mode);
        QFETCH(bool, ours);
        QFETCH(bool, isPrivate);
        QTemporaryDir parent;
        const QString folder = parent.filePath("private");
        const QString target = parent.filePath("target");
        QVERIFY(QDir().mkdir(target));
        if (form == "folder")
            QVERIFY(QDir().mkdir(folder));
        else if (form == "link")
            QVERIFY(QFile::link(target, folder));
        else
            QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
        // For a link, chmod changes the target. The target then has mode 0700, so the refusal can
        // come only from the path being a link.
        QCOMPARE(::chmod(QFile::encodeName(form == "link" ? target : folder).constData(), mode_t(mode)), 0);
        // One above the test's own uid, so the folder's real owner does not match.
        const uint owner = ours ? ::geteuid() : ::geteuid() + 1;
        QCOMPARE(SingleInstanceChannel::IsPrivateFolder(folder, owner), isPrivate);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }

    void RefusesASocketOfAnotherUser_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("a listening socket") << true;
        QTest::newRow("a stale socket") << false;
    }

    // The launch sends nothing to a socket it does not own, removes none, and runs alone.
    void RefusesASocketOfAnotherUser()
    {
        // Both rows are owned by the test user: a live server, and a socket file with no server.
        QFETCH(bool, listening);
        QLocalServer other;
        if (listening)
            QVERIFY(other.listen(path));
        else
            QVERIFY(MakeStaleLocalSocket(path));
        SingleInstanceChannel channel(name, path);
        // As seen by another user, the test's own socket is a stranger's.
        channel.SetOwnerId(::geteuid() + 1);
        // The launch must report the foreign socket and go on alone.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[SingleInstanceChannel::InitInstance\\] .* is no "
                                                              "socket of this user - the program runs alone$"));
        channel.InitInstance("/secret/plan.ofd");
        QVERIFY(!channel.IsRunning());
        QVERIFY(!channel.IsListening());
        // The socket file is still there with the test user as owner, so the launch removed
        // nothing.
        QVERIFY(SingleInstanceChannel::IsSocketOwnedBy(path, ::geteuid()));
        QCoreApplication::processEvents();
        // No pending connection, so the path was never sent.
        QVERIFY(!other.hasPendingConnections());
    }

    // A launch on another display keeps its own window there.
    void TwoDisplaysKeepTwoInstances()
    {
        // qgetenv gives a null array for an unset variable, so the guard unsets such a variable
        // again instead of setting it to empty.
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        const auto restore = qScopeGuard([&] {
            display.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
            wayland.isNull() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", wayland);
        });
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", ":1");
        // ":1", ":2", and ":2" with wayland-0 must give three paths, all different from the
        // per-test path. ":1" again must give the first path back.
        const QString first = SingleInstanceChannel::ChannelPath(name);
        qputenv("DISPLAY", ":2");
        const QString second = SingleInstanceChannel::ChannelPath(name);
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        const QString third = SingleInstanceChannel::ChannelPath(name);
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", ":1");
        QCOMPARE(SingleInstanceChannel::ChannelPath(name), first);
        QCOMPARE(QSet<QString>({first, second, third, path}).size(), 4);

        // Each channel has its own path, so neither finds the other, and both listen.
        SingleInstanceChannel one(name, first);
        one.InitInstance("a.ofd");
        SingleInstanceChannel two(name, second);
        two.InitInstance("b.ofd");
        QVERIFY(one.IsListening());
        QVERIFY(two.IsListening());
        QVERIFY(!two.IsRunning());
    }

    // A runtime folder that cannot be used leaves a private folder of the program's own; one
    // that others may enter is never used, and the launch then runs alone.
    void FallsBackToAPrivateFolderOfItsOwn()
    {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", runtime); });
        // Neither the variable's folder nor the one in the temporary folder Qt would use instead.
        QTemporaryDir parent;
        // XDG_RUNTIME_DIR names a plain file. The runtime-<user> path in the temporary folder is
        // made a file too, so neither can hold the socket.
        const QString file = parent.filePath("not-a-folder");
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(file));
        const QString qtFallback = QDir::tempPath() + "/runtime-" + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
        QVERIFY(QFile(qtFallback).open(QIODevice::WriteOnly));
        const auto removeQtFallback = qScopeGuard([&] { QFile::remove(qtFallback); });
        // The folder is named after the effective uid; PrivateRuntimeFolder is expected to create
        // it private.
        const QString own = QDir::tempPath() + QStringLiteral("/pelmora-runtime-%1").arg(::geteuid());
        QCOMPARE(SingleInstanceChannel::PrivateRuntimeFolder(), own);
        QVERIFY(SingleInstanceChannel::IsPrivateFolder(own, ::geteuid()));

        // At mode 0777 the folder is no longer private, so ChannelPath warns and returns an empty
        // path.
        QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0777), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[SingleInstanceChannel::PrivateRuntimeFolder\\] "
                                                              "no private folder"));
        QCOMPARE(SingleInstanceChannel::ChannelPath(name), QString());
        QVERIFY(QDir(own).rmdir(own));
        // With an empty path the launch neither connects nor listens.
        SingleInstanceChannel alone(name, QString());
        alone.InitInstance("a.ofd");
        QVERIFY(!alone.IsRunning());
        QVERIFY(!alone.IsListening());
    }

    // A crashed instance's socket file is removed and listened on, without waiting for replies.
    void TakesOverAStaleSocket()
    {
        // A socket file with no server behind it.
        QVERIFY(MakeStaleLocalSocket(path));
        QElapsedTimer clock;
        clock.start();
        SingleInstanceChannel channel(name, path);
        channel.InitInstance("a.ofd");
        // Finishing under ReplyTimeoutMs shows the launch did not wait for a reply.
        QVERIFY(clock.elapsed() < SingleInstanceChannel::ReplyTimeoutMs);
        QVERIFY(!channel.IsRunning());
        QVERIFY(channel.IsListening());
        Client client;
        QVERIFY(client.Connect(path));
        client.Send(SingleInstanceChannel::EncodeFrame("b.ofd"));
        QVERIFY(client.AwaitReply());
        QCOMPARE(client.reply, QByteArray("ACK"));
    }
};

OFD_TEST_MAIN(TestSingleInstanceChannel)
#include "tst_singleinstancechannel.moc"

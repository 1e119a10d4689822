#include "app/SingleInstanceChannel.h"
#include "support/StaleLocalSocket.h"
#include "support/TestMain.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QThread>

namespace {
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

    void StartListening()
    {
        start();
        listening.acquire();
    }

    QByteArray received = "(nothing)";

protected:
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
    bool Connect(const QString &name)
    {
        socket.connectToServer(name);
        return socket.waitForConnected(2000);
    }

    void Send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }

    // Runs the event loop until the reply frame is complete.
    bool AwaitReply()
    {
        QByteArray frame;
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
    QString name;

private slots:
    void init()
    {
        name = QStringLiteral("instance-%1").arg(QTest::currentTestFunction());
        QLocalServer::removeServer(name);
    }

    void TakeFrame_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("rest");
        QTest::newRow("short header kept") << Hex("000000") << false << QByteArray() << Hex("000000");
        QTest::newRow("null array") << Hex("ffffffff41") << true << QByteArray() << Hex("41");
        QTest::newRow("empty array") << Hex("00000000") << true << QByteArray("") << QByteArray();
        QTest::newRow("frame, rest kept") << Hex("00000003") + "ACKxy" << true << QByteArray("ACK") << QByteArray("xy");
        QTest::newRow("incomplete kept") << Hex("00000005") + "AB" << false << QByteArray() << Hex("00000005") + "AB";
        QTest::newRow("length at the cap waits") << Hex("01000000") + "AB" << false << QByteArray()
                                                 << Hex("01000000") + "AB";
        QTest::newRow("length over the cap clears") << Hex("01000001") + "AB" << false << QByteArray() << QByteArray();
    }

    void TakeFrame()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(bool, taken);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, rest);
        QByteArray out = "untouched";
        QCOMPARE(SingleInstanceChannel::TakeFrame(buffer, out), taken);
        QCOMPARE(buffer, rest);
        if (taken) {
            QCOMPARE(out, frame);
            QCOMPARE(out.isNull(), frame.isNull());
        }
    }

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
        SingleInstanceChannel channel(name);
        channel.InitInstance("unused");
        QVERIFY(channel.IsListening());
        QVERIFY(!channel.IsRunning());
        QSignalSpy received(&channel, &SingleInstanceChannel::SignalMessageReceived);

        const QByteArray frames[] = {SingleInstanceChannel::EncodeFrame("first.ofd"),
                                     SingleInstanceChannel::EncodeFrame(QByteArray()),
                                     SingleInstanceChannel::EncodeFrame(QByteArray("cut\0tail", 8))};
        for (const QByteArray &frame : frames) {
            Client client;
            QVERIFY(client.Connect(name));
            // In pieces: the header split, then the rest.
            client.Send(frame.left(2));
            QCoreApplication::processEvents();
            client.Send(frame.mid(2));
            QVERIFY(client.AwaitReply());
            QCOMPARE(client.reply, QByteArray("ACK"));
        }
        QCoreApplication::processEvents();
        QCOMPARE(received.count(), 0);

        QWidget window;
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        QCoreApplication::processEvents();
        channel.SetActivationWindow(&window);
        QTRY_COMPARE(received.count(), 2);
        QCOMPARE(received.at(0).at(0).toString(), QString("first.ofd"));
        QCOMPARE(received.at(1).at(0).toString(), QString("cut"));
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    }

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
        ScriptedInstance instance(name, pieces);
        instance.StartListening();
        SingleInstanceChannel channel(name);
        channel.InitInstance("second.ofd");
        QVERIFY(instance.wait(10000));
        QCOMPARE(instance.received, QByteArray("second.ofd"));
        QCOMPARE(channel.IsRunning(), running);
        QCOMPARE(channel.IsListening(), !running);
    }

    // A crashed instance's socket file is removed and listened on, without waiting for replies.
    void TakesOverAStaleSocket()
    {
        QVERIFY(MakeStaleLocalSocket(QDir::tempPath() + "/" + name));
        QElapsedTimer clock;
        clock.start();
        SingleInstanceChannel channel(name);
        channel.InitInstance("a.ofd");
        QVERIFY(clock.elapsed() < SingleInstanceChannel::ReplyTimeoutMs);
        QVERIFY(!channel.IsRunning());
        QVERIFY(channel.IsListening());
        Client client;
        QVERIFY(client.Connect(name));
        client.Send(SingleInstanceChannel::EncodeFrame("b.ofd"));
        QVERIFY(client.AwaitReply());
        QCOMPARE(client.reply, QByteArray("ACK"));
    }
};

OFD_TEST_MAIN(TestSingleInstanceChannel)
#include "tst_singleinstancechannel.moc"

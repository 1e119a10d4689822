/*
 * Exercises ProcessComm's framing and its TCP link. BuildFrame makes frames, and ParseFrames cuts
 * them out of a growing byte buffer. ParseFrames takes only whole frames and appends them to a
 * list, so the tests feed bytes in pieces and check what stays behind. The link tests play the
 * other end with plain Qt sockets. Against StartServer the test is the host: it answers a blocking
 * SendRequestAndWait and sends requests that are queued for TakeRequests. Against StartClient it
 * is the server: it reads replies, hangs up and sees the client come back.
 */
#include "support/EventWait.h"
#include "support/TestMain.h"

#include "services/ProcessComm.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtConcurrent>

using Frames = QList<QPair<quint16, ProcessCommMessage>>;

namespace {
// Builds a frame of the given kind whose length fields claim headerLength and bodyLength, although
// only the 12 fixed bytes are present.
QByteArray Header(quint16 kind, quint16 headerLength, quint32 bodyLength)
{
    // Starts from a real 12-byte frame with id 9 and no head or body, so the kind and id bytes are
    // already in place.
    QByteArray frame = ProcessComm::BuildFrame(kind, 9, QByteArray(), QByteArray());
    // Bytes 2 and 3 hold the header length, big-endian; for example 513 becomes 02 01.
    frame[2] = char(headerLength >> 8);
    frame[3] = char(headerLength & 0xff);
    // Bytes 4 to 7 hold the body length, big-endian; for example 1048577 becomes 00 10 00 01.
    frame[4] = char(bodyLength >> 24);
    frame[5] = char((bodyLength >> 16) & 0xff);
    frame[6] = char((bodyLength >> 8) & 0xff);
    frame[7] = char(bodyLength & 0xff);
    return frame;
}
}

class TestProcessComm : public QObject
{
    Q_OBJECT

private slots:
    void FrameIsBigEndianHeaderHeadAndBody()
    {
        const QByteArray frame = ProcessComm::BuildFrame(2, 0x01020304, "open", "{}");
        // The layout is kind 0002, then header length 0010 = 16 (12 fixed bytes plus the 4 of
        // "open"), then body length 2, then id 01020304, then head and body.
        QCOMPARE(frame, QByteArray::fromHex("0002" "0010" "00000002" "01020304") + "open{}");
        QCOMPARE(ProcessComm::BuildFrame(1, 0, "", "").size(), 12);
    }

    void ParsesWholeFramesOnly()
    {
        const QByteArray first = ProcessComm::BuildFrame(1, 5, "", "");
        const QByteArray second = ProcessComm::BuildFrame(2, 6, "print", "body");
        // The second frame is 12 + 5 + 4 = 21 bytes long. Its first 14 bytes cover the fixed part
        // but not all of the head and body, so it must not be taken yet.
        QByteArray buffer = first + second.left(14);
        Frames frames;
        // ParseFrames removes each whole frame from the front of the buffer and appends it to the
        // list as a kind and message pair. A trailing partial frame stays in the buffer.
        QCOMPARE(ProcessComm::ParseFrames(buffer, frames), ProcessComm::Parse_Ok);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.at(0).first, quint16(1));
        QCOMPARE(frames.at(0).second.id, 5u);
        QCOMPARE(buffer, second.left(14));
        buffer += second.mid(14);
        // Once the remaining 7 bytes arrive, the second frame is complete. The list keeps the
        // earlier entry, so it now holds two.
        QCOMPARE(ProcessComm::ParseFrames(buffer, frames), ProcessComm::Parse_Ok);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.at(1).second.head, QByteArray("print"));
        QCOMPARE(frames.at(1).second.body, QByteArray("body"));
        QVERIFY(buffer.isEmpty());
    }

    // These rows probe the bounds the parser keeps: kind 1 or 2, a header length of 12 to 512, and
    // a body of at most 1048576 bytes.
    void RefusesHeadersOutsideTheLimits_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("valid");
        QTest::newRow("kind 0") << Header(0, 12, 0) << false;
        QTest::newRow("kind 3") << Header(3, 12, 0) << false;
        QTest::newRow("header length 11") << Header(1, 11, 0) << false;
        QTest::newRow("header length 513") << Header(1, 513, 0) << false;
        // Rows that pass the limits still claim more bytes than the 12 present. They are
        // incomplete frames that wait in the buffer, so parsing reports Parse_Ok.
        QTest::newRow("header length 512") << Header(1, 512, 0) << true;
        QTest::newRow("body of 1 MiB") << Header(2, 12, 1048576) << true;
        QTest::newRow("body of 1 MiB and a byte") << Header(2, 12, 1048577) << false;
    }
    void RefusesHeadersOutsideTheLimits()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, valid);
        // A good frame goes first, so the test can see that refusing or waiting on the second one
        // does not lose the first.
        QByteArray buffer = ProcessComm::BuildFrame(1, 1, "a", "b") + header;
        Frames frames;
        QCOMPARE(ProcessComm::ParseFrames(buffer, frames) == ProcessComm::Parse_Ok, valid);
        // The good frame before is taken; the refused or incomplete one stays as it came.
        QCOMPARE(frames.size(), 1);
        QCOMPARE(buffer, header);
    }

    // ParseServerPort looks for processServerPort= anywhere inside an argument, case-sensitively,
    // and reads the number after it. The result 0 means no usable port.
    void PortComesFromTheArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("port");
        QTest::newRow("none") << QStringList{"pelmoraofd"} << 0;
        QTest::newRow("inside an argument") << QStringList{"pelmoraofd", "--processServerPort=61234"} << 61234;
        QTest::newRow("first wins") << QStringList{"processServerPort=1", "processServerPort=2"} << 1;
        QTest::newRow("other case") << QStringList{"PROCESSSERVERPORT=61234"} << 0;
        QTest::newRow("not a number") << QStringList{"processServerPort=x"} << 0;
    }
    void PortComesFromTheArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, port);
        QCOMPARE(ProcessComm::ParseServerPort(arguments), port);
    }

    void SendsNothingWithoutAPort()
    {
        // A link started as neither server nor client has no port, so every send reports failure.
        ProcessComm link;
        QVERIFY(!link.SendRequest("a", "b"));
        QVERIFY(!link.SendReply(1, "a", "b"));
        QByteArray reply;
        QVERIFY(!link.SendRequestAndWait("a", "b", &reply));
    }

    // The server takes connections on the loopback address only, answers requests and
    // hands a waiting request its reply.
    void ServerListensOnLoopbackAndWaitsForReplies()
    {
        ProcessComm link;
        QVERIFY(link.StartServer());
        // The server takes its port from the range FirstServerPort to LastServerPort.
        QVERIFY(link.GetPort() >= ProcessComm::FirstServerPort && link.GetPort() <= ProcessComm::LastServerPort);
        // Every non-loopback IPv4 address of this machine must refuse the port within two seconds,
        // which shows the server is bound to loopback only.
        for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
            if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            QTcpSocket outside;
            outside.connectToHost(address, quint16(link.GetPort()));
            QVERIFY2(!outside.waitForConnected(2000), qPrintable(address.toString()));
        }
        QTcpSocket host;
        host.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(link.GetPort()));
        QVERIFY(host.waitForConnected(5000));

        // The host answers the first request it reads with its id.
        QFuture<QByteArray> asked = QtConcurrent::run([&link] {
            QByteArray reply;
            return link.SendRequestAndWait("ask", "question", &reply) ? reply : QByteArray("(failed)");
        });
        QByteArray buffer;
        Frames frames;
        // Polls the socket in short waits and adds bytes to the buffer until ParseFrames yields
        // the first whole frame.
        QVERIFY(EventWait::Until([&] {
            host.waitForReadyRead(10);
            buffer += host.readAll();
            ProcessComm::ParseFrames(buffer, frames);
            return !frames.isEmpty();
        }, 10000));
        QCOMPARE(frames.first().second.head, QByteArray("ask"));
        // A request carries a nonzero id, and the reply must echo it.
        QVERIFY(frames.first().second.id != 0);
        // Kind 2 frames are replies. A reply with id 0 and one with the next id arrive first, and
        // the waiting request must skip both and return only the body whose id matches.
        host.write(ProcessComm::BuildFrame(2, 0, "ask", "stray") + ProcessComm::BuildFrame(2, frames.first().second.id + 1, "ask", "other")
                   + ProcessComm::BuildFrame(2, frames.first().second.id, "ask", "answer"));
        host.flush();
        QVERIFY(EventWait::Until([&] { return asked.isFinished(); }, 10000));
        QCOMPARE(asked.result(), QByteArray("answer"));

        // A kind 1 frame from the host is an incoming request. It is queued and announced by one
        // signalEvent.
        QSignalSpy events(&link, &ProcessComm::signalEvent);
        host.write(ProcessComm::BuildFrame(1, 3, "tell", "x"));
        host.flush();
        QVERIFY(EventWait::Until([&] { return events.count() == 1; }, 10000));
        QList<QSharedPointer<ProcessCommMessage>> requests;
        // TakeRequests hands over the queued requests and empties the queue, so the second call
        // yields nothing.
        link.TakeRequests(&requests);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first()->head, QByteArray("tell"));
        link.TakeRequests(&requests);
        QVERIFY(requests.isEmpty());
        link.Stop();
    }

    // A client whose host hangs up cleanly announces the end, and tries again.
    void ClientAnnouncesTheEndAndReconnects()
    {
        QTcpServer host;
        QVERIFY(host.listen(QHostAddress(QHostAddress::LocalHost)));
        ProcessComm link;
        QSignalSpy exits(&link, &ProcessComm::signalExit);
        link.StartClient(host.serverPort());
        QVERIFY(EventWait::Until([&] { return host.hasPendingConnections(); }, 10000));
        QTcpSocket *first = host.nextPendingConnection();
        // SendReply writes a kind 2 frame with the given id, head and body, byte for byte what
        // BuildFrame produces.
        QVERIFY(link.SendReply(4, "open", "{}"));
        QByteArray got;
        QVERIFY(EventWait::Until([&] {
            first->waitForReadyRead(10);
            got += first->readAll();
            return got.size() >= 16;
        }, 10000));
        QCOMPARE(got, ProcessComm::BuildFrame(2, 4, "open", "{}"));
        // A clean hang-up by the host must emit signalExit once, after which the client connects
        // to the host again.
        first->disconnectFromHost();
        QVERIFY(EventWait::Until([&] { return exits.count() == 1; }, 10000));
        QVERIFY(EventWait::Until([&] { return host.hasPendingConnections(); }, 10000));
        link.Stop();
        delete first;
    }
};

OFD_TEST_MAIN(TestProcessComm)
#include "tst_processcomm.moc"

#ifndef PROCESSCOMM_H
#define PROCESSCOMM_H

#include <QAtomicInt>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QWaitCondition>

class QThread;
class QTcpSocket;

// One received frame.
struct ProcessCommMessage
{
    quint32 id = 0;
    QByteArray head;
    QByteArray body;
};

// One request that awaits its reply.
struct ProcessCommWaiter
{
    int done = 0;
    QByteArray reply;
    QMutex mutex;
    QWaitCondition condition;
};

// The TCP link to a host program on the loopback address: length-prefixed frames both ways
// (kind, header length, body length, id, all big-endian, then head and body). One worker
// thread connects, reads, writes and parses; requests reach the owner through signalEvent,
// the end of a client connection through signalExit. Sends only queue and may be called
// from any thread. A frame that breaks the limits, or one left cut off, ends the connection
// at once (without signalExit), so the receive buffer never grows past one valid frame.
class ProcessComm : public QObject
{
    Q_OBJECT

public:
    enum FrameKind : quint16 { FrameKind_Request = 1, FrameKind_Reply = 2 };
    enum ParseResult { Parse_Ok, Parse_Invalid };

    static constexpr int FrameHeaderSize = 12;
    static constexpr int MaxHeaderLength = 512;
    static constexpr quint32 MaxBodyLength = 1024 * 1024;
    static constexpr int ReplyWaitMs = 10000;
    static constexpr int FirstServerPort = 60000;
    static constexpr int LastServerPort = 64999;

    explicit ProcessComm(QObject *parent = nullptr);
    // Stops the worker when it still runs.
    ~ProcessComm() override;

    // The number after the first "processServerPort=" (case-sensitive) in any argument; 0 when none.
    static int ParseServerPort(const QStringList &arguments);
    static QByteArray BuildFrame(quint16 kind, quint32 id, const QByteArray &head, const QByteArray &body);
    // Takes every complete frame off the front of buffer into frames; Parse_Invalid, with
    // the bad frame left at the front, when a header breaks the limits.
    static ParseResult ParseFrames(QByteArray &buffer, QList<QPair<quint16, ProcessCommMessage>> &frames);

    // Connects to the host on 127.0.0.1:port, again after each connection ends.
    bool StartClient(int port);
    // Listens on 127.0.0.1 at the first free port from 60000; false when none within 3 s.
    bool StartServer();
    void Stop();
    int GetPort() const { return port.loadAcquire(); }
    // A partial frame not completed in this time ends the connection.
    void SetPartialFrameTimeout(int ms) { partialFrameTimeoutMs.storeRelease(ms); }

    bool SendRequest(const QByteArray &head, const QByteArray &body);
    bool SendReply(quint32 id, const QByteArray &head, const QByteArray &body);
    // In client mode the same as SendRequest, without waiting. In server mode waits at most
    // ReplyWaitMs for the reply's body.
    bool SendRequestAndWait(const QByteArray &head, const QByteArray &body, QByteArray *reply);
    void TakeRequests(QList<QSharedPointer<ProcessCommMessage>> *requests);

signals:
    void signalEvent();
    void signalExit();

private:
    void RunClient();
    void RunServer();
    // False when the connection ended for a broken or cut-off frame.
    bool ServeConnection(QTcpSocket *socket);
    bool Dispatch(const QByteArray &bytes);
    void WriteQueued(QTcpSocket *socket);
    bool Queue(quint16 kind, quint32 id, const QByteArray &head, const QByteArray &body);

    QAtomicInt requestCounter;
    QAtomicInt stopFlag;
    QAtomicInt port;
    bool serverMode = false;
    QAtomicInt partialFrameTimeoutMs{10000};
    QThread *worker = nullptr;
    QByteArray receiveBuffer;
    QList<QByteArray> sendList;
    QMutex queueMutex;
    QList<QByteArray> outgoing;
    QMutex requestMutex;
    QList<QSharedPointer<ProcessCommMessage>> requests;
    QMutex waiterMutex;
    QMap<quint32, QSharedPointer<ProcessCommWaiter>> waiters;
    QMutex startMutex;
    QWaitCondition startCondition;
};

#endif // PROCESSCOMM_H

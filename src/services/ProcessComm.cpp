/*
 * Carries length-prefixed frames between this process and another over a loopback TCP connection,
 * with one worker thread doing all socket work. StartServer or StartClient launches the worker
 * (RunServer or RunClient), which loops in ServeConnection. Bytes it reads pass through Dispatch
 * and ParseFrames, and each frame goes either to the request list, announced by signalEvent, or to
 * the waiter that SendRequestAndWait registered for the reply's id. Frames queued by Queue from
 * any thread are written by WriteQueued on each pass. The outgoing list, the request list and the
 * waiter map each have their own mutex, while receiveBuffer and sendList are touched only by the
 * worker.
 */
#include "services/ProcessComm.h"

#include "services/ServicesLog.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

namespace {
// Each pass of a connection loop waits at most this long for input, and again for queued bytes to
// drain, so the stop flag and the send queue are looked at often.
constexpr int ReadWaitMs = 20;
constexpr int ConnectWaitMs = 500;
// Pause after each client connection ends or fails, before the next attempt.
constexpr int RetryPauseMs = 50;
// The accept loop waits this long per turn so the stop flag is checked between waits.
constexpr int AcceptWaitMs = 100;
// How long StartServer waits for the worker to publish a listening port.
constexpr int StartWaitMs = 3000;

// Both readers take a big-endian field from raw buffer bytes; the caller must ensure two or four
// bytes are readable at the pointer.
quint16 ReadU16(const char *at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(at));
}

quint32 ReadU32(const char *at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(at));
}
}

ProcessComm::ProcessComm(QObject *parent)
    : QObject(parent)
{
}

ProcessComm::~ProcessComm()
{
    Stop();
}

// The key may sit anywhere inside an argument, not only at its start, and the rest goes through
// toInt. Example: "--processServerPort=60003" gives 60003, while "processServerPort=60003x" gives
// 0, the same as no key.
int ProcessComm::ParseServerPort(const QStringList &arguments)
{
    static const QString key = QStringLiteral("processServerPort=");
    for (const QString &argument : arguments) {
        const int at = argument.indexOf(key);
        if (at >= 0)
            return argument.mid(at + key.size()).toInt();
    }
    return 0;
}

// Lays out the 12-byte header: kind at byte 0, header length (12 plus head size) at 2, body size
// at 4, id at 8, then head and body. Example: a 5-byte head and a 100-byte body give header length
// 17 and a 117-byte frame. Queue checks the limits before calling, since the header length must
// fit 16 bits.
QByteArray ProcessComm::BuildFrame(quint16 kind, quint32 id, const QByteArray &head, const QByteArray &body)
{
    QByteArray frame(FrameHeaderSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(frame.data());
    qToBigEndian<quint16>(kind, out);
    qToBigEndian<quint16>(quint16(FrameHeaderSize + head.size()), out + 2);
    qToBigEndian<quint32>(quint32(body.size()), out + 4);
    qToBigEndian<quint32>(id, out + 8);
    return frame + head + body;
}

// Walks the buffer with at marking the start of the next frame; a frame whose bytes have not all
// arrived ends the walk without error. Example: 30 bytes holding a 20-byte frame and the first 10
// bytes of the next yield one frame and leave 10 bytes for the next call.
ProcessComm::ParseResult ProcessComm::ParseFrames(QByteArray &buffer,
                                                  QList<QPair<quint16, ProcessCommMessage>> &frames)
{
    int at = 0;
    ParseResult result = Parse_Ok;
    while (buffer.size() - at >= FrameHeaderSize) {
        const char *header = buffer.constData() + at;
        const quint16 kind = ReadU16(header);
        const quint16 headerLength = ReadU16(header + 2);
        const quint32 bodyLength = ReadU32(header + 4);
        // The header length counts the 12 header bytes themselves, so a value below 12 cannot be
        // valid.
        if ((kind != FrameKind_Request && kind != FrameKind_Reply) || headerLength < FrameHeaderSize
            || headerLength > MaxHeaderLength || bodyLength > MaxBodyLength) {
            result = Parse_Invalid;
            break;
        }
        // Summed in 64 bits so a header length plus a body of up to MaxBodyLength is compared
        // without int overflow.
        const qint64 total = qint64(headerLength) + bodyLength;
        if (buffer.size() - at < total)
            break;
        ProcessCommMessage message;
        message.id = ReadU32(header + 8);
        message.head = buffer.mid(at + FrameHeaderSize, headerLength - FrameHeaderSize);
        message.body = buffer.mid(at + headerLength, int(bodyLength));
        frames.append(qMakePair(kind, message));
        at += int(total);
    }
    buffer.remove(0, at);
    return result;
}

// Any running worker is joined first. The port is stored before the thread starts so RunClient
// reads it, and because it is nonzero at once, Queue accepts frames before any connection exists.
// Always returns true; reachability shows only later.
bool ProcessComm::StartClient(int clientPort)
{
    Stop();
    port.storeRelease(clientPort);
    serverMode = false;
    stopFlag.storeRelease(0);
    worker = QThread::create([this] { RunClient(); });
    worker->start(QThread::InheritPriority);
    return true;
}

// Port is reset to 0 under startMutex before the worker starts. Holding that mutex until the wait
// releases it means RunServer, which takes it to publish, cannot wake this thread before it is
// waiting.
bool ProcessComm::StartServer()
{
    Stop();
    serverMode = true;
    stopFlag.storeRelease(0);
    QMutexLocker locker(&startMutex);
    port.storeRelease(0);
    worker = QThread::create([this] { RunServer(); });
    worker->start(QThread::InheritPriority);
    QDeadlineTimer deadline(StartWaitMs);
    // Loops because RunServer also wakes this thread when it found no port, and the worker may end
    // without publishing.
    while (port.loadAcquire() == 0 && !deadline.hasExpired() && !worker->isFinished())
        startCondition.wait(&startMutex, deadline);
    if (port.loadAcquire() != 0)
        return true;
    // Released before Stop, because RunServer takes startMutex after scanning and joining it while
    // holding the lock would block both.
    locker.unlock();
    qCWarning(lcServices) << "[ProcessComm::StartServer] no free loopback port";
    Stop();
    return false;
}

// Only raises the flag; the worker checks it between its timed waits, so the join lasts until the
// current wait returns.
void ProcessComm::Stop()
{
    if (!worker)
        return;
    stopFlag.storeRelease(1);
    worker->wait();
    delete worker;
    worker = nullptr;
}

// A port of 0 means no session has been started, or the server found no port, so nothing is
// queued. The bounds match those ParseFrames enforces when reading.
bool ProcessComm::Queue(quint16 kind, quint32 id, const QByteArray &head, const QByteArray &body)
{
    if (port.loadAcquire() == 0)
        return false;
    if (FrameHeaderSize + head.size() > MaxHeaderLength || quint32(body.size()) > MaxBodyLength) {
        qCWarning(lcServices) << "[ProcessComm::Queue] frame too long, not sent:" << head.left(32);
        return false;
    }
    QMutexLocker locker(&queueMutex);
    outgoing.append(BuildFrame(kind, id, head, body));
    return true;
}

bool ProcessComm::SendRequest(const QByteArray &head, const QByteArray &body)
{
    return Queue(FrameKind_Request, 0, head, body);
}

bool ProcessComm::SendReply(quint32 id, const QByteArray &head, const QByteArray &body)
{
    return Queue(FrameKind_Reply, id, head, body);
}

// Ids come from a shared counter, and 0 is skipped on wrap because Dispatch drops replies with id
// 0. The waiter is registered before the frame is queued, so a reply that arrives at once still
// finds it.
bool ProcessComm::SendRequestAndWait(const QByteArray &head, const QByteArray &body, QByteArray *reply)
{
    if (!serverMode)
        return SendRequest(head, body);
    if (port.loadAcquire() == 0)
        return false;
    quint32 id = quint32(requestCounter.fetchAndAddOrdered(1) + 1);
    if (id == 0)
        id = quint32(requestCounter.fetchAndAddOrdered(1) + 1);
    auto waiter = QSharedPointer<ProcessCommWaiter>::create();
    {
        QMutexLocker locker(&waiterMutex);
        waiters.insert(id, waiter);
    }
    if (!Queue(FrameKind_Request, id, head, body)) {
        QMutexLocker locker(&waiterMutex);
        waiters.remove(id);
        return false;
    }
    {
        QMutexLocker locker(&waiter->mutex);
        // Dispatch sets done under this same mutex, so a reply that landed before the wait is seen
        // here and not missed.
        if (!waiter->done)
            waiter->condition.wait(&waiter->mutex, ReplyWaitMs);
        if (waiter->done) {
            if (reply)
                *reply = waiter->reply;
            return true;
        }
    }
    // On timeout the waiter leaves the map, so a late reply finds no entry and Dispatch drops it.
    QMutexLocker locker(&waiterMutex);
    waiters.remove(id);
    return false;
}

// Hands over every request gathered since the last call and empties the list, so each request is
// taken once.
void ProcessComm::TakeRequests(QList<QSharedPointer<ProcessCommMessage>> *requestsOut)
{
    QMutexLocker locker(&requestMutex);
    *requestsOut = requests;
    requests.clear();
}

// Frames parsed before an invalid header are still delivered; false only tells ServeConnection to
// drop the connection. Each request gets its own signalEvent, and replies whose id has no waiter
// are discarded.
bool ProcessComm::Dispatch(const QByteArray &bytes)
{
    receiveBuffer.append(bytes);
    QList<QPair<quint16, ProcessCommMessage>> frames;
    const ParseResult result = ParseFrames(receiveBuffer, frames);
    for (const auto &frame : frames) {
        if (frame.first == FrameKind_Request) {
            {
                QMutexLocker locker(&requestMutex);
                requests.append(QSharedPointer<ProcessCommMessage>::create(frame.second));
            }
            emit signalEvent();
            continue;
        }
        if (frame.second.id == 0)
            continue;
        // Locks waiterMutex and then the waiter's mutex; SendRequestAndWait never holds both at
        // once, so the two cannot block each other.
        QMutexLocker locker(&waiterMutex);
        const QSharedPointer<ProcessCommWaiter> waiter = waiters.take(frame.second.id);
        if (!waiter)
            continue;
        QMutexLocker waiterLocker(&waiter->mutex);
        waiter->reply = frame.second.body;
        waiter->done = 1;
        waiter->condition.wakeAll();
    }
    return result == Parse_Ok;
}

// Everything queued is moved to sendList under queueMutex and then written in order. After a
// partial write, the sent bytes are trimmed from the first frame and writing stops, so the rest of
// that frame goes first on the next pass.
void ProcessComm::WriteQueued(QTcpSocket *socket)
{
    {
        QMutexLocker locker(&queueMutex);
        sendList.append(outgoing);
        outgoing.clear();
    }
    while (!sendList.isEmpty()) {
        const qint64 written = socket->write(sendList.first());
        if (written <= 0)
            break;
        if (written < sendList.first().size()) {
            sendList.first().remove(0, int(written));
            break;
        }
        sendList.removeFirst();
    }
    if (socket->bytesToWrite() > 0)
        socket->waitForBytesWritten(ReadWaitMs);
}

// Serves one connection until it drops, the stop flag is raised, a header is invalid or a partial
// frame stalls.
bool ProcessComm::ServeConnection(QTcpSocket *socket)
{
    receiveBuffer.clear();
    QElapsedTimer partialSince;
    while (!stopFlag.loadAcquire() && socket->state() == QAbstractSocket::ConnectedState) {
        // bytesAvailable catches data already buffered when waitForReadyRead times out.
        if (socket->waitForReadyRead(ReadWaitMs) || socket->bytesAvailable() > 0) {
            const QByteArray bytes = socket->readAll();
            if (!bytes.isEmpty() && !Dispatch(bytes)) {
                qCWarning(lcServices) << "[ProcessComm::ServeConnection] invalid frame header; connection ended";
                receiveBuffer.clear();
                socket->abort();
                return false;
            }
        }
        // The partial-frame timer starts when an unfinished frame sits in receiveBuffer and resets
        // whenever it empties. A peer that sends half a frame and stalls is cut off after
        // partialFrameTimeoutMs, 10 s unless set.
        if (receiveBuffer.isEmpty())
            partialSince.invalidate();
        else if (!partialSince.isValid())
            partialSince.start();
        else if (partialSince.elapsed() > partialFrameTimeoutMs.loadAcquire())
            break;
        WriteQueued(socket);
    }
    // Bytes still in the socket after the loop are dispatched once more, so frames completed at
    // the very end are delivered.
    if (socket->bytesAvailable() > 0 && !Dispatch(socket->readAll()))
        receiveBuffer.clear();
    const bool cutOff = !receiveBuffer.isEmpty();
    if (cutOff) {
        qCWarning(lcServices) << "[ProcessComm::ServeConnection] frame cut off after" << receiveBuffer.size()
                              << "bytes; connection ended";
        receiveBuffer.clear();
        socket->abort();
    }
    // Frames moved to sendList but not fully written are discarded with this connection.
    sendList.clear();
    return !cutOff;
}

void ProcessComm::RunClient()
{
    while (!stopFlag.loadAcquire()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(port.loadAcquire()));
        if (socket.waitForConnected(ConnectWaitMs) && socket.state() == QAbstractSocket::ConnectedState) {
            // A connection that ended on a broken frame is the host's fault, not the end of the session.
            if (ServeConnection(&socket) && !stopFlag.loadAcquire())
                emit signalExit();
        }
        socket.abort();
        QThread::msleep(RetryPauseMs);
    }
}

// Ports are tried from FirstServerPort upward, and the first that listens is published under
// startMutex. The later wakeAll releases StartServer even when none was found. Connections are
// served one at a time, so a second client stays pending until the current one ends.
void ProcessComm::RunServer()
{
    QTcpServer server;
    for (int candidate = FirstServerPort; candidate <= LastServerPort && !stopFlag.loadAcquire(); ++candidate) {
        if (server.listen(QHostAddress(QHostAddress::LocalHost), quint16(candidate))) {
            QMutexLocker locker(&startMutex);
            port.storeRelease(candidate);
            startCondition.wakeAll();
            break;
        }
    }
    {
        QMutexLocker locker(&startMutex);
        startCondition.wakeAll();
    }
    while (server.isListening() && !stopFlag.loadAcquire()) {
        if (!server.waitForNewConnection(AcceptWaitMs))
            continue;
        QTcpSocket *socket = server.nextPendingConnection();
        if (!socket)
            continue;
        ServeConnection(socket);
        delete socket;
    }
    server.close();
}

/*
 * Acts as the host end of the framed link over one TCP socket. Listen opens the server, Accept
 * takes one connection, Send and SendRaw write frames built by ProcessComm, and Next reads frames
 * back. buffer holds received bytes that have not yet been consumed and is cleared whenever the
 * socket is replaced. Waits go through EventWait::Until, each with its own condition and timeout.
 */
#include "support/HostLinkPeer.h"

#include "support/EventWait.h"

#include "services/ProcessComm.h"

#include <QHostAddress>

bool HostLinkPeer::Listen()
{
    // Deleting the old socket and closing the server lets a test start over on a new port;
    // deleting a null QPointer does nothing.
    delete socket.data();
    buffer.clear();
    server.close();
    return server.listen(QHostAddress(QHostAddress::LocalHost), 0);
}

bool HostLinkPeer::Accept(int timeoutMs)
{
    // Any old connection is dropped only after a new one is pending.
    if (!EventWait::Until([this] { return server.hasPendingConnections(); }, timeoutMs))
        return false;
    delete socket.data();
    socket = server.nextPendingConnection();
    buffer.clear();
    return socket != nullptr;
}

bool HostLinkPeer::Send(const QByteArray &head, const QByteArray &body, quint32 id)
{
    return SendRaw(ProcessComm::BuildFrame(ProcessComm::FrameKind_Request, id, head, body));
}

bool HostLinkPeer::SendRaw(const QByteArray &bytes)
{
    // A missing socket or a short write answers false; flush then pushes the bytes out without
    // waiting for the event loop.
    if (!socket || socket->write(bytes) != bytes.size())
        return false;
    socket->flush();
    return true;
}

HostLinkPeer::Reply HostLinkPeer::Next(int timeoutMs)
{
    Reply reply;
    QList<QPair<quint16, ProcessCommMessage>> frames;
    EventWait::Until(
        [&] {
            if (socket)
                buffer += socket->readAll();
            // Waiting stops once a frame is parsed or the parser reports anything other than
            // Parse_Ok.
            return ProcessComm::ParseFrames(buffer, frames) != ProcessComm::Parse_Ok || !frames.isEmpty();
        },
        timeoutMs);
    // After a timeout, or a parse failure that produced no frame, the reply keeps kind 0.
    if (frames.isEmpty())
        return reply;
    // Frames after the first stay for the next call.
    for (int i = frames.size() - 1; i > 0; --i) {
        const ProcessCommMessage &later = frames.at(i).second;
        buffer.prepend(ProcessComm::BuildFrame(frames.at(i).first, later.id, later.head, later.body));
    }
    reply.kind = frames.first().first;
    reply.id = frames.first().second.id;
    reply.head = frames.first().second.head;
    reply.body = frames.first().second.body;
    return reply;
}

bool HostLinkPeer::Dropped(int timeoutMs)
{
    return EventWait::Until(
        [this] { return !socket || socket->state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

void HostLinkPeer::Hangup()
{
    if (socket)
        socket->disconnectFromHost();
}

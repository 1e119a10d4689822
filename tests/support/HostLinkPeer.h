#ifndef HOSTLINKPEER_H
#define HOSTLINKPEER_H

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// The host program's side of the plug-in link, as a test double: listens on 127.0.0.1,
// takes the reader's connection, writes frames and reads the reader's replies. GUI thread.
class HostLinkPeer
{
public:
    struct Reply
    {
        quint16 kind = 0;
        quint32 id = 0;
        QByteArray head;
        QByteArray body;
    };

    // Listens on a free loopback port, anew after any earlier connection.
    bool Listen();
    quint16 Port() const { return server.serverPort(); }
    // Waits for the reader's next connection.
    bool Accept(int timeoutMs = 20000);
    // A request frame with this id.
    bool Send(const QByteArray &head, const QByteArray &body, quint32 id);
    bool SendRaw(const QByteArray &bytes);
    // The next frame the reader sends; kind 0 when none came within the time.
    Reply Next(int timeoutMs = 20000);
    // Whether the reader closed the connection within the time.
    bool Dropped(int timeoutMs = 10000);
    // Closes the host's end.
    void Hangup();

private:
    QTcpServer server;
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
};

#endif // HOSTLINKPEER_H

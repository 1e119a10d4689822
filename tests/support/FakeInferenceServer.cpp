/*
 * Answers HTTP requests on a loopback port the system chooses. Each connection's bytes gather
 * until the headers and a body of the announced length have arrived; the body is recorded, and
 * then either the configured status and answer are sent at once or, while hold is set, the socket
 * waits until Release. Url carries the port actually bound, so Listen must succeed before Url or
 * WriteUrlFile give a usable address.
 */
#include "FakeInferenceServer.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

FakeInferenceServer::FakeInferenceServer()
    : server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            // Sockets become children of this object, so they are deleted with it if nothing else
            // removes them.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        }
    });
}

bool FakeInferenceServer::Listen()
{
    // Port 0 lets the system pick a free port; serverPort then reports it.
    return server->listen(QHostAddress::LocalHost, 0);
}

QString FakeInferenceServer::Url() const
{
    return QStringLiteral("http://127.0.0.1:%1/inference/test/raw/sync?count=1").arg(server->serverPort());
}

bool FakeInferenceServer::WriteUrlFile(const QString &folder) const
{
    QFile file(QDir(folder).filePath(QStringLiteral("tanzhiurl.txt")));
    return file.open(QIODevice::WriteOnly) && file.write(Url().toUtf8() + "\n") > 0;
}

void FakeInferenceServer::OnReadable(QTcpSocket *socket)
{
    // Partial reads are kept per socket in a dynamic property until the request is complete.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    int length = 0;
    for (const QByteArray &line : buffer.left(headerEnd).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toInt();
    }
    // The request is handled only once the whole body is in the buffer.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    bodies.append(buffer.mid(headerEnd + 4, length));
    if (hold)
        held.append(socket);
    else
        Reply(socket);
}

void FakeInferenceServer::Release()
{
    // The list is copied and cleared before replying, so the replies work from a snapshot and held
    // is already empty.
    const QList<QTcpSocket *> waiting = held;
    held.clear();
    for (QTcpSocket *socket : waiting)
        Reply(socket);
}

void FakeInferenceServer::Reply(QTcpSocket *socket)
{
    // The reply declares the answer's length and closes the connection; disconnectFromHost lets
    // pending data be written before the socket closes.
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: "
                  + QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
    socket->disconnectFromHost();
}

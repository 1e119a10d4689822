/*
 * A small HTTP/1.1 server on the loopback address for updater tests. Read gathers each socket's
 * bytes until headers and body are complete and records the Request; Answer sends /pkg/ paths to
 * ServePackage, which behaves by mode, gives /v1/check the set status and body, and anything else
 * 404. Replies announce Connection: close and end the connection, except the silent cases, which
 * leave it open with no reply.
 */
#include "UpdateTestServer.h"

#include <QTcpSocket>

namespace {
QByteArray Head(int status, const QByteArray &reason, qint64 length, const QByteArray &extra = QByteArray())
{
    // Extra headers must each end in \r\n; e.g. Head(404, "Not Found", 0) gives "HTTP/1.1 404 Not
    // Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n".
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Length: " + QByteArray::number(length)
           + "\r\nConnection: close\r\n" + extra + "\r\n";
}
} // namespace

UpdateTestServer::UpdateTestServer(QObject *parent) : QObject(parent)
{
    connect(&server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several connections, so all pending ones are taken.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool UpdateTestServer::Listen()
{
    return server.listen(QHostAddress::LocalHost);
}

QString UpdateTestServer::Url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
}

QList<UpdateTestServer::Request> UpdateTestServer::RequestsTo(const QByteArray &prefix) const
{
    QList<Request> found;
    for (const Request &request : requests) {
        if (request.path.startsWith(prefix))
            found << request;
    }
    return found;
}

void UpdateTestServer::Read(QTcpSocket *socket)
{
    QByteArray &buffer = pending[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const int length = request.headers.value("content-length", "0").toInt();
    // Waits for the whole body, e.g. headers ending at 100 with Content-Length 20 need 124 bytes.
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    pending.remove(socket);
    requests << request;
    Answer(socket, request);
}

void UpdateTestServer::Answer(QTcpSocket *socket, const Request &request)
{
    if (request.path.startsWith("/pkg/")) {
        ServePackage(socket, request);
        return;
    }
    if (request.path != "/v1/check") {
        socket->write(Head(404, "Not Found", 0));
        socket->disconnectFromHost();
        return;
    }
    if (checkSilent)
        return;
    // The reason phrase is the word "Status" whatever the code.
    socket->write(Head(checkStatus, "Status", checkBody.size(), "Content-Type: application/json\r\n") + checkBody);
    socket->disconnectFromHost();
}

void UpdateTestServer::ServePackage(QTcpSocket *socket, const Request &request)
{
    const QByteArray range = request.headers.value("range");
    switch (mode) {
    case PackageMode::Silent:
        return;
    case PackageMode::HugeLength:
        // Announces 2 GiB (2 << 30 = 2147483648 bytes) but sends no body and keeps the connection
        // open.
        socket->write(Head(200, "OK", qint64(2) << 30));
        return;
    case PackageMode::RedirectLoop:
        // Redirects to the same path, so a client that follows redirects never gets the package.
        socket->write(Head(302, "Found", 0, "Location: " + request.path + "\r\n"));
        socket->disconnectFromHost();
        return;
    case PackageMode::CutShort:
        // The full length is announced but only the first cutAfter bytes are sent.
        socket->write(Head(200, "OK", package.size()) + package.left(cutAfter));
        socket->flush();
        socket->disconnectFromHost();
        return;
    case PackageMode::IgnoreRange:
    case PackageMode::Normal:
        break;
    }
    if (mode == PackageMode::Normal && range.startsWith("bytes=")) {
        // Only the start of the range is read, e.g. "bytes=400-" on a 1000-byte package sends 600
        // bytes with "Content-Range: bytes 400-999/1000".
        const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        const QByteArray tail = package.mid(int(from));
        socket->write(Head(206, "Partial Content", tail.size(),
                           "Content-Range: bytes " + QByteArray::number(from) + '-'
                               + QByteArray::number(package.size() - 1) + '/' + QByteArray::number(package.size())
                               + "\r\n")
                      + tail);
    } else {
        // IgnoreRange, or a request with no range, gets the whole package with 200.
        socket->write(Head(200, "OK", package.size()) + package);
    }
    socket->disconnectFromHost();
}

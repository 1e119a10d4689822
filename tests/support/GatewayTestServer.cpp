/*
 * Serves scripted HTTP replies on loopback. Accept connects each new socket to Read. Read collects
 * that socket's bytes in pending until TakeRequest can cut out one complete request. The request
 * is then appended to requests and passed to Answer, which picks the path's next scripted reply
 * and writes it with Connection: close. A socket's buffer is dropped when the socket disconnects.
 */
#include "support/GatewayTestServer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>

namespace {
// The request's head and body once all of it has arrived; false while bytes are missing.
bool TakeRequest(QByteArray &buffer, GatewayTestServer::Request &request)
{
    // Nothing is parsed until the blank line that ends the head has arrived.
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    // Splitting on \n leaves a \r at the end of each line, which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = QString::fromLatin1(first.value(1));
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        // Lines with no colon, or with a colon first, are skipped. Names are lower-cased so
        // lookups ignore case, and a repeated header keeps its last value.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unreadable Content-Length means an empty body. For example, with the head
    // ending at index 100 and a 5-byte body, the buffer needs 109 bytes.
    const int length = request.headers.value("content-length", "0").toInt();
    if (buffer.size() < headEnd + 4 + length)
        return false;
    request.body = buffer.mid(headEnd + 4, length);
    // Removing only the consumed request leaves any bytes that follow in the buffer.
    buffer.remove(0, headEnd + 4 + length);
    return true;
}

QByteArray StatusLine(int status)
{
    // A status under 300 gets the reason "OK" and any other gets "Error"; for example, 404 gives
    // "HTTP/1.1 404 Error".
    return "HTTP/1.1 " + QByteArray::number(status) + (status < 300 ? " OK" : " Error") + "\r\n";
}
} // namespace

QString GatewayTestServer::Request::Path() const
{
    // Keeps what comes before the first '?', so "/sign?x=1" gives "/sign".
    return target.section(QLatin1Char('?'), 0, 0);
}

QJsonObject GatewayTestServer::Request::Json() const
{
    // A body that is not a JSON object gives an empty object.
    return QJsonDocument::fromJson(body).object();
}

GatewayTestServer::GatewayTestServer(QObject *parent)
    : QObject(parent)
{
    connect(&server, &QTcpServer::newConnection, this, &GatewayTestServer::Accept);
}

bool GatewayTestServer::Listen()
{
    // Port 0 lets the system pick a free port, and BaseUrl reads it back.
    return server.listen(QHostAddress::LocalHost, 0);
}

QString GatewayTestServer::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
}

GatewayTestServer::Reply GatewayTestServer::Json(int status, const QJsonObject &body)
{
    return Raw(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

GatewayTestServer::Reply GatewayTestServer::Raw(int status, const QByteArray &body)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

GatewayTestServer::Reply GatewayTestServer::Silence()
{
    Reply reply;
    reply.silent = true;
    return reply;
}

void GatewayTestServer::Script(const QString &path, const QList<Reply> &replies)
{
    scripts.insert(path, replies);
}

QList<GatewayTestServer::Request> GatewayTestServer::RequestsTo(const QString &path) const
{
    QList<Request> found;
    for (const Request &request : requests) {
        if (request.Path() == path)
            found.append(request);
    }
    return found;
}

void GatewayTestServer::Accept()
{
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        // Parenting the socket to this object means open sockets are destroyed along with the
        // server.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
            // deleteLater is used because the socket is still emitting the signal that runs this
            // code.
            pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void GatewayTestServer::Read(QTcpSocket *socket)
{
    // operator[] creates an empty buffer the first time a socket sends data.
    QByteArray &buffer = pending[socket];
    buffer += socket->readAll();
    Request request;
    if (!TakeRequest(buffer, request))
        return;
    requests.append(request);
    Answer(socket, request);
}

void GatewayTestServer::Answer(QTcpSocket *socket, const Request &request)
{
    QList<Reply> &script = scripts[request.Path()];
    // Takes replies off the front while more than one remains, then keeps repeating the last; for
    // example, script [500, 200] answers 500, 200, 200. For an unknown path, operator[] stores an
    // empty script, which keeps answering 404.
    const Reply reply = script.isEmpty() ? Raw(404, QByteArray()) : script.size() > 1 ? script.takeFirst() : script.first();
    // A silent reply writes nothing and leaves the socket open, so the client gets no answer.
    if (reply.silent)
        return;
    socket->write(StatusLine(reply.status) + "Content-Type: application/json\r\nContent-Length: "
                  + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
    // Because the connection closes after each reply, a client needs a new connection for every
    // request.
    socket->disconnectFromHost();
}

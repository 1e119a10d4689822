/*
 * Listen binds a QTcpServer to localhost on any free port, which it keeps in the "port" property,
 * and Install turns that port into the endpoint variable. Each accepted socket is read on every
 * readyRead. Read collects bytes per socket until the headers and Content-Length bytes of body
 * have arrived. It then records the request and passes the matching scripted Reply to Answer.
 * Answer writes the status line and pieces, at once or on timers, then closes the socket or leaves
 * it open.
 */
#include "support/AiStreamServer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray ReasonOf(int status)
{
    // Gives the reason phrase after the status number: OK below 400, Error from 400 up.
    return status < 400 ? QByteArrayLiteral("OK") : QByteArrayLiteral("Error");
}

} // namespace

QJsonObject AiStreamServer::Request::Json() const
{
    return QJsonDocument::fromJson(body).object();
}

QString AiStreamServer::Request::SystemPrompt() const
{
    // The message at index 0 is read as the system message, and the one at index 1 (below) as the
    // user message.
    return Json().value(QStringLiteral("messages")).toArray().at(0).toObject().value(QStringLiteral("content")).toString();
}

QString AiStreamServer::Request::UserMessage() const
{
    return Json().value(QStringLiteral("messages")).toArray().at(1).toObject().value(QStringLiteral("content")).toString();
}

AiStreamServer::AiStreamServer(QObject *parent) : QObject(parent)
{
}

AiStreamServer::~AiStreamServer()
{
    // Removing the variable keeps later tests from sending to a port that closes with this server.
    qunsetenv("PELMORA_AI_TEST_ENDPOINT");
}

bool AiStreamServer::Listen()
{
    auto *server = new QTcpServer(this);
    connect(server, &QTcpServer::newConnection, this, [this, server] {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            // Making the server object the socket's parent lets OpenConnections find the socket
            // with findChildren, and it is deleted with the server.
            socket->setParent(this);
            // Reads once at once, because bytes may have arrived before the readyRead connection
            // below exists.
            Read(socket);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // The lifetime counts from Listen, not from the first request.
    startedMs = QDateTime::currentMSecsSinceEpoch();
    if (!server->listen(QHostAddress::LocalHost))
        return false;
    setProperty("port", server->serverPort());
    return true;
}

void AiStreamServer::Install() const
{
    qputenv("PELMORA_AI_TEST_ENDPOINT",
            QStringLiteral("http://127.0.0.1:%1/chat/completions").arg(property("port").toInt()).toUtf8());
}

int AiStreamServer::OpenConnections() const
{
    int open = 0;
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        open += socket->state() == QAbstractSocket::ConnectedState;
    return open;
}

void AiStreamServer::Read(QTcpSocket *socket)
{
    QByteArray &buffer = buffers[socket];
    buffer += socket->readAll();
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    // Until the blank line that ends the headers arrives, nothing is parsed and the bytes wait for
    // the next readyRead.
    if (headerEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // Starts at 1 to skip the request line. Splitting on \n leaves a \r on each line, which
    // trimmed removes. Names are lowercased so that content-length matches in any case.
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    const int length = request.headers.value("content-length").toInt();
    // Example: headers ending at 100 with Content-Length 50 need 154 bytes, the extra 4 being
    // \r\n\r\n.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffers.remove(socket);
    const bool expired = QDateTime::currentMSecsSinceEpoch() - startedMs > LifetimeMs;
    // Past the request limit, past the lifetime, or with no script, the request is not recorded
    // and the socket is closed unanswered.
    if (requests.size() >= MaxRequests || expired || script.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    requests.append(request);
    // Request n (counting from 0) gets script entry n. Once the script runs out, each later
    // request gets its last entry.
    Answer(socket, script.value(requests.size() - 1, script.last()));
}

void AiStreamServer::Answer(QTcpSocket *socket, const Reply &reply)
{
    // Silence: the request is recorded, but not even a status line is written, and the socket
    // stays open.
    if (reply.keepOpen && reply.pieces.isEmpty())
        return;
    // Status 0 is HangUp: the socket is closed with nothing written.
    if (reply.status == 0) {
        socket->disconnectFromHost();
        return;
    }
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + ReasonOf(reply.status)
                  + "\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n");
    // Each piece at its own time, the socket as context: nothing is written once it is gone.
    for (int i = 0; i < reply.pieces.size(); ++i) {
        const QByteArray piece = reply.pieces.at(i);
        if (reply.pauseMs <= 0)
            socket->write(piece);
        else
            QTimer::singleShot(i * reply.pauseMs, socket, [socket, piece] {
                socket->write(piece);
                socket->flush();
            });
    }
    // keepOpen with pieces writes them all and then leaves the socket open.
    if (reply.keepOpen)
        return;
    // The close comes one pause after the last piece. With three pieces and pauseMs 50, the writes
    // go at 0, 50 and 100 ms and the close at 150 ms.
    if (reply.pauseMs <= 0)
        socket->disconnectFromHost();
    else
        QTimer::singleShot(reply.pieces.size() * reply.pauseMs, socket, [socket] { socket->disconnectFromHost(); });
}

QByteArray AiStreamServer::Delta(const QString &text)
{
    const QJsonObject delta{{QStringLiteral("content"), text}};
    const QJsonObject choice{{QStringLiteral("delta"), delta}};
    const QJsonObject event{{QStringLiteral("choices"), QJsonArray{choice}}};
    // Compact JSON keeps the event on one data line, and the blank line ends the event.
    return "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
}

AiStreamServer::Reply AiStreamServer::Stream(const QString &answer, int pieceChars, int pauseMs)
{
    Reply reply;
    reply.pauseMs = pauseMs;
    // Example: 20 characters with pieceChars 8 give pieces of 8, 8 and 4, then [DONE]. An empty
    // answer gives only [DONE].
    for (int at = 0; at < answer.size(); at += pieceChars)
        reply.pieces.append(Delta(answer.mid(at, pieceChars)));
    reply.pieces.append("data: [DONE]\n\n");
    return reply;
}

AiStreamServer::Reply AiStreamServer::Status(int status, const QByteArray &body)
{
    Reply reply;
    reply.status = status;
    // The body is the single piece after the status line, still under the event-stream content
    // type that Answer always writes.
    reply.pieces = {body};
    return reply;
}

AiStreamServer::Reply AiStreamServer::HangUp()
{
    Reply reply;
    reply.status = 0;
    return reply;
}

AiStreamServer::Reply AiStreamServer::Silence()
{
    Reply reply;
    reply.keepOpen = true;
    return reply;
}

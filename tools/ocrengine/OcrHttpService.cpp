/*
 * Accepts loopback TCP connections and collects each socket's bytes in pending until the headers
 * and the Content-Length body are complete. A POST is then routed by its path to one of two JSON
 * answer builders, which run on the thread pool through QtConcurrent. The finished answer comes
 * back on the main thread, where Reply writes a single HTTP/1.1 response and closes the
 * connection. A socket's pending entry is erased when its request is complete, when it is refused,
 * or when the socket disconnects. Both builders decode base64 pictures, pass them to
 * TessPageReader::RecognizeBytes and map the glyph boxes to their own form.
 */
#include "OcrHttpService.h"

#include "TessPageReader.h"

#include <QFutureWatcher>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtConcurrent>

namespace {

// Requests larger than this are refused.
const int MaxRequestBytes = 256 * 1024 * 1024;

// Carries the status and body from the pool thread back to the main thread through the future.
struct Answered
{
    int status = 200;
    QByteArray body;
};

QJsonObject ParseObject(const QByteArray &body, bool *ok)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    *ok = error.error == QJsonParseError::NoError && document.isObject();
    return document.object();
}

QJsonArray InferenceLines(const OcrPageText &page)
{
    QJsonArray lines;
    for (int line = 0; line < page.lines.size(); ++line) {
        QJsonArray chars;
        // Glyphs are grouped by line index, scanning the whole glyph list once per line.
        for (const OcrGlyph &glyph : page.glyphs) {
            if (glyph.line != line)
                continue;
            const QRect &b = glyph.box;
            const int right = b.x() + b.width();
            const int bottom = b.y() + b.height();
            chars.append(QJsonObject{{"charContent", QJsonArray{glyph.text}},
                                     {"charLocation", QJsonArray{b.x(), b.y(), right, b.y(), right, bottom, b.x(), bottom}}});
        }
        // textContent holds the line's whole text, taken from page.lines rather than joined from
        // its glyphs.
        lines.append(QJsonObject{{"textContent", QJsonArray{page.lines.at(line)}}, {"charInfos", chars}});
    }
    return lines;
}

} // namespace

OcrHttpService::OcrHttpService(QObject *parent)
    : QObject(parent)
    , server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &OcrHttpService::OnConnection);
}

bool OcrHttpService::Listen(quint16 port)
{
    return server->listen(QHostAddress::LocalHost, port);
}

void OcrHttpService::OnConnection()
{
    // One newConnection signal can cover several waiting connections, so all of them are taken
    // here.
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Dropping the buffer on disconnect means a client that leaves mid-request leaves no
            // pending entry behind.
            pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void OcrHttpService::OnReadable(QTcpSocket *socket)
{
    // operator[] creates an empty buffer on the first read from a socket.
    QByteArray &buffer = pending[socket];
    buffer += socket->readAll();
    // Nothing is parsed until the blank line after the headers has arrived, so a partial header
    // just waits for more data.
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    // Lines are split on '\n' only; the '\r' left at each line end is removed by trimmed.
    const QList<QByteArray> headerLines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = headerLines.first().trimmed().split(' ');
    qint64 length = 0;
    for (const QByteArray &line : headerLines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // The declared length is checked before the body is awaited, so an oversized request is
    // refused at once.
    if (requestLine.size() < 2 || length < 0 || length > MaxRequestBytes) {
        pending.remove(socket);
        Reply(socket, 400, "bad request");
        return;
    }
    // Waits for headerEnd + 4 + length bytes. For example, headers ending at 100 with a length of
    // 50 need 154 bytes; any bytes beyond that are dropped.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    const QByteArray body = buffer.mid(headerEnd + 4, int(length));
    // The body was copied above, because erasing the entry invalidates the buffer reference.
    pending.remove(socket);
    if (requestLine.at(0) != "POST") {
        Reply(socket, 405, "POST only");
        return;
    }
    Answer(socket, requestLine.at(1), body);
}

void OcrHttpService::Answer(QTcpSocket *socket, const QByteArray &path, const QByteArray &body)
{
    // The inference form needs the "/inference/" prefix and "/raw/sync" anywhere after it.
    const bool inference = path.startsWith("/inference/") && path.contains("/raw/sync");
    // The engine-server form is matched exactly or followed by a query string.
    const bool engineServer = path == "/imageocr" || path.startsWith("/imageocr?");
    if (!inference && !engineServer) {
        Reply(socket, 404, "not found");
        return;
    }
    auto *watcher = new QFutureWatcher<Answered>(this);
    // If the client disconnects while recognition runs, the socket is deleted and the QPointer
    // turns null, so the reply is skipped.
    const QPointer<QTcpSocket> target(socket);
    connect(watcher, &QFutureWatcher<Answered>::finished, this, [watcher, target] {
        const Answered answered = watcher->result();
        watcher->deleteLater();
        if (target)
            Reply(target, answered.status, answered.body);
    });
    // The body is captured by copy and both builders are static, so the pool thread shares no
    // member with the main thread.
    watcher->setFuture(QtConcurrent::run([body, inference] {
        Answered answered;
        answered.body = inference ? InferenceAnswer(body, &answered.status) : EngineServerAnswer(body, &answered.status);
        return answered;
    }));
}

void OcrHttpService::Reply(QTcpSocket *socket, int status, const QByteArray &body)
{
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    head += "Content-Type: application/json; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    // disconnectFromHost closes only after the queued bytes are written, which matches the
    // Connection: close header.
    socket->disconnectFromHost();
}

QByteArray OcrHttpService::InferenceAnswer(const QByteArray &body, int *status)
{
    bool ok = false;
    const QJsonArray images = ParseObject(body, &ok).value("inferenceData").toArray();
    // A missing inferenceData key gives an empty array, so it is answered with 400 like
    // unparseable JSON.
    if (!ok || images.isEmpty()) {
        *status = 400;
        return "{\"status\":\"error\",\"reason\":\"no inferenceData\"}";
    }
    QJsonArray results;
    for (const QJsonValue &value : images) {
        const QJsonObject image = value.toObject();
        const QByteArray bytes = QByteArray::fromBase64(image.value("imageContent").toString().toLatin1());
        const OcrPageText page = TessPageReader::RecognizeBytes(bytes);
        QJsonObject item{{"imageId", image.value("imageId").toString()}};
        // A picture that fails is reported in its own item, while the other pictures still get
        // results and the status stays 200.
        if (!page.ok) {
            item.insert("errorMsg", "image not recognised");
            item.insert("documents", QJsonArray());
        } else {
            item.insert("errorMsg", QString());
            const QJsonObject document{{"image_size", QJsonArray{page.size.width(), page.size.height()}},
                                       {"rotationAngle", QJsonArray{"0"}},
                                       {"text", InferenceLines(page)}};
            item.insert("documents", QJsonArray{document});
        }
        results.append(item);
    }
    *status = 200;
    const QJsonObject root{{"count", results.size()}, {"status", "ok"}, {"reason", QString()}, {"result", results}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray OcrHttpService::EngineServerAnswer(const QByteArray &body, int *status)
{
    bool ok = false;
    const QJsonObject request = ParseObject(body, &ok);
    // Only unparseable JSON gets a 400; a missing ListImage gives an empty OcrResult with Error 0.
    if (!ok) {
        *status = 400;
        return "{\"Error\":1,\"Message\":\"bad request\"}";
    }
    QJsonArray pages;
    QString message;
    for (const QJsonValue &value : request.value("ListImage").toArray()) {
        const QJsonObject image = value.toObject();
        const QByteArray bytes = QByteArray::fromBase64(image.value("ImageContent").toString().toLatin1());
        const OcrPageText page = TessPageReader::RecognizeBytes(bytes);
        if (!page.ok) {
            message = QStringLiteral("image ocr fail");
            // The first failed picture stops the loop: the pages before it stay in OcrResult and
            // Error becomes 1.
            break;
        }
        QJsonArray chars;
        for (const OcrGlyph &glyph : page.glyphs) {
            const QRect &b = glyph.box;
            chars.append(QJsonObject{{"Text", glyph.text},
                                     {"Position", QJsonArray{b.x(), b.y(), b.x() + b.width(), b.y() + b.height()}}});
        }
        pages.append(QJsonObject{{"ImageWidth", page.size.width()}, {"ImageHeight", page.size.height()},
                                 {"PageIndex", image.value("PageIndex").toInt()}, {"OcrCallTimespan", 0},
                                 {"OcrTotalTimespan", 0}, {"ListChar", chars}});
    }
    *status = 200;
    // DataId is echoed back as an integer, and is 0 when it is missing.
    const QJsonObject root{{"DataId", request.value("DataId").toInt()}, {"Error", message.isEmpty() ? 0 : 1},
                           {"Message", message}, {"HttpTimespan", 0}, {"OcrResult", pages}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

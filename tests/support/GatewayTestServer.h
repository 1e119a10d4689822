#ifndef GATEWAYTESTSERVER_H
#define GATEWAYTESTSERVER_H

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A signing gateway stand-in on 127.0.0.1: an HTTP/1.1 server that answers each path from a
// script of replies (in order, the last one repeated), closes the connection after each
// reply and records every request. A path without a script gets 404; a silent reply keeps
// the connection open and answers nothing.
class GatewayTestServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        bool silent = false;
    };
    struct Request
    {
        QByteArray method;
        // Path with its query, as sent.
        QString target;
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;

        QString Path() const;
        QJsonObject Json() const;
    };

    explicit GatewayTestServer(QObject *parent = nullptr);

    // Listens on a free port of 127.0.0.1; false when it cannot.
    bool Listen();
    // "http://127.0.0.1:<port>"
    QString BaseUrl() const;

    static Reply Json(int status, const QJsonObject &body = QJsonObject());
    static Reply Raw(int status, const QByteArray &body);
    static Reply Silence();
    // Replies for the path (without query), in order; the last one answers every later request.
    void Script(const QString &path, const QList<Reply> &replies);

    const QList<Request> &Requests() const { return requests; }
    // The requests whose path (without query) is this one.
    QList<Request> RequestsTo(const QString &path) const;

private:
    void Accept();
    void Read(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const Request &request);

    QTcpServer server;
    QHash<QString, QList<Reply>> scripts;
    QHash<QTcpSocket *, QByteArray> pending;
    QList<Request> requests;
};

#endif // GATEWAYTESTSERVER_H

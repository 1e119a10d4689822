#ifndef UPDATETESTSERVER_H
#define UPDATETESTSERVER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// The update service on 127.0.0.1: POST /v1/check answers a scripted status and body; GET
// /pkg/<name> serves the package honouring "Range: bytes=N-" with 206, or misbehaves as the
// test asks. Every request's path and headers are recorded.
class UpdateTestServer : public QObject
{
    Q_OBJECT
public:
    enum class PackageMode {
        Normal,
        // Announces the whole length, sends cutAfter bytes, then closes.
        CutShort,
        // Sends the whole file with 200 even to a Range request.
        IgnoreRange,
        // Announces 2 GiB and sends nothing more.
        HugeLength,
        // Redirects to itself.
        RedirectLoop,
        // Accepts and never answers.
        Silent,
    };
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    explicit UpdateTestServer(QObject *parent = nullptr);
    bool Listen();
    QString Url(const QString &path) const;

    int checkStatus = 200;
    QByteArray checkBody;
    bool checkSilent = false;
    QByteArray package;
    PackageMode mode = PackageMode::Normal;
    int cutAfter = 0;
    QList<Request> requests;

    QList<Request> RequestsTo(const QByteArray &prefix) const;

private:
    void Read(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const Request &request);
    void ServePackage(QTcpSocket *socket, const Request &request);

    QTcpServer server;
    QMap<QTcpSocket *, QByteArray> pending;
};

#endif // UPDATETESTSERVER_H

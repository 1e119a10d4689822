#ifndef FAKEINFERENCESERVER_H
#define FAKEINFERENCESERVER_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A stand-in for the recognition service on a free loopback port: it keeps the body of every
// POST and answers each with a fixed status and body, or never answers while held.
class FakeInferenceServer : public QObject
{

public:
    FakeInferenceServer();
    bool Listen();
    QString Url() const;
    // A tanzhiurl.txt naming this server in the folder.
    bool WriteUrlFile(const QString &folder) const;

    int status = 200;
    QByteArray answer = "{}";
    bool hold = false;
    QList<QByteArray> bodies;
    // Answers every held request now, with the current status and answer.
    void Release();

private:
    void OnReadable(QTcpSocket *socket);
    void Reply(QTcpSocket *socket);

    QTcpServer *server;
    QList<QTcpSocket *> held;
};

#endif // FAKEINFERENCESERVER_H

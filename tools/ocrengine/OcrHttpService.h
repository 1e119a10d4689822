#ifndef OCRHTTPSERVICE_H
#define OCRHTTPSERVICE_H

#include <QByteArray>
#include <QHash>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// The recognition service on the loopback address: one JSON POST per page picture, in the
// inference form ("/inference/<id>/raw/sync") or the engine-server form ("/imageocr").
// Pictures are recognised on the pool, so the pages of a document go in parallel.
class OcrHttpService : public QObject
{
    Q_OBJECT

public:
    explicit OcrHttpService(QObject *parent = nullptr);
    bool Listen(quint16 port);

    // The answers, made on a pool thread.
    static QByteArray InferenceAnswer(const QByteArray &body, int *status);
    static QByteArray EngineServerAnswer(const QByteArray &body, int *status);

private:
    void OnConnection();
    void OnReadable(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const QByteArray &path, const QByteArray &body);
    static void Reply(QTcpSocket *socket, int status, const QByteArray &body);

    QTcpServer *server = nullptr;
    QHash<QTcpSocket *, QByteArray> pending;
};

#endif // OCRHTTPSERVICE_H

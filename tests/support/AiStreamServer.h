#ifndef AISTREAMSERVER_H
#define AISTREAMSERVER_H

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A chat-completion service stand-in on 127.0.0.1 that answers each POST with the next scripted
// stream (the last one repeated): a status line, then the pieces written one after another with
// a pause between them, then the connection closed (or kept open, silent). It records every
// request, serves at most MaxRequests and stops answering after LifetimeMs. Install() points the
// AI client at it through PELMORA_AI_TEST_ENDPOINT.
class AiStreamServer : public QObject
{
    Q_OBJECT
public:
    static const int MaxRequests = 64;
    static const int LifetimeMs = 120000;

    struct Reply
    {
        int status = 200;
        QList<QByteArray> pieces;
        int pauseMs = 0;
        // Nothing more after the pieces, the connection left open.
        bool keepOpen = false;
    };
    struct Request
    {
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
        QJsonObject Json() const;
        // The contents of the system and user messages.
        QString SystemPrompt() const;
        QString UserMessage() const;
    };

    explicit AiStreamServer(QObject *parent = nullptr);
    ~AiStreamServer() override;

    bool Listen();
    // Sets PELMORA_AI_TEST_ENDPOINT to this server; the destructor takes it away.
    void Install() const;
    void Script(const QList<Reply> &replies) { script = replies; }

    // One "data:" event of a streamed answer piece.
    static QByteArray Delta(const QString &text);
    // An answer streamed as pieces of at most pieceChars characters, then "[DONE]".
    static Reply Stream(const QString &answer, int pieceChars = 8, int pauseMs = 0);
    static Reply Status(int status, const QByteArray &body);
    static Reply Silence();
    // The request read, the connection closed without a word.
    static Reply HangUp();

    const QList<Request> &Requests() const { return requests; }
    int OpenConnections() const;

private:
    void Accept();
    void Read(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const Reply &reply);

    QList<Reply> script;
    QList<Request> requests;
    QMap<QTcpSocket *, QByteArray> buffers;
    qint64 startedMs = 0;
};

#endif // AISTREAMSERVER_H

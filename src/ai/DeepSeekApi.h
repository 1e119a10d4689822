#ifndef DEEPSEEKAPI_H
#define DEEPSEEKAPI_H

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QTimer;

// The streaming chat-completion client of the AI side bar. It lives on a thread of its own:
// every slot runs there. One request at a time; each carries the id its owner gave it, and every
// signal names that id, so that the owner can drop what an abandoned request still sends.
class DeepSeekApi : public QObject
{
    Q_OBJECT

public:
    struct ProviderConfig
    {
        int provider = 0;
        QString apiKey;
        QString model;
    };

    explicit DeepSeekApi(QObject *parent = nullptr);
    ~DeepSeekApi() override;

    static QList<int> providers();
    static QString providerId(int provider);
    static QString providerDisplayName(int provider);
    static QString providerEndpoint(int provider);
    static QString providerDefaultModel(int provider);
    static int providerFromString(const QString &name);

    // Silence on the wire for this long ends the request.
    static const int SilenceLimitMs = 45000;
    static const int MaxPendingBytes = 1048576;

    // The Chinese sentences of a failed request, for a status and for a network error.
    static QString statusMessage(int status);
    static QString networkErrorMessage(QNetworkReply::NetworkError code, const QString &errorText);
    // The service's own explanation in an error body; empty when it gives none.
    static QString errorDetail(const QByteArray &body);
    static QString cleanErrorText(const QString &text);
    // The request body, compact JSON.
    static QByteArray requestBody(const QString &systemPrompt, const QString &userMsg, int provider,
                                  const QString &model);

signals:
    void signalChunk(quint64 requestId, QString text);
    void signalFinished(quint64 requestId);
    void signalError(quint64 requestId, QString errorMsg);

public slots:
    void sendMessage(quint64 requestId, const QString &systemPrompt, const QString &userMsg,
                     const DeepSeekApi::ProviderConfig &config);
    void abort();
    // How long the wire may stay silent before the request ends (45 s unless set).
    void setSilenceLimitMs(int ms);

private slots:
    void onReadyRead();
    void onFinished();
    void onRequestTimeout();

private:
    // The endpoint of the provider, or the loopback endpoint of the tests when they set one.
    static QUrl requestUrl(int provider);
    void processBufferedLines(bool flush);
    QString parseStreamLine(const QByteArray &line);
    void failRequest(const QString &message);

    QNetworkAccessManager *networkManager = nullptr;
    QPointer<QNetworkReply> currentReply;
    QTimer *requestTimer = nullptr;
    QByteArray pendingBuffer;
    // The first bytes of the response, kept whole for the error detail of a failed status.
    QByteArray responseHead;
    quint64 currentId = 0;
    int silenceLimitMs = SilenceLimitMs;
    bool receivedContent = false;
    bool sawBadData = false;
};

Q_DECLARE_METATYPE(DeepSeekApi::ProviderConfig)

#endif // DEEPSEEKAPI_H

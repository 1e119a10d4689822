#ifndef OFDSIGNGATEWAY_H
#define OFDSIGNGATEWAY_H

#include "sign/OfdSignBase.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The back-end that signs through an HTTP signing gateway ("/api/health" and the JSON
// requests under "/api/oes/", byte fields as Base64). Every request is synchronous for the
// caller: it waits for the reply in a nested event loop that leaves user input waiting, at
// most RequestTimeoutMs, and answers 408 when that passes. A request made while another of
// the same object waits is refused with 429. GUI thread only.
class OfdSignGateway : public OfdSignBase
{
public:
    OfdSignGateway();
    ~OfdSignGateway() override;

    // Requests go to BaseUrl followed directly by their path.
    QString BaseUrl;
    // Sent as "X-App-ID" and "X-App-Secret" when not empty.
    QString AppId;
    QString Secret;

    bool Initialize(QString &error) override;
    bool NeedsLogin() override;
    bool Login(QString password) override;
    SealList GetSealList() override;
    int GetSignMethod(QString &method) override;
    int GetSignDateTime(QString &dateTime) override;
    // ResultOk only with a non-empty signed value; a 202 is followed by up to PollAttempts
    // status requests, PollIntervalMs apart.
    int Sign(QSharedPointer<SignRequest> request, QByteArray &signedValue) override;
    int Verify(QSharedPointer<VerifyRequest> request) override;

    // For the configuration dialog: whether "/api/health" answers, with a text for the user.
    bool TestConnection(QString &message);

    // The longest wait for one reply and the pause between status requests (tests shorten them).
    void SetTimings(int requestTimeoutMs, int pollIntervalMs);

    // Status values of a request: the HTTP status, 0 when there is none, ResultTimeout (408)
    // when the wait ran out, ResultBusy (429) when another request was waiting.
    QByteArray PostJson(const QString &path, const QJsonObject &body, int &status);
    QByteArray GetJson(const QString &path, int &status);

    static constexpr int DefaultRequestTimeoutMs = 15000;
    static constexpr int DefaultPollIntervalMs = 2000;
    static constexpr int PollAttempts = 15;

private:
    void ApplyAuthHeaders(QNetworkRequest &request) const;
    QNetworkRequest MakeRequest(const QString &path) const;
    QByteArray Send(const QString &path, const std::function<QNetworkReply *()> &send, int &status);
    int PollSignStatus(const QString &jobId, QByteArray &signedValue);
    void Pause(int ms) const;

    std::unique_ptr<QNetworkAccessManager> network;
    bool busy = false;
    int requestTimeoutMs = DefaultRequestTimeoutMs;
    int pollIntervalMs = DefaultPollIntervalMs;
};

#endif // OFDSIGNGATEWAY_H

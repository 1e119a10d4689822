/*
 * Turns each back-end call into one JSON request to a signing gateway and reads only the reply
 * fields it needs. Every request goes through PostJson or GetJson to Send. Send builds the request
 * with MakeRequest and then blocks in WaitForReply until the reply finishes, times out or grows
 * past MaxReplyBytes. The busy flag is shared by all requests of one object and refuses a second
 * request that starts while the first still waits. Sign may hand a queued job to PollSignStatus,
 * which pauses and asks again through GetJson. Replies are read leniently: a missing or malformed
 * field gives an empty value or a default, not an error.
 */
#include "sign/OfdSignGateway.h"

#include "core/OfdCommon.h"
#include "sign/SignLog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {
// Only the statuses the code branches on. 200 is a finished answer; 202 is a sign job still
// running, which PollSignStatus keeps asking about.
enum HttpStatus : int {
    HttpOk = 200,
    HttpAccepted = 202,
};

// A gateway's reply is JSON of a few seal pictures at most; more is refused, not held.
const qint64 MaxReplyBytes = 64 * 1024 * 1024;
// Size given to a seal whose reply has no numeric width or height.
const int DefaultSealSizeMm = 40;

QJsonObject ReplyObject(const QByteArray &bytes)
{
    // Bytes that are not JSON, or JSON whose top level is not an object, give an empty object, so
    // every field read afterwards falls back to its default.
    return QJsonDocument::fromJson(bytes).object();
}

QString Base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Empty for a value that is missing, not a string or not Base64.
QByteArray FromBase64(const QJsonValue &value)
{
    // Decoding is strict: any character outside the Base64 alphabet empties the optional and so
    // the result. A non-string value reads as an empty string and also decodes to empty.
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// A failure with no HTTP status has a code of its own, so that 0 always means success.
int FailureCode(int status)
{
    // Example: a refused connection leaves status 0 and gives ResultFailed, while a 500 is
    // returned as 500.
    return status == 0 ? OfdSignBase::ResultFailed : status;
}

int IntOr(const QJsonValue &value, int fallback)
{
    // Only a JSON number is taken; a numeric string such as "40", null or a missing value falls
    // back.
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

// Send reads the body of a Finished reply only.
enum class WaitEnd { Finished, TimedOut, Oversize };

// Waits in a nested loop that leaves user input waiting; a reply that runs out of time or
// grows too large is aborted.
WaitEnd WaitForReply(QNetworkReply *reply, int timeoutMs)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    WaitEnd end = WaitEnd::Finished;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // downloadProgress reports the bytes received so far. Past MaxReplyBytes the reply is aborted,
    // which emits finished and so also ends the loop.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [reply, &end](qint64 received, qint64) {
        if (received <= MaxReplyBytes)
            return;
        // end is set before the abort, so the finished signal the abort causes is not taken as a
        // normal end.
        end = WaitEnd::Oversize;
        reply->abort();
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, [reply, &loop, &end]() {
        end = WaitEnd::TimedOut;
        reply->abort();
        loop.quit();
    });
    // The timer starts before the running check, so a reply still in progress gets the full
    // timeoutMs.
    timer.start(timeoutMs);
    // A reply that has already finished would never emit finished again, so the loop is entered
    // only while it runs; otherwise end stays Finished.
    if (reply->isRunning())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return end;
}

// Missing fields give an empty id, name, picture and seal data, the image type "png" and the
// default size. Example: {"id":"a","width":30} gives width 30 and height 40.
QSharedPointer<SealInfo> SealOf(const QJsonObject &object)
{
    auto seal = QSharedPointer<SealInfo>::create();
    seal->Id = object.value(QStringLiteral("id")).toString();
    seal->Name = object.value(QStringLiteral("name")).toString();
    seal->ImageData = FromBase64(object.value(QStringLiteral("image_data")));
    seal->SealData = FromBase64(object.value(QStringLiteral("seal_data")));
    seal->ImageType = object.value(QStringLiteral("image_type")).toString(QStringLiteral("png"));
    seal->Width = IntOr(object.value(QStringLiteral("width")), DefaultSealSizeMm);
    seal->Height = IntOr(object.value(QStringLiteral("height")), DefaultSealSizeMm);
    return seal;
}
} // namespace

// The object owns its network manager, which has no parent and belongs to the thread that
// constructs the gateway.
OfdSignGateway::OfdSignGateway()
    : network(std::make_unique<QNetworkAccessManager>())
{
}

OfdSignGateway::~OfdSignGateway() = default;

// New values apply from the next Send and the next pause of PollSignStatus.
void OfdSignGateway::SetTimings(int requestTimeoutMs, int pollIntervalMs)
{
    this->requestTimeoutMs = requestTimeoutMs;
    this->pollIntervalMs = pollIntervalMs;
}

// An empty value leaves its header off, so a gateway configured with neither value gets no
// credentials.
void OfdSignGateway::ApplyAuthHeaders(QNetworkRequest &request) const
{
    if (!AppId.isEmpty())
        request.setRawHeader("X-App-ID", AppId.toUtf8());
    if (!Secret.isEmpty())
        request.setRawHeader("X-App-Secret", Secret.toUtf8());
}

QNetworkRequest OfdSignGateway::MakeRequest(const QString &path) const
{
    // BaseUrl and the path are joined as text. TolerantMode lets QUrl correct small errors such as
    // spaces instead of rejecting the URL.
    QNetworkRequest request(QUrl(BaseUrl + path, QUrl::TolerantMode));
    ApplyAuthHeaders(request);
    return request;
}

QByteArray OfdSignGateway::PostJson(const QString &path, const QJsonObject &body, int &status)
{
    // The request is built inside the lambda, so Send can refuse it while busy before anything is
    // sent.
    return Send(path, [&]() {
        QNetworkRequest request = MakeRequest(path);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        // The body goes out as JSON text in QJsonDocument's default indented format.
        return network->post(request, QJsonDocument(body).toJson());
    }, status);
}

QByteArray OfdSignGateway::GetJson(const QString &path, int &status)
{
    return Send(path, [&]() { return network->get(MakeRequest(path)); }, status);
}

QByteArray OfdSignGateway::Send(const QString &path, const std::function<QNetworkReply *()> &send, int &status)
{
    // The nested loop in WaitForReply keeps serving timers and network events. A handler running
    // there could start another request on this object, and that request is refused here.
    if (busy) {
        qCWarning(lcSign) << "[OfdSignGateway::Send] refused while another request waits:" << path;
        status = ResultBusy;
        return QByteArray();
    }
    busy = true;
    // send creates and starts the request; the reply returned here is released below with
    // deleteLater.
    QNetworkReply *reply = send();
    const WaitEnd end = WaitForReply(reply, requestTimeoutMs);
    // Status precedence: a timeout gives 408, an oversize reply gives 0, and otherwise the HTTP
    // status attribute is used. That attribute is 0 when no HTTP response arrived, for example on
    // a refused connection.
    status = end == WaitEnd::TimedOut ? int(ResultTimeout)
        : end == WaitEnd::Oversize    ? 0
                                      : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Every status but 200 is logged, including each 202 that PollSignStatus receives while a job
    // is still running.
    if (status != HttpOk)
        qCWarning(lcSign) << "[OfdSignGateway::Send]" << UrlForLog(BaseUrl + path) << "status" << status
                          << UrlsForLog(reply->errorString());
    // Only a finished reply's body is read. An aborted reply returns empty, so a cut-off body
    // never reaches JSON parsing.
    const QByteArray bytes = end == WaitEnd::Finished ? reply->readAll() : QByteArray();
    reply->deleteLater();
    busy = false;
    return bytes;
}

void OfdSignGateway::Pause(int ms) const
{
    // The caller blocks ms milliseconds while timers and network events are still served. busy is
    // not set here, so another request of this object may run during the pause.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool OfdSignGateway::Initialize(QString &error)
{
    if (BaseUrl.isEmpty()) {
        error = QStringLiteral("Gateway URL is not configured.");
        return false;
    }
    int status = 0;
    // The body is ignored. Any status but 200 fails, including 408 after the timeout and 429 while
    // busy.
    GetJson(QStringLiteral("/api/health"), status);
    if (status == HttpOk)
        return true;
    error = QStringLiteral("Cannot connect to Gateway at %1").arg(BaseUrl);
    return false;
}

bool OfdSignGateway::TestConnection(QString &message)
{
    if (BaseUrl.isEmpty()) {
        message = QCoreApplication::translate("OfdSignGateway", "未配置网关地址。");
        return false;
    }
    int status = 0;
    // Same probe as Initialize, but the status goes into a translated message: 0 when no
    // connection was made, 408 after the timeout.
    GetJson(QStringLiteral("/api/health"), status);
    if (status == HttpOk) {
        message = QCoreApplication::translate("OfdSignGateway", "连接成功！网关运行正常。");
        return true;
    }
    message = QCoreApplication::translate("OfdSignGateway", "连接失败 (状态码: %1)。请检查网络或地址是否正确。").arg(status);
    return false;
}

bool OfdSignGateway::NeedsLogin()
{
    int status = 0;
    const QByteArray reply = GetJson(QStringLiteral("/api/oes/needs_login"), status);
    // When the gateway cannot be asked, a login is taken as needed. A 200 whose needs_login is
    // missing or not a boolean means no login.
    if (status != HttpOk)
        return true;
    return ReplyObject(reply).value(QStringLiteral("needs_login")).toBool(false);
}

bool OfdSignGateway::Login(QString password)
{
    int status = 0;
    // Only the HTTP status counts; the reply body is not read. The password is sent in the body as
    // "pin".
    PostJson(QStringLiteral("/api/oes/login"), QJsonObject{{QStringLiteral("pin"), password}}, status);
    return status == HttpOk;
}

SealList OfdSignGateway::GetSealList()
{
    // A list is returned even on failure, then empty, so callers never get null.
    SealList seals = SealList::create();
    int status = 0;
    const QByteArray reply = GetJson(QStringLiteral("/api/oes/seals"), status);
    if (status != HttpOk)
        return seals;
    const QJsonArray array = ReplyObject(reply).value(QStringLiteral("seals")).toArray();
    // An array element that is not an object becomes a seal with every field at its default.
    for (const QJsonValue &value : array)
        seals->append(SealOf(value.toObject()));
    return seals;
}

int OfdSignGateway::GetSignMethod(QString &method)
{
    int status = 0;
    const QByteArray reply = GetJson(QStringLiteral("/api/oes/sign_method"), status);
    // On failure method is left untouched; on success a missing field sets it to empty.
    // GetSignDateTime follows the same rule.
    if (status != HttpOk)
        return FailureCode(status);
    method = ReplyObject(reply).value(QStringLiteral("sign_method")).toString();
    return ResultOk;
}

int OfdSignGateway::GetSignDateTime(QString &dateTime)
{
    int status = 0;
    const QByteArray reply = GetJson(QStringLiteral("/api/oes/sign_datetime"), status);
    if (status != HttpOk)
        return FailureCode(status);
    dateTime = ReplyObject(reply).value(QStringLiteral("sign_datetime")).toString();
    return ResultOk;
}

int OfdSignGateway::Sign(QSharedPointer<SignRequest> request, QByteArray &signedValue)
{
    if (!request)
        return ResultFailed;
    // The fields are sent as the request holds them, with DigestData encoded as Base64.
    const QJsonObject body{
        {QStringLiteral("seal_id"), request->SealId},
        {QStringLiteral("digest_data"), Base64(request->DigestData)},
        {QStringLiteral("sign_method"), request->SignMethod},
        {QStringLiteral("sign_datetime"), request->SignDateTime},
        {QStringLiteral("pin"), request->Password},
    };
    int status = 0;
    const QJsonObject reply = ReplyObject(PostJson(QStringLiteral("/api/oes/sign"), body, status));
    // A 202 means the gateway queued the job. Its job_id, empty if absent, is polled until the
    // signed value arrives.
    if (status == HttpAccepted)
        return PollSignStatus(reply.value(QStringLiteral("job_id")).toString(), signedValue);
    if (status != HttpOk)
        return FailureCode(status);
    // A sign_value that is not valid Base64 decodes to empty and is treated like a missing one.
    const QByteArray value = FromBase64(reply.value(QStringLiteral("sign_value")));
    if (value.isEmpty()) {
        qCWarning(lcSign) << "[OfdSignGateway::Sign] the gateway answered 200 without a signed value";
        return ResultNoSignedValue;
    }
    signedValue = value;
    return ResultOk;
}

int OfdSignGateway::PollSignStatus(const QString &jobId, QByteArray &signedValue)
{
    // The job id is the gateway's text; encoded, it cannot add to or cut the query.
    const QString path = QStringLiteral("/api/oes/sign_status?job_id=")
        + QString::fromLatin1(QUrl::toPercentEncoding(jobId));
    // Pause comes first, so the first poll is sent pollIntervalMs after the 202. With the
    // defaults, the worst case is 15 × (2000 + 15000) = 255000 ms before ResultTimeout.
    for (int attempt = 0; attempt < PollAttempts; ++attempt) {
        Pause(pollIntervalMs);
        int status = 0;
        const QJsonObject reply = ReplyObject(GetJson(path, status));
        // A 200 without a value counts as still pending, like a 202, and polling goes on. Any
        // other status, including 0, 408 and 429, ends it with that code.
        if (status == HttpOk) {
            const QByteArray value = FromBase64(reply.value(QStringLiteral("sign_value")));
            if (!value.isEmpty()) {
                signedValue = value;
                return ResultOk;
            }
        } else if (status != HttpAccepted) {
            return FailureCode(status);
        }
    }
    qCWarning(lcSign) << "[OfdSignGateway::PollSignStatus] no signed value after" << PollAttempts << "attempts";
    return ResultTimeout;
}

int OfdSignGateway::Verify(QSharedPointer<VerifyRequest> request)
{
    // Every failure, from a null request to a missing or non-boolean is_valid, gives
    // ResultNotValid; only a 200 whose is_valid is true gives ResultOk.
    if (!request)
        return ResultNotValid;
    const QJsonObject body{
        {QStringLiteral("seal_data"), Base64(request->SealData)},
        {QStringLiteral("digest_data"), Base64(request->DigestData)},
        {QStringLiteral("sign_method"), request->SignMethod},
        {QStringLiteral("sign_datetime"), request->SignDateTime},
        {QStringLiteral("sign_value"), Base64(request->SignValue)},
    };
    int status = 0;
    const QByteArray reply = PostJson(QStringLiteral("/api/oes/verify"), body, status);
    if (status == HttpOk && ReplyObject(reply).value(QStringLiteral("is_valid")).toBool(false))
        return ResultOk;
    return ResultNotValid;
}

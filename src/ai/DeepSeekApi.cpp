/*
 * A streaming chat-completion client for three providers described by a fixed table. sendMessage
 * aborts any running request, checks the key, the message and the URL, posts the JSON body and
 * starts the silence timer. onReadyRead appends the bytes to pendingBuffer, restarts the timer and
 * passes complete lines to processBufferedLines, which parses each "data:" line and emits
 * signalChunk with its text. onFinished parses the last unterminated line, resets the per-request
 * state and emits one of signalFinished or signalError. abort and failRequest share the same
 * reset, and each signal carries currentId, the id passed to the latest sendMessage.
 */
#include "ai/DeepSeekApi.h"
#include "ai/AiTestEndpoint.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

struct ProviderRow
{
    const char *id;
    const char *displayName;
    const char *endpoint;
    const char *defaultModel;
};

// Rows are indexed by provider number; providers() and ProviderCount have to match the three rows.
const ProviderRow ProviderTable[] = {
    {"deepseek", "DeepSeek", "https://api.deepseek.com/chat/completions", "deepseek-v4-flash"},
    {"kimi", "Kimi", "https://api.moonshot.cn/v1/chat/completions", "kimi-k2.5"},
    {"doubao", "豆包", "https://ark.cn-beijing.volces.com/api/v3/chat/completions", "doubao-seed-2-0-lite"},
};
const int ProviderCount = 3;
// Only this provider gets the extra thinking field in requestBody.
const int KimiProvider = 1;
const int MaxTokens = 2048;
// Caps the bytes kept for an error body, while ErrorDetailChars caps the detail text shown from
// it.
const int ErrorBodyBytes = 4096;
const int ErrorDetailChars = 300;

const ProviderRow &Row(int provider)
{
    // Any out-of-range provider, such as -1 or 3, uses row 0, so the lookups never read past the
    // table.
    return ProviderTable[provider >= 0 && provider < ProviderCount ? provider : 0];
}

} // namespace

DeepSeekApi::DeepSeekApi(QObject *parent) : QObject(parent), requestTimer(new QTimer(this))
{
    // The timer is single-shot; each chunk restarts it, so it fires only after a silence of the
    // full limit.
    requestTimer->setSingleShot(true);
    connect(requestTimer, &QTimer::timeout, this, &DeepSeekApi::onRequestTimeout);
}

DeepSeekApi::~DeepSeekApi()
{
    // Aborting in the destructor disconnects and aborts a reply that is still running, so none of
    // its signals reach this object afterwards.
    abort();
}

QList<int> DeepSeekApi::providers()
{
    return {0, 1, 2};
}

QString DeepSeekApi::providerId(int provider)
{
    return QString::fromUtf8(Row(provider).id);
}

QString DeepSeekApi::providerDisplayName(int provider)
{
    return QString::fromUtf8(Row(provider).displayName);
}

QString DeepSeekApi::providerEndpoint(int provider)
{
    return QString::fromUtf8(Row(provider).endpoint);
}

QString DeepSeekApi::providerDefaultModel(int provider)
{
    return QString::fromUtf8(Row(provider).defaultModel);
}

int DeepSeekApi::providerFromString(const QString &name)
{
    // Text is trimmed and lowercased first, so " Kimi " gives 1. "volcengine", "ark" and "qwen"
    // map to 2 like "doubao", and anything else, including empty text, gives 0.
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("kimi"))
        return 1;
    if (key == QLatin1String("doubao") || key == QLatin1String("volcengine") || key == QLatin1String("ark")
        || key == QLatin1String("qwen"))
        return 2;
    return 0;
}

QUrl DeepSeekApi::requestUrl(int provider)
{
    const QUrl test = AiTestEndpoint::Url();
    return test.isValid() ? test : QUrl(providerEndpoint(provider));
}

QByteArray DeepSeekApi::requestBody(const QString &systemPrompt, const QString &userMsg, int provider,
                                    const QString &model)
{
    QJsonArray messages;
    messages.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                {QStringLiteral("content"), systemPrompt}});
    messages.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), userMsg}});
    QJsonObject body{{QStringLiteral("model"), model},
                     {QStringLiteral("messages"), messages},
                     {QStringLiteral("stream"), true},
                     {QStringLiteral("max_tokens"), MaxTokens}};
    // Only the Kimi request carries a thinking object with type "disabled".
    if (provider == KimiProvider)
        body.insert(QStringLiteral("thinking"), QJsonObject{{QStringLiteral("type"), QStringLiteral("disabled")}});
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void DeepSeekApi::sendMessage(quint64 requestId, const QString &systemPrompt, const QString &userMsg,
                              const DeepSeekApi::ProviderConfig &config)
{
    // A new request first drops the old reply and its buffers. The old reply is disconnected, so
    // its id gets no further signal.
    abort();
    currentId = requestId;
    // The provider is clamped the same way Row clamps it, so the checks below and the URL use the
    // same row.
    const int provider = config.provider >= 0 && config.provider < ProviderCount ? config.provider : 0;
    const QString key = config.apiKey.trimmed();
    QString model = config.model.trimmed();
    if (model.isEmpty())
        model = providerDefaultModel(provider);
    const QUrl url = requestUrl(provider);
    // A missing key ends the request before anything reaches the network; the error still carries
    // the request id.
    if (key.isEmpty()) {
        emit signalError(requestId, QStringLiteral("请先在 AI 设置中配置 %1 API Key。").arg(providerDisplayName(provider)));
        return;
    }
    if (userMsg.trimmed().isEmpty()) {
        emit signalError(requestId, QStringLiteral("发送内容为空，请输入问题后重试。"));
        return;
    }
    // Only the test endpoint may use plain http; a provider URL has to be https.
    const bool loopback = url == AiTestEndpoint::Url();
    if (!url.isValid() || (url.scheme().toLower() != QLatin1String("https") && !loopback)) {
        emit signalError(requestId, QStringLiteral("AI 服务地址配置不正确，请检查供应商设置。"));
        return;
    }
    // The manager is created on first use, as a child of this object, in the thread running the
    // slot.
    if (!networkManager)
        networkManager = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    // This policy refuses a redirect from https to http, so the Authorization header is not sent
    // over plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = networkManager->post(request, requestBody(systemPrompt, userMsg, provider, model));
    if (!reply) {
        emit signalError(requestId, QStringLiteral("AI 网络请求创建失败，请稍后重试。"));
        return;
    }
    currentReply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &DeepSeekApi::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &DeepSeekApi::onFinished);
    // The silence timer starts at the post, so a service that never answers also times out.
    requestTimer->start(silenceLimitMs);
}

void DeepSeekApi::abort()
{
    requestTimer->stop();
    // currentReply is cleared and the reply disconnected before reply->abort(), so the finished
    // signal the abort can raise never reaches onFinished.
    if (QNetworkReply *reply = currentReply.data()) {
        currentReply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    // Resets the per-request state; currentId is kept.
    pendingBuffer.clear();
    responseHead.clear();
    receivedContent = false;
    sawBadData = false;
}

void DeepSeekApi::setSilenceLimitMs(int ms)
{
    silenceLimitMs = ms;
}

void DeepSeekApi::onReadyRead()
{
    // Ignores signals from any reply other than the current one.
    if (sender() != currentReply.data())
        return;
    const QByteArray bytes = currentReply->readAll();
    if (bytes.isEmpty())
        return;
    // The limit is for silence: a long answer that keeps streaming is not cut.
    requestTimer->start(silenceLimitMs);
    pendingBuffer.append(bytes);
    // responseHead keeps the first 4096 bytes even after lines are consumed from pendingBuffer, so
    // an error body split over several reads stays whole. For example, after reads of 3000 and
    // 2000 bytes it holds 3000 plus the first 1096 of the second read.
    if (responseHead.size() < ErrorBodyBytes)
        responseHead.append(bytes.left(ErrorBodyBytes - responseHead.size()));
    // The check runs before lines are consumed, so it counts everything buffered. A stream without
    // newlines fails once it passes 1 MiB.
    if (pendingBuffer.size() > MaxPendingBytes) {
        failRequest(QStringLiteral("AI 服务返回数据异常：响应过大或缺少流式换行分隔。"));
        return;
    }
    processBufferedLines(false);
}

void DeepSeekApi::processBufferedLines(bool flush)
{
    int start = 0;
    int end = 0;
    while ((end = pendingBuffer.indexOf('\n', start)) >= 0) {
        const QByteArray line = pendingBuffer.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        const QString text = parseStreamLine(line);
        if (!text.isEmpty()) {
            receivedContent = true;
            emit signalChunk(currentId, text);
        }
    }
    // Only consumed lines are removed; a partial last line waits for the next read.
    pendingBuffer.remove(0, start);
    // At finish, a remainder without a trailing newline is parsed as one last line.
    if (flush) {
        const QByteArray rest = pendingBuffer.trimmed();
        pendingBuffer.clear();
        if (!rest.isEmpty()) {
            const QString text = parseStreamLine(rest);
            if (!text.isEmpty()) {
                receivedContent = true;
                emit signalChunk(currentId, text);
            }
        }
    }
}

QString DeepSeekApi::parseStreamLine(const QByteArray &line)
{
    // Lines without "data:", such as SSE comments or event lines, yield nothing and do not count
    // as bad data.
    if (!line.startsWith("data:"))
        return QString();
    const QByteArray payload = line.mid(5).trimmed();
    // The "[DONE]" terminator yields no text and is not bad data.
    if (payload == "[DONE]")
        return QString();
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    // Non-object JSON, an error object or missing choices set sawBadData, which decides the error
    // text when no content arrived.
    if (!doc.isObject()) {
        sawBadData = true;
        return QString();
    }
    const QJsonObject object = doc.object();
    if (object.contains(QStringLiteral("error"))) {
        sawBadData = true;
        return QString();
    }
    const QJsonArray choices = object.value(QStringLiteral("choices")).toArray();
    if (choices.isEmpty() || !choices.first().isObject()) {
        sawBadData = true;
        return QString();
    }
    const QJsonObject choice = choices.first().toObject();
    // The first non-empty value wins, in this order: delta.content, message.content, then text.
    const QString delta = choice.value(QStringLiteral("delta")).toObject().value(QStringLiteral("content")).toString();
    if (!delta.isEmpty())
        return delta;
    const QString message =
        choice.value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toString();
    if (!message.isEmpty())
        return message;
    return choice.value(QStringLiteral("text")).toString();
}

void DeepSeekApi::onFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    // Replies other than the current one are only deleted.
    if (!reply || reply != currentReply.data()) {
        if (reply)
            reply->deleteLater();
        return;
    }
    requestTimer->stop();
    const QNetworkReply::NetworkError code = reply->error();
    const QString errorText = reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray rest = reply->readAll();
    pendingBuffer.append(rest);
    // If the head already holds 4096 bytes, the rest adds nothing to the error body.
    const QByteArray body = (responseHead + rest).left(ErrorBodyBytes);
    // An oversized buffer is not parsed; it is flagged as bad data instead.
    if (pendingBuffer.size() <= MaxPendingBytes)
        processBufferedLines(true);
    else
        sawBadData = true;
    // Results are copied and the state is reset before any emit, so the state is clean whatever
    // the receiver does next.
    const bool content = receivedContent;
    const bool badData = sawBadData;
    const quint64 id = currentId;
    currentReply = nullptr;
    reply->deleteLater();
    pendingBuffer.clear();
    responseHead.clear();
    receivedContent = false;
    sawBadData = false;

    // Success needs both no network error and a status below 400. Without content, bad data and an
    // empty answer get different errors.
    if (code == QNetworkReply::NoError && status < 400) {
        if (content)
            emit signalFinished(id);
        else if (badData)
            emit signalError(id, QStringLiteral("AI 服务返回的数据格式异常，未解析到有效内容。"));
        else
            emit signalError(id, QStringLiteral("AI 服务没有返回有效内容，请稍后重试。"));
        return;
    }
    // The HTTP status, when the service sent one, is the real cause: the network layer reports
    // every status from 400 on with an error code of its own (500 as 401, 429 as 299).
    if (status >= 400) {
        // The status sentence is followed by the service's own explanation when errorDetail finds
        // one in the body.
        QString message = statusMessage(status);
        const QString detail = errorDetail(body);
        if (!detail.isEmpty())
            message += QStringLiteral(" 服务返回：") + detail;
        emit signalError(id, message);
        return;
    }
    // No HTTP status was received, so the network error code decides the text.
    emit signalError(id, networkErrorMessage(code, errorText));
}

void DeepSeekApi::onRequestTimeout()
{
    // A timeout goes through failRequest, which aborts the reply before reporting.
    failRequest(QStringLiteral("AI 网络连接超时，请检查网络连接或代理设置后重试。"));
}

void DeepSeekApi::failRequest(const QString &message)
{
    const quint64 id = currentId;
    // abort drops the reply and its buffers first, so no chunk of this request can follow the
    // error.
    abort();
    qWarning().noquote() << "[DeepSeekApi::failRequest]" << message;
    emit signalError(id, message);
}

QString DeepSeekApi::statusMessage(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("AI 请求参数无效，请检查模型名称或请求内容。");
    case 401:
    case 403:
        return QStringLiteral("AI API Key 无效、未配置或没有访问权限，请在 AI 设置中检查。");
    case 404:
        return QStringLiteral("AI 服务地址或模型不存在，请检查供应商和模型配置。");
    case 408:
    case 504:
        return QStringLiteral("AI 服务响应超时，请检查网络后重试。");
    case 429:
        return QStringLiteral("AI 服务请求过于频繁或额度不足，请稍后重试。");
    default:
        break;
    }
    // Unlisted statuses from 500 on get a general sentence; any other, such as 418, shows its
    // number.
    if (status >= 500)
        return QStringLiteral("AI 服务端暂时不可用，请稍后重试。");
    return QStringLiteral("AI 服务返回异常状态码：%1。").arg(status);
}

QString DeepSeekApi::networkErrorMessage(QNetworkReply::NetworkError code, const QString &errorText)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("AI 服务连接被拒绝，请检查网络或稍后重试。");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("AI 服务提前断开连接，请稍后重试。");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("无法解析 AI 服务地址，请检查网络连接、DNS 或代理设置。");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("AI 网络连接超时，请检查网络后重试。");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("AI 请求已取消或连接被中断。");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("AI 服务 SSL 握手失败，请检查系统时间、证书或代理。");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("当前网络不可用或不稳定，请恢复网络后重试。");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("AI 服务重定向异常，请检查服务地址配置。");
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::AuthenticationRequiredError:
        return QStringLiteral("AI API Key 无效或没有权限，请在 AI 设置中检查。");
    case QNetworkReply::ContentNotFoundError:
        return QStringLiteral("AI 服务接口不存在，请检查供应商和模型配置。");
    default:
        break;
    }
    // Codes not listed use the cleaned Qt error text; when that is empty, only the numeric code is
    // shown.
    const QString detail = cleanErrorText(errorText);
    if (detail.isEmpty())
        return QStringLiteral("AI 网络请求失败，错误码：%1。").arg(int(code));
    return QStringLiteral("AI 网络请求失败，错误码：%1，详情：%2").arg(int(code)).arg(detail);
}

QString DeepSeekApi::errorDetail(const QByteArray &body)
{
    if (body.isEmpty())
        return QString();
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) {
        // A non-JSON body is shown as text up to its first NUL byte.
        const int nul = body.indexOf('\0');
        return cleanErrorText(QString::fromUtf8(nul >= 0 ? body.left(nul) : body));
    }
    const QJsonObject object = doc.object();
    const QJsonValue error = object.value(QStringLiteral("error"));
    // The order is error.message, then error.code, then a string error, then top-level message,
    // then error_description, and finally the raw body.
    if (error.isObject()) {
        const QJsonObject e = error.toObject();
        const QString message = e.value(QStringLiteral("message")).toString().trimmed();
        if (!message.isEmpty())
            return cleanErrorText(message);
        const QJsonValue codeValue = e.value(QStringLiteral("code"));
        const QString code =
            (codeValue.isDouble() ? QString::number(codeValue.toDouble(), 'g', 17) : codeValue.toString()).trimmed();
        if (!code.isEmpty())
            return cleanErrorText(code);
    } else if (error.isString()) {
        return cleanErrorText(error.toString());
    }
    QString text = object.value(QStringLiteral("message")).toString().trimmed();
    if (text.isEmpty())
        text = object.value(QStringLiteral("error_description")).toString().trimmed();
    if (!text.isEmpty())
        return cleanErrorText(text);
    const int nul = body.indexOf('\0');
    return cleanErrorText(QString::fromUtf8(nul >= 0 ? body.left(nul) : body));
}

QString DeepSeekApi::cleanErrorText(const QString &text)
{
    QString clean = text;
    // Line breaks become spaces and simplified collapses runs of whitespace, so the detail stays
    // on one line.
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean = clean.simplified();
    // Text longer than 300 characters is cut, trimmed and ended with "...".
    if (clean.size() > ErrorDetailChars)
        clean = clean.left(ErrorDetailChars).trimmed() + QStringLiteral("...");
    return clean;
}

/*
 * Runs recognition against an HTTP engine server. StartOcr prepares one request per page picture
 * through the base class and posts them all at once. Each finished reply is matched back to its
 * request by the id stored on it and appended to results. The caller polls IsFinished, which turns
 * true once as many results as requests have arrived, then calls CheckResult and GetResultOfd,
 * which hands the results, source path and document to OcrOfdBuilder. Failed replies count as
 * results too, so a network error still advances the count. Posting and reply handling rely on the
 * event loop of the owning thread.
 */
#include "ocr/OfdOcrManageHwHttp.h"

#include "core/RarEvuzurConfig.h"
#include "model/OfdFileManage.h"
#include "ocr/OcrOfdBuilder.h"
#include "ocr/TanzhiOcr.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Dynamic property name tying each reply to the id of the request it answers.
const char *const PostDataIdProperty = "PostDataId";

} // namespace

OfdOcrManageHwHttp::OfdOcrManageHwHttp()
    : network(new QNetworkAccessManager(this))
{
}

OfdOcrManageHwHttp::~OfdOcrManageHwHttp()
{
    // Disconnecting first keeps the abort's finished signal from calling OnReplyFinished on an
    // object being destroyed.
    for (QNetworkReply *reply : network->findChildren<QNetworkReply *>()) {
        reply->disconnect(this);
        reply->abort();
    }
}

bool OfdOcrManageHwHttp::StartOcr(const QString &filePath, QString &error)
{
    if (!PrepareImages(filePath, error, requests)) {
        // Marking the run finished lets a poller stop at once after a failed start.
        finished = true;
        return false;
    }
    finished = false;
    for (const QSharedPointer<HanwangRequest> &request : qAsConst(requests))
        PostRequest(request);
    return true;
}

void OfdOcrManageHwHttp::PostRequest(const QSharedPointer<HanwangRequest> &request)
{
    // The post time is kept per id so the reply can report how long the round trip took.
    postTimes.insert(request->id, QDateTime::currentDateTime());
    QNetworkRequest post(QUrl(RarEvuzurConfig::Instance()->GetOcrServerUrlHw(), QUrl::TolerantMode));
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = network->post(post, request->ToJson());
    reply->setProperty(PostDataIdProperty, request->id);
    // The finished signal carries no reply, so the lambda captures it; the context object ends the
    // connection if the manager goes first.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnReplyFinished(reply); });
}

QSharedPointer<HanwangRequest> OfdOcrManageHwHttp::FindRequest(int id) const
{
    for (const QSharedPointer<HanwangRequest> &request : requests) {
        if (request->id == id)
            return request;
    }
    return nullptr;
}

void OfdOcrManageHwHttp::OnReplyFinished(QNetworkReply *reply)
{
    // Deletion is deferred to the event loop, so the reply stays readable for the rest of this
    // call and is freed on every return path.
    reply->deleteLater();
    const int id = reply->property(PostDataIdProperty).toInt();
    auto result = QSharedPointer<HanwangResult>::create();
    result->request = FindRequest(id);
    // An id that matches no current request is logged and not counted toward IsFinished.
    if (!result->request) {
        qWarning("[OfdOcrManageHwHttp::OnReplyFinished] reply %d answers no request; dropped", id);
        return;
    }
    const double elapsed = postTimes.value(id).msecsTo(QDateTime::currentDateTime());
    result->networkError = reply->error();
    if (result->networkError == QNetworkReply::NoError) {
        const QByteArray body = reply->readAll();
        // FromJson can give no response for an unreadable body; CheckResult then reports that page
        // as unreadable.
        result->response = HanwangResponse::FromJson(body);
        if (result->response)
            result->response->httpTimespan = elapsed;
        RarEvuzurConfig *config = RarEvuzurConfig::Instance();
        if (config->IsWriteTestData()) {
            // Each reply overwrites the same dump file, so only the last body is kept.
            QFile dump(config->WorkFilePath(QStringLiteral("ocr/debug"), QStringLiteral("ocrResult_hw_http.json")));
            if (dump.open(QIODevice::WriteOnly | QIODevice::Truncate))
                dump.write(body);
        }
    }
    results.append(result);
}

bool OfdOcrManageHwHttp::IsFinished()
{
    // Every appended result counts, failed ones included; e.g. 3 requests are done after 3 replies
    // whatever their status.
    return finished || results.size() >= requests.size();
}

bool OfdOcrManageHwHttp::CheckResult(QString &error)
{
    if (results.isEmpty() && requests.isEmpty()) {
        error = QStringLiteral("no image");
        return false;
    }
    // A page that failed or never answered is a failure, not a page quietly missing.
    for (const QSharedPointer<HanwangResult> &result : qAsConst(results)) {
        // 0 is QNetworkReply::NoError; results are checked in arrival order and the first failing
        // one decides the message.
        if (result->networkError != 0) {
            error = tr("网络错误：%1").arg(TanzhiOcr::NetworkErrorName(result->networkError));
            return false;
        }
        if (!result->response) {
            error = tr("识别服务的回答无法读取！");
            return false;
        }
        if (result->response->error != 0) {
            error = result->response->message;
            return false;
        }
    }
    // Reached only when every arrived reply succeeded, so a shortfall means some page never
    // answered.
    if (results.size() < requests.size()) {
        error = tr("超时未返回！");
        return false;
    }
    return true;
}

QByteArray OfdOcrManageHwHttp::GetResultOfd()
{
    OcrOfdBuilder builder;
    builder.SetFilePath(path);
    builder.SetSourceDocument(document);
    builder.SetHanwangResults(results);
    const QByteArray bytes = builder.BuildHanwangOfd();
    // A package with no written page is reported as empty rather than returned.
    if (builder.GetWrittenPageCount() == 0) {
        qWarning("[OfdOcrManageHwHttp::GetResultOfd] no answer gave a page");
        return QByteArray();
    }
    return bytes;
}

QString OfdOcrManageHwHttp::ServiceUrl() const
{
    return RarEvuzurConfig::Instance()->GetOcrServerUrlHw();
}

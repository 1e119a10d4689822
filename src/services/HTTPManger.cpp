#include "services/HTTPManger.h"

#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "services/ServicesLog.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

HTTPManger::HTTPManger(QObject *parent)
    : QObject(parent)
    , network(new QNetworkAccessManager(this))
    , maxBodyBytes(OfdFileReader::MaxPackageBytes)
{
}

HTTPManger::~HTTPManger()
{
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

bool HTTPManger::download(const QUrl &url, const QString &downloadTag)
{
    const QString scheme = url.scheme().toLower();
    if (reply || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCWarning(lcServices) << "[HTTPManger::download] refused" << url.toString();
        return false;
    }
    tag = downloadTag;
    body.clear();
    cancelled = false;
    overCap = false;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(TransferTimeoutMs);
    reply = network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, this, &HTTPManger::OnDownloadProgress);
    connect(reply, &QNetworkReply::readyRead, this, &HTTPManger::OnReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HTTPManger::OnFinished);
    return true;
}

void HTTPManger::cancel()
{
    cancelled = true;
    if (reply)
        reply->abort();
    emit sigCanceled();
}

QString HTTPManger::FileNameFromDisposition(const QByteArray &header)
{
    static const QRegularExpression pattern(QStringLiteral("filename\\s*=\\s*(\"[^\"]*\"|[^;]*)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(header));
    if (!match.hasMatch())
        return QString();
    QString name = match.captured(1).trimmed();
    name.remove(QLatin1Char('"'));
    return name;
}

void HTTPManger::OnDownloadProgress(qint64 received, qint64 total)
{
    if (overCap)
        return;
    if (total > maxBodyBytes || received > maxBodyBytes) {
        AbortOverCap();
        return;
    }
    emit sigProgress(received, total);
}

void HTTPManger::OnReadyRead()
{
    if (!reply || overCap)
        return;
    const qint64 room = maxBodyBytes - body.size();
    if (reply->bytesAvailable() > room) {
        AbortOverCap();
        return;
    }
    body.append(reply->readAll());
}

void HTTPManger::AbortOverCap()
{
    overCap = true;
    qCWarning(lcServices) << "[HTTPManger::download] body exceeds" << maxBodyBytes << "bytes; aborted";
    body.clear();
    if (reply)
        reply->abort();
}

void HTTPManger::OnFinished()
{
    QNetworkReply *finished = reply;
    reply = nullptr;
    if (!finished)
        return;
    finished->deleteLater();
    if (overCap) {
        emit sigHTTPError(tr("文件超过大小上限 %1").arg(SizeText(maxBodyBytes)));
        return;
    }
    if (cancelled || finished->error() == QNetworkReply::OperationCanceledError) {
        // cancel() has already told the caller.
        if (!cancelled)
            emit sigCanceled();
        return;
    }
    if (finished->error() != QNetworkReply::NoError) {
        qCWarning(lcServices) << "[HTTPManger::download] failed:" << finished->errorString();
        emit sigHTTPError(finished->errorString());
        return;
    }
    body.append(finished->readAll());
    const QString name = FileNameFromDisposition(finished->rawHeader("Content-Disposition"));
    const QByteArray data = body;
    body.clear();
    emit sigReplyFinished(data.isEmpty() ? -1 : 0, name, data);
}

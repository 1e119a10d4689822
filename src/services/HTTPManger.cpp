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
        qCWarning(lcServices) << "[HTTPManger::download] refused" << UrlForLog(url.toString());
        return false;
    }
    tag = downloadTag;
    body.clear();
    encoding.clear();
    cancelled = false;
    aborted = Abort_None;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(TransferTimeoutMs);
    // Asked for itself, the network stack leaves bodies as they come: it would otherwise inflate
    // a compressed one whole before the cap could be checked (a few MB of gzip become GBs).
    request.setRawHeader("Accept-Encoding", "identity");
    reply = network->get(request);
    reply->setReadBufferSize(ReadBufferBytes);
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
    if (aborted != Abort_None)
        return;
    // Bytes on the wire, announced or counted.
    if (total > maxBodyBytes || received > maxBodyBytes) {
        Abort(Abort_OverCap);
        return;
    }
    emit sigProgress(received, total);
}

void HTTPManger::OnReadyRead()
{
    if (reply && aborted == Abort_None)
        TakeAvailable(reply);
}

void HTTPManger::TakeAvailable(QNetworkReply *source)
{
    if (RefuseEncodedBody(source))
        return;
    // Bytes kept, read as they come so the network stack never holds more than its buffer.
    if (source->bytesAvailable() > maxBodyBytes - body.size()) {
        Abort(Abort_OverCap);
        return;
    }
    body.append(source->readAll());
}

bool HTTPManger::RefuseEncodedBody(QNetworkReply *source)
{
    const QByteArray value = source->rawHeader("Content-Encoding").trimmed().toLower();
    if (value.isEmpty() || value == "identity")
        return false;
    encoding = QString::fromLatin1(value);
    qCWarning(lcServices).noquote() << "[HTTPManger::download] refused content encoding" << encoding;
    Abort(Abort_Encoding);
    return true;
}

void HTTPManger::Abort(AbortReason reason)
{
    aborted = reason;
    if (reason == Abort_OverCap)
        qCWarning(lcServices) << "[HTTPManger::download] body exceeds" << maxBodyBytes << "bytes; aborted";
    body.clear();
    if (reply)
        reply->abort();
}

QString HTTPManger::AbortMessage() const
{
    if (aborted == Abort_Encoding)
        return tr("服务器以压缩编码“%1”发送文件，解压后的大小无法预先限定，已拒绝下载").arg(encoding);
    return tr("文件超过大小上限 %1").arg(SizeText(maxBodyBytes));
}

void HTTPManger::OnFinished()
{
    QNetworkReply *finished = reply;
    reply = nullptr;
    if (!finished)
        return;
    finished->deleteLater();
    if (aborted == Abort_None && !cancelled && finished->error() == QNetworkReply::NoError)
        TakeAvailable(finished);
    if (aborted != Abort_None) {
        emit sigHTTPError(AbortMessage());
        return;
    }
    if (cancelled || finished->error() == QNetworkReply::OperationCanceledError) {
        // cancel() has already told the caller.
        if (!cancelled)
            emit sigCanceled();
        return;
    }
    if (finished->error() != QNetworkReply::NoError) {
        // The network stack's message names the whole link.
        const QString error = UrlsForLog(finished->errorString());
        qCWarning(lcServices) << "[HTTPManger::download] failed:" << error;
        emit sigHTTPError(error);
        return;
    }
    const QString name = FileNameFromDisposition(finished->rawHeader("Content-Disposition"));
    const QByteArray data = body;
    body.clear();
    emit sigReplyFinished(data.isEmpty() ? -1 : 0, name, data);
}
